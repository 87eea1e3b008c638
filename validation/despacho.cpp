// SPDX-License-Identifier: MIT
#include "validation/despacho.h"

namespace fiscolib {
namespace {

constexpr auto kValidadores = detalhe::PorPar<Validador>([](const Uf& uf) { return uf.exportada; });

}  // namespace

Validador ProcuraValidador(char primeiro, char segundo) noexcept {
  const std::size_t i = detalhe::Par(primeiro, segundo);
  return i < kValidadores.size() ? kValidadores[i] : nullptr;
}

}  // namespace fiscolib
