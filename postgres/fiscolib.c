/* SPDX-License-Identifier: MIT */
/*
 * fiscolib: the fiscolib-ie library inside PostgreSQL, and fiscolib-documento
 * (CNPJ and CPF) beside it.
 *
 * Each SQL function is a thin call into the library: texts go in as the
 * database holds them (the library reads UTF-8 and Latin-1 itself; any other
 * encoding is converted to UTF-8 by the server first), and what the library
 * writes, always UTF-8, comes back through the server's conversion to the
 * database's encoding. Messages are the library's. A SQL NULL is the empty
 * text. Nothing here keeps state between calls, but for the row types that
 * valida and the documents' valida look up once per query.
 *
 * A database still on version 1.0 of the extension (until ALTER EXTENSION
 * fiscolib UPDATE) keeps its verdicts, its constraints and its indexes: the
 * C names 1.0's catalog gives them stay, with their types. valida's row is
 * built from the type the installed version declares, 1.1's or 1.2's.
 */
#include "postgres.h"

#include "catalog/namespace.h"
#include "catalog/pg_type.h"
#include "fmgr.h"
#include "funcapi.h"
#include "lib/stringinfo.h"
#include "mb/pg_wchar.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/tuplestore.h"

#include <fiscolib/documento.h>
#include <fiscolib/ie.h>

PG_MODULE_MAGIC;

/* gera's bounds on one call, as in every face. */
#define GERA_MAXIMO 1000000

/* A text as the library reads it: bytes and their count. */
typedef struct Texto
{
	const char *dados;
	size_t		tam;
} Texto;

static void
falha(int32 codigo)
{
	ereport(ERROR,
			(errcode(ERRCODE_INTERNAL_ERROR),
			 errmsg("fiscolib: erro interno da biblioteca (%d)", (int) codigo)));
}

/*
 * The option bit that tells a library how this database's texts are
 * encoded, one of the three given: bytes of no declared encoding
 * (SQL_ASCII), Latin-1, or UTF-8 (as is, or converted to it by argumento).
 */
static inline uint32
leitura(uint32 bytes, uint32 latin1, uint32 utf8)
{
	switch (GetDatabaseEncoding())
	{
		case PG_SQL_ASCII:
			return bytes;
		case PG_LATIN1:
			return latin1;
		default:
			return utf8;
	}
}

static inline uint32
codificacao(void)
{
	return leitura(0, FISCOLIB_IE_LATIN1, FISCOLIB_IE_UTF8);
}

static inline uint32
codificacao_documento(void)
{
	return leitura(0, FISCOLIB_DOCUMENTO_LATIN1, FISCOLIB_DOCUMENTO_UTF8);
}

/* Argument n as the database holds it; NULL is the empty text. A short text is read in place. */
static inline Texto
bruto(FunctionCallInfo fcinfo, int n)
{
	Texto		r = {NULL, 0};
	text	   *t;

	if (PG_ARGISNULL(n))
		return r;
	t = PG_GETARG_TEXT_PP(n);
	r.dados = VARDATA_ANY(t);
	r.tam = VARSIZE_ANY_EXHDR(t);
	return r;
}

/*
 * Argument n as the library reads it: only an encoding other than UTF-8,
 * Latin-1 and SQL_ASCII is converted, by the server (which refuses a
 * character that has no UTF-8).
 */
static inline Texto
argumento(FunctionCallInfo fcinfo, int n)
{
	Texto		r = bruto(fcinfo, n);
	int			banco = GetDatabaseEncoding();

	if (r.tam > 0 && banco != PG_UTF8 && banco != PG_LATIN1 && banco != PG_SQL_ASCII)
	{
		const char *u = pg_server_to_any(r.dados, (int) r.tam, PG_UTF8);

		if (u != r.dados)
		{
			r.dados = u;
			r.tam = strlen(u);
		}
	}
	return r;
}

/*
 * UTF-8 text of the library as text of the database, by the server's own
 * conversion. A character the database's encoding lacks (the "…" of a cut
 * state code in LATIN1) becomes '?': this never fails on the data and never
 * returns text invalid in its encoding.
 */
static text *
do_banco(const char *s, size_t tam)
{
	int			banco = GetDatabaseEncoding();
	int			n = (int) tam;
	Oid			proc;
	StringInfoData saida;

	if (pg_encoding_verifymbstr(PG_UTF8, s, n) != n)
		falha(FISCOLIB_IE_ERRO_INTERNO);
	if (banco == PG_UTF8 || banco == PG_SQL_ASCII)
		return cstring_to_text_with_len(s, n);
	proc = FindDefaultConversionProc(PG_UTF8, banco);
	if (!OidIsValid(proc))
		falha(FISCOLIB_IE_ERRO_INTERNO);
	initStringInfo(&saida);
	while (n > 0)
	{
		int			feito;

		enlargeStringInfo(&saida, n * MAX_CONVERSION_GROWTH + 1);
		feito = pg_do_encoding_conversion_buf(proc, PG_UTF8, banco, (unsigned char *) s, n,
											  (unsigned char *) saida.data + saida.len,
											  n * MAX_CONVERSION_GROWTH + 1, true);
		saida.len += (int) strlen(saida.data + saida.len);
		s += feito;
		n -= feito;
		if (n > 0)
		{
			/* The character that did not go, whole: the text is valid UTF-8. */
			int			l = pg_utf_mblen((const unsigned char *) s);

			appendStringInfoChar(&saida, '?');
			s += l;
			n -= l;
		}
	}
	return cstring_to_text_with_len(saida.data, saida.len);
}

static inline text *
do_banco_c(const char *s)
{
	return do_banco(s, strlen(s));
}

/*
 * The option word for argument n: exactly 'atuais' or 'exportadas'; a NULL
 * is the default, 'atuais', as a missing value is in every face. The
 * message is ASCII but for the value given: a LATIN1 database shows it as is.
 */
static uint32
regras(FunctionCallInfo fcinfo, int n)
{
	Texto		t = bruto(fcinfo, n);

	if (PG_ARGISNULL(n) || (t.tam == 6 && memcmp(t.dados, "atuais", 6) == 0))
		return FISCOLIB_IE_ATUAIS;
	if (t.tam == 10 && memcmp(t.dados, "exportadas", 10) == 0)
		return FISCOLIB_IE_EXPORTADAS;
	ereport(ERROR,
			(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
			 errmsg("regras desconhecidas: \"%s\" (aceitas: 'atuais' ou 'exportadas')",
					pnstrdup(t.dados, pg_mbcliplen(t.dados, (int) t.tam, 40))),
			 errhint("Use 'atuais' (as regras de hoje, o mesmo que NULL) ou 'exportadas'.")));
	pg_unreachable();
}

/* The verdict of arguments (inscricao, uf, regras), with its reason in *r. */
static int32
julga(FunctionCallInfo fcinfo, fiscolib_ie_resultado *r)
{
	uint32		opcoes = regras(fcinfo, 2) | codificacao();
	Texto		ie = argumento(fcinfo, 0);
	Texto		uf = argumento(fcinfo, 1);
	int32		codigo = r ? fiscolib_ie_valida(ie.dados, ie.tam, uf.dados, uf.tam, opcoes, r)
		: fiscolib_ie_consiste(ie.dados, ie.tam, uf.dados, uf.tam, opcoes);

	if (codigo < 0)
		falha(codigo);
	return codigo;
}

/* The library's message for a result. */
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
	return do_banco(saida, n);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_consiste);
Datum
fiscolib_pg_consiste(PG_FUNCTION_ARGS)
{
	PG_RETURN_INT32(julga(fcinfo, NULL));
}

PG_FUNCTION_INFO_V1(fiscolib_pg_e_valida);
Datum
fiscolib_pg_e_valida(PG_FUNCTION_ARGS)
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
	PG_RETURN_TEXT_P(mensagem(&r));
}

/* The fields of fiscolib.resultado, in 1.2's order; 1.1's type ends at uf. */
enum
{
	R_CODIGO, R_MOTIVO, R_MENSAGEM, R_POSICAO, R_COMPRIMENTO, R_COMPRIMENTOS, R_ESPERADO,
	R_ENCONTRADO, R_PREFIXO, R_ACEITOS, R_SERIE, R_COMPLETADA, R_ZEROS, R_FORMA, R_UF,
	R_FORMA_CODIGO, R_CAMPOS
};

static const char *const nomes_resultado[R_CAMPOS] = {
	"codigo", "motivo", "mensagem", "posicao", "comprimento", "comprimentos", "esperado",
	"encontrado", "prefixo", "aceitos", "serie", "completada", "zeros", "forma", "uf",
	"forma_codigo"
};

/* A text field of the library: null when it is empty. */
static void
campo(Datum *valores, bool *nulos, int i, const char *s, size_t n)
{
	nulos[i] = n == 0;
	valores[i] = nulos[i] ? (Datum) 0 : PointerGetDatum(do_banco(s, n));
}

/*
 * The row type of the call, which must have `colunas` columns: looked up on
 * the first row of a query and kept with the call site for the next ones.
 */
static TupleDesc
registro(FunctionCallInfo fcinfo, int colunas)
{
	TupleDesc	descritor = fcinfo->flinfo->fn_extra;

	if (descritor == NULL)
	{
		MemoryContext anterior;

		if (get_call_result_type(fcinfo, NULL, &descritor) != TYPEFUNC_COMPOSITE || descritor->natts != colunas)
			ereport(ERROR,
					(errcode(ERRCODE_DATATYPE_MISMATCH),
					 errmsg("fiscolib: tipo de registro inesperado")));
		anterior = MemoryContextSwitchTo(fcinfo->flinfo->fn_mcxt);
		descritor = BlessTupleDesc(CreateTupleDescCopy(descritor));
		MemoryContextSwitchTo(anterior);
		fcinfo->flinfo->fn_extra = descritor;
	}
	return descritor;
}

/*
 * fiscolib.resultado as the installed version declares it, each of its
 * columns mapped by name to a field (-1 for a dropped one): a database on
 * 1.1 and one on 1.2 both get their own row from this module.
 */
typedef struct Resultado
{
	TupleDesc	descritor;
	int			campo[FLEXIBLE_ARRAY_MEMBER];
} Resultado;

static const Resultado *
registro_resultado(FunctionCallInfo fcinfo)
{
	Resultado  *r = fcinfo->flinfo->fn_extra;
	TupleDesc	descritor;
	int			i;

	if (r != NULL)
		return r;
	if (get_call_result_type(fcinfo, NULL, &descritor) != TYPEFUNC_COMPOSITE)
		ereport(ERROR,
				(errcode(ERRCODE_DATATYPE_MISMATCH),
				 errmsg("fiscolib: tipo de registro inesperado")));
	r = MemoryContextAlloc(fcinfo->flinfo->fn_mcxt, offsetof(Resultado, campo) + descritor->natts * sizeof(int));
	for (i = 0; i < descritor->natts; i++)
	{
		Form_pg_attribute a = TupleDescAttr(descritor, i);
		int			c;

		r->campo[i] = -1;
		if (a->attisdropped)
			continue;
		for (c = 0; c < R_CAMPOS && strcmp(NameStr(a->attname), nomes_resultado[c]) != 0; c++)
			;
		if (c == R_CAMPOS)
			ereport(ERROR,
					(errcode(ERRCODE_DATATYPE_MISMATCH),
					 errmsg("fiscolib: coluna inesperada em fiscolib.resultado: \"%s\"", NameStr(a->attname))));
		r->campo[i] = c;
	}
	{
		MemoryContext anterior = MemoryContextSwitchTo(fcinfo->flinfo->fn_mcxt);

		r->descritor = BlessTupleDesc(CreateTupleDescCopy(descritor));
		MemoryContextSwitchTo(anterior);
	}
	fcinfo->flinfo->fn_extra = r;
	return r;
}

/* The verdict of the arguments in *r, and its fields as fiscolib.resultado holds them. */
static void
campos(FunctionCallInfo fcinfo, fiscolib_ie_resultado *r, Datum *valores, bool *nulos)
{
	Datum		comprimentos[32];
	int			k = 0;
	int			n;
	const char *serie;

	julga(fcinfo, r);
	serie = r->serie == FISCOLIB_IE_SERIE_CONFERE ? "confere"
		: r->serie == FISCOLIB_IE_SERIE_NAO_CONFERE ? "nao_confere" : "";
	for (n = 0; n < 32; n++)
		if (r->comprimentos & (UINT32_C(1) << n))
			comprimentos[k++] = Int32GetDatum(n);
	memset(nulos, 0, R_CAMPOS * sizeof *nulos);
	valores[R_CODIGO] = Int32GetDatum(r->codigo);
	valores[R_MOTIVO] = CStringGetTextDatum(fiscolib_ie_motivo_identificador(r->motivo));
	valores[R_MENSAGEM] = PointerGetDatum(mensagem(r));
	valores[R_POSICAO] = Int64GetDatum(r->posicao_longa);
	valores[R_COMPRIMENTO] = Int64GetDatum(r->comprimento_longo);
	nulos[R_COMPRIMENTOS] = k == 0;
	valores[R_COMPRIMENTOS] = k == 0 ? (Datum) 0
		: PointerGetDatum(construct_array(comprimentos, k, INT4OID, 4, true, TYPALIGN_INT));
	campo(valores, nulos, R_ESPERADO, &r->esperado, r->esperado ? 1 : 0);
	campo(valores, nulos, R_ENCONTRADO, r->encontrado_texto, strnlen(r->encontrado_texto, sizeof r->encontrado_texto));
	campo(valores, nulos, R_PREFIXO, r->prefixo_texto, strnlen(r->prefixo_texto, sizeof r->prefixo_texto));
	campo(valores, nulos, R_ACEITOS, r->aceitos, strlen(r->aceitos));
	campo(valores, nulos, R_SERIE, serie, strlen(serie));
	campo(valores, nulos, R_COMPLETADA, r->completada, strnlen(r->completada, sizeof r->completada));
	valores[R_ZEROS] = Int32GetDatum(r->zeros);
	campo(valores, nulos, R_FORMA, r->forma, strlen(r->forma));
	/* An unknown state as given, else the two characters read. */
	if (r->motivo == FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA && r->uf_texto[0])
		campo(valores, nulos, R_UF, r->uf_texto, strnlen(r->uf_texto, sizeof r->uf_texto));
	else
		campo(valores, nulos, R_UF, r->uf, strnlen(r->uf, sizeof r->uf));
	campo(valores, nulos, R_FORMA_CODIGO, r->forma_codigo ? r->forma_codigo : "",
		  r->forma_codigo ? strlen(r->forma_codigo) : 0);
}

/* valida(inscricao, uf, regras): the verdict and its reason, a fiscolib.resultado of either version. */
PG_FUNCTION_INFO_V1(fiscolib_pg_resultado);
Datum
fiscolib_pg_resultado(PG_FUNCTION_ARGS)
{
	fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
	const Resultado *tipo = registro_resultado(fcinfo);
	int			colunas = tipo->descritor->natts;
	Datum		c[R_CAMPOS];
	bool		cn[R_CAMPOS];
	Datum	   *valores = palloc(colunas * sizeof(Datum));
	bool	   *nulos = palloc(colunas * sizeof(bool));
	int			i;

	campos(fcinfo, &r, c, cn);
	for (i = 0; i < colunas; i++)
	{
		nulos[i] = tipo->campo[i] < 0 || cn[tipo->campo[i]];
		valores[i] = nulos[i] ? (Datum) 0 : c[tipo->campo[i]];
	}
	PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(tipo->descritor, valores, nulos)));
}

typedef int32 (*Escrita) (const char *, size_t, const char *, size_t, char *, size_t, size_t *,
						  fiscolib_ie_resultado *);

/* formata and normaliza: the number written out, or NULL when it is not valid. */
static Datum
reescreve(FunctionCallInfo fcinfo, Escrita escreve)
{
	Texto		ie = argumento(fcinfo, 0);
	Texto		uf = argumento(fcinfo, 1);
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
	PG_RETURN_TEXT_P(do_banco(saida, n));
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

/* A state code given, for an error message. */
static char *
uf_dada(Texto uf)
{
	return uf.tam ? pnstrdup(uf.dados, pg_mbcliplen(uf.dados, (int) uf.tam, 40)) : "";
}

static void recusa_uf(Texto uf) pg_attribute_noreturn();

static void
recusa_uf(Texto uf)
{
	ereport(ERROR,
			(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
			 errmsg("UF desconhecida: \"%s\"", uf_dada(uf)),
			 errhint("fiscolib.ufs() lista as UFs.")));
}

/* What gera keeps from one row to the next. */
typedef struct Geracao
{
	uint64		semente;
	int32		documento;		/* FISCOLIB_DOCUMENTO_CNPJ or _CPF; 0 for a state's number */
	uint32		opcoes;			/* the document generator's options */
	Texto		uf;
	char	   *forma;
} Geracao;

/* One number from g's generator, which it advances. */
static text *
gera_um(Geracao *g)
{
	char		saida[64];
	size_t		n = 0;
	int32		rc;

	if (g->documento)
	{
		rc = fiscolib_documento_gera(g->documento, g->opcoes, &g->semente, saida, sizeof saida, &n);
		if (rc < 0)
			falha(rc);
		return cstring_to_text_with_len(saida, (int) n);
	}
	rc = fiscolib_ie_gera(g->uf.dados, g->uf.tam, g->forma, &g->semente, saida, sizeof saida, &n);
	if (rc == FISCOLIB_IE_ERRO_UF)
		recusa_uf(g->uf);
	if (rc == FISCOLIB_IE_ERRO_FORMA)
		ereport(ERROR,
				(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
				 errmsg("forma desconhecida para a UF %s: \"%s\"", uf_dada(g->uf), g->forma),
				 errhint("fiscolib.formas(uf) lista as formas de uma UF.")));
	if (rc < 0)
		falha(rc);
	return cstring_to_text_with_len(saida, (int) n);
}

/*
 * The next number of a gera; on the first call, `quantidade` numbers from
 * the seed of the generator `modelo` describes, read once: a document's
 * kind and options, or the state and form of arguments a_uf and a_forma.
 */
static Datum
proximo_numero(FunctionCallInfo fcinfo, const Geracao *modelo, int a_uf, int a_forma, int32 quantidade)
{
	FuncCallContext *contexto;

	if (SRF_IS_FIRSTCALL())
	{
		MemoryContext anterior;
		Geracao    *g;

		if (quantidade < 0 || quantidade > GERA_MAXIMO)
			ereport(ERROR,
					(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
					 errmsg("quantidade fora do limite: de 1 a %d", GERA_MAXIMO)));
		contexto = SRF_FIRSTCALL_INIT();
		anterior = MemoryContextSwitchTo(contexto->multi_call_memory_ctx);
		g = palloc(sizeof *g);
		*g = *modelo;
		if (!g->documento)
		{
			Texto		uf = bruto(fcinfo, a_uf);

			g->uf.dados = pnstrdup(uf.dados ? uf.dados : "", uf.tam);
			g->uf.tam = uf.tam;
			g->forma = PG_ARGISNULL(a_forma) ? NULL : text_to_cstring(PG_GETARG_TEXT_PP(a_forma));
		}
		MemoryContextSwitchTo(anterior);
		contexto->max_calls = (uint64) quantidade;
		contexto->user_fctx = g;
	}
	contexto = SRF_PERCALL_SETUP();
	if (contexto->call_cntr < contexto->max_calls)
		SRF_RETURN_NEXT(contexto, PointerGetDatum(gera_um(contexto->user_fctx)));
	SRF_RETURN_DONE(contexto);
}

/* Argument n as gera's seed: 0 to 2^63 - 1, null is 0. */
static uint64
semente_dada(FunctionCallInfo fcinfo, int n)
{
	int64		semente = PG_ARGISNULL(n) ? 0 : PG_GETARG_INT64(n);

	if (semente < 0)
		ereport(ERROR,
				(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
				 errmsg("semente negativa: " INT64_FORMAT, semente),
				 errhint("A semente vai de 0 a 9223372036854775807.")));
	return (uint64) semente;
}

/* Argument n as 1.1's quantity: null and 0 are out of bounds, as a negative one. */
static inline int32
quantidade_dada(FunctionCallInfo fcinfo, int n)
{
	return PG_ARGISNULL(n) || PG_GETARG_INT32(n) == 0 ? -1 : PG_GETARG_INT32(n);
}

/*
 * gera(uf, forma, quantidade, semente): valid numbers of a state, 1 to
 * GERA_MAXIMO in one call; the same arguments give the same numbers (a null
 * seed is the seed 0), which keeps the function immutable.
 */
PG_FUNCTION_INFO_V1(fiscolib_pg_gera_numeros);
Datum
fiscolib_pg_gera_numeros(PG_FUNCTION_ARGS)
{
	Geracao		g = {semente_dada(fcinfo, 3)};

	return proximo_numero(fcinfo, &g, 0, 1, quantidade_dada(fcinfo, 2));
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

/*
 * formas(uf): the forms a state issues or still recognises, current first.
 * 1.0's row has the first seven columns; 1.1 adds fonte and vigencia.
 */
PG_FUNCTION_INFO_V1(fiscolib_pg_formas);
Datum
fiscolib_pg_formas(PG_FUNCTION_ARGS)
{
	ReturnSetInfo *rsinfo = (ReturnSetInfo *) fcinfo->resultinfo;
	Texto		uf = bruto(fcinfo, 0);
	int32		formas = fiscolib_ie_quantas_formas(uf.dados, uf.tam);
	int32		i;

	if (formas < 0)
		recusa_uf(uf);
	InitMaterializedSRF(fcinfo, 0);
	for (i = 0; i < formas; i++)
	{
		fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
		Datum		valores[9];
		bool		nulos[9] = {false};

		if (fiscolib_ie_descreve_forma(uf.dados, uf.tam, i, &f) != FISCOLIB_IE_OK)
			falha(FISCOLIB_IE_ERRO_INTERNO);
		valores[0] = CStringGetTextDatum(f.codigo);
		valores[1] = PointerGetDatum(do_banco_c(f.nome));
		valores[2] = Int32GetDatum(f.comprimento);
		valores[3] = BoolGetDatum(f.antiga != 0);
		valores[4] = CStringGetTextDatum(f.mascara);
		campo(valores, nulos, 5, f.prefixos, strlen(f.prefixos));
		valores[6] = CStringGetTextDatum(f.exemplo);
		valores[7] = PointerGetDatum(do_banco_c(f.fonte));
		valores[8] = PointerGetDatum(do_banco_c(f.vigencia));
		tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, valores, nulos);
	}
	return (Datum) 0;
}

/* ufs_que_aceitam(inscricao): the states whose today's rules take it, and the form. */
PG_FUNCTION_INFO_V1(fiscolib_pg_ufs_que_aceitam);
Datum
fiscolib_pg_ufs_que_aceitam(PG_FUNCTION_ARGS)
{
	ReturnSetInfo *rsinfo = (ReturnSetInfo *) fcinfo->resultinfo;
	Texto		ie = argumento(fcinfo, 0);
	fiscolib_ie_aceitacao aceitas[32];
	int32		n = fiscolib_ie_ufs_que_aceitam(ie.dados, ie.tam, codificacao(), aceitas, lengthof(aceitas));
	int32		i;

	if (n < 0)
		falha(n);
	InitMaterializedSRF(fcinfo, 0);
	for (i = 0; i < Min(n, (int32) lengthof(aceitas)); i++)
	{
		Datum		valores[3];
		bool		nulos[3] = {false};

		valores[0] = CStringGetTextDatum(aceitas[i].uf);
		valores[1] = PointerGetDatum(do_banco_c(aceitas[i].forma));
		valores[2] = CStringGetTextDatum(aceitas[i].codigo);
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

/*
 * Names only 1.0's catalog calls: the boolean under its old name, and gera
 * in its old argument order.
 */
PG_FUNCTION_INFO_V1(fiscolib_pg_valida);
Datum
fiscolib_pg_valida(PG_FUNCTION_ARGS)
{
	return fiscolib_pg_e_valida(fcinfo);
}

/* gera(uf, quantidade, semente, forma), the seed a 32-bit integer; nothing for a null state or quantity. */
PG_FUNCTION_INFO_V1(fiscolib_pg_gera);
Datum
fiscolib_pg_gera(PG_FUNCTION_ARGS)
{
	Geracao		g = {PG_ARGISNULL(2) ? 0 : (uint64) (uint32) PG_GETARG_INT32(2)};

	return proximo_numero(fcinfo, &g, 0, 3, PG_ARGISNULL(0) || PG_ARGISNULL(1) ? 0 : PG_GETARG_INT32(1));
}

/*
 * detalha, deprecated in 1.1, in 1.0's row: codigo, motivo (its number),
 * nome, posicao, esperado, encontrado, forma, mensagem, where esperado and
 * encontrado also hold the lengths, the fixed digits and the state code.
 */
PG_FUNCTION_INFO_V1(fiscolib_pg_detalha);
Datum
fiscolib_pg_detalha(PG_FUNCTION_ARGS)
{
	fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
	TupleDesc	descritor = registro(fcinfo, 8);
	Datum		c[R_CAMPOS];
	bool		cn[R_CAMPOS];
	int			esperado = R_ESPERADO;
	int			encontrado = R_ENCONTRADO;
	Datum		valores[8];
	bool		nulos[8] = {false};

	campos(fcinfo, &r, c, cn);
	if (r.motivo == FISCOLIB_IE_MOTIVO_PREFIXO || r.motivo == FISCOLIB_IE_MOTIVO_FAIXA)
		esperado = R_ACEITOS;
	if (r.motivo == FISCOLIB_IE_MOTIVO_PREFIXO)
		encontrado = R_PREFIXO;
	if (r.motivo == FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA)
		encontrado = R_UF;
	valores[0] = c[R_CODIGO];
	valores[1] = Int32GetDatum(r.motivo);
	valores[2] = PointerGetDatum(do_banco_c(fiscolib_ie_motivo_nome(r.motivo)));
	valores[3] = Int32GetDatum(r.posicao);
	nulos[3] = r.posicao <= 0;
	valores[4] = c[esperado];
	nulos[4] = cn[esperado];
	valores[5] = c[encontrado];
	nulos[5] = cn[encontrado];
	if (r.motivo == FISCOLIB_IE_MOTIVO_COMPRIMENTO)
	{
		/* The lengths accepted, "9, 10", and the length found. */
		StringInfoData aceitos;
		int			n;

		initStringInfo(&aceitos);
		for (n = 0; n < 32; n++)
			if (r.comprimentos & (UINT32_C(1) << n))
				appendStringInfo(&aceitos, "%s%d", aceitos.len ? ", " : "", n);
		valores[4] = CStringGetTextDatum(aceitos.data);
		nulos[4] = aceitos.len == 0;
		valores[5] = CStringGetTextDatum(psprintf(INT64_FORMAT, r.comprimento_longo));
		nulos[5] = false;
	}
	valores[6] = c[R_FORMA];
	nulos[6] = cn[R_FORMA];
	valores[7] = c[R_MENSAGEM];
	PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(descritor, valores, nulos)));
}

/*
 * CNPJ and CPF (fiscolib-documento): the functions cnpj_*, cpf_* and
 * documento_* (either kind, by length), each a call into the library with
 * the kind fixed; texts and messages go as the state registration's do.
 */

/* The verdict of argument 0 as a document of the kind, with its reason in *r (may be null). */
static inline int32
julga_documento(FunctionCallInfo fcinfo, int32 tipo, fiscolib_documento_resultado *r)
{
	Texto		t = argumento(fcinfo, 0);
	uint32		opcoes = codificacao_documento();
	int32		codigo = r ? fiscolib_documento_valida(t.dados, t.tam, tipo, opcoes, r)
		: fiscolib_documento_consiste(t.dados, t.tam, tipo, opcoes);

	if (codigo < 0)
		falha(codigo);
	return codigo;
}

/* The columns of fiscolib.resultado_documento, in its order. */
enum
{
	D_CODIGO, D_MOTIVO, D_MENSAGEM, D_TIPO, D_ALFANUMERICO, D_POSICAO, D_COMPRIMENTO, D_ESPERADO,
	D_ENCONTRADO, D_CAMPOS
};

/* The verdict and its reason, a fiscolib.resultado_documento. */
static Datum
resultado_documento(FunctionCallInfo fcinfo, int32 tipo)
{
	fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
	TupleDesc	descritor = registro(fcinfo, D_CAMPOS);
	Datum		valores[D_CAMPOS];
	bool		nulos[D_CAMPOS] = {false};
	const char *nome = "";
	char		curta[256];
	size_t		n = 0;
	int32		rc;

	julga_documento(fcinfo, tipo, &r);
	rc = fiscolib_documento_mensagem(&r, curta, sizeof curta, &n);
	if (rc < 0)
		falha(rc);
	if (r.tipo == FISCOLIB_DOCUMENTO_CNPJ)
		nome = "cnpj";
	else if (r.tipo == FISCOLIB_DOCUMENTO_CPF)
		nome = "cpf";
	valores[D_CODIGO] = Int32GetDatum(r.codigo);
	valores[D_MOTIVO] = CStringGetTextDatum(fiscolib_documento_motivo_identificador(r.motivo));
	valores[D_MENSAGEM] = PointerGetDatum(do_banco(curta, n));
	campo(valores, nulos, D_TIPO, nome, strlen(nome));
	valores[D_ALFANUMERICO] = BoolGetDatum(r.alfanumerico != 0);
	valores[D_POSICAO] = Int64GetDatum(r.posicao);
	valores[D_COMPRIMENTO] = Int64GetDatum(r.comprimento);
	campo(valores, nulos, D_ESPERADO, &r.esperado, r.esperado ? 1 : 0);
	campo(valores, nulos, D_ENCONTRADO, r.encontrado, strnlen(r.encontrado, sizeof r.encontrado));
	PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(descritor, valores, nulos)));
}

typedef int32 (*EscritaDocumento) (const char *, size_t, int32, uint32, char *, size_t, size_t *,
								   fiscolib_documento_resultado *);

/* formata and normaliza of a document: the number written out, or NULL when it is not valid. */
static Datum
reescreve_documento(FunctionCallInfo fcinfo, int32 tipo, EscritaDocumento escreve)
{
	Texto		t = argumento(fcinfo, 0);
	char		saida[64];
	size_t		n = 0;
	int32		rc = escreve(t.dados, t.tam, tipo, codificacao_documento(), saida, sizeof saida, &n, NULL);

	if (rc == FISCOLIB_DOCUMENTO_ERRO_INVALIDO)
		PG_RETURN_NULL();
	if (rc < 0)
		falha(rc);
	PG_RETURN_TEXT_P(cstring_to_text_with_len(saida, (int) n));
}

/* gera of a document: quantidade (argument 0) numbers of the kind from the seed (argument 1). */
static Datum
gera_documento(FunctionCallInfo fcinfo, int32 tipo, uint32 opcoes)
{
	Geracao		g = {semente_dada(fcinfo, 1), tipo, opcoes};

	return proximo_numero(fcinfo, &g, -1, -1, quantidade_dada(fcinfo, 0));
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cnpj_consiste);
Datum
fiscolib_pg_cnpj_consiste(PG_FUNCTION_ARGS)
{
	PG_RETURN_INT32(julga_documento(fcinfo, FISCOLIB_DOCUMENTO_CNPJ, NULL));
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cnpj_e_valido);
Datum
fiscolib_pg_cnpj_e_valido(PG_FUNCTION_ARGS)
{
	PG_RETURN_BOOL(julga_documento(fcinfo, FISCOLIB_DOCUMENTO_CNPJ, NULL) == FISCOLIB_DOCUMENTO_VALIDO);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cnpj_valida);
Datum
fiscolib_pg_cnpj_valida(PG_FUNCTION_ARGS)
{
	return resultado_documento(fcinfo, FISCOLIB_DOCUMENTO_CNPJ);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cnpj_formata);
Datum
fiscolib_pg_cnpj_formata(PG_FUNCTION_ARGS)
{
	return reescreve_documento(fcinfo, FISCOLIB_DOCUMENTO_CNPJ, fiscolib_documento_formata);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cnpj_normaliza);
Datum
fiscolib_pg_cnpj_normaliza(PG_FUNCTION_ARGS)
{
	return reescreve_documento(fcinfo, FISCOLIB_DOCUMENTO_CNPJ, fiscolib_documento_normaliza);
}

/* cnpj_gera(quantidade, semente, alfanumerico): a null alfanumerico is false. */
PG_FUNCTION_INFO_V1(fiscolib_pg_cnpj_gera);
Datum
fiscolib_pg_cnpj_gera(PG_FUNCTION_ARGS)
{
	return gera_documento(fcinfo, FISCOLIB_DOCUMENTO_CNPJ,
						  !PG_ARGISNULL(2) && PG_GETARG_BOOL(2) ? FISCOLIB_DOCUMENTO_ALFANUMERICO : 0);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cpf_consiste);
Datum
fiscolib_pg_cpf_consiste(PG_FUNCTION_ARGS)
{
	PG_RETURN_INT32(julga_documento(fcinfo, FISCOLIB_DOCUMENTO_CPF, NULL));
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cpf_e_valido);
Datum
fiscolib_pg_cpf_e_valido(PG_FUNCTION_ARGS)
{
	PG_RETURN_BOOL(julga_documento(fcinfo, FISCOLIB_DOCUMENTO_CPF, NULL) == FISCOLIB_DOCUMENTO_VALIDO);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cpf_valida);
Datum
fiscolib_pg_cpf_valida(PG_FUNCTION_ARGS)
{
	return resultado_documento(fcinfo, FISCOLIB_DOCUMENTO_CPF);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cpf_formata);
Datum
fiscolib_pg_cpf_formata(PG_FUNCTION_ARGS)
{
	return reescreve_documento(fcinfo, FISCOLIB_DOCUMENTO_CPF, fiscolib_documento_formata);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cpf_normaliza);
Datum
fiscolib_pg_cpf_normaliza(PG_FUNCTION_ARGS)
{
	return reescreve_documento(fcinfo, FISCOLIB_DOCUMENTO_CPF, fiscolib_documento_normaliza);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_cpf_gera);
Datum
fiscolib_pg_cpf_gera(PG_FUNCTION_ARGS)
{
	return gera_documento(fcinfo, FISCOLIB_DOCUMENTO_CPF, 0);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_documento_consiste);
Datum
fiscolib_pg_documento_consiste(PG_FUNCTION_ARGS)
{
	PG_RETURN_INT32(julga_documento(fcinfo, FISCOLIB_DOCUMENTO_QUALQUER, NULL));
}

PG_FUNCTION_INFO_V1(fiscolib_pg_documento_e_valido);
Datum
fiscolib_pg_documento_e_valido(PG_FUNCTION_ARGS)
{
	PG_RETURN_BOOL(julga_documento(fcinfo, FISCOLIB_DOCUMENTO_QUALQUER, NULL) == FISCOLIB_DOCUMENTO_VALIDO);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_documento_valida);
Datum
fiscolib_pg_documento_valida(PG_FUNCTION_ARGS)
{
	return resultado_documento(fcinfo, FISCOLIB_DOCUMENTO_QUALQUER);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_documento_formata);
Datum
fiscolib_pg_documento_formata(PG_FUNCTION_ARGS)
{
	return reescreve_documento(fcinfo, FISCOLIB_DOCUMENTO_QUALQUER, fiscolib_documento_formata);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_documento_normaliza);
Datum
fiscolib_pg_documento_normaliza(PG_FUNCTION_ARGS)
{
	return reescreve_documento(fcinfo, FISCOLIB_DOCUMENTO_QUALQUER, fiscolib_documento_normaliza);
}
