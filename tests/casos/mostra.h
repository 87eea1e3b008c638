// SPDX-License-Identifier: MIT
// A text as a failure message shows it: quoted, with control and high bytes
// as \x escapes, null as (null).
#pragma once

#include <string>
#include <string_view>

inline std::string Mostra(std::string_view texto) {
  std::string s = "\"";
  for (const char c : texto) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7f) {
      static constexpr char kHexa[] = "0123456789abcdef";
      s += "\\x";
      s += kHexa[b >> 4];
      s += kHexa[b & 15];
    } else {
      s += c;
    }
  }
  return s + "\"";
}

inline std::string Mostra(const char* texto) { return texto == nullptr ? "(null)" : Mostra(std::string_view{texto}); }
