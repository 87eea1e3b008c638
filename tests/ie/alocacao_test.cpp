// SPDX-License-Identifier: MIT
// No fiscolib-ie call allocates, whatever it is given: the library promises
// it, and callers validate millions of registrations in a loop. This program
// replaces the global allocation functions, which the shared library's calls
// reach too, and counts what they are asked for while the calls run.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "comum/alocacoes.h"
#include "ie/corpus.h"

namespace fiscolib::teste {
namespace {

// Every call of the interface on one request, in both rule sets and every
// encoding.
void TodasAsChamadas(const Pedido& p) {
  const char* i = p.inscricao.data();
  const std::size_t ni = p.inscricao.size();
  const char* u = p.uf.data();
  const std::size_t nu = p.uf.size();
  char saida[512];
  std::size_t n = 0;
  for (const std::uint32_t opcoes : {0x0u, 0x1u, 0x2u, 0x3u, 0x4u, 0x5u}) {
    fiscolib_ie_consiste(i, ni, u, nu, opcoes);
    fiscolib_ie_consiste(i, FISCOLIB_IE_TERMINADA, u, FISCOLIB_IE_TERMINADA, opcoes);
    fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
    fiscolib_ie_valida(i, ni, u, nu, opcoes, &r);
    fiscolib_ie_mensagem(&r, saida, sizeof saida, &n);
    fiscolib_ie_mensagem(&r, saida, 4, &n);
    std::int8_t codigo = 0;
    const std::size_t tam[] = {ni};
    const std::size_t tamUf[] = {nu};
    fiscolib_ie_consiste_lote(1, &i, tam, &u, tamUf, opcoes, &codigo);
    const std::size_t inscricaoInicios[] = {0, ni};
    const std::size_t ufInicios[] = {0, nu};
    fiscolib_ie_consiste_contiguo(1, i, inscricaoInicios, u, ufInicios, opcoes, &codigo);
    fiscolib_ie_valida_contiguo(1, i, inscricaoInicios, u, ufInicios, opcoes, &codigo, &r);
    fiscolib_ie_aceitacao aceitas[27];
    if ((opcoes & kExportadas) == 0) fiscolib_ie_ufs_que_aceitam(i, ni, opcoes, aceitas, 27);
  }
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  fiscolib_ie_formata(i, ni, u, nu, saida, sizeof saida, &n, &r);
  fiscolib_ie_normaliza(i, ni, u, nu, saida, sizeof saida, &n, &r);
  fiscolib_ie_formata(i, ni, u, nu, saida, 3, &n, nullptr);
}

TEST(AlocacaoIe, NoCallAllocates) {
  const std::vector<Pedido> corpus = CorpusIe();
  const Pedido megabyte{std::string(1u << 20, '.'), "SP"};
  std::string megabyteUtf8;
  for (int k = 0; k < (1 << 18); ++k) megabyteUtf8 += "€";
  const Pedido largo{megabyteUtf8, "São Paulo, e muito mais do que cabe num campo"};
  const Pedido vazio{"", ""};
  const std::vector<FormaDe> formas = TodasAsFormas();

  contando = true;
  ::operator delete(::operator new(16));
  contando = false;
  ASSERT_EQ(alocacoes, 1u) << "the counting works";
  alocacoes = 0;

  contando = true;
  for (const Pedido& p : corpus) TodasAsChamadas(p);
  TodasAsChamadas(megabyte);
  TodasAsChamadas(largo);
  TodasAsChamadas(vazio);
  for (const auto& [uf, f] : formas) {
    std::uint64_t semente = 3;
    char saida[32];
    std::size_t n = 0;
    fiscolib_ie_gera(uf.data(), uf.size(), f.codigo, &semente, saida, sizeof saida, &n);
    fiscolib_ie_gera(uf.data(), uf.size(), f.codigo, &semente, saida, 2, &n);
    fiscolib_ie_forma d = FISCOLIB_IE_FORMA_INICIAL;
    fiscolib_ie_descreve_forma(uf.data(), uf.size(), 0, &d);
    fiscolib_ie_quantas_formas(uf.data(), uf.size());
  }
  fiscolib_ie_motivo_nome(FISCOLIB_IE_MOTIVO_DIGITO);
  fiscolib_ie_motivo_identificador(FISCOLIB_IE_MOTIVO_DIGITO);
  fiscolib_ie_versao();
  contando = false;
  EXPECT_EQ(alocacoes, 0u) << "over " << corpus.size() << " requests";

  // One at a time, to name the culprit.
  if (alocacoes != 0) {
    for (const Pedido& p : corpus) {
      alocacoes = 0;
      contando = true;
      TodasAsChamadas(p);
      contando = false;
      EXPECT_EQ(alocacoes, 0u) << Mostra(p.inscricao) << " / " << Mostra(p.uf);
    }
  }
}

}  // namespace
}  // namespace fiscolib::teste
