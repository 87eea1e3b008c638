// SPDX-License-Identifier: MIT
// Module Util: its text operation (the rules' own, non-allocating helpers
// live in validation/texto.h). The
// reference-table loaders of the same module live in carga.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "validation/texto.h"  // EhNumerico, which the rules share

namespace fiscolib {

// `texto` preceded by as many `caractere` as bring it to `largura`; a text
// that is already that long or longer comes back unchanged, never shortened.
// The widths the rules use fit the string's inline buffer, so no allocation.
std::string CompletaEsquerda(std::string_view texto, char caractere, std::size_t largura);

}  // namespace fiscolib
