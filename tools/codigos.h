// SPDX-License-Identifier: MIT
// The command's exit codes, in one place (those from 64 on are sysexits.h's).
#pragma once

namespace fiscolib::cli {

inline constexpr int kSaidaUso = 64;         // EX_USAGE: a usage error
inline constexpr int kSaidaDados = 65;       // EX_DATAERR: the data is malformed
inline constexpr int kSaidaSemEntrada = 66;  // EX_NOINPUT: the input cannot be opened
inline constexpr int kSaidaSoftware = 70;    // EX_SOFTWARE: an internal failure
inline constexpr int kSaidaNaoCria = 73;     // EX_CANTCREAT: the output file cannot be created
inline constexpr int kSaidaES = 74;          // EX_IOERR: a read or a write failed

}  // namespace fiscolib::cli
