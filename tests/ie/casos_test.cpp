// SPDX-License-Identifier: MIT
// The case files through fiscolib-ie, one test per file (tests/casos/<uf>.tsv
// and comum.tsv), both rule sets: the verdict, and where a row gives them,
// the reason, its position, the digit expected, the message and the masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "casos/casos.h"
#include "ie/ie.h"

namespace fiscolib::teste {
namespace {

using casos::Caso;

// The reasons by identifier, as the case files write them.
constexpr const char* kMotivos[] = {"VALIDA", "ISENTA",      "UF_VAZIA", "UF_DESCONHECIDA", "VAZIA",
                                    "CARACTERE", "COMPRIMENTO", "PREFIXO", "FAIXA", "DIGITO"};

std::string Identificador(std::int32_t motivo) {
  return motivo >= 0 && motivo < static_cast<std::int32_t>(std::size(kMotivos)) ? kMotivos[motivo] : "?";
}

// A missing value goes as a null pointer, as a C caller passes it; anything
// else with its exact length, NULs included.
std::int32_t ConsisteCaso(const Caso& c, std::uint32_t opcoes) {
  return fiscolib_ie_consiste(c.inscricao ? c.inscricao->data() : nullptr,
                              c.inscricao ? c.inscricao->size() : FISCOLIB_IE_TERMINADA,
                              c.uf ? c.uf->data() : nullptr, c.uf ? c.uf->size() : FISCOLIB_IE_TERMINADA, opcoes);
}

fiscolib_ie_resultado ValidaCaso(const Caso& c, std::uint32_t opcoes) {
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  const std::int32_t codigo =
      fiscolib_ie_valida(c.inscricao ? c.inscricao->data() : nullptr,
                         c.inscricao ? c.inscricao->size() : FISCOLIB_IE_TERMINADA, c.uf ? c.uf->data() : nullptr,
                         c.uf ? c.uf->size() : FISCOLIB_IE_TERMINADA, opcoes, &r);
  EXPECT_EQ(codigo, r.codigo) << c.Onde();
  return r;
}

class Casos : public ::testing::TestWithParam<const char*> {};

TEST_P(Casos, AnswerAsTheFileSays) {
  const std::vector<Caso> lidos = casos::LeCasos(GetParam());
  ASSERT_FALSE(lidos.empty());
  for (const Caso& c : lidos) {
    const std::uint32_t opcoes = c.Exportadas() ? kExportadas : kAtuais;
    const fiscolib_ie_resultado r = ValidaCaso(c, opcoes);
    const std::string onde = c.Onde() + " " + Mostra(c.InscricaoC()) + " / " + Mostra(c.UfC()) + " " + c.regras +
                             " (" + c.nota + "): " + Mensagem(r);
    EXPECT_EQ(ConsisteCaso(c, opcoes), c.codigo) << onde;
    EXPECT_EQ(r.codigo, c.codigo) << onde;
    if (!c.motivo.empty()) {
      EXPECT_EQ(Identificador(r.motivo), c.motivo) << onde;
    }
    if (c.posicao) {
      EXPECT_EQ(r.posicao, *c.posicao) << onde;
    }
    if (!c.esperado.empty()) {
      EXPECT_EQ(std::string(1, r.esperado), c.esperado) << onde;
    }
    if (!c.mensagem.empty()) {
      EXPECT_EQ(Mensagem(r), c.mensagem) << onde;
    }
    if (!c.normalizada.empty()) {
      EXPECT_EQ(Normaliza(c.Inscricao(), c.Uf()).texto, c.normalizada) << onde;
      EXPECT_EQ(Normaliza(c.formatada, c.Uf()).texto, c.normalizada) << onde;
    }
    if (!c.formatada.empty()) {
      EXPECT_EQ(Formata(c.Inscricao(), c.Uf()).texto, c.formatada) << onde;
      EXPECT_EQ(Formata(c.normalizada, c.Uf()).texto, c.formatada) << onde;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Arquivos, Casos, ::testing::ValuesIn(casos::kArquivos),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// Every file in the folder is one the tests read, and between them the
// files name every reason in both rule sets (today's rules fix their digits
// as prefixes and have no range of their own, so FAIXA is the exported
// rules' alone).
TEST(ArquivosDeCasos, AllReadAndEveryReasonInBothRuleSets) {
  std::set<std::string> lidos(casos::kArquivos.begin(), casos::kArquivos.end());
  for (const auto& e : std::filesystem::directory_iterator(FISCOLIB_CASOS)) {
    const std::filesystem::path& p = e.path();
    // The generator's numbers and the CNPJ and CPF files have tests of their own.
    if (p.extension() != ".tsv" || p.stem() == "gera" || p.stem().string().starts_with("documentos")) continue;
    EXPECT_TRUE(lidos.count(p.stem().string())) << p << " is read by no test";
  }
  std::set<std::string> vistos[2];
  for (const Caso& c : casos::TodosOsCasos()) {
    if (!c.motivo.empty()) vistos[c.Exportadas() ? 1 : 0].insert(c.motivo);
  }
  for (const char* m : kMotivos) {
    EXPECT_TRUE(vistos[1].count(m)) << m << ", exported rules";
    if (std::string_view(m) != "FAIXA") {
      EXPECT_TRUE(vistos[0].count(m)) << m << ", today's rules";
    }
  }
}

// The generator's numbers for a seed, the same on every platform.
TEST(ArquivosDeCasos, GeneratedNumbersOfFixedSeeds) {
  const casos::Tabela t = casos::LeTabela(casos::Caminho("gera"));
  ASSERT_GE(t.linhas.size(), 4u);
  const int uf = t.Coluna("uf");
  const int forma = t.Coluna("forma");
  const int semente = t.Coluna("semente");
  const int numero = t.Coluna("numero");
  ASSERT_TRUE(uf >= 0 && forma >= 0 && semente >= 0 && numero >= 0);
  for (const auto& l : t.linhas) {
    const auto& f = l.celulas[static_cast<std::size_t>(forma)];
    std::uint64_t s = std::stoull(*l.celulas[static_cast<std::size_t>(semente)]);
    char saida[32];
    std::size_t n = 0;
    const std::string u = *l.celulas[static_cast<std::size_t>(uf)];
    ASSERT_EQ(fiscolib_ie_gera(u.data(), u.size(), f ? f->c_str() : nullptr, &s, saida, sizeof saida, &n),
              FISCOLIB_IE_OK)
        << "gera.tsv:" << l.numero;
    EXPECT_EQ(std::string(saida, n), *l.celulas[static_cast<std::size_t>(numero)]) << "gera.tsv:" << l.numero;
  }
}

}  // namespace
}  // namespace fiscolib::teste
