// The shared check-digit computations on their own.
#include <gtest/gtest.h>

#include <string_view>

#include "validation/digitos.h"

namespace fiscolib {
namespace {

constexpr std::optional<char> kErro = std::nullopt;

struct CasoDigito {
  std::string_view texto;
  std::size_t n;
  std::optional<char> esperado;
};

TEST(CalculaDigitoMod11, WeightsGrowFromTheRight) {
  constexpr CasoDigito kCasos[] = {
      // texto, n, esperado
      {"12345678", 8, '9'},  // sum 156, remainder 2
      {"00000000", 8, '0'},  // remainder 0
      {"00000006", 8, '0'},  // sum 12, remainder 1
      {"00000005", 8, '1'},  // sum 10, remainder 10
      {"", 0, '0'},          // nothing added
      {"12345678X", 8, '9'},  // beyond the n-th: not read
      {"1234A678", 8, kErro},
      {"1234 678", 8, kErro},
      {"1234567", 8, kErro},  // shorter than n
  };
  for (const auto& c : kCasos) EXPECT_EQ(CalculaDigitoMod11(c.texto, c.n), c.esperado) << c.texto;
}

TEST(CalculaDigitoMod11Ciclico, RestartsTheWeightsOnce) {
  struct Caso {
    std::string_view texto;
    int pesoMaximo;
    std::size_t n;
    std::optional<char> esperado;
  };
  constexpr Caso kCasos[] = {
      // texto, pesoMaximo, n, esperado
      {"01004823001", 9, 11, '1'},   // sum 120, remainder 10
      {"010048230011", 9, 12, '2'},  // sum 141, remainder 9
      {"000000001", 9, 9, '9'},      // weight 2 on the 9th
      {"100000000", 9, 9, '9'},      // the second run starts over at 2, not 10
      {"10000000", 9, 8, '2'},       // no second run: the 1st weighs 9
      {"1000000", 7, 7, '9'},        // pesoMaximo 7: the 1st weighs 2
      {"10000000", 7, 8, '8'},       // the 1st weighs 3
      {"100000000000", 11, 12, '8'},  // the 1st weighs 3 after 2..11
      {"01A04823001", 9, 11, kErro},
      {"0100482300", 9, 11, kErro},  // shorter than n
      {"0", 1, 1, kErro},            // a weight run that cannot exist
  };
  for (const auto& c : kCasos) {
    EXPECT_EQ(CalculaDigitoMod11Ciclico(c.texto, c.pesoMaximo, c.n), c.esperado)
        << c.texto << " " << c.pesoMaximo << " " << c.n;
  }
}

TEST(CalculaDigitoMod9, RemainderIsTheDigit) {
  constexpr CasoDigito kCasos[] = {
      {"12345678", 8, '6'},  // sum 204
      {"24123456", 8, '8'},  // sum 143
      {"00000000", 8, '0'},
      {"90000000", 8, '0'},  // sum 9: remainder 0, never "9"
      {"1234567A", 8, kErro},
  };
  for (const auto& c : kCasos) EXPECT_EQ(CalculaDigitoMod9(c.texto, c.n), c.esperado) << c.texto;
}

TEST(CalculaDigitoMod10, ProductsAboveNineLoseNine) {
  constexpr CasoDigito kCasos[] = {
      {"123456789012", 12, '8'},  // sum 52
      {"062000000000", 12, '5'},  // 6 x 2 = 12 counts as 3
      {"000000000000", 12, '0'},
      {"010000000000", 12, '8'},  // 2nd weighted 2
      {"06200000000A", 12, kErro},
  };
  for (const auto& c : kCasos) EXPECT_EQ(CalculaDigitoMod10(c.texto, c.n), c.esperado) << c.texto;
}

TEST(Confere, ComparesWithoutConverting) {
  EXPECT_EQ(Confere('5', '5'), Resposta::Sim);
  EXPECT_EQ(Confere('5', '6'), Resposta::Nao);
  EXPECT_EQ(Confere('5', 'X'), Resposta::Nao);
  EXPECT_EQ(Confere(kErro, '5'), Resposta::Erro);
}

}  // namespace
}  // namespace fiscolib
