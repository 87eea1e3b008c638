// A case's argument as a failure message shows it: quoted, with control and
// high bytes as \x escapes, null as (null).
#pragma once

#include <string>

inline std::string Mostra(const char* texto) {
  if (texto == nullptr) return "(null)";
  std::string s = "\"";
  for (const char* p = texto; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c >= 0x7f) {
      static constexpr char kHexa[] = "0123456789abcdef";
      s += "\\x";
      s += kHexa[c >> 4];
      s += kHexa[c & 15];
    } else {
      s += static_cast<char>(c);
    }
  }
  return s + "\"";
}
