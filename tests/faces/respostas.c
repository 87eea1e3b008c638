/* SPDX-License-Identifier: MIT */
/* The C library's answers for the cross-face tables: what every other face
 * must give. Reads lines "id TAB regras TAB inscricao TAB uf" (the escapes
 * \\ \t \n \r \0, and \N alone for a missing value, which goes as a null
 * pointer) from standard input, validates each as UTF-8 text, and writes
 * "id TAB codigo TAB motivo TAB posicao TAB esperado TAB encontrado TAB
 * mensagem", escaped the same way and otherwise as the library wrote it, so
 * that the caller can check that it is valid UTF-8. */
#define _POSIX_C_SOURCE 200809L  // NOLINT(bugprone-reserved-identifier): getline, as POSIX names it

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fiscolib/ie.h"

/* Undoes the escapes in place; the new length, or -1 for a bad escape. */
static long decodifica(char* s, size_t n) {
  size_t o = 0;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] != '\\') {
      s[o++] = s[i];
      continue;
    }
    if (++i == n) return -1;
    switch (s[i]) {
      case '\\': s[o++] = '\\'; break;
      case 't': s[o++] = '\t'; break;
      case 'n': s[o++] = '\n'; break;
      case 'r': s[o++] = '\r'; break;
      case '0': s[o++] = '\0'; break;
      default: return -1;
    }
  }
  return (long)o;
}

static void escreve(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    switch (s[i]) {
      case '\\': fputs("\\\\", stdout); break;
      case '\t': fputs("\\t", stdout); break;
      case '\n': fputs("\\n", stdout); break;
      case '\r': fputs("\\r", stdout); break;
      case '\0': fputs("\\0", stdout); break;
      default: putchar(s[i]);
    }
  }
}

/* The next cell of the line (up to a tab or its end), cut in place. */
static char* celula(char** resto, char* fim) {
  char* inicio = *resto;
  if (inicio > fim) return NULL;
  char* tab = memchr(inicio, '\t', (size_t)(fim - inicio));
  char* corte = tab != NULL ? tab : fim;
  *corte = '\0';
  *resto = corte + 1;
  return inicio;
}

int main(void) {
  char* linha = NULL;
  size_t capacidade = 0;
  ssize_t lido;
  long numero = 0;
  char mensagem[1024];
  while ((lido = getline(&linha, &capacidade, stdin)) != -1) {
    ++numero;
    char* fim = linha + lido;
    if (fim > linha && fim[-1] == '\n') *--fim = '\0';
    char* resto = linha;
    char* id = celula(&resto, fim);
    char* regras = celula(&resto, fim);
    char* inscricao = celula(&resto, fim);
    char* uf = celula(&resto, fim);
    if (id == NULL || regras == NULL || inscricao == NULL || uf == NULL) {
      fprintf(stderr, "respostas: linha %ld: campos de menos\n", numero);
      return 65;
    }
    const int falta_inscricao = strcmp(inscricao, "\\N") == 0;
    const int falta_uf = strcmp(uf, "\\N") == 0;
    const long ni = falta_inscricao ? 0 : decodifica(inscricao, strlen(inscricao));
    const long nu = falta_uf ? 0 : decodifica(uf, strlen(uf));
    if (ni < 0 || nu < 0) {
      fprintf(stderr, "respostas: linha %ld: escape desconhecido\n", numero);
      return 65;
    }
    uint32_t opcoes = FISCOLIB_IE_UTF8;
    if (strcmp(regras, "exportadas") == 0) {
      opcoes |= FISCOLIB_IE_EXPORTADAS;
    } else if (strcmp(regras, "atuais") != 0) {
      fprintf(stderr, "respostas: linha %ld: regras '%s'\n", numero, regras);
      return 65;
    }
    fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
    const int32_t c = fiscolib_ie_valida(falta_inscricao ? NULL : inscricao,
                                         falta_inscricao ? FISCOLIB_IE_TERMINADA : (size_t)ni,
                                         falta_uf ? NULL : uf, falta_uf ? FISCOLIB_IE_TERMINADA : (size_t)nu,
                                         opcoes, &r);
    printf("%s\t", id);
    if (c < 0) {
      /* A call the library refused: the code, and nothing else. */
      printf("%d\t\t\t\t\terro %d\n", (int)c, (int)c);
      continue;
    }
    size_t n = 0;
    char* texto = mensagem;
    if (fiscolib_ie_mensagem(&r, mensagem, sizeof mensagem, &n) != FISCOLIB_IE_OK || n >= sizeof mensagem) {
      texto = malloc(n + 1);
      if (texto == NULL || fiscolib_ie_mensagem(&r, texto, n + 1, &n) != FISCOLIB_IE_OK) {
        fprintf(stderr, "respostas: linha %ld: sem mensagem\n", numero);
        return 70;
      }
    }
    const int64_t posicao = r.posicao_longa != 0 ? r.posicao_longa : r.posicao;
    printf("%d\t%s\t%lld\t", (int)r.codigo, fiscolib_ie_motivo_identificador(r.motivo), (long long)posicao);
    if (r.esperado != '\0') putchar(r.esperado);
    putchar('\t');
    if (r.encontrado_texto[0] != '\0') {
      escreve(r.encontrado_texto, strlen(r.encontrado_texto));
    } else if (r.encontrado != '\0' && (unsigned char)r.encontrado < 0x80) {
      escreve(&r.encontrado, 1);
    }
    putchar('\t');
    escreve(texto, n);
    putchar('\n');
    if (texto != mensagem) free(texto);
  }
  free(linha);
  return ferror(stdout) || fflush(stdout) != 0 ? 74 : 0;
}
