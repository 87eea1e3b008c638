/* SPDX-License-Identifier: MIT */
/* A C program that links fiscolib-numero through its import library and the
 * public header, as a C caller on Windows builds against it. The same source
 * is built for Linux against libfiscolib-numero.so by scripts/ci/windows.sh,
 * so that both read the one table of generated numbers, documentos-gera.tsv,
 * and must draw the same numbers from it, for every federal kind it names.
 * Prints "N passed, M failed"; exits non-zero on a failure. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fiscolib/numero.h"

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

/* Every kind of the list through the same calls: each one's valid example
 * (a state registration of AC for the kind that takes a state), the verdict
 * alone and with its reason, and a message that names the kind. */
static void confere_tipos(void) {
  static const struct {
    const char* identificador;
    const char* valido;
    const char* mascara;
  } exemplos[] = {
      {"ie", "0100482300112", "01.004.823/001-12"},
      {"cnpj", "12ABC34501DE35", "12.ABC.345/01DE-35"},
      {"cpf", "52998224725", "529.982.247-25"},
      {"pis", "12046211997", "120.46211.99-7"},
  };
  char detalhe[256];
  const int32_t n = fiscolib_numero_quantos_tipos();
  snprintf(detalhe, sizeof detalhe, "%d kinds", (int)n);
  confere(n == (int32_t)(sizeof exemplos / sizeof exemplos[0]), "the list of kinds has an example here for each",
          detalhe);
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t tipo = fiscolib_numero_tipo(i);
    const char* id = fiscolib_numero_tipo_identificador(tipo);
    size_t k = 0;
    while (k < sizeof exemplos / sizeof exemplos[0] && strcmp(exemplos[k].identificador, id) != 0) ++k;
    if (k == sizeof exemplos / sizeof exemplos[0]) {
      confere(0, "an example of the kind", id);
      continue;
    }
    const char* uf = fiscolib_numero_tipo_com_uf(tipo) == 1 ? "AC" : NULL;
    fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    const int32_t codigo = fiscolib_numero_valida(tipo, exemplos[k].mascara, FISCOLIB_NUMERO_TERMINADA, uf,
                                                  FISCOLIB_NUMERO_TERMINADA, 0, &r);
    snprintf(detalhe, sizeof detalhe, "%s: answered %d, reason %s, kind 0x%x", exemplos[k].mascara, (int)codigo,
             fiscolib_numero_motivo_identificador(tipo, r.motivo), (unsigned)r.tipo);
    confere(codigo == FISCOLIB_NUMERO_VALIDO && r.tipo == tipo && r.tipos == tipo, id, detalhe);
    confere(fiscolib_numero_consiste(tipo, exemplos[k].valido, strlen(exemplos[k].valido), uf,
                                     FISCOLIB_NUMERO_TERMINADA, 0) == FISCOLIB_NUMERO_VALIDO,
            id, exemplos[k].valido);
    char saida[40] = "";
    size_t m = 0;
    confere(fiscolib_numero_formata(tipo, exemplos[k].valido, FISCOLIB_NUMERO_TERMINADA, uf, FISCOLIB_NUMERO_TERMINADA,
                                    0, saida, sizeof saida, &m, NULL) == FISCOLIB_NUMERO_OK &&
                strcmp(saida, exemplos[k].mascara) == 0,
            "the mask", saida);
    char mensagem[160] = "";
    confere(fiscolib_numero_mensagem(&r, mensagem, sizeof mensagem, &m) == FISCOLIB_NUMERO_OK &&
                (uf != NULL || strstr(mensagem, fiscolib_numero_tipo_nome(tipo)) != NULL),
            "the message of a valid number names its kind", mensagem);
  }

  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  fiscolib_numero_valida(FISCOLIB_NUMERO_PIS, "120.46211.99-6", FISCOLIB_NUMERO_TERMINADA, NULL, 0, 0, &r);
  char mensagem[128] = "";
  size_t n_mensagem = 0;
  const char* const esperada = "d\xC3\xADgito verificador errado na posi\xC3\xA7\xC3\xA3o 14: esperado 7, encontrado 6";
  confere(fiscolib_numero_mensagem(&r, mensagem, sizeof mensagem, &n_mensagem) == FISCOLIB_NUMERO_OK &&
              strcmp(mensagem, esperada) == 0 && n_mensagem == strlen(esperada),
          "the message of a wrong check digit", mensagem);
  confere(strcmp(fiscolib_numero_versao(), FISCOLIB_NUMERO_VERSION_STRING) == 0,
          "the version the library reports is the header's", fiscolib_numero_versao());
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

/* The numbers of documentos-gera.tsv, drawn again, each row's kind by its name. */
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
  uint32_t tipos_vistos = 0;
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
    const uint32_t t = fiscolib_numero_tipo_procura(celulas[tipo], FISCOLIB_NUMERO_TERMINADA);
    tipos_vistos |= t;
    const uint32_t o = strcmp(celulas[opcoes], "alfanumerico") == 0 ? FISCOLIB_NUMERO_ALFANUMERICO : 0u;
    uint64_t s = (uint64_t)strtoull(celulas[semente], NULL, 10);
    const long vezes = strtol(celulas[sorteio], NULL, 10);
    char saida[32] = "";
    size_t n = 0;
    int32_t codigo = FISCOLIB_NUMERO_ERRO_ARGUMENTO;
    for (long i = 0; i < vezes; ++i) {
      codigo = fiscolib_numero_gera(t, NULL, 0, NULL, o, &s, saida, sizeof saida, &n);
      if (codigo != FISCOLIB_NUMERO_OK) break;
    }
    snprintf(detalhe, sizeof detalhe, "documentos-gera.tsv:%d: %s %s (code %d), expected %.400s", lida,
             celulas[tipo], saida, (int)codigo, celulas[numero]);
    confere(t != 0 && codigo == FISCOLIB_NUMERO_OK && vezes > 0 && strcmp(saida, celulas[numero]) == 0 &&
                n == strlen(celulas[numero]) &&
                fiscolib_numero_consiste(t, saida, n, NULL, 0, 0) == FISCOLIB_NUMERO_VALIDO,
            "fiscolib_numero_gera", detalhe);
  }
  fclose(f);
  confere(linhas > 0, "documentos-gera.tsv has rows", caminho);
  /* Every kind without a state has its numbers there. */
  for (int32_t i = 0; i < fiscolib_numero_quantos_tipos(); ++i) {
    const uint32_t t = fiscolib_numero_tipo(i);
    if (fiscolib_numero_tipo_com_uf(t) == 0) {
      confere((tipos_vistos & t) != 0, "documentos-gera.tsv draws the kind", fiscolib_numero_tipo_identificador(t));
    }
  }
}

int main(void) {
  confere_tipos();
  confere_gerador();
  printf("%d passed, %d failed\n", aprovados, reprovados);
  return reprovados == 0 ? 0 : 1;
}
