// SPDX-License-Identifier: MIT
// Every form of every state: its example, its mask, and the numbers the
// generator draws in it, through formata, normaliza and valida.
#include <gtest/gtest.h>

#include <array>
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
    EXPECT_STREQ(r.forma_codigo, f.codigo) << onde;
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
      EXPECT_STREQ(r.forma_codigo, f.codigo) << onde;
      const Saida formatada = Formata(g, uf);
      EXPECT_TRUE(SegueMascara(formatada.texto, f.mascara)) << onde << " -> " << formatada.texto;
      EXPECT_EQ(Normaliza(formatada.texto, uf).texto, g) << onde;
      vistos.insert(g);
    }
    EXPECT_GT(vistos.size(), kSementes / 2) << uf << " " << f.codigo << ": the seeds hardly matter";
  }
}

// The result names the form by its code as well as its name, under both
// rule sets, valid or not: the code the generator takes, which draws a
// number of that same form. A form only the exported rules have has none.
TEST(Formas, ResultGivesTheFormCode) {
  struct Caso {
    const char* inscricao;
    const char* uf;
    std::uint32_t opcoes;
    const char* forma;
    const char* codigo;
  };
  const Caso kCasos[] = {
      {"110042490114", "SP", kAtuais, "12 dígitos (indústria e comércio)", "12-digitos"},
      {"110042490114", "SP", kExportadas, "12 dígitos", "12-digitos"},
      {"P-01100424.3/002", "SP", kAtuais, "produtor rural", "produtor-rural"},
      {"P011004243002", "SP", kExportadas, "produtor rural", "produtor-rural"},
      {"18123456789011", "PE", kExportadas, "14 dígitos", "14-digitos"},
      {"0100482300113", "ac", kAtuais, "13 dígitos", "13-digitos"},       // wrong check digit
      {"0100482300113", "AC", kExportadas, "13 dígitos", "13-digitos"},   // the same
      {"991", "AM", kExportadas, "\"99\"", ""},                           // no such form today
      {"0100482300112", "", kAtuais, "", ""},
      {"0100482300112", "XX", kExportadas, "", ""},
      {"ISENTO", "SP", kAtuais, "", ""},
  };
  for (const Caso& c : kCasos) {
    const std::string onde = std::string(c.inscricao) + " " + c.uf + (c.opcoes == kAtuais ? " atuais" : " exportadas");
    const fiscolib_ie_resultado r = Valida(c.inscricao, c.uf, c.opcoes);
    EXPECT_STREQ(r.forma, c.forma) << onde;
    ASSERT_NE(r.forma_codigo, nullptr) << onde;
    EXPECT_STREQ(r.forma_codigo, c.codigo) << onde;
    if (*r.forma_codigo == '\0') continue;
    std::uint64_t semente = 7;
    const fiscolib_ie_resultado g = Valida(Gera(c.uf, r.forma_codigo, semente), c.uf, kAtuais);
    EXPECT_EQ(g.codigo, 0) << onde;
    EXPECT_STREQ(g.forma_codigo, r.forma_codigo) << onde;
  }
  // The batch over texts laid end to end fills it too.
  const char inscricoes[] = "110042490114P011004243002";
  const char ufs[] = "SPSP";
  const std::size_t ii[] = {0, 12, 25};
  const std::size_t iu[] = {0, 2, 4};
  std::array<fiscolib_ie_resultado, 2> lote{};
  lote.fill(FISCOLIB_IE_RESULTADO_INICIAL);
  ASSERT_EQ(fiscolib_ie_valida_contiguo(2, inscricoes, ii, ufs, iu, kExportadas, nullptr, lote.data()), FISCOLIB_IE_OK);
  EXPECT_STREQ(lote[0].forma_codigo, "12-digitos");
  EXPECT_STREQ(lote[1].forma_codigo, "produtor-rural");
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
