/* SPDX-License-Identifier: MIT */
/* A C caller of the installed fiscolib-numero: a kind by its name, a state
 * registration and a PIS/PASEP/NIT through the same calls. */
#include <fiscolib/numero.h>
#include <stdio.h>

int main(void) {
  const uint32_t pis = fiscolib_numero_tipo_procura("pis", FISCOLIB_NUMERO_TERMINADA);
  if (pis != FISCOLIB_NUMERO_PIS || fiscolib_numero_quantos_tipos() < 4) return 1;
  if (fiscolib_numero_consiste(pis, "120.46211.99-7", FISCOLIB_NUMERO_TERMINADA, NULL, 0, 0) != FISCOLIB_NUMERO_VALIDO)
    return 1;
  if (fiscolib_numero_consiste(FISCOLIB_NUMERO_IE, "0100482300113", 13, "AC", 2, 0) != FISCOLIB_NUMERO_INVALIDO) return 1;
  puts("ok");
  return 0;
}
