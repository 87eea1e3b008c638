/* SPDX-License-Identifier: MIT */
/* The version resources of the DLLs, read as Windows reads them, against the
 * version fiscolib.h declares. Run from bin/, beside the DLLs. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fiscolib.h"

/* Checks each DLL named on the command line for numbers and texts that agree with the header.
   confere loads the whole version block into one buffer, compares its binary fields, then passes
   the buffer to confere_texto for each text field. Each mismatch is printed and returned as 1, and
   these are OR-ed into the exit status. */
static int confere_texto(const char *arquivo, void *dados, const char *campo) {
  char caminho[128];
  char *texto = NULL;
  UINT n = 0;
  snprintf(caminho, sizeof caminho, "\\StringFileInfo\\041604E4\\%s", campo);
  if (!VerQueryValueA(dados, caminho, (void **)&texto, &n) || texto == NULL) {
    printf("%s: sem %s\n", arquivo, campo);
    return 1;
  }
  if (strcmp(texto, FISCOLIB_VERSION_STRING) != 0) {
    printf("%s: %s %s, esperado %s\n", arquivo, campo, texto, FISCOLIB_VERSION_STRING);
    return 1;
  }
  return 0;
}

static int confere(const char *arquivo) {
  DWORD ignorado = 0;
  const DWORD tamanho = GetFileVersionInfoSizeA(arquivo, &ignorado);
  if (tamanho == 0) {
    printf("%s: sem recurso de versão\n", arquivo);
    return 1;
  }
  void *dados = malloc(tamanho);
  int falhas = 0;
  VS_FIXEDFILEINFO *fixo = NULL;
  UINT n = 0;
  if (dados == NULL || !GetFileVersionInfoA(arquivo, 0, tamanho, dados) ||
      !VerQueryValueA(dados, "\\", (void **)&fixo, &n) || fixo == NULL) {
    printf("%s: recurso de versão ilegível\n", arquivo);
    free(dados);
    return 1;
  }
  /* Each DWORD packs two 16-bit parts: 1.2.3 is MS 0x00010002 and LS 0x0003 in its high word. The
     low word of LS is compared only between file and product. */
  if (HIWORD(fixo->dwFileVersionMS) != FISCOLIB_VERSION_MAJOR || LOWORD(fixo->dwFileVersionMS) != FISCOLIB_VERSION_MINOR ||
      HIWORD(fixo->dwFileVersionLS) != FISCOLIB_VERSION_PATCH || fixo->dwProductVersionMS != fixo->dwFileVersionMS ||
      fixo->dwProductVersionLS != fixo->dwFileVersionLS) {
    printf("%s: versão %u.%u.%u, esperado %s\n", arquivo, (unsigned)HIWORD(fixo->dwFileVersionMS),
           (unsigned)LOWORD(fixo->dwFileVersionMS), (unsigned)HIWORD(fixo->dwFileVersionLS), FISCOLIB_VERSION_STRING);
    falhas = 1;
  }
  /* A wrong number does not stop the text checks, so one run prints every mismatch. */
  falhas |= confere_texto(arquivo, dados, "FileVersion");
  falhas |= confere_texto(arquivo, dados, "ProductVersion");
  /* fixo and the texts point into this buffer, so it is freed last. */
  free(dados);
  if (!falhas) printf("%s: versão %s\n", arquivo, FISCOLIB_VERSION_STRING);
  return falhas;
}

int main(int argc, char **argv) {
  int falhas = 0;
  for (int i = 1; i < argc; ++i) falhas |= confere(argv[i]);
  /* With no arguments nothing was checked, which counts as failure. */
  return argc > 1 ? falhas : 1;
}
