// SPDX-License-Identifier: MIT
// No fiscolib-documento call allocates, whatever it is given, and any
// number of threads may call at once with the same answers.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "comum/alocacoes.h"
#include "fiscolib/documento.h"

namespace {

// Runs the library's calls over one shared set of texts, first counting allocations on a single
// thread, then comparing answers across eight. The set is built once, on first use, and only read
// afterwards, so threads can share it without a lock.
const std::vector<std::string>& Textos() {
  static const std::vector<std::string> textos = [] {
    std::vector<std::string> t{"12.ABC.345/01DE-35", "12abc34501de35", "123.456.789-09", "11111111111", "",
                               "12ABC34501DEA5",     "1234€",          std::string(5000, '9'), "12\xFF"};
    uint64_t s = 3;
    for (int i = 0; i < 200; ++i) {
      std::array<char, 16> g{};
      fiscolib_documento_gera(i % 2 == 0 ? FISCOLIB_DOCUMENTO_CNPJ : FISCOLIB_DOCUMENTO_CPF,
                              i % 4 == 0 ? FISCOLIB_DOCUMENTO_ALFANUMERICO : 0u, &s, g.data(), g.size(), nullptr);
      t.emplace_back(g.data());
      // Overwrites one character, so generated texts may become wrong: with 11 characters, i = 17
      // puts 7 at index 6. The remainder needs a non-empty text.
      t.back()[static_cast<size_t>(i) % t.back().size()] = static_cast<char>('0' + i % 10);
    }
    return t;
  }();
  return textos;
}

// Must not allocate by itself, since that would be counted too; hence the fixed buffers. Makes 3 x
// 3 x 6 + 1 = 55 calls per text.
void TodasAsChamadas(const std::string& t) {
  std::array<char, 256> s{};
  size_t n = 0;
  for (const int32_t tipo : {FISCOLIB_DOCUMENTO_QUALQUER, FISCOLIB_DOCUMENTO_CNPJ, FISCOLIB_DOCUMENTO_CPF}) {
    for (const uint32_t opcoes : {0u, FISCOLIB_DOCUMENTO_UTF8, FISCOLIB_DOCUMENTO_LATIN1}) {
      fiscolib_documento_consiste(t.data(), t.size(), tipo, opcoes);
      fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
      fiscolib_documento_valida(t.data(), t.size(), tipo, opcoes, &r);
      fiscolib_documento_mensagem(&r, s.data(), s.size(), &n);
      fiscolib_documento_formata(t.data(), t.size(), tipo, opcoes, s.data(), s.size(), &n, &r);
      // A capacity of 3 is too small for a full CPF or CNPJ, which exercises the short-buffer
      // path.
      fiscolib_documento_normaliza(t.data(), t.size(), tipo, opcoes, s.data(), 3, &n, &r);
      // One text takes two offsets, its start and its end.
      const std::array<size_t, 2> inicios{0, t.size()};
      int8_t c = 0;
      fiscolib_documento_consiste_contiguo(1, t.data(), inicios.data(), tipo, opcoes, &c);
    }
  }
  uint64_t semente = t.size();
  fiscolib_documento_gera(FISCOLIB_DOCUMENTO_CNPJ, FISCOLIB_DOCUMENTO_ALFANUMERICO, &semente, s.data(), s.size(), &n);
}

TEST(DocumentoAlocacao, NenhumaChamadaAloca) {
  for (const std::string& t : Textos()) {
    alocacoes = 0;
    contando = true;
    TodasAsChamadas(t);
    // Counting stops before the assertion, which may allocate for its message.
    contando = false;
    EXPECT_EQ(alocacoes, 0u) << t;
  }
}

TEST(DocumentoConcorrencia, ThreadsDaoAsMesmasRespostas) {
  const auto& textos = Textos();
  std::vector<int32_t> esperado;
  esperado.reserve(textos.size());
  // Expected answers come from the plain check, so the threads also compare it with the detailed
  // one.
  for (const std::string& t : textos) esperado.push_back(fiscolib_documento_consiste(t.data(), t.size(), 0, 0));
  std::atomic<int> divergencias{0};
  std::vector<std::thread> threads;
  threads.reserve(8);
  for (int k = 0; k < 8; ++k) {
    // The allocation counter is not atomic; this works because counting is off here.
    threads.emplace_back([&] {
      for (int volta = 0; volta < 50; ++volta) {
        for (size_t i = 0; i < textos.size(); ++i) {
          fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
          if (fiscolib_documento_valida(textos[i].data(), textos[i].size(), 0, 0, &r) != esperado[i]) ++divergencias;
        }
      }
    });
  }
  // The threads hold references to these locals, so all must finish before the total is read.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(divergencias.load(), 0);
}

}  // namespace
