/* SPDX-License-Identifier: MIT */
/* The C library's answers for the cross-face tables: what every other face
 * must give. Reads lines "id TAB tipo TAB regras TAB numero TAB uf" (the
 * escapes \\ \t \n \r \0, and \N alone for a missing value, which goes as a
 * null pointer) from standard input, validates each as UTF-8 text with
 * fiscolib_numero_valida for the kind or set the tipo names, and writes
 * "id TAB codigo TAB motivo TAB posicao TAB esperado TAB encontrado TAB
 * mensagem", escaped the same way and otherwise as the library wrote it, so
 * that the caller can check that it is valid UTF-8.
 *
 * With --tipos, writes the library's kinds instead, one a line:
 * "identificador TAB com_uf", then each set a row may name besides them:
 * "nome TAB com_uf TAB conjunto". */
#define _POSIX_C_SOURCE 200809L  // NOLINT(bugprone-reserved-identifier): getline, as POSIX names it

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fiscolib/numero.h"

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

static int lista_tipos(void) {
  for (int32_t i = 0; i < fiscolib_numero_quantos_tipos(); ++i) {
    const uint32_t t = fiscolib_numero_tipo(i);
    printf("%s\t%d\n", fiscolib_numero_tipo_identificador(t), (int)fiscolib_numero_tipo_com_uf(t));
  }
  /* The sets numero.h names; one takes a state when a kind of it does. */
  static const char* const conjuntos[] = {"documento"};
  for (size_t k = 0; k < sizeof conjuntos / sizeof conjuntos[0]; ++k) {
    const uint32_t bits = fiscolib_numero_tipo_procura(conjuntos[k], FISCOLIB_NUMERO_TERMINADA);
    if (bits == 0) return 70;
    int com_uf = 0;
    for (int32_t i = 0; i < fiscolib_numero_quantos_tipos(); ++i) {
      const uint32_t t = fiscolib_numero_tipo(i);
      if ((bits & t) != 0 && fiscolib_numero_tipo_com_uf(t) == 1) com_uf = 1;
    }
    printf("%s\t%d\tconjunto\n", conjuntos[k], com_uf);
  }
  return ferror(stdout) || fflush(stdout) != 0 ? 74 : 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--tipos") == 0) return lista_tipos();
  if (argc != 1) {
    fputs("uso: fiscolib_respostas [--tipos] < entradas\n", stderr);
    return 64;
  }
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
    char* nome_tipo = celula(&resto, fim);
    char* regras = celula(&resto, fim);
    char* texto = celula(&resto, fim);
    char* uf = celula(&resto, fim);
    if (id == NULL || nome_tipo == NULL || regras == NULL || texto == NULL || uf == NULL) {
      fprintf(stderr, "respostas: linha %ld: campos de menos\n", numero);
      return 65;
    }
    const int falta_texto = strcmp(texto, "\\N") == 0;
    const int falta_uf = strcmp(uf, "\\N") == 0;
    const long nt = falta_texto ? 0 : decodifica(texto, strlen(texto));
    const long nu = falta_uf ? 0 : decodifica(uf, strlen(uf));
    if (nt < 0 || nu < 0) {
      fprintf(stderr, "respostas: linha %ld: escape desconhecido\n", numero);
      return 65;
    }
    const uint32_t tipos = fiscolib_numero_tipo_procura(nome_tipo, FISCOLIB_NUMERO_TERMINADA);
    if (tipos == 0) {
      fprintf(stderr, "respostas: linha %ld: tipo '%s'\n", numero, nome_tipo);
      return 65;
    }
    uint32_t opcoes = FISCOLIB_NUMERO_UTF8;
    if (strcmp(regras, "exportadas") == 0) {
      opcoes |= FISCOLIB_NUMERO_EXPORTADAS;
    } else if (strcmp(regras, "atuais") != 0 && regras[0] != '\0') {
      fprintf(stderr, "respostas: linha %ld: regras '%s'\n", numero, regras);
      return 65;
    }
    fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    const int32_t c = fiscolib_numero_valida(tipos, falta_texto ? NULL : texto,
                                             falta_texto ? FISCOLIB_NUMERO_TERMINADA : (size_t)nt,
                                             falta_uf ? NULL : uf, falta_uf ? FISCOLIB_NUMERO_TERMINADA : (size_t)nu,
                                             opcoes, &r);
    printf("%s\t", id);
    if (c < 0) {
      /* A call the library refused: the code, and nothing else. */
      printf("%d\t\t\t\t\terro %d\n", (int)c, (int)c);
      continue;
    }
    size_t n = 0;
    char* saida = mensagem;
    if (fiscolib_numero_mensagem(&r, mensagem, sizeof mensagem, &n) != FISCOLIB_NUMERO_OK || n >= sizeof mensagem) {
      saida = malloc(n + 1);
      if (saida == NULL || fiscolib_numero_mensagem(&r, saida, n + 1, &n) != FISCOLIB_NUMERO_OK) {
        fprintf(stderr, "respostas: linha %ld: sem mensagem\n", numero);
        return 70;
      }
    }
    const int64_t posicao = r.posicao_longa != 0 ? r.posicao_longa : r.posicao;
    printf("%d\t%s\t%lld\t", (int)r.codigo, fiscolib_numero_motivo_identificador(tipos, r.motivo),
           (long long)posicao);
    if (r.esperado != '\0') putchar(r.esperado);
    putchar('\t');
    if (r.encontrado_texto[0] != '\0') {
      escreve(r.encontrado_texto, strlen(r.encontrado_texto));
    } else if (r.encontrado != '\0' && (unsigned char)r.encontrado < 0x80) {
      escreve(&r.encontrado, 1);
    }
    putchar('\t');
    escreve(saida, n);
    putchar('\n');
    if (saida != mensagem) free(saida);
  }
  free(linha);
  return ferror(stdout) || fflush(stdout) != 0 ? 74 : 0;
}
