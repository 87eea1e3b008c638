// SPDX-License-Identifier: MIT
// The reference trees as the library's load builds them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tables/arqtexto.h"
#include "tables/carga.h"
#include "tables/erros.h"

namespace fiscolib {
namespace {

// The lines Grava writes, without their CR LF.
std::vector<std::string> Linhas(const TAVL& arvore, std::string_view prefixo = {}) {
  // open_memstream allocates this buffer and sets the pointer and size when the stream is flushed
  // or closed, so they are read only after fclose. The caller must free it.
  char* buffer = nullptr;
  std::size_t tamanho = 0;
  FILE* f = open_memstream(&buffer, &tamanho);
  {
    // The inner scope ends the TArqTexto before its stream is closed.
    TArqTexto arquivo(f);
    arvore.Grava(prefixo, arquivo);
  }
  std::fclose(f);
  std::vector<std::string> linhas;
  const std::string texto(buffer, tamanho);
  std::free(buffer);
  // For "3,\r\n2,\r\n" the first CR LF is at 2, so "3," is kept and the search resumes at 4. The
  // loop relies on each line ending in CR LF, the last one included.
  for (std::size_t inicio = 0; inicio < texto.size();) {
    const std::size_t fim = texto.find("\r\n", inicio);
    linhas.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 2;
  }
  return linhas;
}

// Answers linhas.size() when the line is absent. Grava writes the greatest key first, so a
// position one higher means the next smaller key.
std::size_t Posicao(const std::vector<std::string>& linhas, const std::string& linha) {
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (linhas[i] == linha) return i;
  }
  return linhas.size();
}

// The trees are shared state that outlives a single call, so each test builds them anew and drops
// them afterwards; TearDown also runs after a failed assertion.
class Tabelas : public ::testing::Test {
 protected:
  void SetUp() override { InicializaUtil(); }
  void TearDown() override { FinalizaUtil(); }
};

TEST_F(Tabelas, EveryTreeHoldsItsRecords) {
  struct Caso {
    PassoCarga passo;
    int registros;
  };
  // An empty second member means a loader without a record type. CarregaMapas gives 299 records
  // although its table has 300 rows, because one code is stored twice and the tree refuses the
  // second.
  const Caso kCasos[] = {
      {{"CarregaSituacoesTributarias", 60}, 6}, {{"CarregaSituacoesTributarias", 75}, 36},
      {{"CarregaModelos", {}}, 21}, {{"CarregaModelosPorRegistro", 50}, 5}, {{"CarregaModelosPorRegistro", 53}, 2},
      {{"CarregaModelosPorRegistro", 54}, 5}, {{"CarregaModelosPorRegistro", 61}, 8},
      {{"CarregaModelosPorRegistro", 70}, 6}, {{"CarregaModelosPorRegistro", 71}, 6},
      {{"CarregaModelosPorRegistro", 711}, 2}, {{"CarregaUFs", {}}, 28}, {{"CarregaUFsSemRetificacaoAditiva", {}}, 13},
      {{"CarregaSeries", {}}, 7}, {{"CarregaCFOPs", {}}, 788}, {{"CarregaCFOPsRegistro", 70}, 72},
      {{"CarregaCFOPsSelecionadas", {}}, 27}, {{"CarregaSeriesCodificadas", {}}, 4}, {{"CarregaMunicipios", {}}, 75},
      {{"CarregaSubCFOPs", {}}, 91}, {{"CarregaMapas", {}}, 299}, {{"CarregaReceitas", {}}, 19},
      {{"CarregaServicos", {}}, 7}, {{"CarregaMensagens", {}}, 219}, {{"CarregaTributacoesICMS", {}}, 11},
      {{"CarregaArvoreVazia", {}}, 0}, {{"CarregaTiposDocumentoCarga", {}}, 22}, {{"CarregaCodigosPaises", {}}, 245},
  };
  for (const auto& c : kCasos) {
    const TAVL* arvore = ArvoreConstruida(c.passo);
    ASSERT_NE(arvore, nullptr) << c.passo.carregador;
    EXPECT_EQ(arvore->Quantidade(), c.registros) << c.passo.carregador;
    // Counts the lines a full walk produces, so a wrong counter in the tree cannot hide a lost
    // record.
    EXPECT_EQ(static_cast<int>(Linhas(*arvore).size()), c.registros) << c.passo.carregador;
  }
  // Record type 60 of the models is built only when asked for.
  EXPECT_EQ(ArvoreConstruida({"CarregaModelosPorRegistro", 60}), nullptr);
  // Must follow the null check above, since this call is what builds the tree.
  EXPECT_EQ(CarregaModelosPorRegistro(60).Quantidade(), 5);
}

TEST_F(Tabelas, KeysOrderAsTheRecordClassesCompare) {
  const auto mapas = Linhas(CarregaMapas());
  EXPECT_EQ(std::count(mapas.begin(), mapas.end(), "0840000,"), 1);

  const auto cfops = Linhas(CarregaCFOPs());
  EXPECT_EQ(cfops.front(), "7949,");
  EXPECT_EQ(cfops.back(), "111,");
  // 1120 is the last row of its table, yet it must be written directly between 1121 and 1118.
  EXPECT_EQ(Posicao(cfops, "1120,"), Posicao(cfops, "1121,") + 1);
  EXPECT_EQ(Posicao(cfops, "1118,"), Posicao(cfops, "1120,") + 1);

  const auto sub = Linhas(CarregaSubCFOPs());
  EXPECT_EQ(sub.front(), "794999,");  // row 99/7949: the greatest key
  EXPECT_EQ(sub.back(), "19901,");    // row 01/199
  EXPECT_EQ(Posicao(sub, "19901,"), Posicao(sub, "19902,") + 1);

  const auto mensagens = Linhas(CarregaMensagens());
  // rfind with position 0 tests only the start of the line. 20210 comes before 2186 because the
  // codes compare as numbers; as text, "2186" would be the greater.
  EXPECT_EQ(mensagens.front().rfind("20210,", 0), 0U) << mensagens.front();
  EXPECT_EQ(mensagens[1].rfind("2186,", 0), 0U) << mensagens[1];

  const auto situacoes = Linhas(CarregaSituacoesTributarias(60));
  // Codes that are not numbers compare as text, and "ISS" ranks above its own prefix "I". The
  // table stores "F" padded with blanks, which are gone here.
  EXPECT_EQ(situacoes, (std::vector<std::string>{"N,", "ISS,", "I,", "F,", "DESC,", "CANC,"}));

  EXPECT_EQ(Linhas(CarregaTributacoesICMS()).front(), "90,");
  EXPECT_EQ(Linhas(CarregaTributacoesICMS()).back(), "00,");
}

TEST_F(Tabelas, NameTreesOrderByName) {
  const auto ufs = Linhas(CarregaUFs());
  // Ordered by code, 28 (EX) would come first; TO leads because its name is the greatest.
  EXPECT_EQ(ufs.front(), "27,TO");
  EXPECT_EQ(ufs.back(), "1,AC");
  EXPECT_NE(Posicao(ufs, "28,EX"), ufs.size());

  // The single blank of row 01 is trimmed away: the empty name comes first.
  EXPECT_EQ(Linhas(CarregaSeriesCodificadas()), (std::vector<std::string>{"03,U", "04,DU", "02,D", "01,"}));
  EXPECT_EQ(Linhas(CarregaSeries(), "S:").back(), "S:2,B");
}

TEST_F(Tabelas, ThreeDigitCountryCodesAreNumbers) {
  const auto paises = Linhas(CarregaCodigosPaises());
  // The line keeps the leading zero of the stored code.
  EXPECT_EQ(paises.back(), "013,");
  EXPECT_EQ(paises.front(), "997,");
}

TEST_F(Tabelas, LoadersAnswerTheTreeTheyBuiltOnce) {
  const TAVL& primeira = CarregaCFOPs();
  // Comparing addresses shows it is the same tree, not an equal copy built again.
  EXPECT_EQ(&CarregaCFOPs(), &primeira);
  EXPECT_EQ(primeira.Quantidade(), 788);  // not inserted again
  // A tree is found by loader name together with record type, so the lookup must lead to the tree
  // the loader itself returns.
  EXPECT_EQ(&CarregaSituacoesTributarias(75), ArvoreConstruida({"CarregaSituacoesTributarias", 75}));
  EXPECT_EQ(&CarregaArvoreVazia(), &CarregaArvoreVazia());
}

TEST_F(Tabelas, RefusedRecordTypesFailWithTheLoadersMessage) {
  struct Caso {
    PassoCarga passo;
    const char* mensagem;
  };
  // A type is valid per loader: 71 is accepted for models but refused for CFOPs, and CFOPsRegistro
  // also refuses a missing type.
  const Caso kCasos[] = {
      {{"CarregaSituacoesTributarias", 61}, "Não foi possível carregar as situações tributárias"},
      {{"CarregaModelosPorRegistro", 55}, "Não foi possível carregar os modelos"},
      {{"CarregaCFOPsRegistro", 71}, "Não foi possível carregar as CFOPs"},
      {{"CarregaCFOPsRegistro", {}}, "Não foi possível carregar as CFOPs"},
  };
  for (const auto& c : kCasos) {
    // Written as try and catch because the message is checked too; the ADD_FAILURE line is reached
    // only when nothing was thrown.
    try {
      Carrega(c.passo);
      ADD_FAILURE() << c.passo.carregador << " answered a tree";
    } catch (const ErroGeral& e) {
      EXPECT_STREQ(e.what(), c.mensagem);
    }
    // A refused step must not leave a tree behind under its name and type.
    EXPECT_EQ(ArvoreConstruida(c.passo), nullptr);
  }
  EXPECT_THROW(Carrega({"CarregaNada", {}}), std::invalid_argument);
}

// Reads only the list of steps and builds no tree, so it does not need the fixture.
TEST(InicializaUtil, BuildsTheTreesInTheirFixedOrder) {
  std::vector<std::string> ordem;
  for (const auto& p : PassosIniciais()) {
    std::string passo(p.carregador);
    // The type is optional and is appended after a blank only when given, as in
    // "CarregaModelosPorRegistro 50".
    if (p.tipoRegistro) passo.append(" ").append(std::to_string(*p.tipoRegistro));
    ordem.push_back(passo);
  }
  EXPECT_EQ(ordem, (std::vector<std::string>{
                       "CarregaSituacoesTributarias 60", "CarregaSituacoesTributarias 75", "CarregaModelos",
                       "CarregaModelosPorRegistro 50", "CarregaModelosPorRegistro 53", "CarregaModelosPorRegistro 54",
                       "CarregaModelosPorRegistro 61", "CarregaModelosPorRegistro 70", "CarregaModelosPorRegistro 71",
                       "CarregaModelosPorRegistro 711", "CarregaUFs", "CarregaUFsSemRetificacaoAditiva",
                       "CarregaSeries", "CarregaCFOPs", "CarregaCFOPsRegistro 70", "CarregaCFOPsSelecionadas",
                       "CarregaSeriesCodificadas", "CarregaMunicipios", "CarregaSubCFOPs", "CarregaMapas",
                       "CarregaReceitas", "CarregaServicos", "CarregaMensagens", "CarregaTributacoesICMS",
                       "CarregaArvoreVazia", "CarregaTiposDocumentoCarga", "CarregaCodigosPaises"}));
}

TEST(InicializaUtil, AFailingLoaderStopsTheSteps) {
  // The failing step sits in the middle: the tree built before it must remain, and the step after
  // it must not run.
  const PassoCarga passos[] = {{"CarregaModelos", {}}, {"CarregaSituacoesTributarias", 61}, {"CarregaUFs", {}}};
  EXPECT_THROW(ExecutaPassos(passos), ErroGeral);
  EXPECT_NE(ArvoreConstruida({"CarregaModelos", {}}), nullptr);
  EXPECT_EQ(ArvoreConstruida({"CarregaUFs", {}}), nullptr);
  // There is no fixture here to clean up, so the tree left by the first step is dropped by hand,
  // and the next line confirms it is gone.
  FinalizaUtil();
  EXPECT_EQ(ArvoreConstruida({"CarregaModelos", {}}), nullptr);
}

}  // namespace
}  // namespace fiscolib
