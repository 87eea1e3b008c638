// SPDX-License-Identifier: MIT
// Input a caller should never send, and that still must not hurt its process:
// null pointers, registrations of megabytes, every byte value in every place,
// every two-byte state code.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "reliability/exportada.h"

namespace fiscolib::confiabilidade {
namespace {

constexpr bool EhDigito(unsigned char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool EhAparado(unsigned char c) noexcept { return c >= 1 && c <= 0x20; }

class Hostil : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { exportada_ = new Exportada(); }
  static void TearDownTestSuite() {
    delete exportada_;
    exportada_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(exportada_->Pronta()); }

  static std::int32_t Consiste(const char* inscricao, const char* uf) { return (*exportada_)(inscricao, uf); }
  static std::int32_t Consiste(const std::string& inscricao, const char* uf) { return (*exportada_)(inscricao, uf); }

  static Exportada* exportada_;
};

Exportada* Hostil::exportada_ = nullptr;

TEST_F(Hostil, NullPointersReadAsEmpty) {
  for (const Amostra& a : kAmostras) {
    const std::int32_t vazia = Consiste("", a.uf);
    EXPECT_GE(vazia, 0) << a.uf;
    EXPECT_LE(vazia, 2) << a.uf;
    EXPECT_EQ(Consiste(nullptr, a.uf), vazia) << a.uf;
    EXPECT_EQ(Consiste(a.inscricao, nullptr), 2) << a.uf;
  }
  EXPECT_EQ(Consiste(nullptr, nullptr), 2);
  EXPECT_EQ(Consiste(nullptr, "XX"), 1);
  EXPECT_EQ(Consiste("ISENTO", nullptr), 0);
}

TEST_F(Hostil, RegistrationsOfMegabytes) {
  constexpr std::size_t kTamanho = 4U << 20U;
  // Every blank and control character, over and over.
  std::string controles(kTamanho, ' ');
  for (std::size_t i = 0; i < controles.size(); ++i) controles[i] = static_cast<char>(1 + i % 0x20);
  const std::string brancos(kTamanho, ' ');
  const std::string uns(2 * kTamanho, '1');
  const std::string letras(2 * kTamanho, 'A');

  // Trimming comes before the state code is looked at; a few states show it.
  EXPECT_EQ(Consiste(brancos + "0100482300112" + controles, "AC"), 0);
  EXPECT_EQ(Consiste(controles + "123456785089" + brancos, "SP"), 0);
  EXPECT_EQ(Consiste(controles + brancos, "AC"), Consiste("", "AC"));
  EXPECT_EQ(Consiste(controles + "isento" + controles, "XX"), 0);
  EXPECT_EQ(Consiste(brancos + "0100482300112 0" + brancos, "AC"), 1);
  for (const Amostra& a : kAmostras) {
    // Every rule bounds the length before it converts anything.
    EXPECT_EQ(Consiste(uns, a.uf), 1) << a.uf;
    EXPECT_EQ(Consiste(letras, a.uf), 1) << a.uf;
    EXPECT_EQ(Consiste(a.inscricao + letras, a.uf), 1) << a.uf;
  }
  // AM takes anything led by "99" without reading on.
  EXPECT_EQ(Consiste("99" + letras, "AM"), 0);
  // Only the first two characters of the state code are read.
  const std::string ufLonga = "AC" + letras;
  EXPECT_EQ(Consiste("0100482300112", ufLonga.c_str()), 0);
}

// Every byte value 1 to 255 in place of every character of every state's
// valid registration. Whatever the state, the answer is one of the three and
// the same on a second call, and:
// - a digit for a digit never makes an error, and a different last digit is
//   a wrong check digit;
// - no other byte leaves the registration valid (every character of these
//   samples is read), except that a blank or control byte at either end is
//   trimmed: the answer is then that of the registration without it;
// - the last character is only compared, so any other byte there answers 1.
TEST_F(Hostil, EveryByteAtEveryPositionOfEveryState) {
  for (const Amostra& a : kAmostras) {
    const std::string valida = a.inscricao;
    ASSERT_EQ(Consiste(valida, a.uf), 0) << a.uf << " " << valida;
    const std::size_t ultima = valida.size() - 1;
    for (std::size_t pos = 0; pos < valida.size(); ++pos) {
      std::string sem = valida;
      sem.erase(pos, 1);
      const std::int32_t semCaractere = Consiste(sem, a.uf);
      for (unsigned b = 1; b <= 255; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte == static_cast<unsigned char>(valida[pos])) continue;
        std::string t = valida;
        t[pos] = static_cast<char>(byte);
        const std::int32_t r = Consiste(t, a.uf);
        const auto onde = [&] { return std::string(a.uf) + " " + Mostra(t) + " (position " + std::to_string(pos + 1) + ")"; };
        ASSERT_TRUE(r >= 0 && r <= 2) << onde() << " answered " << r;
        ASSERT_EQ(Consiste(t, a.uf), r) << onde() << ": a second call answered otherwise";
        if (EhDigito(byte)) {
          EXPECT_NE(r, 2) << onde();
          if (pos == ultima) {
            EXPECT_EQ(r, 1) << onde();
          }
        } else if (EhAparado(byte) && (pos == 0 || pos == ultima)) {
          EXPECT_EQ(r, semCaractere) << onde();
        } else {
          EXPECT_NE(r, 0) << onde();
          if (pos == ultima) {
            EXPECT_EQ(r, 1) << onde();
          }
        }
      }
    }
    // Blanks and control characters added at either end change nothing.
    for (unsigned char b = 1; b <= 0x20; ++b) {
      const std::string dois(2, static_cast<char>(b));
      EXPECT_EQ(Consiste(dois.substr(1) + valida, a.uf), 0) << a.uf << " byte " << unsigned{b} << " before";
      EXPECT_EQ(Consiste(valida + dois.substr(1), a.uf), 0) << a.uf << " byte " << unsigned{b} << " after";
      EXPECT_EQ(Consiste(std::string(dois).append(valida).append(dois), a.uf), 0) << a.uf << " byte " << unsigned{b} << " around";
    }
  }
}

constexpr char MaiusculaASCII(unsigned char c) noexcept {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Every pair of bytes as a state code, alone and followed by a third
// character: the 27 states in either letter case judge their own sample
// valid, every other pair names no state, and only the empty code is an error.
TEST_F(Hostil, StateCodesOfEveryTwoBytePair) {
  EXPECT_EQ(Consiste(kAmostras[0].inscricao, ""), 2);
  for (unsigned b1 = 1; b1 <= 255; ++b1) {
    for (unsigned b2 = 0; b2 <= 255; ++b2) {
      const char par[] = {static_cast<char>(b1), static_cast<char>(b2), '\0'};
      const char trio[] = {static_cast<char>(b1), static_cast<char>(b2), 'X', '\0'};
      const std::string comoEstado{MaiusculaASCII(static_cast<unsigned char>(b1)),
                                   MaiusculaASCII(static_cast<unsigned char>(b2))};
      const Amostra* estado = nullptr;
      for (const Amostra& a : kAmostras) {
        if (b2 != 0 && comoEstado == a.uf) estado = &a;
      }
      const auto onde = [&] { return "state code " + Mostra(std::string_view{trio, b2 == 0 ? 1U : 3U}); };
      if (estado != nullptr) {
        EXPECT_EQ(Consiste(estado->inscricao, par), 0) << onde();
        // An answer of the state's own rule other than "valid" too.
        EXPECT_EQ(Consiste("1", trio), Consiste("1", estado->uf)) << onde();
      } else {
        EXPECT_EQ(Consiste(kAmostras[0].inscricao, par), 1) << onde();
        EXPECT_EQ(Consiste("1", trio), 1) << onde();
      }
    }
  }
}

}  // namespace
}  // namespace fiscolib::confiabilidade
