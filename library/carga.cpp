// SPDX-License-Identifier: MIT
#include "library/carga.h"

#include <atomic>

#include "library/modulos.h"

namespace fiscolib {
namespace {

// Runs the module list's initialisers and finalisers, with one atomic flag between them: a load
// sets it only on success and an unload clears it by exchange, so one successful load is finalised
// once.
std::atomic<bool> carregada{false};

}  // namespace

std::optional<std::string> CarregaBiblioteca() noexcept {
  auto erro = InicializaModulos(ModulosDaBiblioteca());
  carregada.store(!erro.has_value(), std::memory_order_release);
  return erro;
}

void DescarregaBiblioteca() noexcept {
  if (!carregada.exchange(false, std::memory_order_acq_rel)) return;
  FinalizaModulos(ModulosDaBiblioteca());
}

bool BibliotecaCarregada() noexcept { return carregada.load(std::memory_order_acquire); }

}  // namespace fiscolib
