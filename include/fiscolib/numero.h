/* SPDX-License-Identifier: MIT */
/*
 * fiscolib-numero: every kind of number Fiscolib judges, behind one set of
 * calls: the state registration (inscrição estadual) of the 27 states, the
 * CNPJ (numeric and alphanumeric), the CPF and the PIS/PASEP/NIT. A kind is
 * a value: a program, a binding or a command loops over the list of kinds
 * and gets each new one without new code.
 *
 *   fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
 *   fiscolib_numero_valida(FISCOLIB_NUMERO_PIS, "120.46211.99-7", FISCOLIB_NUMERO_TERMINADA,
 *                          NULL, 0, 0, &r);                       -> 0
 *   fiscolib_numero_valida(FISCOLIB_NUMERO_IE, "0100482300112", FISCOLIB_NUMERO_TERMINADA,
 *                          "AC", 2, 0, &r);                        -> 0
 *
 * The conventions of fiscolib-ie (fiscolib/ie.h), which with
 * fiscolib-documento (fiscolib/documento.h) is now a view of this one: every
 * name prefixed; texts in with their length (FISCOLIB_NUMERO_TERMINADA: up
 * to the NUL; a null pointer is the empty text); caller buffers filled
 * snprintf-style (the length needed comes back, the text is written with
 * its NUL only when it fits, else FISCOLIB_NUMERO_ERRO_ESPACO); a result
 * struct that starts with its own size, new fields only at its end; verdicts
 * 0 valid, 1 invalid, 2 error; negative codes for misuse. No state, no
 * lock, no allocation: any number of threads may call at once.
 *
 * Kinds. Each kind is one bit, so that a set of kinds is their OR: a column
 * that may hold a CNPJ or a CPF is judged with FISCOLIB_NUMERO_DOCUMENTO, and
 * the kind whose length the text has is the one that judges it. Where
 * several kinds of a set have the same length (the CPF and the PIS have 11
 * digits), they are tried in the order of the list of kinds: the first that
 * finds the number valid answers, else the first of them. The state
 * registration takes a state code and is never in a set with another kind.
 *
 * Reasons. A kind's reasons are numbered from 0 (valid) and named by
 * identifier: the state registration's are fiscolib-ie's (FISCOLIB_IE_MOTIVO_*:
 * "VALIDA", "ISENTA", ..., "DIGITO"), the federal kinds' are fiscolib-
 * documento's ("VALIDO", "VAZIO", "CARACTERE", "MINUSCULA", "COMPRIMENTO",
 * "REPETIDO", "DIGITO"). fiscolib_numero_motivo_identificador names them.
 *
 * The federal rules. Bytes 0x00-0x20 at either end are dropped, and the mask
 * characters ". / -" and the blank wherever they stand; every character the
 * same is refused (REPETIDO); check digits: a remainder by 11 below 2 gives
 * 0, else 11 minus it.
 *   CNPJ  14 characters: 12 of root and order, digits or capitals (a
 *         character is worth its ASCII code minus 48: 'A' is 17), two check
 *         digits weighing the first 12 by 5 4 3 2 9 8 7 6 5 4 3 2 and the
 *         first 13 by 6 5 4 3 2 9 8 7 6 5 4 3 2. A lower-case letter is
 *         refused (MINUSCULA). Mask ##.###.###/####-##.
 *   CPF   11 digits, two check digits weighing the first 9 by 10 to 2 and
 *         the first 10 by 11 to 2. Mask ###.###.###-##.
 *   PIS   11 digits (PIS, PASEP, NIT and NIS share them), one check digit
 *         weighing the first 10 by 3 2 9 8 7 6 5 4 3 2. Mask ###.#####.##-#.
 */
#ifndef FISCOLIB_NUMERO_H
#define FISCOLIB_NUMERO_H

#include <stddef.h>
#include <stdint.h>

#define FISCOLIB_NUMERO_VERSION_MAJOR 1
#define FISCOLIB_NUMERO_VERSION_MINOR 0
#define FISCOLIB_NUMERO_VERSION_PATCH 0
#define FISCOLIB_NUMERO_VERSION_STRING "1.0.0"

#if defined(_WIN32)
#if defined(FISCOLIB_NUMERO_BUILDING)
#define FISCOLIB_NUMERO_API __declspec(dllexport)
#elif defined(FISCOLIB_NUMERO_STATIC)
#define FISCOLIB_NUMERO_API
#else
#define FISCOLIB_NUMERO_API __declspec(dllimport)
#endif
#elif defined(FISCOLIB_NUMERO_BUILDING) && defined(__GNUC__)
#define FISCOLIB_NUMERO_API __attribute__((visibility("default")))
#else
#define FISCOLIB_NUMERO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define FISCOLIB_NUMERO_TERMINADA SIZE_MAX

/* The kinds, one bit each; at run time fiscolib_numero_tipo(i) lists them. */
#define FISCOLIB_NUMERO_IE 0x1u   /* inscrição estadual: takes a state code */
#define FISCOLIB_NUMERO_CNPJ 0x2u
#define FISCOLIB_NUMERO_CPF 0x4u
#define FISCOLIB_NUMERO_PIS 0x8u  /* PIS/PASEP/NIT */
/* A CNPJ or a CPF, by its length: what "documento" means in every face. */
#define FISCOLIB_NUMERO_DOCUMENTO (FISCOLIB_NUMERO_CNPJ | FISCOLIB_NUMERO_CPF)

/* The option word. */
#define FISCOLIB_NUMERO_EXPORTADAS 0x1u   /* the state registration under the exported rules, exactly as
                                             ConsisteInscricaoEstadual answers (no other kind has them) */
#define FISCOLIB_NUMERO_UTF8 0x2u         /* texts are UTF-8: positions count characters, a character
                                             found is reported as one */
#define FISCOLIB_NUMERO_LATIN1 0x4u       /* texts are Latin-1 (at most one of the two) */
#define FISCOLIB_NUMERO_ALFANUMERICO 0x8u /* fiscolib_numero_gera: a CNPJ with at least one letter */

/* Verdicts. */
#define FISCOLIB_NUMERO_VALIDO 0
#define FISCOLIB_NUMERO_INVALIDO 1
#define FISCOLIB_NUMERO_ERRO 2

/* Misuse and failures of the call itself. */
#define FISCOLIB_NUMERO_OK 0
#define FISCOLIB_NUMERO_ERRO_ARGUMENTO (-1) /* a required pointer null, an unknown kind, set or option bit,
                                               a struct too small */
#define FISCOLIB_NUMERO_ERRO_ESPACO (-2)    /* the output buffer is too small: *comprimento says what is needed */
#define FISCOLIB_NUMERO_ERRO_INVALIDO (-3)  /* formata/normaliza: the number is not valid */
#define FISCOLIB_NUMERO_ERRO_UF (-4)        /* gera: a state code that names no state */
#define FISCOLIB_NUMERO_ERRO_INTERNO (-5)   /* a fault of the library; never expected */
#define FISCOLIB_NUMERO_ERRO_FORMA (-6)     /* gera: a form code the state does not have */

/* For the state registration's PREFIXO and FAIXA: whether the check digits,
 * computed as the state computes them, match the number. */
#define FISCOLIB_NUMERO_SERIE_NAO_CONFERIDA 0
#define FISCOLIB_NUMERO_SERIE_CONFERE 1
#define FISCOLIB_NUMERO_SERIE_NAO_CONFERE 2

/* A verdict and its reason, for every kind. The caller owns it and sets
 * `tamanho` (FISCOLIB_NUMERO_RESULTADO_INICIAL does); a library never writes
 * past it. The fields up to forma_codigo are fiscolib_ie_resultado's, in its
 * order; a field a kind has no use for is left as the initialiser sets it. */
typedef struct fiscolib_numero_resultado {
  size_t tamanho;        /* set by the caller: sizeof(fiscolib_numero_resultado) */
  int32_t codigo;        /* 0 valid, 1 invalid, 2 error */
  int32_t motivo;        /* the kind's reason: fiscolib_numero_motivo_identificador(tipo, motivo) */
  int32_t posicao;       /* 1-based position in the text as given (characters with an encoding bit);
                            0 when the reason has none; saturates at INT32_MAX (posicao_longa does not) */
  int32_t comprimento;   /* the length found, without mask characters; saturates (comprimento_longo) */
  uint32_t comprimentos; /* COMPRIMENTO: the lengths accepted, bit n set when n is */
  char esperado;         /* DIGITO: the check digit expected ('0' to '9'); else 0 */
  char encontrado;       /* CARACTERE, MINUSCULA, DIGITO: the byte found (with an encoding bit: its code
                            when Latin-1, '?' above); else 0 */
  char uf[3];            /* state registration: the state code's first two characters read, upper-cased */
  char prefixo[5];       /* state registration, PREFIXO: the fixed bytes judged */
  const char* aceitos;   /* state registration, PREFIXO and FAIXA: what the state takes there (static UTF-8) */
  const char* forma;     /* state registration: the name of the form that matched or judged (static UTF-8) */
  int64_t posicao_longa;     /* posicao, never cut short */
  int64_t comprimento_longo; /* comprimento, never cut short */
  uint32_t opcoes;           /* the option word the verdict was given under */
  int32_t serie;             /* state registration, PREFIXO and FAIXA: FISCOLIB_NUMERO_SERIE_* */
  char encontrado_texto[8];  /* the character found as UTF-8 text; "" for a byte that is no character */
  char prefixo_texto[20];    /* state registration: prefixo as valid UTF-8 text */
  char uf_texto[36];         /* state registration, UF_DESCONHECIDA: the state code as given, valid UTF-8 */
  int32_t zeros;             /* how many leading zeros would make the number valid; 0 when none would */
  char completada[28];       /* the number with those zeros in front; else "" */
  const char* forma_codigo;  /* state registration: the code of `forma` (static ASCII), "" when none */
  /* Every kind. */
  uint32_t tipo;         /* the kind that judged (one bit); 0 when the text's length is none of the set's */
  uint32_t tipos;        /* the kind or set asked for */
  int32_t alfanumerico;  /* 1 for a CNPJ that holds a letter */
  int32_t byte;          /* CARACTERE, MINUSCULA, DIGITO: the byte found when it is no character (0-255);
                            else -1 */
} fiscolib_numero_resultado;

#define FISCOLIB_NUMERO_RESULTADO_INICIAL                                                               \
  {sizeof(fiscolib_numero_resultado), 0, 0, 0, 0, 0u, 0, 0, {0}, {0}, "", "", 0, 0, 0u, 0, {0}, {0}, {0}, \
   0, {0}, "", 0u, 0u, 0, -1}

FISCOLIB_NUMERO_API const char* fiscolib_numero_versao(void);

/* The kinds: how many, the i-th's bit (0 past the end), and for a kind (one
 * bit) its identifier ("ie", "cnpj", "cpf", "pis"), its name as a message
 * writes it ("inscrição estadual", "CNPJ", "CPF", "PIS/PASEP/NIT"), whether
 * it takes a state code (1, 0; FISCOLIB_NUMERO_ERRO_ARGUMENTO for what is no
 * kind), and whether its name is feminine in Portuguese (1 for "a inscrição
 * estadual válida", 0 for "o CNPJ válido"). "" for what is no kind. */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_quantos_tipos(void);
FISCOLIB_NUMERO_API uint32_t fiscolib_numero_tipo(int32_t i);
FISCOLIB_NUMERO_API const char* fiscolib_numero_tipo_identificador(uint32_t tipo);
FISCOLIB_NUMERO_API const char* fiscolib_numero_tipo_nome(uint32_t tipo);
FISCOLIB_NUMERO_API int32_t fiscolib_numero_tipo_com_uf(uint32_t tipo);
FISCOLIB_NUMERO_API int32_t fiscolib_numero_tipo_feminino(uint32_t tipo);

/* A kind or set by its name: a kind's identifier, or "documento" (CNPJ or
 * CPF), exactly, in lower case; 0 for any other text. */
FISCOLIB_NUMERO_API uint32_t fiscolib_numero_tipo_procura(const char* nome, size_t tamanho);

/* A kind's (or a set's) reasons: how many, each one's identifier ("DIGITO")
 * and its fixed name ("dígito verificador errado"); "" past the end, and a
 * negative count for what is no kind or set. */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_quantos_motivos(uint32_t tipos);
FISCOLIB_NUMERO_API const char* fiscolib_numero_motivo_identificador(uint32_t tipos, int32_t motivo);
FISCOLIB_NUMERO_API const char* fiscolib_numero_motivo_nome(uint32_t tipos, int32_t motivo);

/* The series' identifiers, by FISCOLIB_NUMERO_SERIE_* ("nao_conferida",
 * "confere", "nao_confere"); "" past the end. */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_quantas_series(void);
FISCOLIB_NUMERO_API const char* fiscolib_numero_serie_identificador(int32_t serie);

/* The verdict alone: 0, 1 or 2, or a negative code. `uf` is read for a kind
 * that takes a state and ignored otherwise. */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_consiste(uint32_t tipos, const char* texto, size_t tamanho,
                                                     const char* uf, size_t uf_tam, uint32_t opcoes);

/* The verdict and its reason in *resultado (null: as consiste). */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_valida(uint32_t tipos, const char* texto, size_t tamanho, const char* uf,
                                                   size_t uf_tam, uint32_t opcoes,
                                                   fiscolib_numero_resultado* resultado);

/* Verdicts for texts laid end to end: row i is
 * textos[inicios[i], inicios[i + 1]) and, for a kind that takes a state,
 * ufs[uf_inicios[i], uf_inicios[i + 1]) (n + 1 offsets each, never
 * decreasing; null texts read as empty rows when their offsets are all
 * equal; ufs and uf_inicios are ignored, and may be null, for the other
 * kinds). Nothing is written on a negative code. */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_consiste_contiguo(uint32_t tipos, size_t n, const char* textos,
                                                              const size_t* inicios, const char* ufs,
                                                              const size_t* uf_inicios, uint32_t opcoes,
                                                              int8_t* codigos);

/* The same with each row's result: resultados[i] (each element's `tamanho`
 * set by the caller, all the same; the stride is resultados[0].tamanho).
 * codigos may be null. */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_valida_contiguo(uint32_t tipos, size_t n, const char* textos,
                                                            const size_t* inicios, const char* ufs,
                                                            const size_t* uf_inicios, uint32_t opcoes,
                                                            int8_t* codigos, fiscolib_numero_resultado* resultados);

/* A message in Portuguese (UTF-8) for a result of any kind ("dígito
 * verificador errado na posição 11: esperado 7, encontrado 1"): valid UTF-8
 * with no control inside for any result, one filled by hand too. */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_mensagem(const fiscolib_numero_resultado* resultado, char* saida,
                                                     size_t capacidade, size_t* comprimento);

/* A valid number in its mask ("120.46211.99-7", "01.004.823/001-12"), or its
 * characters alone ("12046211997"), by today's rules (EXPORTADAS is
 * FISCOLIB_NUMERO_ERRO_ARGUMENTO); FISCOLIB_NUMERO_ERRO_INVALIDO when it is
 * not valid, *resultado (may be null) then saying why. */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_formata(uint32_t tipos, const char* texto, size_t tamanho, const char* uf,
                                                    size_t uf_tam, uint32_t opcoes, char* saida, size_t capacidade,
                                                    size_t* comprimento, fiscolib_numero_resultado* resultado);
FISCOLIB_NUMERO_API int32_t fiscolib_numero_normaliza(uint32_t tipos, const char* texto, size_t tamanho,
                                                      const char* uf, size_t uf_tam, uint32_t opcoes, char* saida,
                                                      size_t capacidade, size_t* comprimento,
                                                      fiscolib_numero_resultado* resultado);

/* A valid number of one kind, unmasked, drawn from the caller's generator
 * state *semente (splitmix64: the same seed gives the same numbers on every
 * platform), which advances only when the number is written. For the state
 * registration `uf` names the state and `forma` the form's code (null or
 * "": its first form); the other kinds ignore both. opcoes: ALFANUMERICO for
 * a CNPJ, else 0. */
FISCOLIB_NUMERO_API int32_t fiscolib_numero_gera(uint32_t tipo, const char* uf, size_t uf_tam, const char* forma,
                                                 uint32_t opcoes, uint64_t* semente, char* saida, size_t capacidade,
                                                 size_t* comprimento);

/* The kinds of a set whose length the text has once its mask is dropped
 * (the set's bits that fit; 0 for none, or for a text with a character no
 * kind of the set takes). Only kinds without a state. */
FISCOLIB_NUMERO_API uint32_t fiscolib_numero_tipos_pelo_comprimento(uint32_t tipos, const char* texto,
                                                                    size_t tamanho);

#ifdef __cplusplus
}
#endif

#endif /* FISCOLIB_NUMERO_H */
