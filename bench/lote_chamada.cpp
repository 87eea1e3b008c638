// The floor of the batch benchmark (bench/lote.sh): what the library call
// alone costs per line of the benchmark's file, one thread, the same call the
// batch makes for a line of two fields, over the same registrations.
//
//   fiscolib_lote_chamada <file> [<lines>]
//
// Reads the first <lines> lines (default 4000000), splits each at its one
// ';' (a quoted field loses its quotes; malformed lines are skipped, as the
// batch calls nothing for them), then times the calls, best of five runs.
// Prints "<lines> <calls> <seconds>".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fiscolib/ie.h"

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
  double melhor = 1e300;
  long long soma = 0;
  for (int rodada = 0; rodada < 5; ++rodada) {
    const auto inicio = std::chrono::steady_clock::now();
    for (const Par& p : pares) {
      fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
      soma += fiscolib_ie_valida(p.inscricao.data(), p.inscricao.size(), p.uf.data(), p.uf.size(),
                                 FISCOLIB_IE_ATUAIS, &r);
      soma += r.motivo;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    if (s < melhor) melhor = s;
  }
  std::printf("%zu %zu %.6f\n", linhas.size(), pares.size(), melhor);
  return soma == -1 ? 1 : 0;  // keeps the calls
}
