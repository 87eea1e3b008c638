// SPDX-License-Identifier: MIT
// The two text encodings a customer file comes in, UTF-8 and Latin-1
// (ISO-8859-1): telling them apart, and turning one into the other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fiscolib::cli::lote {

// The length of the UTF-8 sequence at p (n bytes left), or 0 when it is not
// a well-formed one.
std::size_t Utf8(const unsigned char* p, std::size_t n) noexcept;

// Whether s is UTF-8 throughout; a sequence cut short by the end of s counts
// as UTF-8 when `cortado` (more of the text follows).
bool EhUtf8(std::string_view s, bool cortado) noexcept;

// Latin-1 into UTF-8: p has room for 2 * v.size() bytes.
char* Latin1ParaUtf8(char* p, std::string_view v) noexcept;
// UTF-8 into Latin-1: a character outside Latin-1 becomes '?' ("…" becomes
// "..."); a byte that is no UTF-8 is kept, as the Latin-1 it most likely is.
// p has room for 3 * v.size() bytes.
char* Utf8ParaLatin1(char* p, std::string_view v) noexcept;

// UTF-8 text kept as it is but for a byte that is no UTF-8, read as the
// Latin-1 it most likely is: p has room for 2 * v.size() bytes.
char* Utf8Consertado(char* p, std::string_view v) noexcept;

std::string ParaUtf8(std::string_view v, bool latin1);
std::string ParaLatin1(std::string_view utf8);

// A column name as people compare them: blanks around dropped, letters
// (ASCII and Latin-1's) in lower case; from UTF-8 text.
std::string Dobra(std::string_view utf8);

}  // namespace fiscolib::cli::lote
