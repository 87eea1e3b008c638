/* SPDX-License-Identifier: MIT */
/*
 * fiscolib-documento: the federal registrations beside the state one: the
 * CNPJ of a company (numeric, and the alphanumeric one issued since July
 * 2026) and the CPF of a person, with the reason for every verdict, masks and
 * a generator.
 *
 *   fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
 *   fiscolib_documento_valida("12.ABC.345/01DE-35", FISCOLIB_DOCUMENTO_TERMINADA,
 *                             FISCOLIB_DOCUMENTO_CNPJ, 0, &r);   -> 0
 *
 * The same conventions as fiscolib-ie (fiscolib/ie.h): every name prefixed,
 * texts in with their length (FISCOLIB_DOCUMENTO_TERMINADA: up to the NUL; a
 * null pointer is the empty text), caller buffers filled snprintf-style, a
 * result struct that starts with its own size, negative codes for misuse; no
 * state, no lock, no allocation: any number of threads may call at once.
 *
 * The rule. A CNPJ has 14 characters: 8 of the root and 4 of the order, each
 * a digit or a capital letter A-Z, then two check digits, always digits. A
 * character is worth its ASCII code minus 48 ('0'-'9' are 0-9, 'A' is 17,
 * 'Z' is 42). The first check digit weighs the first 12 characters by
 * 5 4 3 2 9 8 7 6 5 4 3 2, the second the first 13 by 6 5 4 3 2 9 8 7 6 5 4
 * 3 2; each digit is 0 when the sum's remainder by 11 is below 2, else 11
 * minus it (Instrução Normativa RFB nº 2.229/2024; Nota Técnica Conjunta
 * COCAD/SUARA/RFB nº 49/2024). A CPF has 11 digits; its check digits weigh
 * the first 9 by 10 to 2 and the first 10 by 11 to 2, with the same rule.
 *
 * What is read. Bytes 0x00-0x20 at either end are dropped, and the mask
 * characters ". / -" and the blank wherever they stand. Letters must be
 * capitals: a lower-case letter is refused with a reason of its own
 * (MINUSCULA), never upper-cased silently, as the invoice schema refuses it.
 * A number whose characters are all the same (00000000000, 11111111111111)
 * passes the arithmetic but is never issued: it is refused (REPETIDO).
 */
#ifndef FISCOLIB_DOCUMENTO_H
#define FISCOLIB_DOCUMENTO_H

#include <stddef.h>
#include <stdint.h>

#define FISCOLIB_DOCUMENTO_VERSION_MAJOR 1
#define FISCOLIB_DOCUMENTO_VERSION_MINOR 1
#define FISCOLIB_DOCUMENTO_VERSION_PATCH 0
#define FISCOLIB_DOCUMENTO_VERSION_STRING "1.1.0"

#if defined(_WIN32)
#if defined(FISCOLIB_DOCUMENTO_BUILDING)
#define FISCOLIB_DOCUMENTO_API __declspec(dllexport)
#elif defined(FISCOLIB_DOCUMENTO_STATIC)
#define FISCOLIB_DOCUMENTO_API
#else
#define FISCOLIB_DOCUMENTO_API __declspec(dllimport)
#endif
#elif defined(FISCOLIB_DOCUMENTO_BUILDING) && defined(__GNUC__)
#define FISCOLIB_DOCUMENTO_API __attribute__((visibility("default")))
#else
#define FISCOLIB_DOCUMENTO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define FISCOLIB_DOCUMENTO_TERMINADA SIZE_MAX

/* What a text is taken for. */
#define FISCOLIB_DOCUMENTO_QUALQUER 0 /* either, by its length: 11 a CPF, 14 a CNPJ */
#define FISCOLIB_DOCUMENTO_CNPJ 1
#define FISCOLIB_DOCUMENTO_CPF 2

/* The option word: the texts' encoding, as in fiscolib-ie (at most one).
 * Without either a text is bytes, and a byte that is not printable ASCII is
 * reported as "byte 0xNN"; with one, positions count characters and a
 * character found is reported as fiscolib-ie's messages report one: quoted
 * when it prints, else (controls, blanks, format characters, combining
 * marks) as U+XXXX, 4 to 6 hex digits ("U+0301", "U+1D173"), and a byte that
 * is no character as "byte 0xNN". */
#define FISCOLIB_DOCUMENTO_UTF8 0x2u
#define FISCOLIB_DOCUMENTO_LATIN1 0x4u
/* For fiscolib_documento_gera: an alphanumeric CNPJ (at least one letter). */
#define FISCOLIB_DOCUMENTO_ALFANUMERICO 0x8u

/* Verdicts, as in fiscolib-ie. */
#define FISCOLIB_DOCUMENTO_VALIDO 0
#define FISCOLIB_DOCUMENTO_INVALIDO 1
#define FISCOLIB_DOCUMENTO_ERRO 2

/* Misuse. */
#define FISCOLIB_DOCUMENTO_OK 0
#define FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO (-1) /* a required pointer null, an unknown kind or option bit */
#define FISCOLIB_DOCUMENTO_ERRO_ESPACO (-2)    /* the output buffer is too small: *comprimento says what is needed */
#define FISCOLIB_DOCUMENTO_ERRO_INVALIDO (-3)  /* formata/normaliza: the number is not valid */
#define FISCOLIB_DOCUMENTO_ERRO_INTERNO (-5)   /* a fault of the library; never expected */

/* Reasons: stable numbers, never reused. */
#define FISCOLIB_DOCUMENTO_MOTIVO_VALIDO 0      /* valid; tipo says which */
#define FISCOLIB_DOCUMENTO_MOTIVO_VAZIO 1       /* nothing but blanks and mask characters (verdict 1) */
#define FISCOLIB_DOCUMENTO_MOTIVO_CARACTERE 2   /* a character not allowed at posicao: a symbol, a letter in a CPF or in
                                                   a CNPJ's check digits (verdict 2) */
#define FISCOLIB_DOCUMENTO_MOTIVO_MINUSCULA 3   /* a lower-case letter at posicao: the CNPJ takes capitals (verdict 2) */
#define FISCOLIB_DOCUMENTO_MOTIVO_COMPRIMENTO 4 /* wrong length: comprimento found (verdict 1) */
#define FISCOLIB_DOCUMENTO_MOTIVO_REPETIDO 5    /* every character the same: never issued (verdict 1) */
#define FISCOLIB_DOCUMENTO_MOTIVO_DIGITO 6      /* wrong check digit at posicao: esperado, encontrado (verdict 1) */
#define FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS 7

typedef struct fiscolib_documento_resultado {
  size_t tamanho;         /* set by the caller: sizeof(fiscolib_documento_resultado) */
  int32_t codigo;         /* 0 valid, 1 invalid, 2 error */
  int32_t motivo;         /* FISCOLIB_DOCUMENTO_MOTIVO_* */
  int32_t tipo;           /* the kind judged (CNPJ or CPF); QUALQUER when the length fits neither */
  int32_t alfanumerico;   /* 1 for a CNPJ that holds a letter */
  int64_t posicao;        /* 1-based position in the text as given; 0 when the reason has none */
  int64_t comprimento;    /* characters read, without mask characters */
  uint32_t opcoes;        /* the option word the verdict was given under */
  int32_t byte;           /* CARACTERE: the byte found when it is no character (0-255), else -1 */
  char esperado;          /* DIGITO: the check digit expected */
  char encontrado[8];     /* CARACTERE, MINUSCULA, DIGITO: the character found, UTF-8; "" for a byte */
} fiscolib_documento_resultado;

#define FISCOLIB_DOCUMENTO_RESULTADO_INICIAL {sizeof(fiscolib_documento_resultado), 0, 0, 0, 0, 0, 0, 0u, -1, 0, {0}}

FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_versao(void);

/* The verdict alone: 0, 1 or 2; FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO for an
 * unknown kind or option bit. */
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_consiste(const char* texto, size_t tamanho, int32_t tipo,
                                                           uint32_t opcoes);

/* The verdict and its reason in *resultado (null: as consiste). */
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_valida(const char* texto, size_t tamanho, int32_t tipo,
                                                         uint32_t opcoes, fiscolib_documento_resultado* resultado);

/* Verdicts for texts laid end to end: row i is
 * textos[inicios[i], inicios[i + 1]) (n + 1 offsets, never decreasing). */
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_consiste_contiguo(size_t n, const char* textos,
                                                                    const size_t* inicios, int32_t tipo,
                                                                    uint32_t opcoes, int8_t* codigos);

/* Which kind a text is by its length once the mask is dropped: CNPJ (14),
 * CPF (11), or QUALQUER for any other length. */
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_tipo(const char* texto, size_t tamanho, uint32_t opcoes);

/* A message in Portuguese (UTF-8) for a result, e.g. "dígito verificador
 * errado na posição 18: esperado 5, encontrado 4". Valid UTF-8 for any
 * result, one filled by hand too. */
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_mensagem(const fiscolib_documento_resultado* resultado,
                                                           char* saida, size_t capacidade, size_t* comprimento);

/* The reasons: how many, each one's identifier ("VALIDO", "DIGITO") and its
 * name ("dígito verificador errado"); "" past the end. */
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_quantos_motivos(void);
FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_motivo_identificador(int32_t motivo);
FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_motivo_nome(int32_t motivo);

/* A valid number in its mask ("12.ABC.345/01DE-35", "123.456.789-09"), or
 * its characters alone ("12ABC34501DE35"). FISCOLIB_DOCUMENTO_ERRO_INVALIDO
 * when it is not valid; *resultado (may be null) then says why. */
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_formata(const char* texto, size_t tamanho, int32_t tipo,
                                                          uint32_t opcoes, char* saida, size_t capacidade,
                                                          size_t* comprimento, fiscolib_documento_resultado* resultado);
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_normaliza(const char* texto, size_t tamanho, int32_t tipo,
                                                            uint32_t opcoes, char* saida, size_t capacidade,
                                                            size_t* comprimento,
                                                            fiscolib_documento_resultado* resultado);

/* A valid number of the kind (CNPJ or CPF), unmasked, drawn from the
 * caller's generator state *semente (splitmix64, as fiscolib-ie's: the same
 * seed gives the same numbers everywhere). With FISCOLIB_DOCUMENTO_ALFANUMERICO
 * a CNPJ's first 12 characters are drawn from 0-9 and A-Z, at least one a
 * letter. Never a number of one repeated character. The seed advances only
 * when the number is written. */
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_gera(int32_t tipo, uint32_t opcoes, uint64_t* semente, char* saida,
                                                       size_t capacidade, size_t* comprimento);

#ifdef __cplusplus
}
#endif

#endif /* FISCOLIB_DOCUMENTO_H */
