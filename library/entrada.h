// SPDX-License-Identifier: MIT
// The entry point's work, apart from the exported symbol: normalising both
// arguments, the exemption marker, the rule of the state code, the result.
#pragma once

#include <cstdint>
#include <string_view>

namespace fiscolib {

// The registration with every character of code 0x20 or lower removed from
// both ends; bytes 0x80 to 0xFF are kept.
std::string_view AparaInscricao(const char* inscricao) noexcept;

// Whether the registration text reads "ISENTO" once upper-cased by the
// locale's rules.
bool EhIsento(std::string_view inscricao) noexcept;

// 0 valid, 1 invalid, 2 error; never throws.
std::int32_t ConsisteInscricao(const char* inscricao, const char* uf) noexcept;

// The same question under today's rules (null pointers read as empty).
std::int32_t ConsisteAtualC(const char* inscricao, const char* uf) noexcept;

}  // namespace fiscolib
