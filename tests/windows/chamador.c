/* SPDX-License-Identifier: MIT */
/* A C program that links Fiscolib.dll through its import library and the
 * public header, as a C caller on Windows builds against it. */
#include <stdio.h>

#include "fiscolib.h"

int main(void) {
  static const struct {
    const char* inscricao;
    const char* uf;
    int32_t esperado;
  } casos[] = {
      {"0100482300112", "AC", FISCOLIB_VALIDA},
      {"0100482300113", "AC", FISCOLIB_INVALIDA},
      {"01A0482300112", "AC", FISCOLIB_ERRO},
  };
  int reprovados = 0;
  for (size_t i = 0; i < sizeof casos / sizeof casos[0]; ++i) {
    const int32_t obtido = ConsisteInscricaoEstadual(casos[i].inscricao, casos[i].uf);
    if (obtido != casos[i].esperado) {
      printf("FAILED: \"%s\" / \"%s\" answered %d, expected %d\n", casos[i].inscricao, casos[i].uf, (int)obtido,
             (int)casos[i].esperado);
      ++reprovados;
    }
  }
  printf("%d passed, %d failed\n", (int)(sizeof casos / sizeof casos[0]) - reprovados, reprovados);
  return reprovados == 0 ? 0 : 1;
}
