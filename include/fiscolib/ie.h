/* SPDX-License-Identifier: MIT */
/*
 * fiscolib-ie: Brazilian state tax registrations (inscrição estadual) with
 * today's rules, the reason for every verdict, masks and a generator.
 *
 * A plain C interface beside Fiscolib, for programs, the fiscolib command and
 * the bindings. Every function is prefixed fiscolib_ie_, keeps no state, takes
 * no lock and allocates nothing: any number of threads may call at once.
 *
 *   fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
 *   fiscolib_ie_valida("01.004.823/001-12", FISCOLIB_IE_TERMINADA, "AC", 2,
 *                      FISCOLIB_IE_ATUAIS, &r);        -> 0, r.motivo VALIDA
 *
 * Texts go in with their length, so they need not end in NUL; the length
 * FISCOLIB_IE_TERMINADA reads up to the NUL instead. A null pointer reads as
 * the empty text, whatever its length.
 *
 * Two rule sets, chosen by the option word:
 *   FISCOLIB_IE_ATUAIS      the forms the states issue today; the mask
 *                           characters ". - / blank" are dropped wherever they
 *                           stand, any other non-digit is an error (2). The
 *                           state code: bytes of 0x20 or lower around it
 *                           dropped, then exactly two ASCII letters in either
 *                           case (since 1.1; "SPX", "sp." name no state).
 *   FISCOLIB_IE_EXPORTADAS  exactly what ConsisteInscricaoEstadual answers
 *                           (a text is read up to its first NUL, as that
 *                           function reads it).
 *
 * Verdicts are 0 (valid), 1 (invalid) and 2 (error), as in Fiscolib. Misuse
 * (a null pointer where one is required, an option bit not defined here, an
 * output buffer too small) is a negative FISCOLIB_IE_ERRO_* code.
 *
 * Text out goes into the caller's buffer, snprintf-style: the capacity in
 * bytes goes in, the length the text needs (without its NUL) comes out in
 * *comprimento, and the text is written, NUL-terminated, only when it fits
 * (capacity > length); otherwise FISCOLIB_IE_ERRO_ESPACO and nothing written.
 * Every text written is valid UTF-8 (registrations are ASCII), whatever
 * came in.
 *
 * Messages (fiscolib_ie_mensagem), N a position or length in characters:
 *   válida | isenta (ISENTO) | UF vazia | inscrição vazia
 *   UF desconhecida: <the code as given, trimmed under today's rules>
 *   caractere não permitido na posição N: <character>
 *   comprimento errado: N caracteres, aceitos 9 ou 14
 *     [; com um zero à esquerda seria válida: 070066515]
 *     [; com 2 zeros à esquerda seria válida: 0039105610079]
 *   prefixo errado[ na posição N]: encontrado 19, aceitos 10, 11, 15 ou 20 a 29
 *   fora da faixa[ na posição N]: aceitos <what the state takes>
 *   prefixo 19 não emitido por GO (aceitos 10, 11, 15 ou 20 a 29); <serie>
 *   dígitos 05 na posição 3 não emitidos por XX (aceitos ...); <serie>
 *     (today's rules, when the check digits were computed), <serie> being
 *     "os dígitos verificadores conferem: pode ser uma série nova ainda não
 *     incluída nas regras" or "os dígitos verificadores também não conferem"
 *     [each of these four since 1.2 followed, as the wrong length is, by
 *     "; com um zero à esquerda seria válida: 035013281" when leading zeros
 *     would make the number valid: "prefixo errado: encontrado 35, aceitos
 *     03; com um zero à esquerda seria válida: 035013281"]
 *   dígito verificador errado na posição N: esperado 2, encontrado 3
 */
#ifndef FISCOLIB_IE_H
#define FISCOLIB_IE_H

#include <stddef.h>
#include <stdint.h>

#define FISCOLIB_IE_VERSION_MAJOR 1
#define FISCOLIB_IE_VERSION_MINOR 1
#define FISCOLIB_IE_VERSION_PATCH 0
#define FISCOLIB_IE_VERSION_STRING "1.1.0"
/* 0xMMmmpp: compare with fiscolib_ie_versao_numero() at run time. */
#define FISCOLIB_IE_VERNUM 0x010100

/* Export/import: FISCOLIB_IE_BUILDING while building the library,
 * FISCOLIB_IE_STATIC when linking it statically. The calling convention is
 * the C one everywhere. */
#if defined(_WIN32)
#if defined(FISCOLIB_IE_BUILDING)
#define FISCOLIB_IE_API __declspec(dllexport)
#elif defined(FISCOLIB_IE_STATIC)
#define FISCOLIB_IE_API
#else
#define FISCOLIB_IE_API __declspec(dllimport)
#endif
#elif defined(FISCOLIB_IE_BUILDING) && defined(__GNUC__)
#define FISCOLIB_IE_API __attribute__((visibility("default")))
#else
#define FISCOLIB_IE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A text's length: read up to its NUL. */
#define FISCOLIB_IE_TERMINADA SIZE_MAX

/* The option word. */
#define FISCOLIB_IE_ATUAIS 0x0u     /* today's rules (the default) */
#define FISCOLIB_IE_EXPORTADAS 0x1u /* the exported function's rules */
/* How the texts are encoded (since 1.1; one of these at most, both are
 * FISCOLIB_IE_ERRO_ARGUMENTO). Without either, texts are bytes, as in 1.0.
 * With one, positions and lengths count characters, and a byte that is not
 * part of a well-formed UTF-8 character counts as one character.
 *   Today's rules: the verdicts are those of the bytes (only ASCII digits,
 *   ". - / blank", SP's "P" and "ISENTO" are ever taken); a reason points at
 *   the character given.
 *   The exported rules: the text is read as Latin-1, each character above
 *   U+00FF, and each byte that is no character, as one '?', and judged as
 *   ConsisteInscricaoEstadual judges those bytes; reasons point at and show
 *   the characters given.
 * A character found is written in a message as:
 *   bytes (no bit)   printable ASCII (0x21-0x7E) in quotes ('X'); any other
 *                    byte as "byte 0xNN" ("byte 0x09", "byte 0xE3");
 *   UTF-8, Latin-1   a printable character in quotes ('€', 'ã'); one that
 *                    does not print (C0 and C1 controls, blank, DEL,
 *                    U+00A0, U+00AD, other blanks, separators, format
 *                    characters, every combining mark (categories Mn, Mc,
 *                    Me), private use, noncharacters) as U+ and 4 to 6
 *                    upper-case hex digits, no zero in front of more than
 *                    four ("U+0009", "U+0301", "U+1D173", "U+10FFFF"); a
 *                    byte that is no character as "byte 0xNN". The CNPJ's
 *                    and CPF's messages (fiscolib/documento.h) write a
 *                    character the same way.
 * Several characters (a prefix found, a state code) are written as they
 * are, each one that does not print or is no character by its code or
 * value as above, set off by blanks ("0 byte 0xA3", "S U+0009 P"). */
#define FISCOLIB_IE_UTF8 0x2u   /* texts are UTF-8 */
#define FISCOLIB_IE_LATIN1 0x4u /* texts are Latin-1 (ISO-8859-1): each byte is the character of its code */

/* Verdicts. */
#define FISCOLIB_IE_VALIDA 0
#define FISCOLIB_IE_INVALIDA 1
#define FISCOLIB_IE_ERRO 2

/* Misuse and failures of the call itself. */
#define FISCOLIB_IE_OK 0
#define FISCOLIB_IE_ERRO_ARGUMENTO (-1) /* a required pointer is null, an unknown option bit, a struct too small */
#define FISCOLIB_IE_ERRO_ESPACO (-2)    /* the output buffer is too small: *comprimento says what is needed */
#define FISCOLIB_IE_ERRO_INVALIDA (-3)  /* formata/normaliza: the number is not valid under today's rules */
#define FISCOLIB_IE_ERRO_UF (-4)        /* a state code or form that does not exist */
#define FISCOLIB_IE_ERRO_INTERNO (-5)   /* a fault of the library; never expected */
#define FISCOLIB_IE_ERRO_FORMA (-6)     /* a form code the state does not have (since 1.1) */

/* Reasons: stable numbers, never reused. */
#define FISCOLIB_IE_MOTIVO_VALIDA 0          /* valid; forma names the form that matched */
#define FISCOLIB_IE_MOTIVO_ISENTA 1          /* the exemption marker "ISENTO" */
#define FISCOLIB_IE_MOTIVO_UF_VAZIA 2        /* empty or null state code (verdict 2) */
#define FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA 3 /* the state code names no state (verdict 1) */
#define FISCOLIB_IE_MOTIVO_VAZIA 4           /* empty registration */
#define FISCOLIB_IE_MOTIVO_CARACTERE 5       /* a character not allowed, at posicao (encontrado) */
#define FISCOLIB_IE_MOTIVO_COMPRIMENTO 6     /* wrong length: comprimento found, comprimentos accepted */
#define FISCOLIB_IE_MOTIVO_PREFIXO 7         /* wrong fixed digits at posicao: prefixo found, aceitos */
#define FISCOLIB_IE_MOTIVO_FAIXA 8           /* a number outside the range the state takes: aceitos */
#define FISCOLIB_IE_MOTIVO_DIGITO 9          /* wrong check digit at posicao: esperado, encontrado */
#define FISCOLIB_IE_QUANTOS_MOTIVOS 10       /* reasons in this version; fiscolib_ie_quantos_motivos() at run time */

/* For PREFIXO and FAIXA (since 1.1): whether the check digits, computed as
 * the state computes them for the series it issues, match the number. */
#define FISCOLIB_IE_SERIE_NAO_CONFERIDA 0 /* not computed (another reason, or no digit to compute) */
#define FISCOLIB_IE_SERIE_CONFERE 1       /* they match: maybe a new series the rules do not have yet */
#define FISCOLIB_IE_SERIE_NAO_CONFERE 2   /* they do not: more likely a mistyped number */

/* A verdict and its reason. The caller owns it and sets `tamanho` to
 * sizeof(fiscolib_ie_resultado) (FISCOLIB_IE_RESULTADO_INICIAL does): fields
 * added in later versions go at the end, and a library never writes past the
 * size its caller was built with. */
typedef struct fiscolib_ie_resultado {
  size_t tamanho;        /* set by the caller */
  int32_t codigo;        /* 0 valid, 1 invalid, 2 error */
  int32_t motivo;        /* FISCOLIB_IE_MOTIVO_* */
  int32_t posicao;       /* 1-based position in the text as given (in characters with an encoding bit);
                            0 when the reason has none */
  int32_t comprimento;   /* the length found (today's rules: without mask characters) */
  uint32_t comprimentos; /* the lengths accepted: bit n set when n is; for COMPRIMENTO */
  char esperado;         /* the check digit expected ('0' to '9'), for DIGITO; else 0 */
  char encontrado;       /* the character found at posicao, for CARACTERE and DIGITO; else 0. With an
                            encoding bit: its code when Latin-1, '?' above, the byte for one that is no
                            character */
  char uf[3];            /* the state code's first two characters read (today's rules: trimmed),
                            upper-cased, any byte that is not printable ASCII as '?'; "" when empty */
  char prefixo[5];       /* the fixed bytes judged, for PREFIXO; else "" (prefixo_texto is the text) */
  const char* aceitos;   /* what the state takes there (static text, UTF-8), for PREFIXO and FAIXA; else "" */
  const char* forma;     /* the name of the form that matched (VALIDA) or that judged (static text, UTF-8;
                            its code is forma_codigo); else "" */
  /* Since 1.1. */
  int64_t posicao_longa;       /* posicao, never cut short (posicao saturates at INT32_MAX) */
  int64_t comprimento_longo;   /* comprimento, never cut short (comprimento saturates at INT32_MAX) */
  uint32_t opcoes;             /* the option word the verdict was given under */
  int32_t serie;               /* FISCOLIB_IE_SERIE_*, for PREFIXO and FAIXA */
  char encontrado_texto[8];    /* the character found, as UTF-8 text ("€", "byte 0xA3" is written by the
                                  message); for CARACTERE and DIGITO; "" when it is a byte that is no character */
  char prefixo_texto[20];      /* prefixo as valid UTF-8 text, as the message writes it; else "" */
  char uf_texto[36];           /* the state code as given, blanks around dropped, valid UTF-8, cut with "…"
                                  past 32 bytes; for UF_DESCONHECIDA */
  int32_t zeros;               /* COMPRIMENTO (since 1.2 also PREFIXO and FAIXA): how many leading zeros
                                  would make the number valid under the same rules; 0 when none would */
  char completada[28];         /* the same reasons: the number with those zeros in front: today's rules its
                                  digits alone ("070066515"), the exported rules the text judged; else "" */
  /* Since 1.2. */
  const char* forma_codigo;    /* the code of the form in `forma` (static ASCII text), the one
                                  fiscolib_ie_descreve_forma lists and fiscolib_ie_gera takes ("9-digitos");
                                  "" when `forma` is "". Under the exported rules, the code of today's form
                                  of the same state that `forma` names ("12 dígitos" is SP's "12-digitos"),
                                  "" for a form today's rules do not have (AM's "99") */
} fiscolib_ie_resultado;

#define FISCOLIB_IE_RESULTADO_INICIAL \
  {sizeof(fiscolib_ie_resultado), 0, 0, 0, 0, 0u, 0, 0, {0}, {0}, "", "", 0, 0, 0u, 0, {0}, {0}, {0}, 0, {0}, ""}

/* One form a state issues or still recognises. */
typedef struct fiscolib_ie_forma {
  size_t tamanho;        /* set by the caller: sizeof(fiscolib_ie_forma) */
  const char* codigo;    /* short ASCII name, for fiscolib_ie_gera: "9-digitos", "produtor-rural", ... */
  const char* nome;      /* UTF-8 name: "9 dígitos", "produtor rural", ... */
  int32_t comprimento;   /* characters without mask (SP's "P" counted) */
  int32_t antiga;        /* 1 for a former form still recognised */
  const char* mascara;   /* display mask, '#' for each character: "##.###.###/###-##" */
  const char* prefixos;  /* what the leading digits may be, UTF-8 ("01"; "10, 11, 15, 20 a 29"); "" when free */
  const char* exemplo;   /* a valid number in this form, masked */
  /* Since 1.1. */
  const char* fonte;     /* where the rule comes from (an act, the state authority's page), UTF-8; "não encontrado" */
  const char* vigencia;  /* the date it applies from ("2000-01-01", "2026-07"), or "não encontrado" */
} fiscolib_ie_forma;

#define FISCOLIB_IE_FORMA_INICIAL {sizeof(fiscolib_ie_forma), "", "", 0, 0, "", "", "", "", ""}

/* A state whose today's rules take a number, and the form that matched
 * (since 1.1). */
typedef struct fiscolib_ie_aceitacao {
  char uf[3];          /* "SP" */
  const char* forma;   /* the form's name, static UTF-8 text */
  const char* codigo;  /* the form's code, static ASCII text */
} fiscolib_ie_aceitacao;

/* Versions: of the library ("1.1.0" and FISCOLIB_IE_VERNUM's form), and of
 * today's rules it carries (a date, "2026-12"). */
FISCOLIB_IE_API const char* fiscolib_ie_versao(void);
FISCOLIB_IE_API uint32_t fiscolib_ie_versao_numero(void);
FISCOLIB_IE_API const char* fiscolib_ie_versao_regras(void);

/* The verdict alone: 0, 1 or 2; FISCOLIB_IE_ERRO_ARGUMENTO for an unknown
 * option bit. */
FISCOLIB_IE_API int32_t fiscolib_ie_consiste(const char* inscricao, size_t inscricao_tam, const char* uf,
                                             size_t uf_tam, uint32_t opcoes);

/* The verdict and its reason in *resultado (which may be null: then as
 * fiscolib_ie_consiste). Returns the verdict, or a negative code. */
FISCOLIB_IE_API int32_t fiscolib_ie_valida(const char* inscricao, size_t inscricao_tam, const char* uf,
                                           size_t uf_tam, uint32_t opcoes, fiscolib_ie_resultado* resultado);

/* Many verdicts in one call, for bindings: codigos[i] gets the verdict of
 * inscricoes[i] and ufs[i]. A null length array reads every text up to its
 * NUL. Returns FISCOLIB_IE_OK or a negative code (nothing written then). */
FISCOLIB_IE_API int32_t fiscolib_ie_consiste_lote(size_t n, const char* const* inscricoes,
                                                  const size_t* inscricao_tams, const char* const* ufs,
                                                  const size_t* uf_tams, uint32_t opcoes, int8_t* codigos);

/* Since 1.1: the same over texts laid end to end, the shape bindings hold
 * (null texts read as empty rows when their offsets are all equal):
 * row i is inscricoes[inscricao_inicios[i], inscricao_inicios[i + 1]) and
 * ufs[uf_inicios[i], uf_inicios[i + 1]), so each offset array has n + 1
 * entries, never decreasing (FISCOLIB_IE_ERRO_ARGUMENTO otherwise, nothing
 * written). The option word applies to every row. */
FISCOLIB_IE_API int32_t fiscolib_ie_consiste_contiguo(size_t n, const char* inscricoes, const size_t* inscricao_inicios,
                                                      const char* ufs, const size_t* uf_inicios, uint32_t opcoes,
                                                      int8_t* codigos);

/* Since 1.1: verdicts and reasons for texts laid end to end as above:
 * resultados[i] gets row i's (each element's `tamanho` set by the caller,
 * all the same; the array's stride is resultados[0].tamanho, which must be
 * at least 1.0's minimum, as for fiscolib_ie_valida). codigos may be null. */
FISCOLIB_IE_API int32_t fiscolib_ie_valida_contiguo(size_t n, const char* inscricoes, const size_t* inscricao_inicios,
                                                    const char* ufs, const size_t* uf_inicios, uint32_t opcoes,
                                                    int8_t* codigos, fiscolib_ie_resultado* resultados);

/* A short message in Portuguese (UTF-8) for a result, e.g.
 * "dígito verificador errado na posição 13: esperado 2, encontrado 3".
 * Valid UTF-8 with no control inside for any result, one filled by hand
 * too: a field's byte that is no character is written as "byte 0xNN", a
 * control as U+XXXX, a reason not defined here as "motivo desconhecido". */
FISCOLIB_IE_API int32_t fiscolib_ie_mensagem(const fiscolib_ie_resultado* resultado, char* saida, size_t capacidade,
                                             size_t* comprimento);

/* The fixed name of a reason code ("dígito verificador errado"), or "" for
 * a code not defined here. */
FISCOLIB_IE_API const char* fiscolib_ie_motivo_nome(int32_t motivo);

/* Since 1.1: how many reasons this library has, and each one's identifier,
 * the suffix of its macro ("VALIDA", "DIGITO"), or "" past the end. */
FISCOLIB_IE_API int32_t fiscolib_ie_quantos_motivos(void);
FISCOLIB_IE_API const char* fiscolib_ie_motivo_identificador(int32_t motivo);

/* Since 1.1: every state whose today's rules take the number (masks as for
 * fiscolib_ie_valida; the encoding bits of opcoes apply, FISCOLIB_IE_EXPORTADAS
 * is FISCOLIB_IE_ERRO_ARGUMENTO), in alphabetical order, with the form each
 * matched: the count comes back (0 when none; 0 for "ISENTO", which is no
 * number), and the first min(count, capacidade) go into saida (which may be
 * null when capacidade is 0). 27 entries always suffice. */
FISCOLIB_IE_API int32_t fiscolib_ie_ufs_que_aceitam(const char* inscricao, size_t inscricao_tam, uint32_t opcoes,
                                                    fiscolib_ie_aceitacao* saida, size_t capacidade);

/* A number valid under today's rules in its state's display mask
 * ("01.004.823/001-12"), or only its characters ("0100482300112"; SP's
 * produtor rural keeps its "P"). FISCOLIB_IE_ERRO_INVALIDA when it is not
 * valid; *resultado (may be null) then says why. */
FISCOLIB_IE_API int32_t fiscolib_ie_formata(const char* inscricao, size_t inscricao_tam, const char* uf,
                                            size_t uf_tam, char* saida, size_t capacidade, size_t* comprimento,
                                            fiscolib_ie_resultado* resultado);
FISCOLIB_IE_API int32_t fiscolib_ie_normaliza(const char* inscricao, size_t inscricao_tam, const char* uf,
                                              size_t uf_tam, char* saida, size_t capacidade, size_t* comprimento,
                                              fiscolib_ie_resultado* resultado);

/* A valid number of the state, unmasked, in the form of code `forma` (a
 * form's code: fiscolib_ie_forma's codigo, a result's forma_codigo, never its
 * name; null or "": the state's first form, the one it issues today), drawn from the
 * caller's generator state *semente, which it advances: the same seed gives
 * the same numbers on every platform. FISCOLIB_IE_ERRO_UF for a state or
 * form that does not exist (since 1.1: FISCOLIB_IE_ERRO_FORMA for a form the
 * state does not have). The seed advances only when the number was written:
 * a size query (capacity too small) leaves it as it was. */
FISCOLIB_IE_API int32_t fiscolib_ie_gera(const char* uf, size_t uf_tam, const char* forma, uint64_t* semente,
                                         char* saida, size_t capacidade, size_t* comprimento);

/* The 27 state codes, in alphabetical order: i from 0 to
 * fiscolib_ie_quantas_ufs() - 1; null past the end. */
FISCOLIB_IE_API int32_t fiscolib_ie_quantas_ufs(void);
FISCOLIB_IE_API const char* fiscolib_ie_uf(int32_t i);

/* A state's forms under today's rules, the current ones first: how many
 * (FISCOLIB_IE_ERRO_UF for an unknown state), and the i-th into *forma. */
FISCOLIB_IE_API int32_t fiscolib_ie_quantas_formas(const char* uf, size_t uf_tam);
FISCOLIB_IE_API int32_t fiscolib_ie_descreve_forma(const char* uf, size_t uf_tam, int32_t i, fiscolib_ie_forma* forma);

#ifdef __cplusplus
}
#endif

#endif /* FISCOLIB_IE_H */
