/* SPDX-License-Identifier: MIT */
/* A C caller of the installed fiscolib-documento. */
#include <fiscolib/documento.h>
#include <stdio.h>

int main(void) {
  if (fiscolib_documento_consiste("12345678909", 11, FISCOLIB_DOCUMENTO_CPF, 0) != FISCOLIB_DOCUMENTO_VALIDO) return 1;
  if (fiscolib_documento_consiste("12345678900", 11, FISCOLIB_DOCUMENTO_CPF, 0) != FISCOLIB_DOCUMENTO_INVALIDO) return 1;
  puts("ok");
  return 0;
}
