// SPDX-License-Identifier: MIT
// Texts of every shape for fiscolib-ie's calls: each state's valid numbers
// (examples and generated), masked and plain, with every place changed to
// bytes the rules trip over, cut and lengthened; the case files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "casos/casos.h"
#include "ie/ie.h"

namespace fiscolib::teste {

struct Pedido {
  std::string inscricao;
  std::string uf;
};

inline std::vector<Pedido> CorpusIe() {
  std::vector<Pedido> corpus;
  const std::string trocas{"09P .-/\t\x01\x7f\xe1\0", 12};
  for (const auto& [uf, f] : TodasAsFormas()) {
    std::uint64_t semente = 42;
    char gerada[32];
    std::size_t n = 0;
    fiscolib_ie_gera(uf.data(), uf.size(), f.codigo, &semente, gerada, sizeof gerada, &n);
    for (const std::string& valida : {std::string(f.exemplo), std::string(gerada, n)}) {
      corpus.push_back({valida, uf});
      corpus.push_back({" \t" + valida + "\r\n", uf});
      corpus.push_back({valida.substr(1), uf});
      corpus.push_back({valida + "0", uf});
      for (std::size_t pos = 0; pos < valida.size(); ++pos) {
        for (const char troca : trocas) {
          std::string t = valida;
          t[pos] = troca;
          corpus.push_back({t, uf});
        }
      }
    }
  }
  for (const char* isento : {"ISENTO", " isento\t", "ISENTO.", "ISEN TO"}) corpus.push_back({isento, "XX"});
  for (const casos::Caso& caso : casos::TodosOsCasos()) {
    corpus.push_back({std::string(caso.Inscricao()), std::string(caso.Uf())});
  }
  return corpus;
}

}  // namespace fiscolib::teste
