// SPDX-License-Identifier: MIT
// The shared check-digit computations on their own.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

TEST(RegrasDeResto, DigitFromEachRemainder) {
  // Sums chosen for the remainders where the rules part: 0, 1, 2 and 10 of
  // 11; 0 and 1 of 10; 8 of 9.
  struct Caso {
    int soma;
    int mod11;
    int mod11Menos10;
    int resto11;
  };
  constexpr Caso kCasos[] = {
      // soma, Mod11, Mod11Menos10, Resto11
      {0, 0, 1, 0},    // r 0
      {12, 0, 0, 1},   // r 1
      {13, 9, 9, 2},   // r 2
      {21, 1, 1, 0},   // r 10: Resto11 keeps the last digit
      {164, 1, 1, 0},  // SP's first digit of 110042490114
      {74, 3, 3, 8},   // RO's example
  };
  for (const auto& c : kCasos) {
    EXPECT_EQ(Mod11(c.soma), c.mod11) << c.soma;
    EXPECT_EQ(Mod11Menos10(c.soma), c.mod11Menos10) << c.soma;
    EXPECT_EQ(Resto11(c.soma), c.resto11) << c.soma;
  }
  EXPECT_EQ(Mod10(0), 0);
  EXPECT_EQ(Mod10(30), 0);
  EXPECT_EQ(Mod10(31), 9);
  EXPECT_EQ(Mod10(112), 8);  // BA's 1234567-48
  EXPECT_EQ(Mod9(154), 1);   // RR's 24006628-1
  EXPECT_EQ(Mod9(9), 0);
  EXPECT_EQ(Mod9(17), 8);
}

constexpr std::array kPesosRO9{6, 5, 4, 3, 2};

// The weights a sum gives each position, probed one position at a time.
template <typename Pondera>
std::vector<int> PesosDe(Pondera pondera, std::size_t n) {
  std::vector<int> pesos;
  for (std::size_t i = 0; i < n; ++i) {
    std::string d(n, '0');
    d[i] = '1';
    pesos.push_back(pondera(std::string_view{d}));
  }
  return pesos;
}

TEST(Pondera, WeightsAsTodaysRulesListThem) {
  using Pesos = std::vector<int>;
  struct Caso {
    const char* onde;
    std::vector<int> obtidos;
    Pesos esperados;
  };
  const auto crescente = [](std::size_t n) {
    return PesosDe([n](std::string_view d) { return PonderaCrescente(d, n); }, n);
  };
  const auto ciclica = [](int maximo, std::size_t n) {
    return PesosDe([maximo, n](std::string_view d) { return PonderaCiclica(d, maximo, n); }, n);
  };
  const Caso kCasos[] = {
      {"common 9-digit rule, GO, AP", crescente(8), {9, 8, 7, 6, 5, 4, 3, 2}},
      {"PE eFisco 1st", crescente(7), {8, 7, 6, 5, 4, 3, 2}},
      {"RN 10 digits", crescente(9), {10, 9, 8, 7, 6, 5, 4, 3, 2}},
      {"AC and DF 1st", ciclica(9, 11), {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}},
      {"AC and DF 2nd", ciclica(9, 12), {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}},
      {"PR 1st", ciclica(7, 8), {3, 2, 7, 6, 5, 4, 3, 2}},
      {"PR 2nd", ciclica(7, 9), {4, 3, 2, 7, 6, 5, 4, 3, 2}},
      {"RJ", ciclica(7, 7), {2, 7, 6, 5, 4, 3, 2}},
      {"RS", ciclica(9, 9), {2, 9, 8, 7, 6, 5, 4, 3, 2}},
      {"MT", ciclica(9, 10), {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}},
      {"MG 2nd", ciclica(11, 12), {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
      {"MG 1st", PesosDe([](std::string_view d) { return PonderaAlternada(d, 12); }, 12),
       {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}},
  };
  for (const auto& c : kCasos) EXPECT_EQ(c.obtidos, c.esperados) << c.onde;

  EXPECT_EQ(Pondera<kPesosRO9>("10162521", 3), 74);  // RO's former form: the first three not weighted
  EXPECT_EQ(PonderaAlternada("062030790400", 12), 32);  // MG's example: 12 and 18 count as 3 and 9
}

TEST(Confere, ComparesWithoutConverting) {
  EXPECT_EQ(Confere('5', '5'), Resposta::Sim);
  EXPECT_EQ(Confere('5', '6'), Resposta::Nao);
  EXPECT_EQ(Confere('5', 'X'), Resposta::Nao);
  EXPECT_EQ(Confere(kErro, '5'), Resposta::Erro);
}

}  // namespace
}  // namespace fiscolib
