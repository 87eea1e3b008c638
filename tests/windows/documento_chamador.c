/* SPDX-License-Identifier: MIT */
/* A C program that links fiscolib-documento through its import library and
 * the public header, as a C caller on Windows builds against it. The same
 * source is built for Linux against libfiscolib-documento.so by
 * scripts/ci/windows.sh, so that both read the one table of generated
 * numbers, documentos-gera.tsv, and must draw the same numbers from it
 * (its CNPJs and CPFs: the other kinds are not this library's).
 * Prints "N passed, M failed"; exits non-zero on a failure. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fiscolib/documento.h"

#ifndef FISCOLIB_CASOS
#error "FISCOLIB_CASOS must name the folder of the case files"
#endif

static int aprovados = 0;
static int reprovados = 0;

static void confere(int ok, const char* oque, const char* detalhe) {
  if (ok) {
    ++aprovados;
  } else {
    ++reprovados;
    printf("FAILED: %s%s%s\n", oque, detalhe[0] != '\0' ? ": " : "", detalhe);
  }
}

/* A few calls through the import library: the acts' examples, a reason with
 * its message, the mask. */
static void confere_chamadas(void) {
  static const struct {
    const char* texto;
    int32_t tipo;
    int32_t codigo;
    int32_t motivo;
    int64_t posicao;
  } casos[] = {
      {"12.ABC.345/01DE-35", FISCOLIB_DOCUMENTO_CNPJ, FISCOLIB_DOCUMENTO_VALIDO, FISCOLIB_DOCUMENTO_MOTIVO_VALIDO, 0},
      {"00.000.000/0001-91", FISCOLIB_DOCUMENTO_QUALQUER, FISCOLIB_DOCUMENTO_VALIDO, FISCOLIB_DOCUMENTO_MOTIVO_VALIDO,
       0},
      {"123.456.789-09", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_VALIDO, FISCOLIB_DOCUMENTO_MOTIVO_VALIDO, 0},
      {"12ABC34501DE45", FISCOLIB_DOCUMENTO_CNPJ, FISCOLIB_DOCUMENTO_INVALIDO, FISCOLIB_DOCUMENTO_MOTIVO_DIGITO, 13},
      {"12abc34501de35", FISCOLIB_DOCUMENTO_CNPJ, FISCOLIB_DOCUMENTO_ERRO, FISCOLIB_DOCUMENTO_MOTIVO_MINUSCULA, 3},
      {"11111111111", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_INVALIDO, FISCOLIB_DOCUMENTO_MOTIVO_REPETIDO, 0},
  };
  char detalhe[256];
  for (size_t i = 0; i < sizeof casos / sizeof casos[0]; ++i) {
    fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
    const int32_t codigo =
        fiscolib_documento_valida(casos[i].texto, FISCOLIB_DOCUMENTO_TERMINADA, casos[i].tipo, 0, &r);
    snprintf(detalhe, sizeof detalhe, "answered %d, reason %d at %lld", (int)codigo, (int)r.motivo,
             (long long)r.posicao);
    confere(codigo == casos[i].codigo && r.codigo == codigo && r.motivo == casos[i].motivo &&
                r.posicao == casos[i].posicao,
            casos[i].texto, detalhe);
  }

  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  fiscolib_documento_valida("12.ABC.345/01DE-36", FISCOLIB_DOCUMENTO_TERMINADA, FISCOLIB_DOCUMENTO_CNPJ, 0, &r);
  char mensagem[128] = "";
  size_t n = 0;
  const char* const esperada = "d\xC3\xADgito verificador errado na posi\xC3\xA7\xC3\xA3o 18: esperado 5, encontrado 6";
  confere(fiscolib_documento_mensagem(&r, mensagem, sizeof mensagem, &n) == FISCOLIB_DOCUMENTO_OK &&
              strcmp(mensagem, esperada) == 0 && n == strlen(esperada),
          "the message of a wrong check digit", mensagem);

  char saida[32] = "";
  confere(fiscolib_documento_formata("12ABC34501DE35", FISCOLIB_DOCUMENTO_TERMINADA, FISCOLIB_DOCUMENTO_QUALQUER, 0,
                                     saida, sizeof saida, &n, NULL) == FISCOLIB_DOCUMENTO_OK &&
              strcmp(saida, "12.ABC.345/01DE-35") == 0,
          "the CNPJ's mask", saida);
  confere(strcmp(fiscolib_documento_versao(), FISCOLIB_DOCUMENTO_VERSION_STRING) == 0,
          "the version the library reports is the header's", fiscolib_documento_versao());
}

/* Cuts a line at its tabs, in place: the cells, or -1 when there are more than
 * `maximo`. The table holds no escapes; a backslash is refused. */
static int corta(char* linha, char** celulas, int maximo) {
  int n = 0;
  char* c = linha;
  if (strchr(linha, '\\') != NULL) return -1;
  for (;;) {
    if (n == maximo) return -1;
    celulas[n++] = c;
    c = strchr(c, '\t');
    if (c == NULL) return n;
    *c++ = '\0';
  }
}

/* The numbers of documentos-gera.tsv, drawn again. */
static void confere_gerador(void) {
  const char* const caminho = FISCOLIB_CASOS "/documentos-gera.tsv";
  FILE* f = fopen(caminho, "rb");
  char linha[512];
  char* cabecalho[8];
  char* celulas[8];
  int colunas = 0;
  int tipo = -1, opcoes = -1, semente = -1, sorteio = -1, numero = -1;
  int linhas = 0;
  int lida = 0;
  confere(f != NULL, "documentos-gera.tsv opened", caminho);
  if (f == NULL) return;
  char nomes[512] = "";
  while (fgets(linha, sizeof linha, f) != NULL) {
    char detalhe[640];
    ++lida;
    linha[strcspn(linha, "\n")] = '\0';
    if (linha[0] == '\0' || linha[0] == '#') continue;
    if (colunas == 0) {
      snprintf(nomes, sizeof nomes, "%s", linha);
      colunas = corta(nomes, cabecalho, 8);
      for (int i = 0; i < colunas; ++i) {
        if (strcmp(cabecalho[i], "tipo") == 0) tipo = i;
        if (strcmp(cabecalho[i], "opcoes") == 0) opcoes = i;
        if (strcmp(cabecalho[i], "semente") == 0) semente = i;
        if (strcmp(cabecalho[i], "sorteio") == 0) sorteio = i;
        if (strcmp(cabecalho[i], "numero") == 0) numero = i;
      }
      if (tipo < 0 || opcoes < 0 || semente < 0 || sorteio < 0 || numero < 0) {
        confere(0, "documentos-gera.tsv names its columns", linha);
        break;
      }
      continue;
    }
    ++linhas;
    snprintf(detalhe, sizeof detalhe, "line %d", lida);
    if (corta(linha, celulas, 8) != colunas) {
      confere(0, "documentos-gera.tsv: a row of the header's cells", detalhe);
      continue;
    }
    /* The kinds this library has; the others are fiscolib-numero's. */
    if (strcmp(celulas[tipo], "cnpj") != 0 && strcmp(celulas[tipo], "cpf") != 0) continue;
    const int32_t t = strcmp(celulas[tipo], "cnpj") == 0 ? FISCOLIB_DOCUMENTO_CNPJ : FISCOLIB_DOCUMENTO_CPF;
    const uint32_t o = strcmp(celulas[opcoes], "alfanumerico") == 0 ? FISCOLIB_DOCUMENTO_ALFANUMERICO : 0u;
    uint64_t s = (uint64_t)strtoull(celulas[semente], NULL, 10);
    const long vezes = strtol(celulas[sorteio], NULL, 10);
    char saida[32] = "";
    size_t n = 0;
    int32_t codigo = FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    for (long i = 0; i < vezes; ++i) {
      codigo = fiscolib_documento_gera(t, o, &s, saida, sizeof saida, &n);
      if (codigo != FISCOLIB_DOCUMENTO_OK) break;
    }
    snprintf(detalhe, sizeof detalhe, "documentos-gera.tsv:%d: %s (code %d), expected %.500s", lida, saida,
             (int)codigo, celulas[numero]);
    confere(codigo == FISCOLIB_DOCUMENTO_OK && vezes > 0 && strcmp(saida, celulas[numero]) == 0 &&
                n == strlen(celulas[numero]) &&
                fiscolib_documento_consiste(saida, n, t, 0) == FISCOLIB_DOCUMENTO_VALIDO,
            "fiscolib_documento_gera", detalhe);
  }
  fclose(f);
  confere(linhas > 0, "documentos-gera.tsv has rows", caminho);
}

int main(void) {
  confere_chamadas();
  confere_gerador();
  printf("%d passed, %d failed\n", aprovados, reprovados);
  return reprovados == 0 ? 0 : 1;
}
