// SPDX-License-Identifier: MIT
// Output bytes that grow without being zeroed first, and keep their room
// from one chunk to the next.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace fiscolib::cli::lote {

inline constexpr std::size_t kKiB = 1024;

class Buffer {
 public:
  void Limpa() noexcept { tamanho_ = 0; }
  // Where the next n bytes go; Avanca tells where the writing ended.
  char* Reserva(std::size_t n) {
    if (capacidade_ - tamanho_ < n) Cresce(n);
    return dados_.get() + tamanho_;
  }
  void Avanca(const char* fim) noexcept { tamanho_ = static_cast<std::size_t>(fim - dados_.get()); }
  void Acrescenta(std::string_view s) {
    if (s.empty()) return;
    std::memcpy(Reserva(s.size()), s.data(), s.size());
    tamanho_ += s.size();
  }
  void Acrescenta(char c) {
    *Reserva(1) = c;
    ++tamanho_;
  }
  std::string_view Texto() const noexcept { return {dados_.get(), tamanho_}; }
  std::size_t Tamanho() const noexcept { return tamanho_; }

 private:
  void Cresce(std::size_t n) {
    const std::size_t nova = std::max({capacidade_ * 2, tamanho_ + n, 64 * kKiB});
    auto novos = std::make_unique_for_overwrite<char[]>(nova);
    if (tamanho_ > 0) std::memcpy(novos.get(), dados_.get(), tamanho_);
    dados_ = std::move(novos);
    capacidade_ = nova;
  }
  std::unique_ptr<char[]> dados_;
  std::size_t tamanho_ = 0;
  std::size_t capacidade_ = 0;
};

inline char* Copia(char* p, std::string_view v) noexcept {
  if (!v.empty()) std::memcpy(p, v.data(), v.size());
  return p + v.size();
}

}  // namespace fiscolib::cli::lote
