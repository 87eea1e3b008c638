// SPDX-License-Identifier: MIT
// The text-to-integer conversions: exactly the forms the rules depend on.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/conversao.h"
#include "validation/texto.h"

namespace fiscolib::plataforma {
namespace {

// Checks the conversions and EhNumerico against expected outcomes, an empty optional standing for
// refused text. Inputs of one and two characters are swept over the nonzero byte values, while
// longer ones come from tables. The tables also pin where the functions differ: leading blanks
// convert but are not numeric to EhNumerico, and a lone x prefix passes only in the 32-bit
// conversion.
TEST(ConverteDigito, OnlyDecimalDigits) {
  for (int c = 1; c < 256; ++c) {
    // The loop counts in int because a char counter could never reach 256; where char is signed,
    // values above 127 turn negative here.
    const char ch = static_cast<char>(c);
    const auto d = ConverteDigito(ch);
    if (c >= '0' && c <= '9') {
      EXPECT_EQ(d, c - '0');
    } else {
      EXPECT_EQ(d, std::nullopt) << c;
    }
  }
  EXPECT_EQ(ConverteDigito('\0'), std::nullopt);
}

TEST(ConverteInteiro32, AcceptedForms) {
  struct Caso {
    std::string_view texto;
    std::optional<std::int32_t> esperado;
  };
  constexpr auto kNada = std::nullopt;
  // A sign may precede a hexadecimal prefix, so "-$10" is 16 negated. Unsigned hexadecimal stops
  // at the positive limit: "$80000000" is refused instead of wrapping to a negative number.
  constexpr Caso kCasos[] = {
      // texto, esperado
      // decimal
      {"0", 0}, {"01", 1}, {"0001120", 1120}, {"  42", 42}, {"+7", 7}, {"-7", -7},
      {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", kNada}, {"-2147483649", kNada}, {"99999999999", kNada},
      // hexadecimal prefixes
      {"$1F", 31}, {"x1F", 31}, {"X1f", 31}, {"0x1F", 31}, {"0X1F", 31}, {"-$10", -16},
      {"$7FFFFFFF", 2147483647}, {"$80000000", kNada},
      // refused shapes
      {"", kNada}, {" ", kNada}, {"+", kNada}, {"-", kNada}, {"$", kNada}, {"0x", kNada},
      {"12 ", kNada}, {"1 2", kNada}, {"\t1", kNada}, {"1A", kNada}, {"$G", kNada}, {"+-1", kNada},
      {"- 1", kNada}, {"CANC", kNada}, {"0840000", 840000},
  };
  for (const auto& c : kCasos) EXPECT_EQ(ConverteInteiro32(c.texto), c.esperado) << '"' << c.texto << '"';
}

// The two-character texts the TO rule converts: exactly these shapes pass.
TEST(ConverteInteiro32, TwoCharacterShapes) {
  int aceitos = 0;
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      const char par[2] = {static_cast<char>(a), static_cast<char>(b)};
      // par has no terminating NUL, so the view needs its explicit length of 2.
      const auto v = ConverteInteiro32({par, 2});
      const bool digitoB = b >= '0' && b <= '9';
      const bool hexaB = digitoB || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
      // The first byte picks the rule for the second: "+5" passes, "+A" does not, "$A" does. Other
      // first bytes leave this false.
      bool esperado = false;
      if (a >= '0' && a <= '9') esperado = digitoB;
      if (a == ' ' || a == '+' || a == '-') esperado = digitoB;
      if (a == '$' || a == 'x' || a == 'X') esperado = hexaB;
      EXPECT_EQ(v.has_value(), esperado) << a << "," << b;
      // Counts what the function accepted, not what was expected, so the total also checks the
      // conditions above.
      aceitos += v.has_value() ? 1 : 0;
    }
  }
  // 100 digit pairs, 3 x 10 blank/sign pairs, 3 x 22 hexadecimal pairs.
  EXPECT_EQ(aceitos, 100 + 30 + 66);
  EXPECT_EQ(ConverteInteiro32("99"), 99);
  EXPECT_EQ(ConverteInteiro32(" 3"), 3);
  EXPECT_EQ(ConverteInteiro32("-9"), -9);
  EXPECT_EQ(ConverteInteiro32("xf"), 15);
}

TEST(ConverteInteiro64, AcceptedForms) {
  struct Caso {
    std::string_view texto;
    std::optional<std::int64_t> esperado;
  };
  constexpr auto kNada = std::nullopt;
  // Here hexadecimal may fill all 64 bits, so sixteen F digits give -1, unlike the 32-bit table,
  // where setting the top bit is refused.
  constexpr Caso kCasos[] = {
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", kNada},
      {"00000000000000000000000012", 12},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"0x000000000000000000001F", 31},  // leading zeros are not significant
      {"$10000000000000000", kNada},     // 17 significant digits
      {"x1F", kNada},                     // a lone x is no prefix here
      {"  +10103105", 10103105},
      {"1 ", kNada},
  };
  for (const auto& c : kCasos) EXPECT_EQ(ConverteInteiro64(c.texto), c.esperado) << '"' << c.texto << '"';
}

}  // namespace
}  // namespace fiscolib::plataforma

namespace fiscolib {
namespace {

TEST(EhNumerico, WholeNumbersOnly) {
  struct Caso {
    std::string_view texto;
    bool esperado;
  };
  // The upper bound is that of a signed 64-bit integer: one above 9223372036854775807 is refused.
  // "-12" fails too, although the conversions accept a minus sign.
  constexpr Caso kCasos[] = {
      {"1234567", true}, {"0123456", true}, {"+12", true}, {"$1F", true}, {"0x1F", true},
      {"9223372036854775807", true}, {"$ABCDEF", true},
      {"", false}, {" 123", false}, {"-12", false}, {"12A", false}, {"123 ", false}, {"x1F", false},
      {"9223372036854775808", false}, {"+", false}, {"$", false}, {"1.5", false},
  };
  for (const auto& c : kCasos) EXPECT_EQ(EhNumerico(c.texto), c.esperado) << '"' << c.texto << '"';
}

}  // namespace
}  // namespace fiscolib
