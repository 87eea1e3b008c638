// SPDX-License-Identifier: MIT
// Many threads validating one shared corpus through the export at once: the
// library takes no lock, so every answer must still be the one a single
// thread gets.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "casos/casos.h"
#include "reliability/exportada.h"

namespace fiscolib::confiabilidade {
namespace {

struct Pedido {
  std::string inscricao;
  std::string uf;
};

// Valid, invalid and erroneous registrations of every state, each also under
// another state's code, the exemption marker and the case files.
std::vector<Pedido> Corpus() {
  std::vector<Pedido> corpus;
  constexpr std::string_view kTrocas = "09A \x01\xe1";
  for (std::size_t i = 0; i < kAmostras.size(); ++i) {
    const Amostra& a = kAmostras[i];
    const std::string valida = a.inscricao;
    corpus.push_back({valida, a.uf});
    corpus.push_back({" \t" + valida + "\r\n", a.uf});
    corpus.push_back({valida, kAmostras[(i + 1) % kAmostras.size()].uf});
    corpus.push_back({valida.substr(1), a.uf});
    corpus.push_back({valida + "0", a.uf});
    for (std::size_t pos = 0; pos < valida.size(); ++pos) {
      for (const char troca : kTrocas) {
        std::string t = valida;
        t[pos] = troca;
        corpus.push_back({t, a.uf});
      }
    }
  }
  for (const char* isento : {"ISENTO", " isento\t", "IsEnTo"}) corpus.push_back({isento, "XX"});
  for (const casos::Caso& caso : casos::TodosOsCasos()) {
    // Null arguments stay with the single-threaded tests of the case files;
    // the export reads a C string up to its NUL.
    if (caso.inscricao && caso.uf) corpus.push_back({caso.inscricao->substr(0, caso.inscricao->find('\0')), caso.uf->substr(0, caso.uf->find('\0'))});
  }
  return corpus;
}

TEST(Concorrencia, ManyThreadsAnswerAsOne) {
  const Exportada consiste;
  ASSERT_TRUE(consiste.Pronta());
  const std::vector<Pedido> corpus = Corpus();

  std::vector<std::int32_t> esperado;
  esperado.reserve(corpus.size());
  for (const Pedido& p : corpus) esperado.push_back(consiste(p.inscricao, p.uf.c_str()));

  constexpr int kFios = 8;
  constexpr int kVoltas = 25;
  std::latch largada{kFios};
  std::atomic<int> divergencias{0};
  std::atomic<std::size_t> primeira{corpus.size()};
  std::vector<std::thread> fios;
  fios.reserve(kFios);
  for (int f = 0; f < kFios; ++f) {
    fios.emplace_back([&, f] {
      largada.arrive_and_wait();
      // Each thread starts elsewhere in the corpus, so that different rules
      // run side by side.
      const std::size_t inicio = corpus.size() * static_cast<std::size_t>(f) / kFios;
      for (int volta = 0; volta < kVoltas; ++volta) {
        for (std::size_t k = 0; k < corpus.size(); ++k) {
          const std::size_t i = (inicio + k) % corpus.size();
          if (consiste(corpus[i].inscricao, corpus[i].uf.c_str()) != esperado[i]) {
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
}  // namespace fiscolib::confiabilidade
