// SPDX-License-Identifier: MIT
// The exported rules through fiscolib-ie answer exactly what
// ConsisteInscricaoEstadual answers, loaded from the shared library as its
// callers load it; and the explained verdict always has the bare one's code,
// in both rule sets: over each file of cases and over hostile texts made
// from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <random>
#include <string>
#include <string_view>
#include <memory>
#include <vector>

#include "casos/casos.h"
#include "ie/ie.h"
#include "reliability/exportada.h"

namespace fiscolib::teste {
namespace {

class Exportadas : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    exportada_ = std::make_unique<confiabilidade::Exportada>();
    ASSERT_TRUE(exportada_->Pronta());
  }
  static void TearDownTestSuite() { exportada_.reset(); }

  // One text and state code, both read with their explicit lengths: the
  // export reads them up to the first NUL.
  static void Confere(std::string_view inscricao, std::string_view uf, const std::string& onde) {
    const std::string i(inscricao.substr(0, inscricao.find('\0')));
    const std::string u(uf.substr(0, uf.find('\0')));
    const std::int32_t esperado = (*exportada_)(i.c_str(), u.c_str());
    ASSERT_EQ(Consiste(inscricao, uf, kExportadas), esperado) << onde;
    ConfereCodigos(inscricao, uf, onde);
  }

  // valida's code is consiste's, in both rule sets, and its reason is one
  // that goes with that code.
  static void ConfereCodigos(std::string_view inscricao, std::string_view uf, const std::string& onde) {
    for (const std::uint32_t opcoes : {kAtuais, kExportadas}) {
      const std::int32_t bare = Consiste(inscricao, uf, opcoes);
      fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
      const std::int32_t explicado =
          fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(), opcoes, &r);
      ASSERT_EQ(explicado, bare) << onde << " options " << opcoes;
      ASSERT_EQ(r.codigo, bare) << onde;
      const bool aceita = r.motivo == FISCOLIB_IE_MOTIVO_VALIDA || r.motivo == FISCOLIB_IE_MOTIVO_ISENTA;
      ASSERT_EQ(aceita, bare == 0) << onde << " options " << opcoes << ": " << Mensagem(r);
      const bool erro = r.motivo == FISCOLIB_IE_MOTIVO_CARACTERE || r.motivo == FISCOLIB_IE_MOTIVO_UF_VAZIA ||
                        r.motivo == FISCOLIB_IE_MOTIVO_VAZIA;
      ASSERT_TRUE(bare == 2 ? erro : r.motivo != FISCOLIB_IE_MOTIVO_CARACTERE && r.motivo != FISCOLIB_IE_MOTIVO_UF_VAZIA)
          << onde << " options " << opcoes << ": " << Mensagem(r);
      if (r.posicao != 0) {
        ASSERT_GE(r.posicao, 1) << onde;
        ASSERT_LE(static_cast<std::size_t>(r.posicao), inscricao.size()) << onde << ": " << Mensagem(r);
      }
      if (opcoes == kAtuais && r.motivo == FISCOLIB_IE_MOTIVO_CARACTERE) {
        ASSERT_EQ(inscricao[static_cast<std::size_t>(r.posicao) - 1], r.encontrado) << onde << ": " << Mensagem(r);
      }
      if (r.motivo == FISCOLIB_IE_MOTIVO_PREFIXO) {
        ASSERT_GE(r.posicao, 1) << onde;
        ASSERT_EQ(inscricao[static_cast<std::size_t>(r.posicao) - 1], r.prefixo[0]) << onde << ": " << Mensagem(r);
      }
      if (r.motivo == FISCOLIB_IE_MOTIVO_COMPRIMENTO) {
        ASSERT_NE(r.comprimentos, 0u) << onde;
        ASSERT_TRUE(r.comprimento >= 32 || (r.comprimentos >> r.comprimento & 1u) == 0)
            << onde << " options " << opcoes << ": " << Mensagem(r);
      }
      if (r.motivo == FISCOLIB_IE_MOTIVO_DIGITO) {
        ASSERT_EQ(inscricao[static_cast<std::size_t>(r.posicao) - 1], r.encontrado) << onde << ": " << Mensagem(r);
      }
    }
  }

  static std::unique_ptr<confiabilidade::Exportada> exportada_;
};

std::unique_ptr<confiabilidade::Exportada> Exportadas::exportada_;

// The same export, for the tests over texts made up here.
class ExportadasHostis : public Exportadas {};

// A file's exported-rules rows answer as the file says and as the export
// does; every row's texts, whichever rule set it is for, answer as the
// export does.
TEST_P(Exportadas, EachFileOfCasesAnswersAsTheExport) {
  for (const casos::Caso& caso : casos::LeCasos(GetParam())) {
    const std::string onde = caso.Onde() + ": " + Mostra(caso.InscricaoC()) + " / " + Mostra(caso.UfC());
    if (caso.Exportadas()) {
      // Null pointers as the C strings they are, and as texts with lengths.
      EXPECT_EQ(
          fiscolib_ie_consiste(caso.InscricaoC(), FISCOLIB_IE_TERMINADA, caso.UfC(), FISCOLIB_IE_TERMINADA, kExportadas),
          caso.codigo)
          << onde << " (" << caso.nota << ")";
    }
    EXPECT_EQ(Consiste(caso.InscricaoC(), caso.UfC(), kExportadas), (*exportada_)(caso.InscricaoC(), caso.UfC())) << onde;
    Confere(caso.Inscricao(), caso.Uf(), onde);
  }
}

INSTANTIATE_TEST_SUITE_P(Arquivos, Exportadas, ::testing::ValuesIn(casos::kArquivos),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// Every case's text changed in every place by bytes that trip rules up, cut,
// lengthened and padded, under its own state code and two others; the
// cases themselves under every state code; then random bytes.
TEST_F(ExportadasHostis, HostileTextsAnswerAsTheExport) {
  static constexpr char kTodos[] = "09AaPpXx .-/\t\x01\x7f\x80\xa0\xe1\xff+$,_\0";
  static constexpr std::string_view kBytes{kTodos, sizeof kTodos - 1};
  struct Base {
    std::string inscricao;
    std::string uf;
  };
  std::vector<Base> bases;
  for (const casos::Caso& c : casos::TodosOsCasos()) {
    if (c.inscricao && c.Exportadas()) bases.push_back({*c.inscricao, std::string(c.Uf())});
  }
  for (const auto& [inscricao, uf] : std::initializer_list<std::pair<const char*, const char*>>{
           {"01.004.823/001-12", "AC"}, {"P-01100424.3/002", "SP"}, {"110.042.490.114", "SP"},
           {"29.01.022783-6", "TO"}, {"ISENTO", "XX"}, {"0321418-40", "PE"}, {"1234567-48", "BA"},
           {"18.1.001.0000004-9", "PE"}, {"PR1234567", "MG"}, {"99ABC", "AM"}}) {
    bases.push_back({inscricao, uf});
  }
  std::vector<std::string> ufs;
  ufs.reserve(34);
  for (std::int32_t i = 0; i < fiscolib_ie_quantas_ufs(); ++i) ufs.emplace_back(fiscolib_ie_uf(i));
  for (const char* u : {"sp", "Ba", "XX", "", "A", "SPX", "S\xe1"}) ufs.emplace_back(u);

  std::size_t vistos = 0;
  std::size_t outra = 0;
  const auto tres = [&](const std::string& t, const Base& origem) {
    for (const std::string& uf : {origem.uf, ufs[outra++ % ufs.size()], ufs[(outra * 7) % ufs.size()]}) {
      Confere(t, uf, Mostra(t) + " / " + Mostra(uf) + " from " + Mostra(origem.inscricao));
      if (HasFatalFailure()) return;
      ++vistos;
    }
  };
  for (const Base& base : bases) {
    for (const std::string& uf : ufs) Confere(base.inscricao, uf, Mostra(base.inscricao) + " / " + Mostra(uf));
    const std::string& t = base.inscricao;
    for (std::size_t pos = 0; pos <= t.size(); ++pos) {
      for (const char b : kBytes) {
        if (pos < t.size()) {
          std::string trocada = t;
          trocada[pos] = b;
          tres(trocada, base);
        }
        std::string inserida = t;
        inserida.insert(pos, 1, b);
        tres(inserida, base);
        if (HasFatalFailure()) return;
      }
    }
    if (!t.empty()) tres(t.substr(1), base);
    tres(t + t, base);
    tres("\t " + t + "\r\n", base);
  }

  std::mt19937_64 aleatorio(20261223);
  for (int k = 0; k < 20000; ++k) {
    std::string t(aleatorio() % 20, '\0');
    for (char& c : t) c = kBytes[aleatorio() % kBytes.size()];
    Confere(t, ufs[aleatorio() % ufs.size()], Mostra(t));
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(vistos, 100000u);
}

}  // namespace
}  // namespace fiscolib::teste
