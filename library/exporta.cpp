// SPDX-License-Identifier: MIT
// The library's one export.
#include "fiscolib.h"
#include "library/carga.h"
#include "library/entrada.h"
#include "library/regras.h"

extern "C" FISCOLIB_API int32_t FISCOLIB_CALL ConsisteInscricaoEstadual(const char* inscricao, const char* uf) {
  // A library whose load failed answers nothing as valid.
  if (!fiscolib::BibliotecaCarregada()) return FISCOLIB_ERRO;
  if (fiscolib::RegrasAtuaisLigadas()) return fiscolib::ConsisteAtualC(inscricao, uf);
  return fiscolib::ConsisteInscricao(inscricao, uf);
}
