// SPDX-License-Identifier: MIT
// Whether a text is well-formed UTF-8, as Unicode defines it: read here on
// its own, so that the tests and fuzz targets that check what the library
// writes do not take the library's word for it.
#pragma once

#include <cstddef>
#include <string_view>

namespace fiscolib::teste {

inline bool Utf8Valido(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size()) {
    const auto b = [&](std::size_t k) { return k < t.size() ? static_cast<unsigned char>(t[k]) : 0u; };
    const unsigned c = b(i);
    std::size_t n = 0;
    unsigned de = 0x80;
    unsigned ate = 0xBF;
    if (c < 0x80) {
      n = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      de = c == 0xE0 ? 0xA0 : 0x80;
      ate = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      de = c == 0xF0 ? 0x90 : 0x80;
      ate = c == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      const unsigned x = b(i + k);
      if (x < (k == 1 ? de : 0x80) || x > (k == 1 ? ate : 0xBF)) return false;
    }
    i += n + 1;
  }
  return true;
}

}  // namespace fiscolib::teste
