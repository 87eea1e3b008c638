/* SPDX-License-Identifier: MIT */
/* A C caller of the installed library. */
#include <fiscolib.h>
#include <stdio.h>

int main(void) {
  if (ConsisteInscricaoEstadual("0100482300112", "AC") != FISCOLIB_VALIDA) return 1;
  if (ConsisteInscricaoEstadual("0100482300113", "AC") != FISCOLIB_INVALIDA) return 1;
  if (ConsisteInscricaoEstadual("0100482300112", NULL) != FISCOLIB_ERRO) return 1;
  puts("ok");
  return 0;
}
