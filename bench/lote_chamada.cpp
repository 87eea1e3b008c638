// SPDX-License-Identifier: MIT
// The floor of the batch benchmark (bench/lote.sh): what the library call
// alone costs per line of the benchmark's file, one thread, the same call the
// batch makes for a line of two fields, over the same registrations.
//
//   fiscolib_lote_chamada <file> [<lines> [<threads>]]
//
// Reads the first <lines> lines (default 4000000), splits each at its one
// ';' (a quoted field loses its quotes; malformed lines are skipped, as the
// batch calls nothing for them), then times the calls, best of five runs;
// with <threads> (default 1), each thread calls for its own share of the
// lines, with nothing shared: how far the call alone scales on this machine.
// Prints "<lines> <calls> <seconds of the verdict alone> <seconds of the
// verdict and reason> <seconds of the command's validation step>", the last
// being what the batch calls for each line (the verdict, and the reason when
// the verdict does not settle it).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fiscolib/numero.h"
#include "tools/regras.h"
#include "tools/tipos.h"

namespace {

std::string_view SemAspas(std::string_view c) {
  if (c.size() >= 2 && c.front() == '"' && c.back() == '"') return c.substr(1, c.size() - 2);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("uso: fiscolib_lote_chamada <arquivo> [<linhas>]\n", stderr);
    return 64;
  }
  const std::size_t maximo = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 4'000'000;
  std::ifstream f(argv[1], std::ios::binary);
  std::vector<std::string> linhas;
  for (std::string l; linhas.size() < maximo && std::getline(f, l);) linhas.push_back(std::move(l));
  if (linhas.empty()) {
    std::fprintf(stderr, "fiscolib_lote_chamada: %s: nenhuma linha\n", argv[1]);
    return 66;
  }
  struct Par {
    std::string_view inscricao, uf;
  };
  std::vector<Par> pares;
  for (const std::string& l : linhas) {
    std::string_view v = l;
    if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
    const std::size_t d = v.find(';');
    if (d == std::string_view::npos || v.find(';', d + 1) != std::string_view::npos) continue;
    pares.push_back({SemAspas(v.substr(0, d)), SemAspas(v.substr(d + 1))});
  }
  const std::size_t threads = argc > 3 ? std::max<std::size_t>(1, std::strtoull(argv[3], nullptr, 10)) : 1;
  std::vector<long long> somas(threads);
  const fiscolib::cli::Tipo* ie = fiscolib::cli::TipoDe(fiscolib_numero_tipo_identificador(FISCOLIB_NUMERO_IE));
  if (ie == nullptr) return 70;
  const fiscolib::cli::JuizNumero passo(*ie, fiscolib::cli::Regras::Atuais, false, false);
  // The best of five runs of one way of calling, each thread over its share.
  const auto mede = [&](int modo) {
    double melhor = 1e300;
    for (int rodada = 0; rodada < 5; ++rodada) {
      const auto inicio = std::chrono::steady_clock::now();
      std::vector<std::thread> fios;
      for (std::size_t t = 0; t < threads; ++t) {
        fios.emplace_back([&, t] {
          long long soma = 0;
          fiscolib::cli::lote::Julgamento j;
          const std::size_t de = pares.size() * t / threads;
          const std::size_t ate = pares.size() * (t + 1) / threads;
          for (std::size_t i = de; i < ate; ++i) {
            const Par& p = pares[i];
            if (modo == 0) {
              soma += fiscolib_numero_consiste(FISCOLIB_NUMERO_IE, p.inscricao.data(), p.inscricao.size(), p.uf.data(),
                                               p.uf.size(), 0);
            } else if (modo == 1) {
              fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
              soma += fiscolib_numero_valida(FISCOLIB_NUMERO_IE, p.inscricao.data(), p.inscricao.size(), p.uf.data(),
                                             p.uf.size(), 0, &r);
              soma += r.motivo;
            } else {
              passo.Julga(p.inscricao, p.uf, j);
              soma += j.codigo + j.motivo;
            }
          }
          somas[t] += soma;
        });
      }
      for (std::thread& fio : fios) fio.join();
      melhor = std::min(melhor, std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
    }
    return melhor;
  };
  const double consiste = mede(0);
  const double valida = mede(1);
  const double doPasso = mede(2);
  std::printf("%zu %zu %.6f %.6f %.6f\n", linhas.size(), pares.size(), consiste, valida, doPasso);
  return std::find(somas.begin(), somas.end(), -1) != somas.end() ? 1 : 0;  // keeps the calls
}
