// SPDX-License-Identifier: MIT
// Writing: the chunks' output to its descriptor, in whole lines. Once told
// to stop it finishes only the line it is in the middle of; it counts the
// records written and keeps the first failure.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace fiscolib::cli::lote {

class Escritor {
 public:
  Escritor(int fd, char fimDeLinha) noexcept : fd_(fd), fimDeLinha_(fimDeLinha) {}

  // Writes s, which holds `registros` whole records; false when it failed or
  // stopped before the end.
  bool Grava(std::string_view s, std::uint64_t registros);
  // From now on, a write in progress ends at its next line end. Any thread.
  void Para() noexcept { parar_.store(true, std::memory_order_relaxed); }

  std::uint64_t Gravados() const noexcept { return gravados_; }
  int Erro() const noexcept { return erro_; }  // errno of the failed write, 0

 private:
  const int fd_;
  const char fimDeLinha_;
  std::atomic<bool> parar_{false};
  std::uint64_t gravados_ = 0;
  int erro_ = 0;
};

}  // namespace fiscolib::cli::lote
