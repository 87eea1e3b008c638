// SPDX-License-Identifier: MIT
// Many threads calling fiscolib-ie at once over one shared corpus: the
// library keeps no state and takes no lock, so every answer, reason and text
// must still be the one a single thread gets.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "ie/corpus.h"

namespace fiscolib::teste {
namespace {

// Everything a request's calls answer, as one text.
std::string Respostas(const Pedido& p) {
  std::string s;
  for (const std::uint32_t opcoes : {kAtuais, kExportadas}) {
    const fiscolib_ie_resultado r = Valida(p.inscricao, p.uf, opcoes);
    s += std::to_string(Consiste(p.inscricao, p.uf, opcoes)) + Mensagem(r) + r.forma + "|";
  }
  s += Formata(p.inscricao, p.uf).texto + "|" + Normaliza(p.inscricao, p.uf).texto;
  std::uint64_t semente = p.inscricao.size();
  char gerada[32];
  std::size_t n = 0;
  if (fiscolib_ie_gera(p.uf.data(), p.uf.size(), nullptr, &semente, gerada, sizeof gerada, &n) == FISCOLIB_IE_OK) {
    s.append(gerada, n);
  }
  return s;
}

TEST(Concorrencia, FiscolibIeManyThreadsAnswerAsOne) {
  const std::vector<Pedido> corpus = CorpusIe();
  std::vector<std::string> esperado;
  esperado.reserve(corpus.size());
  for (const Pedido& p : corpus) esperado.push_back(Respostas(p));

  constexpr int kFios = 8;
  constexpr int kVoltas = 4;
  std::latch largada{kFios};
  std::atomic<int> divergencias{0};
  std::atomic<std::size_t> primeira{corpus.size()};
  std::vector<std::thread> fios;
  fios.reserve(kFios);
  for (int f = 0; f < kFios; ++f) {
    fios.emplace_back([&, f] {
      largada.arrive_and_wait();
      const std::size_t inicio = corpus.size() * static_cast<std::size_t>(f) / kFios;
      for (int volta = 0; volta < kVoltas; ++volta) {
        for (std::size_t k = 0; k < corpus.size(); ++k) {
          const std::size_t i = (inicio + k) % corpus.size();
          if (Respostas(corpus[i]) != esperado[i]) {
            divergencias.fetch_add(1, std::memory_order_relaxed);
            std::size_t antes = primeira.load();
            while (i < antes && !primeira.compare_exchange_weak(antes, i)) {
            }
          }
        }
      }
    });
  }
  for (std::thread& fio : fios) fio.join();
  const Pedido& p = corpus[primeira.load() % corpus.size()];
  EXPECT_EQ(divergencias.load(), 0) << "first: " << Mostra(p.inscricao) << " / " << p.uf;
}

}  // namespace
}  // namespace fiscolib::teste
