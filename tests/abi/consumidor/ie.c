/* SPDX-License-Identifier: MIT */
/* A C caller of the installed fiscolib-ie. */
#include <fiscolib/ie.h>
#include <stdio.h>

int main(void) {
  if (fiscolib_ie_consiste("0100482300112", 13, "AC", 2, 0) != FISCOLIB_IE_VALIDA) return 1;
  if (fiscolib_ie_consiste("0100482300113", 13, "AC", 2, 0) != FISCOLIB_IE_INVALIDA) return 1;
  puts("ok");
  return 0;
}
