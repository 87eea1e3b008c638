// SPDX-License-Identifier: MIT
// The rows of today's forms: where each rule comes from, and the row a
// check records for the form that matched.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "validation/consulta.h"
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Well-formed UTF-8, no control characters (so one line).
bool TextoDeUmaLinha(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size()) {
    const auto c = static_cast<unsigned char>(t[i]);
    std::size_t seguintes = 0;
    if (c < 0x20 || c == 0x7F) return false;
    if (c >= 0x80) {
      if (c >= 0xC2 && c <= 0xDF) {
        seguintes = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        seguintes = 2;
      } else if (c >= 0xF0 && c <= 0xF4) {
        seguintes = 3;
      } else {
        return false;
      }
    }
    if (i + seguintes >= t.size()) return false;
    for (std::size_t k = 1; k <= seguintes; ++k) {
      if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
    }
    i += seguintes + 1;
  }
  return true;
}

// "não encontrado", or a date YYYY-MM-DD or YYYY-MM that can exist. How
// late it may be is the rules' version's to say (Api tests of fiscolib-ie),
// not a fixed year's.
bool Vigencia(std::string_view v) {
  if (v == kNaoEncontrado) return true;
  if (v.size() != 7 && v.size() != 10) return false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const bool separador = i == 4 || i == 7;
    if (separador ? v[i] != '-' : (v[i] < '0' || v[i] > '9')) return false;
  }
  const int ano = std::stoi(std::string{v.substr(0, 4)});
  const int mes = std::stoi(std::string{v.substr(5, 2)});
  const int dia = v.size() == 10 ? std::stoi(std::string{v.substr(8, 2)}) : 1;
  constexpr int kDias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mes < 1 || mes > 12 || dia < 1 || dia > kDias[mes - 1]) return false;
  return mes != 2 || dia < 29 || (ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0));
}

TEST(LinhasDasFormas, EachNamesItsSourceAndDate) {
  for (const Uf& uf : kUfs) {
    for (const Forma& f : uf.atuais->formas) {
      const std::string onde = std::string{uf.sigla} + " " + std::string{f.codigo};
      EXPECT_FALSE(f.fonte.empty()) << onde;
      EXPECT_TRUE(TextoDeUmaLinha(f.fonte)) << onde << ": " << f.fonte;
      EXPECT_TRUE(Vigencia(f.vigencia)) << onde << ": " << f.vigencia;
    }
  }
}

TEST(LinhasDasFormas, SourceTextChecks) {
  EXPECT_TRUE(TextoDeUmaLinha("roteiro de crítica"));
  EXPECT_FALSE(TextoDeUmaLinha("cr\xEDtica"));  // Latin-1, not UTF-8
  EXPECT_FALSE(TextoDeUmaLinha("cr\xC3"));      // cut inside a character
  EXPECT_FALSE(TextoDeUmaLinha("uma\nduas"));
  EXPECT_TRUE(Vigencia("2024-10-07"));
  EXPECT_TRUE(Vigencia("2020-08"));
  EXPECT_TRUE(Vigencia("2031-03-01"));  // a later year is a date all the same
  EXPECT_TRUE(Vigencia("2024-02-29"));
  EXPECT_FALSE(Vigencia("2025-02-29"));
  EXPECT_FALSE(Vigencia("2024-04-31"));
  EXPECT_FALSE(Vigencia("07/10/2024"));
  EXPECT_FALSE(Vigencia("2024-13-01"));
  EXPECT_FALSE(Vigencia(""));
}

// Each form's example, valid, is matched by that very row; a wrong check
// digit is judged by it too; the exported rules have no rows.
TEST(LinhasDasFormas, TheCheckRecordsTheRowThatJudged) {
  for (const Uf& uf : kUfs) {
    for (const Forma& f : uf.atuais->formas) {
      const std::string onde = std::string{uf.sigla} + " " + std::string{f.codigo};
      Normalizada n;
      const Veredito v = Normaliza(f.exemplo, uf.sigla, n);
      ASSERT_EQ(v.resposta, Resposta::Sim) << onde;
      EXPECT_EQ(v.formaAtual, &f) << onde;
      EXPECT_EQ(n.forma, &f) << onde;

      std::string errado{f.exemplo};
      char& ultimo = errado.back();
      ultimo = ultimo == '9' ? '0' : static_cast<char>(ultimo + 1);
      const Veredito e = Explica(errado, uf.sigla, Regras::Atuais);
      if (e.motivo == Motivo::Digito) {
        EXPECT_EQ(e.formaAtual, &f) << onde;
      }
      EXPECT_EQ(Explica(f.exemplo, uf.sigla, Regras::Exportadas).formaAtual, nullptr) << onde;
    }
  }
}

}  // namespace
}  // namespace fiscolib
