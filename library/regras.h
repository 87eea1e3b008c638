// SPDX-License-Identifier: MIT
// The opt-in for programs that load Fiscolib and cannot be rebuilt: today's
// rules through the exported function, chosen once at load.
#pragma once

#include <optional>
#include <string_view>

namespace fiscolib {

// What a setting's value asks for: today's rules, the exported ones, or
// nothing recognisable (reported and ignored).
enum class Escolha { Exportadas, Atuais, Desconhecida };
Escolha LeEscolha(std::string_view valor) noexcept;

// Reads FISCOLIB_REGRAS (and, on Windows, `Regras` in the [Fiscolib] section
// of Fiscolib.ini beside the DLL, `modulo` being the DLL's handle); reports
// a value it does not recognise. Called at load, before any call.
void LeRegras(void* modulo) noexcept;

namespace detalhe {
// Written once at load, before any call; read by every call, so inline.
inline bool gRegrasAtuais = false;
}  // namespace detalhe

// Whether the exported function answers with today's rules.
inline bool RegrasAtuaisLigadas() noexcept { return detalhe::gRegrasAtuais; }

}  // namespace fiscolib
