// SPDX-License-Identifier: MIT
// Upper-casing in the Windows-1252 code page.
#include <gtest/gtest.h>

#include <string>

#include "platform/maiusculas.h"

namespace fiscolib::plataforma {
namespace {

std::string Maiusculas(std::string s) {
  MaiusculasLocal(s.data(), s.size());
  return s;
}

TEST(MaiusculasLocal, Windows1252Letters) {
  EXPECT_EQ(Maiusculas("isento"), "ISENTO");
  EXPECT_EQ(Maiusculas("IsEnTo 123 -_"), "ISENTO 123 -_");
  EXPECT_EQ(Maiusculas("\xe7\xe3\xe9\xfe"), "\xc7\xc3\xc9\xde");  // ç ã é þ
  EXPECT_EQ(Maiusculas("\x9a\x9c\x9e\xff"), "\x8a\x8c\x8e\x9f");  // š œ ž ÿ
  EXPECT_EQ(Maiusculas("\xf7\xdf\xb5"), "\xf7\xdf\xb5");          // ÷ ß µ stay
  EXPECT_EQ(Maiusculas(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(MaiusculasLocal, NoByteBecomesAnAsciiLetterUnlessItWasOne) {
  for (int c = 1; c < 256; ++c) {
    char ch = static_cast<char>(c);
    MaiusculasLocal(&ch, 1);
    const bool letraAscii = (ch >= 'A' && ch <= 'Z');
    const bool eraLetra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    EXPECT_EQ(letraAscii, eraLetra) << c;
  }
}

}  // namespace
}  // namespace fiscolib::plataforma
