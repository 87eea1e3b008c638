// A worker's part: every record of one chunk judged by the validation step
// and written, in order, into that chunk's output.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "tools/lote/campos.h"
#include "tools/lote/contagem.h"
#include "tools/lote/fatia.h"
#include "tools/lote/formato.h"
#include "tools/lote/juiz.h"
#include "tools/lote/varredura.h"

namespace fiscolib::cli::lote {

// How every line is read: fixed before the first chunk.
struct Plano {
  char delimitador = ';';
  char fimDeLinha = '\n';
  bool porColunas = false;  // any number of fields; else exactly two
  std::size_t inscricao = 0;  // field indexes, from 0
  std::size_t uf = 1;
  bool cabecalho = false;  // the first line of the input names the columns
  std::size_t colunas = 0;  // the header's fields: a record may have no more; 0 when unknown
  // The fields a record has, for one that spans lines.
  Largura LarguraDoRegistro() const noexcept {
    if (!porColunas) return {2, 2};
    return {std::max(inscricao, uf) + 1, colunas != 0 ? colunas : SIZE_MAX};
  }
};

class Trabalhador {
 public:
  // cheia: writes out what the chunk has so far, once its turn comes, when
  // its output swells past a bound.
  Trabalhador(const Plano& plano, const Formatador& formato, const Juiz& juiz, const IndiceUfs& ufs,
              std::function<void(Fatia&)> cheia);

  // primeira: the input's first chunk, whose first line may be the header.
  void Processa(Fatia& f, bool primeira);

 private:
  // A record [p, fim); indice: the line it starts on, within the chunk.
  void Registro(Fatia& f, std::uint32_t indice, char* p, char* fim, const Varredura& v, bool cabecalho);
  void Malformada(Fatia& f, std::uint32_t indice, Malformacao m, std::string_view texto, const Campos* campos,
                  std::string_view fim);
  void Conta(Fatia& f) noexcept;

  const Plano plano_;
  const Formatador& formato_;
  const Juiz& juiz_;
  const IndiceUfs& ufs_;
  const std::function<void(Fatia&)> cheia_;
  // Two fields and nothing after the verdict: the line is copied whole.
  const bool rapido_;
  const bool ufPrimeiro_;
  const Largura largura_;
  Campos campos_;
  Julgamento julgamento_;
};

}  // namespace fiscolib::cli::lote
