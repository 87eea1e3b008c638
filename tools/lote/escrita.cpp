// SPDX-License-Identifier: MIT
#include "tools/lote/escrita.h"

#include <algorithm>
#include <cstddef>

#include "tools/sistema.h"

namespace fiscolib::cli::lote {
namespace {

// Written this much at a time, so that a stop is seen soon.
constexpr std::size_t kPedaco = std::size_t{256} * 1024;

}  // namespace

bool Escritor::Grava(std::string_view s, std::uint64_t registros) {
  if (erro_ != 0) return false;
  std::size_t feito = 0;
  while (feito < s.size()) {
    std::size_t n = std::min(kPedaco, s.size() - feito);
    if (parar_.load(std::memory_order_relaxed)) {
      // Only as far as the end of the line under way, if one is.
      const bool noInicio = feito == 0 || s[feito - 1] == fimDeLinha_;
      if (noInicio) break;
      const std::size_t fim = s.find(fimDeLinha_, feito);
      n = (fim == std::string_view::npos ? s.size() : fim + 1) - feito;
    }
    const std::int64_t r = sistema::Grava(fd_, s.data() + feito, n);
    if (r < 0) {
      erro_ = static_cast<int>(-r);
      break;
    }
    feito += static_cast<std::size_t>(r);
    if (parar_.load(std::memory_order_relaxed) && feito > 0 && s[feito - 1] == fimDeLinha_) break;
  }
  if (feito == s.size()) {
    gravados_ += registros;
    return erro_ == 0;
  }
  gravados_ += static_cast<std::uint64_t>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(feito),
                                                      fimDeLinha_));
  return false;
}

}  // namespace fiscolib::cli::lote
