// SPDX-License-Identifier: MIT
// Load and unload on ELF systems: the dynamic loader runs these when the
// library is mapped into a process and when it is unmapped.
#include <cstdio>

#include "library/carga.h"
#include "library/regras.h"

namespace {

__attribute__((constructor)) void AoCarregar() {
  fiscolib::LeRegras(nullptr);
  if (const auto erro = fiscolib::CarregaBiblioteca()) {
    // The loader cannot be told to fail; say why, and every call answers 2.
    std::fprintf(stderr, "Fiscolib: a carga da biblioteca falhou: %s\n", erro->c_str());
  }
}

__attribute__((destructor)) void AoDescarregar() { fiscolib::DescarregaBiblioteca(); }

}  // namespace
