// SPDX-License-Identifier: MIT
// A call allocates nothing, whatever it is given: callers validate millions
// of registrations in a loop, and the rules work on the caller's text and the
// stack. This program replaces the global allocation functions and counts
// what they are asked for while the calls run.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "casos/mostra.h"
#include "casos/casos.h"
#include "comum/alocacoes.h"
#include "library/entrada.h"
#include "validation/ufs.h"

namespace {

// Every state code, from the one list of them.
constexpr auto kUFs = [] {
  std::array<const char*, fiscolib::kQuantasUfs> ufs{};
  for (std::size_t i = 0; i < ufs.size(); ++i) ufs[i] = fiscolib::kUfs[i].sigla.data();
  return ufs;
}();

// Leading characters the rules test (state prefixes, the second forms' lead
// and type code, the rural and "PR" forms), each followed by plain digits.
constexpr std::string_view kBases[] = {
    "0123456789012345", "2401234567890123", "0301234567890123", "0701234567890123",
    "1201234567890123", "2801234567890123", "1501234567890123", "1891234567890123",
    "2001234567890123", "2901234567890123", "2999234567890123", "5123456789012345",
    "PR01234567890123", "P012345678901234", "9912345678901234",
};

// Texts of every shape for every rule: each length up to past the longest,
// with the last digit and one of the three before it run through every value
// (so each rule's valid numbers are among them, its wrong check digits too),
// a letter where rules convert, padding, the exemption marker.
std::vector<std::string> Textos() {
  std::vector<std::string> textos{"", "ISENTO", "isento", "IsEnTo", " \tiSENTo\r\n", "ISENTOS", "ISENT0"};
  for (const std::string_view base : kBases) {
    for (std::size_t n = 1; n <= base.size(); ++n) {
      const std::string prefixo{base.substr(0, n)};
      for (std::size_t outra = 2; outra <= 4 && outra <= n; ++outra) {
        for (int v = 0; v < 100; ++v) {
          std::string t = prefixo;
          t[n - 1] = static_cast<char>('0' + v % 10);
          t[n - outra] = static_cast<char>('0' + v / 10);
          textos.push_back(t);
        }
      }
      std::string letra = prefixo;
      letra[n / 2] = 'X';
      textos.push_back(letra);
      textos.push_back("\x01 " + prefixo + " \t\r\n");
      textos.push_back(prefixo + ".");
    }
  }
  return textos;
}

TEST(Alocacao, NoCallAllocates) {
  const std::vector<std::string> textos = Textos();

  // The counting works: a direct call of the replaced function is seen.
  contando = true;
  ::operator delete(::operator new(16));
  contando = false;
  ASSERT_EQ(alocacoes, 1u);
  alocacoes = 0;

  // Which answers each state gave, so that the corpus is known to walk every
  // rule's valid, invalid and error paths.
  std::array<std::array<bool, 3>, kUFs.size()> respostas{};
  contando = true;
  for (std::size_t u = 0; u < kUFs.size(); ++u) {
    for (const std::string& t : textos) {
      const std::int32_t r = fiscolib::ConsisteInscricao(t.c_str(), kUFs[u]);
      if (r >= 0 && r <= 2) respostas[u][static_cast<std::size_t>(r)] = true;
    }
  }
  for (const char* uf : {"sp", "XX", "", "A"}) {
    for (const std::string& t : textos) fiscolib::ConsisteInscricao(t.c_str(), uf);
  }
  fiscolib::ConsisteInscricao(nullptr, "AC");
  fiscolib::ConsisteInscricao("0100482300112", nullptr);
  contando = false;
  EXPECT_EQ(alocacoes, 0u) << "over " << textos.size() << " texts for every state code";

  for (std::size_t u = 0; u < kUFs.size(); ++u) {
    EXPECT_TRUE(respostas[u][0] && respostas[u][1] && respostas[u][2])
        << kUFs[u] << ": valid " << respostas[u][0] << ", invalid " << respostas[u][1] << ", error "
        << respostas[u][2];
  }

  // And every case of the case files, one at a time, to name the culprit
  // (read before counting starts).
  const std::vector<fiscolib::casos::Caso> casos = fiscolib::casos::TodosOsCasos();
  for (const fiscolib::casos::Caso& caso : casos) {
    alocacoes = 0;
    contando = true;
    fiscolib::ConsisteInscricao(caso.InscricaoC(), caso.UfC());
    contando = false;
    EXPECT_EQ(alocacoes, 0u) << caso.Onde() << ": " << Mostra(caso.InscricaoC()) << " / " << Mostra(caso.UfC());
  }
}

}  // namespace
