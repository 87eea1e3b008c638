// SPDX-License-Identifier: MIT
#include "library/modulos.h"

#include <array>
#include <exception>

#include "tables/carga.h"

namespace fiscolib {
namespace {

constexpr std::array kModulos{
    Modulo{"NoRegistro", nullptr, nullptr},
    Modulo{"Elemento", nullptr, nullptr},
    Modulo{"ArqTexto", nullptr, nullptr},
    Modulo{"AVL", nullptr, nullptr},
    Modulo{"Util", InicializaUtil, FinalizaUtil},
    Modulo{"Inscricao", nullptr, nullptr},
    Modulo{"Fiscolib", nullptr, nullptr},
};

void Finaliza(std::span<const Modulo> modulos) noexcept {
  // Last module first.
  for (std::size_t i = modulos.size(); i > 0; --i) {
    const Modulo& m = modulos[i - 1];
    if (m.finaliza == nullptr) continue;
    try {
      m.finaliza();
    } catch (...) {
      // Unloading goes on: every other module still frees what it holds.
    }
  }
}

}  // namespace

std::span<const Modulo> ModulosDaBiblioteca() noexcept { return kModulos; }

std::optional<std::string> InicializaModulos(std::span<const Modulo> modulos) noexcept {
  std::size_t feitos = 0;
  try {
    for (; feitos < modulos.size(); ++feitos) {
      if (modulos[feitos].inicializa != nullptr) modulos[feitos].inicializa();
    }
    return std::nullopt;
  } catch (...) {
    // The failing module itself is finalised too: Util frees whatever part
    // of its tables it had built.
    Finaliza(modulos.first(feitos + 1));
    try {
      throw;
    } catch (const std::exception& e) {
      return std::string(modulos[feitos].nome) + ": " + e.what();
    } catch (...) {
      return std::string(modulos[feitos].nome) + ": erro desconhecido";
    }
  }
}

void FinalizaModulos(std::span<const Modulo> modulos) noexcept { Finaliza(modulos); }

}  // namespace fiscolib
