/*
 * fiscolib: the fiscolib-ie library inside PostgreSQL.
 *
 * Each SQL function is a thin call into the library. Texts arrive in the
 * database's encoding and reach the library as Latin-1, one byte per
 * character, so that lengths and positions count characters whatever the
 * encoding; a character Latin-1 cannot hold becomes a byte that no rule
 * accepts. The library's messages are UTF-8 and go back in the database's
 * encoding. Nothing here keeps state between calls.
 */
#include "postgres.h"

#include "catalog/namespace.h"
#include "fmgr.h"
#include "funcapi.h"
#include "lib/stringinfo.h"
#include "mb/pg_wchar.h"
#include "utils/builtins.h"
#include "utils/tuplestore.h"

#include <fiscolib/ie.h>

PG_MODULE_MAGIC;

/*
 * Stands for a character outside Latin-1: neither a digit, a mask character
 * nor a letter, and above the bytes trimmed at the ends, so that it is one
 * more character the rules refuse.
 */
#define SUBSTITUTO '?'

/* How much of an unknown `regras` value an error message repeats. */
#define REGRAS_MOSTRADAS 40

/* A text as the library reads it: bytes and their count, no NUL needed. */
typedef struct Texto
{
	const char *dados;
	size_t		tam;
} Texto;

/* What gera keeps from one row to the next. */
typedef struct Geracao
{
	uint64		semente;
	char	   *uf;				/* as the library reads it */
	size_t		uf_tam;
	char	   *uf_dada;		/* as given, for messages */
	char	   *forma;
} Geracao;

static char *converte(const char *s, int n, int de, int para, int *tam);
static void falha(int32 codigo) pg_attribute_noreturn();
static void recusa_uf_ou_forma(const Geracao *g) pg_attribute_noreturn();

/* Whether s holds ASCII only: eight bytes at a time, on every row. */
static inline bool
so_ascii(const char *s, size_t n)
{
	uint64		acumulado = 0;
	size_t		i = 0;

	for (; i + 8 <= n; i += 8)
	{
		uint64		palavra;

		memcpy(&palavra, s + i, 8);
		acumulado |= palavra;
	}
	for (; i < n; i++)
		acumulado |= (unsigned char) s[i];
	return (acumulado & UINT64CONST(0x8080808080808080)) == 0;
}

/* A text argument, detoasted only when it has to be (never for a short one). */
static inline text *
argumento(FunctionCallInfo fcinfo, int n)
{
	struct varlena *v = (struct varlena *) DatumGetPointer(PG_GETARG_DATUM(n));

	return (VARATT_IS_EXTERNAL(v) || VARATT_IS_COMPRESSED(v)) ? (text *) pg_detoast_datum_packed(v)
		: (text *) v;
}

/*
 * A text of this module (UTF-8, like the source) in the database's encoding:
 * messages and their formats, before values of the database go in.
 */
static const char *
pt(const char *utf8)
{
	int			codificacao = GetDatabaseEncoding();
	size_t		n = strlen(utf8);
	int			tam;

	if (codificacao == PG_UTF8 || codificacao == PG_SQL_ASCII || so_ascii(utf8, n))
		return utf8;
	return converte(utf8, (int) n, PG_UTF8, codificacao, &tam);
}

static void
falha(int32 codigo)
{
	ereport(ERROR,
			(errcode(ERRCODE_INTERNAL_ERROR),
			 errmsg("%s", psprintf(pt("fiscolib: falha interna da biblioteca (código %d)"), (int) codigo))));
}

/* The length of the character at s in encoding `codificacao`, never past n. */
static int
comprimento_caractere(int codificacao, const char *s, int n)
{
	int			l = pg_encoding_mblen(codificacao, s);

	return l < 1 ? 1 : (l > n ? n : l);
}

/*
 * s (n bytes in encoding `de`) in encoding `para`. A character that the
 * conversion cannot carry becomes SUBSTITUTO: this never raises on the data.
 * The result is NUL-terminated; its length goes to *tam.
 */
static char *
converte(const char *s, int n, int de, int para, int *tam)
{
	StringInfoData saida;
	Oid			proc = InvalidOid;

	initStringInfo(&saida);
	if (de == para || de == PG_SQL_ASCII || para == PG_SQL_ASCII || so_ascii(s, (size_t) n))
	{
		appendBinaryStringInfo(&saida, s, n);
		*tam = saida.len;
		return saida.data;
	}
	proc = FindDefaultConversionProc(de, para);
	while (n > 0)
	{
		int			pedaco = 0;
		int			feito = 0;

		if (OidIsValid(proc))
		{
			/* Whole characters, a few kilobytes at a time. */
			while (pedaco < n && pedaco < 4096)
				pedaco += comprimento_caractere(de, s + pedaco, n - pedaco);
			enlargeStringInfo(&saida, pedaco * MAX_CONVERSION_GROWTH + 1);
			feito = pg_do_encoding_conversion_buf(proc, de, para,
												  (unsigned char *) s, pedaco,
												  (unsigned char *) saida.data + saida.len,
												  pedaco * MAX_CONVERSION_GROWTH + 1, true);
			saida.len += (int) strlen(saida.data + saida.len);
			s += feito;
			n -= feito;
		}
		if (n > 0 && feito < pedaco + (pedaco == 0))
		{
			int			l = comprimento_caractere(de, s, n);

			if (l == 1 && (unsigned char) *s < 0x80)
				appendStringInfoChar(&saida, *s);
			else
				appendStringInfoChar(&saida, SUBSTITUTO);
			s += l;
			n -= l;
		}
	}
	*tam = saida.len;
	return saida.data;
}

/* UTF-8 to Latin-1: U+0080 to U+00FF become their byte, higher ones SUBSTITUTO. */
static size_t
utf8_para_latin1(const unsigned char *s, size_t n, char *saida)
{
	size_t		i = 0;
	size_t		j = 0;

	while (i < n)
	{
		unsigned char c = s[i];
		size_t		l;

		if (c < 0x80)
		{
			saida[j++] = (char) c;
			i++;
			continue;
		}
		l = (size_t) pg_utf_mblen(s + i);
		if (l < 1 || l > n - i)
			l = n - i;
		if (l == 2 && (c == 0xC2 || c == 0xC3))
			saida[j++] = (char) (((c & 0x03) << 6) | (s[i + 1] & 0x3F));
		else
			saida[j++] = SUBSTITUTO;
		i += l;
	}
	return j;
}

/*
 * A text argument as the library reads it. ASCII, and any text of a LATIN1
 * or SQL_ASCII database, goes as it is; anything else is converted into
 * memory of the current call.
 */
static inline Texto
latin1(const text *t)
{
	Texto		r;
	int			codificacao;

	r.dados = VARDATA_ANY(t);
	r.tam = VARSIZE_ANY_EXHDR(t);
	if (so_ascii(r.dados, r.tam))
		return r;
	codificacao = GetDatabaseEncoding();
	if (codificacao == PG_LATIN1 || codificacao == PG_SQL_ASCII)
		return r;
	if (codificacao == PG_UTF8)
	{
		char	   *s = palloc(r.tam);

		r.tam = utf8_para_latin1((const unsigned char *) r.dados, r.tam, s);
		r.dados = s;
	}
	else
	{
		int			n;
		char	   *u = converte(r.dados, (int) r.tam, codificacao, PG_UTF8, &n);
		char	   *s = palloc((size_t) n + 1);

		r.tam = utf8_para_latin1((const unsigned char *) u, (size_t) n, s);
		r.dados = s;
	}
	return r;
}

/* A UTF-8 text of the library as a text of the database. */
static text *
de_utf8(const char *s, size_t n)
{
	int			codificacao = GetDatabaseEncoding();
	int			tam;
	char	   *convertido;

	if (codificacao == PG_UTF8 || codificacao == PG_SQL_ASCII || so_ascii(s, n))
		return cstring_to_text_with_len(s, (int) n);
	convertido = converte(s, (int) n, PG_UTF8, codificacao, &tam);
	return cstring_to_text_with_len(convertido, tam);
}

/* The character at 1-based `posicao` of t, as given; NULL past its end. */
static text *
caractere_em(const text *t, int32 posicao)
{
	const char *s = VARDATA_ANY(t);
	int			n = (int) VARSIZE_ANY_EXHDR(t);
	int			codificacao = GetDatabaseEncoding();
	int			i = 0;
	int32		k;

	for (k = 1; k < posicao && i < n; k++)
		i += comprimento_caractere(codificacao, s + i, n - i);
	if (posicao < 1 || i >= n)
		return NULL;
	return cstring_to_text_with_len(s + i, comprimento_caractere(codificacao, s + i, n - i));
}

/* The state code as the library reads it: its first two characters, a to z upper-cased. */
static text *
uf_lida(const text *uf)
{
	const char *s = VARDATA_ANY(uf);
	int			n = (int) VARSIZE_ANY_EXHDR(uf);
	int			codificacao = GetDatabaseEncoding();
	int			fim = 0;
	int			k;
	char	   *lida;

	for (k = 0; k < 2 && fim < n; k++)
		fim += comprimento_caractere(codificacao, s + fim, n - fim);
	lida = pnstrdup(s, (Size) fim);
	for (k = 0; k < fim; k++)
		if (lida[k] >= 'a' && lida[k] <= 'z')
			lida[k] = (char) (lida[k] - 'a' + 'A');
	return cstring_to_text_with_len(lida, fim);
}

/* The option word for a `regras` argument; anything unknown is an error. */
static uint32
regras(const text *t)
{
	const char *s = VARDATA_ANY(t);
	int			n = (int) VARSIZE_ANY_EXHDR(t);
	int			mostrado;

	/* The default, spelled as written, costs one comparison per row. */
	if (n == 6 && memcmp(s, "atuais", 6) == 0)
		return FISCOLIB_IE_ATUAIS;
	if (n == 6 && pg_strncasecmp(s, "atuais", 6) == 0)
		return FISCOLIB_IE_ATUAIS;
	if (n == 10 && pg_strncasecmp(s, "exportadas", 10) == 0)
		return FISCOLIB_IE_EXPORTADAS;
	mostrado = pg_mbcliplen(s, n, REGRAS_MOSTRADAS);
	ereport(ERROR,
			(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
			 errmsg("regras desconhecidas: \"%s%s\"", pnstrdup(s, (Size) mostrado),
					mostrado < n ? "..." : ""),
			 errhint("%s", pt("Use 'atuais' (as regras de hoje, o padrão) ou 'exportadas' "
							  "(as de ConsisteInscricaoEstadual)."))));
	pg_unreachable();
}

/* The verdict of arguments (inscricao, uf, regras), with its reason in *r. */
static int32
julga(FunctionCallInfo fcinfo, fiscolib_ie_resultado *r)
{
	uint32		opcoes = regras(argumento(fcinfo, 2));
	Texto		ie = latin1(argumento(fcinfo, 0));
	Texto		uf = latin1(argumento(fcinfo, 1));
	int32		codigo = r ? fiscolib_ie_valida(ie.dados, ie.tam, uf.dados, uf.tam, opcoes, r)
		: fiscolib_ie_consiste(ie.dados, ie.tam, uf.dados, uf.tam, opcoes);

	if (codigo < 0)
		falha(codigo);
	return codigo;
}

/* The library's message for a result, in the database's encoding. */
static text *
mensagem(const fiscolib_ie_resultado *r)
{
	char		curta[256];
	char	   *saida = curta;
	size_t		n = 0;
	int32		rc = fiscolib_ie_mensagem(r, curta, sizeof curta, &n);

	if (rc == FISCOLIB_IE_ERRO_ESPACO)
	{
		saida = palloc(n + 1);
		rc = fiscolib_ie_mensagem(r, saida, n + 1, &n);
	}
	if (rc < 0)
		falha(rc);
	return de_utf8(saida, n);
}

/*
 * The message for a result on registration ie. A character outside ASCII is
 * named as the database holds it, not as the byte the library was given.
 */
static text *
explica(const text *ie, const text *uf, const fiscolib_ie_resultado *r)
{
	const char *nome;
	text	   *c = NULL;

	if (GetDatabaseEncoding() == PG_SQL_ASCII)
		return mensagem(r);
	if (r->motivo == FISCOLIB_IE_MOTIVO_CARACTERE || r->motivo == FISCOLIB_IE_MOTIVO_DIGITO)
		c = caractere_em(ie, r->posicao);
	else if (r->motivo == FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA)
		c = uf_lida(uf);
	if (c == NULL || so_ascii(VARDATA_ANY(c), VARSIZE_ANY_EXHDR(c)))
		return mensagem(r);
	nome = pt(fiscolib_ie_motivo_nome(r->motivo));
	if (r->motivo == FISCOLIB_IE_MOTIVO_CARACTERE)
		return cstring_to_text(psprintf(pt("%s na posição %d: '%s'"), nome, (int) r->posicao,
										text_to_cstring(c)));
	if (r->motivo == FISCOLIB_IE_MOTIVO_DIGITO)
		return cstring_to_text(psprintf(pt("%s na posição %d: esperado %c, encontrado '%s'"), nome,
										(int) r->posicao, r->esperado ? r->esperado : '?',
										text_to_cstring(c)));
	return cstring_to_text(psprintf("%s: %s", nome, text_to_cstring(c)));
}

PG_FUNCTION_INFO_V1(fiscolib_pg_consiste);
Datum
fiscolib_pg_consiste(PG_FUNCTION_ARGS)
{
	PG_RETURN_INT32(julga(fcinfo, NULL));
}

PG_FUNCTION_INFO_V1(fiscolib_pg_valida);
Datum
fiscolib_pg_valida(PG_FUNCTION_ARGS)
{
	PG_RETURN_BOOL(julga(fcinfo, NULL) == FISCOLIB_IE_VALIDA);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_motivo);
Datum
fiscolib_pg_motivo(PG_FUNCTION_ARGS)
{
	fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;

	if (julga(fcinfo, &r) == FISCOLIB_IE_VALIDA)
		PG_RETURN_NULL();
	PG_RETURN_TEXT_P(explica(PG_GETARG_TEXT_PP(0), PG_GETARG_TEXT_PP(1), &r));
}

/* The lengths a COMPRIMENTO result accepts, as "9, 10, 11". */
static text *
comprimentos(uint32 bits)
{
	StringInfoData s;
	int			n;

	initStringInfo(&s);
	for (n = 0; n < 32; n++)
		if (bits & (UINT32_C(1) << n))
			appendStringInfo(&s, "%s%d", s.len ? ", " : "", n);
	return cstring_to_text_with_len(s.data, s.len);
}

/*
 * detalha(inscricao, uf, regras): the verdict and its reason as a row.
 * esperado and encontrado say what the rule wanted and what the number has
 * where it failed: a check digit, the fixed digits, the length.
 */
PG_FUNCTION_INFO_V1(fiscolib_pg_detalha);
Datum
fiscolib_pg_detalha(PG_FUNCTION_ARGS)
{
	enum
	{
		CODIGO, MOTIVO, NOME, POSICAO, ESPERADO, ENCONTRADO, FORMA, MENSAGEM, CAMPOS
	};
	fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
	TupleDesc	descritor;
	Datum		valores[CAMPOS];
	bool		nulos[CAMPOS];
	text	   *esperado = NULL;
	text	   *encontrado = NULL;
	int			i;

	if (get_call_result_type(fcinfo, NULL, &descritor) != TYPEFUNC_COMPOSITE)
		ereport(ERROR,
				(errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
				 errmsg("%s", pt("fiscolib.detalha deve ser chamada onde se aceita um registro"))));
	descritor = BlessTupleDesc(descritor);

	julga(fcinfo, &r);
	switch (r.motivo)
	{
		case FISCOLIB_IE_MOTIVO_DIGITO:
			if (r.esperado)
				esperado = cstring_to_text_with_len(&r.esperado, 1);
			encontrado = caractere_em(PG_GETARG_TEXT_PP(0), r.posicao);
			break;
		case FISCOLIB_IE_MOTIVO_CARACTERE:
			encontrado = caractere_em(PG_GETARG_TEXT_PP(0), r.posicao);
			break;
		case FISCOLIB_IE_MOTIVO_COMPRIMENTO:
			esperado = comprimentos(r.comprimentos);
			encontrado = cstring_to_text(psprintf("%d", (int) r.comprimento));
			break;
		case FISCOLIB_IE_MOTIVO_PREFIXO:
			esperado = de_utf8(r.aceitos, strlen(r.aceitos));
			encontrado = cstring_to_text_with_len(r.prefixo, (int) strnlen(r.prefixo, sizeof r.prefixo));
			break;
		case FISCOLIB_IE_MOTIVO_FAIXA:
			esperado = de_utf8(r.aceitos, strlen(r.aceitos));
			break;
		case FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA:
			encontrado = uf_lida(PG_GETARG_TEXT_PP(1));
			break;
		default:
			break;
	}

	for (i = 0; i < CAMPOS; i++)
		nulos[i] = false;
	valores[CODIGO] = Int32GetDatum(r.codigo);
	valores[MOTIVO] = Int32GetDatum(r.motivo);
	valores[NOME] = CStringGetTextDatum(pt(fiscolib_ie_motivo_nome(r.motivo)));
	valores[POSICAO] = Int32GetDatum(r.posicao);
	nulos[POSICAO] = r.posicao <= 0;
	valores[ESPERADO] = PointerGetDatum(esperado);
	nulos[ESPERADO] = esperado == NULL;
	valores[ENCONTRADO] = PointerGetDatum(encontrado);
	nulos[ENCONTRADO] = encontrado == NULL;
	valores[FORMA] = PointerGetDatum(de_utf8(r.forma, strlen(r.forma)));
	nulos[FORMA] = r.forma[0] == '\0';
	valores[MENSAGEM] = PointerGetDatum(explica(PG_GETARG_TEXT_PP(0), PG_GETARG_TEXT_PP(1), &r));
	PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(descritor, valores, nulos)));
}

typedef int32 (*Escrita) (const char *, size_t, const char *, size_t, char *, size_t, size_t *,
						  fiscolib_ie_resultado *);

/* formata and normaliza: the number written out, or NULL when it is not valid. */
static Datum
reescreve(FunctionCallInfo fcinfo, Escrita escreve)
{
	Texto		ie = latin1(PG_GETARG_TEXT_PP(0));
	Texto		uf = latin1(PG_GETARG_TEXT_PP(1));
	char		curta[64];
	char	   *saida = curta;
	size_t		n = 0;
	int32		rc = escreve(ie.dados, ie.tam, uf.dados, uf.tam, curta, sizeof curta, &n, NULL);

	if (rc == FISCOLIB_IE_ERRO_ESPACO)
	{
		saida = palloc(n + 1);
		rc = escreve(ie.dados, ie.tam, uf.dados, uf.tam, saida, n + 1, &n, NULL);
	}
	if (rc == FISCOLIB_IE_ERRO_INVALIDA)
		PG_RETURN_NULL();
	if (rc < 0)
		falha(rc);
	PG_RETURN_TEXT_P(cstring_to_text_with_len(saida, (int) n));
}

PG_FUNCTION_INFO_V1(fiscolib_pg_formata);
Datum
fiscolib_pg_formata(PG_FUNCTION_ARGS)
{
	return reescreve(fcinfo, fiscolib_ie_formata);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_normaliza);
Datum
fiscolib_pg_normaliza(PG_FUNCTION_ARGS)
{
	return reescreve(fcinfo, fiscolib_ie_normaliza);
}

/* An unknown state or form, said with the ones that exist. */
static void
recusa_uf_ou_forma(const Geracao *g)
{
	StringInfoData lista;
	int32		formas = fiscolib_ie_quantas_formas(g->uf, g->uf_tam);
	int32		i;

	initStringInfo(&lista);
	if (formas < 0)
	{
		for (i = 0; i < fiscolib_ie_quantas_ufs(); i++)
			appendStringInfo(&lista, "%s%s", i ? ", " : "", fiscolib_ie_uf(i));
		ereport(ERROR,
				(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
				 errmsg("UF desconhecida: \"%s\"", g->uf_dada),
				 errhint("%s", psprintf(pt("As UFs são %s."), lista.data))));
	}
	for (i = 0; i < formas; i++)
	{
		fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;

		if (fiscolib_ie_descreve_forma(g->uf, g->uf_tam, i, &f) == FISCOLIB_IE_OK)
			appendStringInfo(&lista, "%s%s", i ? ", " : "", f.codigo);
	}
	ereport(ERROR,
			(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
			 errmsg("forma desconhecida para a UF %s: \"%s\"", g->uf_dada, g->forma),
			 errhint("%s", psprintf(pt("As formas de %s são %s."), g->uf_dada, lista.data))));
}

/* One number from g's generator, which it advances. */
static text *
gera_um(Geracao *g)
{
	char		saida[64];
	size_t		n = 0;
	int32		rc = fiscolib_ie_gera(g->uf, g->uf_tam, g->forma, &g->semente, saida, sizeof saida, &n);

	if (rc == FISCOLIB_IE_ERRO_UF)
		recusa_uf_ou_forma(g);
	if (rc < 0)
		falha(rc);
	return cstring_to_text_with_len(saida, (int) n);
}

/*
 * gera(uf, quantidade, semente, forma): `quantidade` valid numbers. The same
 * arguments give the same numbers (a null seed is the seed 0), which keeps
 * the function immutable.
 */
PG_FUNCTION_INFO_V1(fiscolib_pg_gera);
Datum
fiscolib_pg_gera(PG_FUNCTION_ARGS)
{
	FuncCallContext *contexto;
	Geracao    *g;

	if (SRF_IS_FIRSTCALL())
	{
		MemoryContext anterior;
		int32		quantidade;

		contexto = SRF_FIRSTCALL_INIT();
		if (PG_ARGISNULL(0) || PG_ARGISNULL(1))
			SRF_RETURN_DONE(contexto);
		quantidade = PG_GETARG_INT32(1);
		if (quantidade < 0)
			ereport(ERROR,
					(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
					 errmsg("quantidade negativa: %d", (int) quantidade)));

		anterior = MemoryContextSwitchTo(contexto->multi_call_memory_ctx);
		g = palloc0(sizeof *g);
		{
			Texto		uf = latin1(PG_GETARG_TEXT_PP(0));

			g->uf = pnstrdup(uf.dados, uf.tam);
			g->uf_tam = uf.tam;
			g->uf_dada = text_to_cstring(PG_GETARG_TEXT_PP(0));
		}
		g->semente = PG_ARGISNULL(2) ? 0 : (uint64) (uint32) PG_GETARG_INT32(2);
		g->forma = PG_ARGISNULL(3) ? NULL : text_to_cstring(PG_GETARG_TEXT_PP(3));
		MemoryContextSwitchTo(anterior);

		/* An unknown state or form is an error even when no number is asked for. */
		{
			Geracao		prova = *g;

			(void) gera_um(&prova);
		}
		contexto->max_calls = (uint64) quantidade;
		contexto->user_fctx = g;
	}
	contexto = SRF_PERCALL_SETUP();
	g = contexto->user_fctx;
	if (contexto->call_cntr < contexto->max_calls)
	{
		Datum		numero = PointerGetDatum(gera_um(g));

		SRF_RETURN_NEXT(contexto, numero);
	}
	SRF_RETURN_DONE(contexto);
}

/* ufs(): the 27 state codes, in alphabetical order. */
PG_FUNCTION_INFO_V1(fiscolib_pg_ufs);
Datum
fiscolib_pg_ufs(PG_FUNCTION_ARGS)
{
	FuncCallContext *contexto;

	if (SRF_IS_FIRSTCALL())
	{
		contexto = SRF_FIRSTCALL_INIT();
		contexto->max_calls = (uint64) Max(fiscolib_ie_quantas_ufs(), 0);
	}
	contexto = SRF_PERCALL_SETUP();
	if (contexto->call_cntr < contexto->max_calls)
	{
		/* Read before SRF_RETURN_NEXT, which advances call_cntr first. */
		Datum		uf = CStringGetTextDatum(fiscolib_ie_uf((int32) contexto->call_cntr));

		SRF_RETURN_NEXT(contexto, uf);
	}
	SRF_RETURN_DONE(contexto);
}

/* formas(uf): the forms a state issues or still recognises, current first. */
PG_FUNCTION_INFO_V1(fiscolib_pg_formas);
Datum
fiscolib_pg_formas(PG_FUNCTION_ARGS)
{
	ReturnSetInfo *rsinfo = (ReturnSetInfo *) fcinfo->resultinfo;
	Texto		uf = latin1(PG_GETARG_TEXT_PP(0));
	int32		formas = fiscolib_ie_quantas_formas(uf.dados, uf.tam);
	int32		i;

	InitMaterializedSRF(fcinfo, 0);
	for (i = 0; i < formas; i++)
	{
		fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
		Datum		valores[7];
		bool		nulos[7] = {false, false, false, false, false, false, false};

		if (fiscolib_ie_descreve_forma(uf.dados, uf.tam, i, &f) != FISCOLIB_IE_OK)
			falha(FISCOLIB_IE_ERRO_INTERNO);
		valores[0] = CStringGetTextDatum(f.codigo);
		valores[1] = PointerGetDatum(de_utf8(f.nome, strlen(f.nome)));
		valores[2] = Int32GetDatum(f.comprimento);
		valores[3] = BoolGetDatum(f.antiga != 0);
		valores[4] = CStringGetTextDatum(f.mascara);
		valores[5] = PointerGetDatum(de_utf8(f.prefixos, strlen(f.prefixos)));
		nulos[5] = f.prefixos[0] == '\0';
		valores[6] = CStringGetTextDatum(f.exemplo);
		tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, valores, nulos);
	}
	return (Datum) 0;
}

PG_FUNCTION_INFO_V1(fiscolib_pg_versao);
Datum
fiscolib_pg_versao(PG_FUNCTION_ARGS)
{
	PG_RETURN_TEXT_P(cstring_to_text(fiscolib_ie_versao()));
}

PG_FUNCTION_INFO_V1(fiscolib_pg_versao_regras);
Datum
fiscolib_pg_versao_regras(PG_FUNCTION_ARGS)
{
	PG_RETURN_TEXT_P(cstring_to_text(fiscolib_ie_versao_regras()));
}
