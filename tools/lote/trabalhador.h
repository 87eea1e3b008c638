// SPDX-License-Identifier: MIT
// A worker's part: every record of one chunk judged by the validation step
// and written, in order, into that chunk's output.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "tools/lote/campos.h"
#include "tools/lote/contagem.h"
#include "tools/lote/fatia.h"
#include "tools/lote/formato.h"
#include "tools/lote/juiz.h"
#include "tools/lote/varredura.h"

namespace fiscolib::cli::lote {

// How every line is read: fixed before the first chunk.
struct Plano {
  Delimitador delimitador;  // in the input's encoding
  char fimDeLinha = '\n';
  bool porColunas = false;  // any number of fields; else exactly two
  std::size_t inscricao = 0;  // field indexes, from 0
  std::size_t uf = 1;
  bool cabecalho = false;  // the first line of the input names the columns
  std::size_t colunas = 0;  // the header's fields: a record may have no more; 0 when unknown
  // The kinds judged, in their result columns' order: the field of each
  // one's number, and of its state code (kSemCampo: none).
  static constexpr std::size_t kSemCampo = SIZE_MAX;
  struct Campo {
    std::size_t numero = 0;
    std::size_t uf = kSemCampo;
  };
  std::vector<Campo> partes;
  // The last field a record must have.
  std::size_t Ultimo() const noexcept {
    std::size_t u = 0;
    for (const Campo& c : partes) u = std::max({u, c.numero, c.uf == kSemCampo ? 0 : c.uf});
    return u;
  }
  // The fields a record has, for one that spans lines.
  Largura LarguraDoRegistro() const noexcept {
    if (!porColunas) return {2, 2};
    return {Ultimo() + 1, colunas != 0 ? colunas : SIZE_MAX};
  }
};

class Trabalhador {
 public:
  // cheia: writes out what the chunk has so far, once its turn comes, when
  // its output swells past a bound.
  // juizes and ufs: one per kind in plano.partes.
  Trabalhador(const Plano& plano, const Formatador& formato, std::vector<const Juiz*> juizes,
              std::vector<const IndiceUfs*> ufs, std::function<void(Fatia&)> cheia);

  // primeira: the input's first chunk, whose first line may be the header.
  void Processa(Fatia& f, bool primeira);

 private:
  // A record [p, fim); indice: the line it starts on, within the chunk.
  void Registro(Fatia& f, std::uint32_t indice, char* p, char* fim, const Varredura& v, bool cabecalho);
  void Malformada(Fatia& f, std::uint32_t indice, Malformacao m, std::string_view texto, const Campos* campos,
                  std::string_view fim, bool latin1 = false);
  void Conta(Fatia& f, std::size_t parte) noexcept;
  void Pedaco(Fatia& f);
  // Whether the record's text is Latin-1: the input's is, or (reported) its
  // bytes are not the UTF-8 the input is.
  bool Latin1(Fatia& f, std::uint32_t indice, std::string_view texto, const Varredura& v) const;

  const Plano plano_;
  const Formatador& formato_;
  const std::vector<const Juiz*> juizes_;
  const std::vector<const IndiceUfs*> ufs_;
  const Juiz& juiz_;  // the first

  const std::function<void(Fatia&)> cheia_;
  // Two fields and nothing after the verdict: the line is copied whole.
  const bool rapido_;
  const bool ufPrimeiro_;
  const bool entradaLatin1_;
  const Largura largura_;
  Campos campos_;
  std::vector<Julgamento> julgamentos_;
};

}  // namespace fiscolib::cli::lote
