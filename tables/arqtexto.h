// SPDX-License-Identifier: MIT
// Module ArqTexto: the line writer the tree dumps through.
#pragma once

#include <cstdio>
#include <string_view>

namespace fiscolib {

// Writes lines to a stream it is handed and does not own: opening, closing
// and the choice of stream (stdout included) stay with the caller.
class TArqTexto {
 public:
  explicit TArqTexto(std::FILE* arquivo) noexcept : arquivo_(arquivo) {}

  std::FILE* Arquivo() const noexcept { return arquivo_; }

  // The bytes of `linha` unchanged, then "\r\n", flushed before returning so
  // a full device or a closed pipe shows up here and not at some later
  // close. Throws ErroEntradaSaida when the stream is null or the write
  // fails; the lines written before stay written.
  void EscreveLinha(std::string_view linha);

 private:
  std::FILE* arquivo_;
};

}  // namespace fiscolib
