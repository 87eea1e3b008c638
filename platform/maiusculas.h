// SPDX-License-Identifier: MIT
// Locale-aware upper-casing of 8-bit text, as the exemption test needs it.
#pragma once

#include <cstddef>

namespace fiscolib::plataforma {

// Upper-cases `n` bytes in place. On Windows this is the system's own
// conversion for the active code page; elsewhere the upper-case mapping of
// the Windows-1252 code page, the one the callers' data is written in.
void MaiusculasLocal(char* texto, std::size_t n) noexcept;

}  // namespace fiscolib::plataforma
