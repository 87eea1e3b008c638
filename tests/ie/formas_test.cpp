// SPDX-License-Identifier: MIT
// Every form of every state: its example, its mask, and the numbers the
// generator draws in it, through formata, normaliza and valida.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "ie/ie.h"

namespace fiscolib::teste {
namespace {

bool EhMascara(char c) { return c == '.' || c == '-' || c == '/' || c == ' '; }

std::string SemMascara(std::string_view t) {
  std::string s;
  for (const char c : t) {
    if (!EhMascara(c)) s += c;
  }
  return s;
}

// The text fits the mask: same length, a digit (or SP's P first) at every
// '#', the mask's own character elsewhere.
bool SegueMascara(std::string_view texto, std::string_view mascara) {
  if (texto.size() != mascara.size()) return false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (mascara[i] != '#') {
      if (texto[i] != mascara[i]) return false;
    } else if (!(texto[i] >= '0' && texto[i] <= '9') && !(i == 0 && texto[i] == 'P')) {
      return false;
    }
  }
  return true;
}

std::string Gera(const std::string& uf, const char* forma, std::uint64_t& semente) {
  char saida[32];
  std::size_t n = 0;
  EXPECT_EQ(fiscolib_ie_gera(uf.data(), uf.size(), forma, &semente, saida, sizeof saida, &n), FISCOLIB_IE_OK)
      << uf << " " << forma;
  return {saida, n};
}

TEST(Formas, EveryExampleIsValidAndFormatsToItself) {
  const auto formas = TodasAsFormas();
  ASSERT_GE(formas.size(), 27u);
  for (const auto& [uf, f] : formas) {
    const std::string onde = uf + " " + f.codigo + " " + Mostra(f.exemplo);
    const fiscolib_ie_resultado r = Valida(f.exemplo, uf, kAtuais);
    EXPECT_EQ(r.codigo, 0) << onde << ": " << Mensagem(r);
    EXPECT_STREQ(r.forma, f.nome) << onde;
    EXPECT_TRUE(SegueMascara(f.exemplo, f.mascara)) << onde << " against " << f.mascara;
    EXPECT_EQ(Formata(f.exemplo, uf).texto, f.exemplo) << onde;
    EXPECT_EQ(Normaliza(f.exemplo, uf).texto, SemMascara(f.exemplo)) << onde;
    EXPECT_EQ(static_cast<std::size_t>(f.comprimento), SemMascara(f.exemplo).size()) << onde;
    if (f.prefixos[0] != '\0') {
      EXPECT_NE(std::string_view(f.prefixos).find(std::string_view(f.exemplo).substr(0, 2)), std::string_view::npos)
          << onde << " and its prefixes " << f.prefixos;
    }
  }
}

// Generated numbers of every state and form are valid in that form, fit its
// mask once formatted, and come back from the mask as they went in.
TEST(Gera, EveryFormValidForManySeeds) {
  constexpr std::uint64_t kSementes = 300;
  for (const auto& [uf, f] : TodasAsFormas()) {
    std::set<std::string> vistos;
    for (std::uint64_t s = 0; s < kSementes; ++s) {
      std::uint64_t semente = s * 0x9E3779B97F4A7C15u;
      const std::string g = Gera(uf, f.codigo, semente);
      std::string onde = uf;
      onde.append(" ").append(f.codigo).append(" seed ").append(std::to_string(s)).append(": ").append(g);
      ASSERT_EQ(g.size(), static_cast<std::size_t>(f.comprimento)) << onde;
      const fiscolib_ie_resultado r = Valida(g, uf, kAtuais);
      ASSERT_EQ(r.codigo, 0) << onde << ": " << Mensagem(r);
      EXPECT_STREQ(r.forma, f.nome) << onde;
      const Saida formatada = Formata(g, uf);
      EXPECT_TRUE(SegueMascara(formatada.texto, f.mascara)) << onde << " -> " << formatada.texto;
      EXPECT_EQ(Normaliza(formatada.texto, uf).texto, g) << onde;
      vistos.insert(g);
    }
    EXPECT_GT(vistos.size(), kSementes / 2) << uf << " " << f.codigo << ": the seeds hardly matter";
  }
}

TEST(Gera, DeterministicForASeed) {
  for (const char* uf : {"AC", "SP", "BA", "MT", "TO"}) {
    std::uint64_t a = 12345;
    std::uint64_t b = 12345;
    for (int i = 0; i < 20; ++i) {
      const std::uint64_t antes = a;
      EXPECT_EQ(Gera(uf, nullptr, a), Gera(uf, "", b)) << uf << " draw " << i;
      EXPECT_NE(a, antes) << "the seed state advances";
      EXPECT_EQ(a, b);
    }
  }
  // The first form is the one a null or empty form code picks.
  std::uint64_t a = 99;
  std::uint64_t b = 99;
  EXPECT_EQ(Gera("SP", nullptr, a), Gera("SP", "12-digitos", b));
  // The numbers fixed for one seed are in tests/casos/gera.tsv.
}

}  // namespace
}  // namespace fiscolib::teste
