// SPDX-License-Identifier: MIT
// A chunk of the input in flight: whole lines read, their output once
// judged, their counts and the reports of their malformed lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tools/lote/buffer.h"
#include "tools/lote/campos.h"
#include "tools/lote/contagem.h"
#include "tools/lote/varredura.h"

namespace fiscolib::cli::lote {

// Each chunk holds up to this much: what the last chunk left of an unfinished
// line, then as much input as fits.
inline constexpr std::size_t kCapacidadeFatia = 192 * kKiB;
// Bytes after a chunk's data that may be read (and are zeroed): a whole
// scan block, which also covers the fixed-size copy of a short line.
inline constexpr std::size_t kFolga = kBloco;

struct Aviso {
  std::uint32_t indice;  // the line the record starts on, within the chunk
  Malformacao motivo;
  bool codificacao = false;  // instead: bytes that are not the input's encoding
};

// Each on cache lines of its own: workers write their chunks' fields line
// by line, side by side.
struct alignas(64) Fatia {
  std::uint64_t seq = 0;
  std::unique_ptr<char[]> entrada;  // kCapacidadeFatia + kFolga bytes
  std::size_t tamanho = 0;  // whole lines, and at the end of the input its last line
  // Or a piece of a record too long to be held: its bytes, as they came.
  struct Pedaco {
    bool ativo = false;
    bool primeiro = false;
    bool ultimo = false;
    std::string_view fim;  // the last one's line end
  } pedaco;
  std::uint64_t bytesLidos = 0;  // input bytes this chunk stands for

  Buffer saida;
  std::uint64_t registros = 0;  // records in saida
  std::vector<Aviso> avisos;
  Contagem contagem;

  char* Dados() {
    if (!entrada) entrada = std::make_unique_for_overwrite<char[]>(kCapacidadeFatia + kFolga);
    return entrada.get();
  }
};

}  // namespace fiscolib::cli::lote
