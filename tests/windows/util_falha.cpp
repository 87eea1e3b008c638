// SPDX-License-Identifier: MIT
// Module Util's initialisation failing, for the test DLL fiscolib_falha. The
// steps are noted in an environment variable of the process, which outlives
// the DLL, for the test program to read after the failed load.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "tables/carga.h"

namespace fiscolib {
namespace {

constexpr const char* kVariavel = "FISCOLIB_TESTE_UTIL";

void Anota(const char* passo) noexcept {
  char texto[256] = "";
  const DWORD n = GetEnvironmentVariableA(kVariavel, texto, sizeof texto);
  if (n >= sizeof texto) texto[0] = '\0';
  if (texto[0] != '\0') std::strncat(texto, " ", sizeof texto - std::strlen(texto) - 1);
  std::strncat(texto, passo, sizeof texto - std::strlen(texto) - 1);
  SetEnvironmentVariableA(kVariavel, texto);
}

}  // namespace

void InicializaUtil() {
  Anota("inicia");
  throw std::runtime_error("Não foi possível carregar os modelos");
}

void FinalizaUtil() noexcept { Anota("finaliza"); }

}  // namespace fiscolib
