// Module Util: the two text operations the registration rules share. The
// reference-table loaders of the same module live in carga.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fiscolib {

// Whether the whole text is a number the 64-bit conversion takes, refusing a
// leading blank or '-' first. Never fails.
bool EhNumerico(std::string_view texto) noexcept;

// `texto` preceded by as many `caractere` as bring it to `largura`; a text
// that is already that long or longer comes back unchanged, never shortened.
// The widths the rules use fit the string's inline buffer, so no allocation.
std::string CompletaEsquerda(std::string_view texto, char caractere, std::size_t largura);

}  // namespace fiscolib
