// SPDX-License-Identifier: MIT
// Texts put together from parts, without string operator+ (whose
// literal-plus-temporary form g++ 12 warns about, wrongly, at -O3), and text
// from a file or an argument made safe for a terminal.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace fiscolib::cli {

inline std::string Junta(std::initializer_list<std::string_view> partes) {
  std::size_t n = 0;
  for (const std::string_view p : partes) n += p.size();
  std::string s;
  s.reserve(n);
  for (const std::string_view p : partes) s.append(p);
  return s;
}

// Text from a file or the command line as a message shows it, the way the
// library's messages write characters: printable ones as themselves, one that
// does not print (an escape, a bell, a combining mark alone) as U+XXXX, a
// byte that is no UTF-8 as "byte 0xNN". So a name can never drive the
// terminal it is echoed to.
std::string Mostra(std::string_view texto);

}  // namespace fiscolib::cli
