/* SPDX-License-Identifier: MIT */
/* The version fiscolib-ie reports at run time is the one of the headers;
 * fiscolib-numero's, its own, is its header's. */
#include <fiscolib.h>
#include <fiscolib/ie.h>
#include <fiscolib/numero.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  const uint32_t numero = ((uint32_t)FISCOLIB_VERSION_MAJOR << 16) | ((uint32_t)FISCOLIB_VERSION_MINOR << 8) |
                          (uint32_t)FISCOLIB_VERSION_PATCH;
  if (strcmp(fiscolib_ie_versao(), FISCOLIB_VERSION_STRING) != 0 || fiscolib_ie_versao_numero() != numero ||
      FISCOLIB_IE_VERNUM != numero || strcmp(FISCOLIB_IE_VERSION_STRING, FISCOLIB_VERSION_STRING) != 0) {
    printf("fiscolib-ie %s (0x%06x), fiscolib.h %s\n", fiscolib_ie_versao(), (unsigned)fiscolib_ie_versao_numero(),
           FISCOLIB_VERSION_STRING);
    return 1;
  }
  if (strcmp(fiscolib_numero_versao(), FISCOLIB_NUMERO_VERSION_STRING) != 0) {
    printf("fiscolib-numero %s, fiscolib/numero.h %s\n", fiscolib_numero_versao(), FISCOLIB_NUMERO_VERSION_STRING);
    return 1;
  }
  printf("%s\n", FISCOLIB_VERSION_STRING);
  return 0;
}
