// SPDX-License-Identifier: MIT
// Texts put together from parts, without string operator+ (whose
// literal-plus-temporary form g++ 12 warns about, wrongly, at -O3).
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

}  // namespace fiscolib::cli
