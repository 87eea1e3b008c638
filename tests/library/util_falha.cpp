// SPDX-License-Identifier: MIT
// Module Util's initialisation failing, for the test library fiscolib_falha:
// the real library's objects with this in place of the table loaders. The
// steps are noted in an environment variable, which outlives the library,
// for the test to read after the unload.
#include <cstdlib>
#include <string>

#include "tables/carga.h"
#include "tables/erros.h"

namespace fiscolib {
namespace {

constexpr const char* kVariavel = "FISCOLIB_TESTE_UTIL";

void Anota(const char* passo) noexcept {
  const char* antes = std::getenv(kVariavel);
  std::string texto = antes != nullptr && *antes != '\0' ? std::string(antes) + " " : std::string();
  texto += passo;
  setenv(kVariavel, texto.c_str(), 1);
}

}  // namespace

void InicializaUtil() {
  Anota("inicia");
  throw ErroGeral("Não foi possível carregar os modelos");
}

void FinalizaUtil() noexcept { Anota("finaliza"); }

}  // namespace fiscolib
