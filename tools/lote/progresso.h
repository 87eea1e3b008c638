// SPDX-License-Identifier: MIT
// The progress display on standard error: a bar with the percentage when
// the input's size is known, the lines and the rate, fitted to the
// terminal's width and redrawn in place.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace fiscolib::cli::lote {

// The text of one redraw, at most largura - 1 columns (the last column is
// left free, so that the terminal never wraps the line).
std::string TextoProgresso(std::uint64_t bytes, std::optional<std::uint64_t> total, std::uint64_t linhas,
                           double segundos, unsigned largura);

class Barra {
 public:
  // espera: shown only once the batch has run this long.
  Barra(int fd, std::optional<std::uint64_t> total, std::chrono::steady_clock::duration espera);
  // At most four times a second.
  void Mostra(std::uint64_t bytes, std::uint64_t linhas);
  // Erases it, before other text goes to the terminal and at the end.
  void Apaga();

 private:
  const int fd_;
  const std::optional<std::uint64_t> total_;
  const std::chrono::steady_clock::duration espera_;
  const std::chrono::steady_clock::time_point inicio_;
  std::chrono::steady_clock::time_point ultima_;
  unsigned largura_ = 0;  // of the text shown; 0 when none is
};

}  // namespace fiscolib::cli::lote
