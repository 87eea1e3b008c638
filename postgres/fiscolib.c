/* SPDX-License-Identifier: MIT */
/*
 * fiscolib: fiscolib-numero inside PostgreSQL. Every kind of number the
 * library judges (fiscolib.tipos() lists them, from the library) goes
 * through one C function per verb, which takes the kind by its identifier:
 * numero_consiste, numero_e_valido, numero_valida, numero_motivo,
 * numero_formata, numero_normaliza, numero_gera. The functions of one kind
 * (e_valida, cnpj_valida, pis_formata, ...) are SQL over them, which the
 * planner inlines; the state catalogue (ufs, formas, ufs_que_aceitam) is
 * fiscolib-ie's.
 *
 * Texts go in as the database holds them (the library reads UTF-8 and
 * Latin-1 itself; any other encoding is converted to UTF-8 by the server
 * first), and what the library writes, always UTF-8, comes back through the
 * server's conversion to the database's encoding. Messages are the
 * library's. A SQL NULL is the empty text. Nothing here keeps state between
 * calls, but for the row type a call site returns, looked up once per query.
 *
 * A database still on version 1.0 or 1.1 of the extension (until ALTER
 * EXTENSION fiscolib UPDATE) keeps its verdicts, its constraints and its
 * indexes: the C names those catalogs give their functions stay, each a verb
 * with its kind and the places of its arguments fixed.
 */
#include "postgres.h"

#include "catalog/namespace.h"
#include "catalog/pg_type.h"
#include "fmgr.h"
#include "funcapi.h"
#include "lib/stringinfo.h"
#include "mb/pg_wchar.h"
#include "nodes/primnodes.h"
#include "port/pg_bitutils.h"
#include "utils/array.h"
#include "utils/builtins.h"
#include "utils/tuplestore.h"

#include <fiscolib/ie.h>
#include <fiscolib/numero.h>

PG_MODULE_MAGIC;

/* gera's bounds on one call, as in every face. */
#define GERA_MAXIMO 1000000

/* A text as the library reads it: bytes and their count. */
typedef struct Texto
{
	const char *dados;
	size_t		tam;
} Texto;

static void falha(int32 codigo) pg_attribute_noreturn();

static void
falha(int32 codigo)
{
	ereport(ERROR,
			(errcode(ERRCODE_INTERNAL_ERROR),
			 errmsg("fiscolib: erro interno da biblioteca (%d)", (int) codigo)));
}

/*
 * The option bit that tells the library how this database's texts are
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

/*
 * Argument n as the database holds it; NULL is the empty text. A short
 * text is read in place, without a call: only a compressed or out-of-line
 * one is detoasted.
 */
static pg_attribute_always_inline Texto
bruto(FunctionCallInfo fcinfo, int n)
{
	Texto		r = {NULL, 0};
	text	   *t;

	if (PG_ARGISNULL(n))
		return r;
	t = (text *) PG_GETARG_POINTER(n);
	if (VARATT_IS_COMPRESSED(t) || VARATT_IS_EXTERNAL(t))
		t = (text *) pg_detoast_datum_packed(t);
	r.dados = VARDATA_ANY(t);
	r.tam = VARSIZE_ANY_EXHDR(t);
	return r;
}

/*
 * Argument n as the library reads it: only an encoding other than UTF-8,
 * Latin-1 and SQL_ASCII is converted, by the server (which refuses a
 * character that has no UTF-8).
 */
static pg_attribute_always_inline Texto
argumento_em(FunctionCallInfo fcinfo, int n, int banco)
{
	Texto		r = bruto(fcinfo, n);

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

static inline Texto
argumento(FunctionCallInfo fcinfo, int n)
{
	return argumento_em(fcinfo, n, GetDatabaseEncoding());
}

/* A text given, cut to 40 characters, for an error message. */
static char *
dado(Texto t)
{
	return t.tam ? pnstrdup(t.dados, pg_mbcliplen(t.dados, (int) t.tam, 40)) : "";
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
		falha(FISCOLIB_NUMERO_ERRO_INTERNO);
	if (banco == PG_UTF8 || banco == PG_SQL_ASCII)
		return cstring_to_text_with_len(s, n);
	proc = FindDefaultConversionProc(PG_UTF8, banco);
	if (!OidIsValid(proc))
		falha(FISCOLIB_NUMERO_ERRO_INTERNO);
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

/* Whether a kind argument names one kind, not a set of them. */
static inline bool
um_tipo(uint32 tipos)
{
	return tipos != 0 && (tipos & (tipos - 1)) == 0;
}

static void recusa_tipo(Texto t) pg_attribute_noreturn();

/* An unknown kind: the message lists the library's. */
static void
recusa_tipo(Texto t)
{
	StringInfoData tipos;
	StringInfoData documento;
	int32		i;

	initStringInfo(&tipos);
	initStringInfo(&documento);
	for (i = 0; i < fiscolib_numero_quantos_tipos(); i++)
	{
		uint32		tipo = fiscolib_numero_tipo(i);

		appendStringInfo(&tipos, "%s'%s'", i ? ", " : "", fiscolib_numero_tipo_identificador(tipo));
		if (tipo & FISCOLIB_NUMERO_DOCUMENTO)
			appendStringInfo(&documento, "%s%s", documento.len ? " ou " : "", fiscolib_numero_tipo_nome(tipo));
	}
	ereport(ERROR,
			(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
			 errmsg("tipo de número desconhecido: \"%s\"", dado(t)),
			 errhint("Os tipos: %s (fiscolib.tipos()), e 'documento' (%s).", tipos.data,
					 text_to_cstring(do_banco(documento.data, documento.len)))));
}

/*
 * Where a call finds its arguments: the kind (a_tipo; -1 when the kind is
 * fixed, in `tipo`), the number, the state code and the rules (-1: the call
 * has none).
 */
typedef struct Assinatura
{
	int8		a_tipo;
	uint32		tipo;
	int8		a_numero;
	int8		a_uf;
	int8		a_regras;
} Assinatura;

/* numero_*(tipo, numero, uf, regras), and numero_valida_como(molde, tipo, numero, uf, regras). */
static const Assinatura generica = {0, 0, 1, 2, 3};
static const Assinatura com_molde = {1, 0, 2, 3, 4};

/* The kind or set of argument a_tipo, or the fixed one. */
static inline uint32
tipo_de(FunctionCallInfo fcinfo, int a_tipo, uint32 tipo)
{
	Texto		t;

	if (a_tipo < 0)
		return tipo;
	t = bruto(fcinfo, a_tipo);
	tipo = fiscolib_numero_tipo_procura(t.dados, t.tam);
	if (tipo == 0)
		recusa_tipo(t);
	return tipo;
}

/*
 * The option word for argument n: exactly 'atuais' or 'exportadas'; a NULL
 * is the default, 'atuais', as a missing value is in every face. The
 * message is ASCII but for the value given: a LATIN1 database shows it as is.
 */
static uint32
regras(FunctionCallInfo fcinfo, int n)
{
	Texto		t;

	if (n < 0 || PG_ARGISNULL(n))
		return 0;
	t = bruto(fcinfo, n);
	if (t.tam == 6 && memcmp(t.dados, "atuais", 6) == 0)
		return 0;
	if (t.tam == 10 && memcmp(t.dados, "exportadas", 10) == 0)
		return FISCOLIB_NUMERO_EXPORTADAS;
	ereport(ERROR,
			(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
			 errmsg("regras desconhecidas: \"%s\" (aceitas: 'atuais' ou 'exportadas')", dado(t)),
			 errhint("Use 'atuais' (as regras de hoje, o mesmo que NULL) ou 'exportadas'.")));
	pg_unreachable();
}

/* Whether argument n of the call is a constant of the query (a Const: never another value at this call site). */
static bool
constante(FunctionCallInfo fcinfo, int n)
{
	Node	   *expr = fcinfo->flinfo->fn_expr;
	List	   *args;

	if (expr == NULL || !IsA(expr, FuncExpr))
		return false;
	args = ((FuncExpr *) expr)->args;
	return n >= 0 && n < list_length(args) && IsA(list_nth(args, n), Const);
}

/*
 * What a call site looks up once, on its first row, and keeps for the
 * query as the server keeps a function's own state: the database's
 * encoding; the kind and the rules when the call fixes them (a constant, as
 * the functions of each kind pass them), else the kind last named with the
 * text that named it (the next row that names it by the same text skips the
 * lookup); the row type a record is returned in. None of it can change an
 * answer.
 */
typedef struct Chamada
{
	int			banco;			/* GetDatabaseEncoding() */
	uint32		codificacao;	/* its option bit */
	bool		tipo_fixo;		/* the kind is the same on every row: tipos */
	bool		regras_fixas;	/* the rules are: regras */
	bool		com_uf;			/* whether tipos takes a state code */
	uint32		tipos;
	uint32		regras;
	int			tipo_tam;		/* the text that named tipos, when not fixed; -1: none yet */
	char		tipo_texto[16];
	struct Registro *registro;	/* valida's row type, once looked up */
	TupleDesc	descritor;		/* detalha's */
} Chamada;

static pg_noinline Chamada *
nova_chamada(FunctionCallInfo fcinfo, const Assinatura *a)
{
	Chamada    *c = MemoryContextAllocZero(fcinfo->flinfo->fn_mcxt, sizeof *c);

	c->banco = GetDatabaseEncoding();
	c->codificacao = leitura(0, FISCOLIB_NUMERO_LATIN1, FISCOLIB_NUMERO_UTF8);
	c->tipo_tam = -1;
	if (a->a_tipo < 0 || constante(fcinfo, a->a_tipo))
	{
		c->tipos = tipo_de(fcinfo, a->a_tipo, a->tipo);
		c->com_uf = fiscolib_numero_tipo_com_uf(c->tipos) == 1;
		c->tipo_fixo = true;
	}
	if (a->a_regras < 0 || constante(fcinfo, a->a_regras))
	{
		c->regras = regras(fcinfo, a->a_regras);
		c->regras_fixas = true;
	}
	fcinfo->flinfo->fn_extra = c;
	return c;
}

static pg_attribute_always_inline Chamada *
chamada(FunctionCallInfo fcinfo, const Assinatura *a)
{
	Chamada    *c = fcinfo->flinfo->fn_extra;

	return c != NULL ? c : nova_chamada(fcinfo, a);
}

/* The kind of the call: a fixed one, or argument a_tipo's, looked up when its text changes. */
static pg_attribute_always_inline uint32
tipo_da_chamada(FunctionCallInfo fcinfo, Chamada *c, const Assinatura *a)
{
	Texto		t;

	if (c->tipo_fixo || a->a_tipo < 0)
		return c->tipos;
	t = bruto(fcinfo, a->a_tipo);
	if ((int) t.tam != c->tipo_tam || memcmp(t.dados, c->tipo_texto, t.tam) != 0)
	{
		c->tipos = tipo_de(fcinfo, a->a_tipo, 0);
		c->com_uf = fiscolib_numero_tipo_com_uf(c->tipos) == 1;
		c->tipo_tam = t.tam <= sizeof c->tipo_texto ? (int) t.tam : -1;
		if (c->tipo_tam > 0)
			memcpy(c->tipo_texto, t.dados, t.tam);
	}
	return c->tipos;
}

/* One call's arguments, read. */
typedef struct Pedido
{
	uint32		tipos;
	uint32		opcoes;
	Texto		numero;
	Texto		uf;				/* empty for a kind without a state */
	int8		a_tipo;			/* where the kind was named, for a message */
} Pedido;

static pg_attribute_always_inline void
pedido(FunctionCallInfo fcinfo, const Assinatura *a, bool com_regras, Pedido *p)
{
	Chamada    *c = chamada(fcinfo, a);

	p->tipos = tipo_da_chamada(fcinfo, c, a);
	p->opcoes = (!com_regras ? 0 : c->regras_fixas ? c->regras : regras(fcinfo, a->a_regras)) | c->codificacao;
	p->numero = argumento_em(fcinfo, a->a_numero, c->banco);
	p->uf.dados = NULL;
	p->uf.tam = 0;
	if (a->a_uf >= 0 && c->com_uf)
		p->uf = argumento_em(fcinfo, a->a_uf, c->banco);
	p->a_tipo = a->a_tipo;
}

static void recusa(FunctionCallInfo fcinfo, const Pedido *p, int32 codigo) pg_attribute_noreturn();

/* A negative code of the library: the rules a kind does not have, else a fault. */
static void
recusa(FunctionCallInfo fcinfo, const Pedido *p, int32 codigo)
{
	if (codigo == FISCOLIB_NUMERO_ERRO_ARGUMENTO && (p->opcoes & FISCOLIB_NUMERO_EXPORTADAS))
		ereport(ERROR,
				(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
				 errmsg("o tipo \"%s\" não tem regras exportadas",
						p->a_tipo >= 0 ? dado(bruto(fcinfo, p->a_tipo))
						: fiscolib_numero_tipo_identificador(p->tipos)),
				 errhint("Use 'atuais' ou NULL.")));
	falha(codigo);
}

/* The verdict of the call's arguments, with its reason in *r (may be null). */
static pg_attribute_always_inline int32
julga(FunctionCallInfo fcinfo, const Assinatura *a, fiscolib_numero_resultado *r, Pedido *p)
{
	int32		codigo;

	pedido(fcinfo, a, true, p);
	codigo = r ? fiscolib_numero_valida(p->tipos, p->numero.dados, p->numero.tam, p->uf.dados, p->uf.tam,
										p->opcoes, r)
		: fiscolib_numero_consiste(p->tipos, p->numero.dados, p->numero.tam, p->uf.dados, p->uf.tam, p->opcoes);
	if (codigo < 0)
		recusa(fcinfo, p, codigo);
	return codigo;
}

/* The library's message for a result (apart: its buffer stays off the callers' frames). */
static pg_noinline text *
mensagem(const fiscolib_numero_resultado *r)
{
	char		curta[256];
	char	   *saida = curta;
	size_t		n = 0;
	int32		rc = fiscolib_numero_mensagem(r, curta, sizeof curta, &n);

	if (rc == FISCOLIB_NUMERO_ERRO_ESPACO)
	{
		saida = palloc(n + 1);
		rc = fiscolib_numero_mensagem(r, saida, n + 1, &n);
	}
	if (rc < 0)
		falha(rc);
	return do_banco(saida, n);
}

static Datum
verbo_consiste(FunctionCallInfo fcinfo, const Assinatura *a)
{
	Pedido		p;

	PG_RETURN_INT32(julga(fcinfo, a, NULL, &p));
}

static Datum
verbo_e_valido(FunctionCallInfo fcinfo, const Assinatura *a)
{
	Pedido		p;

	PG_RETURN_BOOL(julga(fcinfo, a, NULL, &p) == FISCOLIB_NUMERO_VALIDO);
}

/* The message; null when the verdict is 0. */
static Datum
verbo_motivo(FunctionCallInfo fcinfo, const Assinatura *a)
{
	fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
	Pedido		p;

	if (julga(fcinfo, a, &r, &p) == FISCOLIB_NUMERO_VALIDO)
		PG_RETURN_NULL();
	PG_RETURN_TEXT_P(mensagem(&r));
}

/*
 * The fields a row of a verdict may hold, by name and type: every column of
 * the row type a call returns is one of them (fiscolib.numero_resultado has
 * them all; fiscolib.resultado and fiscolib.resultado_documento some).
 */
enum
{
	C_CODIGO, C_MOTIVO, C_MENSAGEM, C_TIPO, C_ALFANUMERICO, C_POSICAO, C_COMPRIMENTO, C_COMPRIMENTOS,
	C_ESPERADO, C_ENCONTRADO, C_PREFIXO, C_ACEITOS, C_SERIE, C_COMPLETADA, C_ZEROS, C_FORMA, C_UF,
	C_FORMA_CODIGO, C_CAMPOS
};

static const struct
{
	const char *nome;
	Oid			tipo;
}			campos[C_CAMPOS] = {
	{"codigo", INT4OID}, {"motivo", TEXTOID}, {"mensagem", TEXTOID}, {"tipo", TEXTOID},
	{"alfanumerico", BOOLOID}, {"posicao", INT8OID}, {"comprimento", INT8OID},
	{"comprimentos", INT4ARRAYOID}, {"esperado", TEXTOID}, {"encontrado", TEXTOID},
	{"prefixo", TEXTOID}, {"aceitos", TEXTOID}, {"serie", TEXTOID}, {"completada", TEXTOID},
	{"zeros", INT4OID}, {"forma", TEXTOID}, {"uf", TEXTOID}, {"forma_codigo", TEXTOID}
};

/* A text field of the library: null when it is empty. */
static inline Datum
texto_campo(const char *s, size_t n, bool *nulo)
{
	*nulo = s == NULL || n == 0;
	return *nulo ? (Datum) 0 : PointerGetDatum(do_banco(s, n));
}

static inline Datum
texto_campo_c(const char *s, bool *nulo)
{
	return texto_campo(s, s ? strlen(s) : 0, nulo);
}

/* An identifier of the library (ASCII in every encoding): null when it is empty. */
static inline Datum
identificador_campo(const char *s, size_t n, bool *nulo)
{
	*nulo = s == NULL || n == 0;
	return *nulo ? (Datum) 0 : PointerGetDatum(cstring_to_text_with_len(s, (int) n));
}

static inline Datum
identificador_campo_c(const char *s, bool *nulo)
{
	return identificador_campo(s, s ? strlen(s) : 0, nulo);
}

/* The lengths of a bit set, an integer[]. */
static pg_noinline Datum
lista_comprimentos(uint32 conjunto)
{
	Datum		comprimentos[32];
	int			k = 0;

	for (; conjunto; conjunto &= conjunto - 1)
		comprimentos[k++] = Int32GetDatum(pg_rightmost_one_pos32(conjunto));
	return PointerGetDatum(construct_array(comprimentos, k, INT4OID, 4, true, TYPALIGN_INT));
}

/*
 * Field c of the verdict r, asked of the kind or set `tipos`; *nulo when it
 * does not apply. Inlined into the loops over a row's columns.
 */
static pg_attribute_always_inline Datum
valor(const fiscolib_numero_resultado *r, uint32 tipos, int c, bool *nulo)
{
	*nulo = false;
	switch (c)
	{
		case C_CODIGO:
			return Int32GetDatum(r->codigo);
		case C_MOTIVO:
			return CStringGetTextDatum(fiscolib_numero_motivo_identificador(tipos, r->motivo));
		case C_MENSAGEM:
			return PointerGetDatum(mensagem(r));
		case C_TIPO:
			/* The kind that judged; a set whose kinds all miss the length names none. */
			return identificador_campo_c(r->tipo ? fiscolib_numero_tipo_identificador(r->tipo)
										 : um_tipo(tipos) ? fiscolib_numero_tipo_identificador(tipos) : "", nulo);
		case C_ALFANUMERICO:
			return BoolGetDatum(r->alfanumerico != 0);
		case C_POSICAO:
			return Int64GetDatum(r->posicao_longa);
		case C_COMPRIMENTO:
			return Int64GetDatum(r->comprimento_longo);
		case C_COMPRIMENTOS:
			*nulo = r->comprimentos == 0;
			return *nulo ? (Datum) 0 : lista_comprimentos(r->comprimentos);
		case C_ESPERADO:
			/* a digit: written as is; anything else goes through the checks every text does */
			if ((unsigned char) r->esperado < 0x80)
				return identificador_campo(&r->esperado, r->esperado ? 1 : 0, nulo);
			return texto_campo(&r->esperado, 1, nulo);
		case C_ENCONTRADO:
			return texto_campo(r->encontrado_texto, strnlen(r->encontrado_texto, sizeof r->encontrado_texto), nulo);
		case C_PREFIXO:
			return texto_campo(r->prefixo_texto, strnlen(r->prefixo_texto, sizeof r->prefixo_texto), nulo);
		case C_ACEITOS:
			return texto_campo_c(r->aceitos, nulo);
		case C_SERIE:
			/* Only a series that was checked is named. */
			return identificador_campo_c(r->serie == FISCOLIB_NUMERO_SERIE_NAO_CONFERIDA ? ""
										 : fiscolib_numero_serie_identificador(r->serie), nulo);
		case C_COMPLETADA:
			return texto_campo(r->completada, strnlen(r->completada, sizeof r->completada), nulo);
		case C_ZEROS:
			return Int32GetDatum(r->zeros);
		case C_FORMA:
			return texto_campo_c(r->forma, nulo);
		case C_UF:
			/* An unknown state as given, else the two characters read. */
			if (tipos == FISCOLIB_NUMERO_IE && r->motivo == FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA && r->uf_texto[0])
				return texto_campo(r->uf_texto, strnlen(r->uf_texto, sizeof r->uf_texto), nulo);
			return texto_campo(r->uf, strnlen(r->uf, sizeof r->uf), nulo);
		case C_FORMA_CODIGO:
			return identificador_campo_c(r->forma_codigo, nulo);
	}
	falha(FISCOLIB_NUMERO_ERRO_INTERNO);
	pg_unreachable();
}

/*
 * The row type a call returns, each of its columns mapped by name to a
 * field (-1 for a dropped one): looked up on the first row of a query and
 * kept with the call site. A column no field has, or of another type, is
 * refused: a database on 1.1 and one on 1.2 both get their own row, and
 * numero_valida_como any row made of these fields.
 */
typedef struct Registro
{
	TupleDesc	descritor;
	int			campo[FLEXIBLE_ARRAY_MEMBER];
} Registro;

static const Registro *
registro(FunctionCallInfo fcinfo, const Assinatura *a)
{
	Chamada    *c = chamada(fcinfo, a);
	Registro   *r = c->registro;
	TupleDesc	descritor;
	MemoryContext anterior;
	int			i;

	if (r != NULL)
		return r;
	if (get_call_result_type(fcinfo, NULL, &descritor) != TYPEFUNC_COMPOSITE)
		ereport(ERROR,
				(errcode(ERRCODE_DATATYPE_MISMATCH),
				 errmsg("fiscolib: o resultado deve ser um tipo de registro (como fiscolib.numero_resultado)")));
	r = MemoryContextAlloc(fcinfo->flinfo->fn_mcxt, offsetof(Registro, campo) + descritor->natts * sizeof(int));
	for (i = 0; i < descritor->natts; i++)
	{
		Form_pg_attribute a = TupleDescAttr(descritor, i);
		int			c;

		r->campo[i] = -1;
		if (a->attisdropped)
			continue;
		for (c = 0; c < C_CAMPOS && strcmp(NameStr(a->attname), campos[c].nome) != 0; c++)
			;
		if (c == C_CAMPOS)
			ereport(ERROR,
					(errcode(ERRCODE_DATATYPE_MISMATCH),
					 errmsg("fiscolib: coluna inesperada em %s: \"%s\"", format_type_be(descritor->tdtypeid),
							NameStr(a->attname)),
					 errhint("As colunas são as de fiscolib.numero_resultado.")));
		if (a->atttypid != campos[c].tipo)
			ereport(ERROR,
					(errcode(ERRCODE_DATATYPE_MISMATCH),
					 errmsg("fiscolib: a coluna \"%s\" de %s é %s, não %s", NameStr(a->attname),
							format_type_be(descritor->tdtypeid), format_type_be(a->atttypid),
							format_type_be(campos[c].tipo))));
		r->campo[i] = c;
	}
	anterior = MemoryContextSwitchTo(fcinfo->flinfo->fn_mcxt);
	r->descritor = BlessTupleDesc(CreateTupleDescCopy(descritor));
	MemoryContextSwitchTo(anterior);
	c->registro = r;
	return r;
}

/* The verdict and its reason in the row type of the call. */
static Datum
verbo_valida(FunctionCallInfo fcinfo, const Assinatura *a)
{
	fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
	const Registro *tipo = registro(fcinfo, a);
	int			colunas = tipo->descritor->natts;
	Datum		curtos[32];
	bool		curtos_nulos[32];
	Datum	   *valores = colunas <= 32 ? curtos : palloc(colunas * sizeof(Datum));
	bool	   *nulos = colunas <= 32 ? curtos_nulos : palloc(colunas * sizeof(bool));
	Pedido		p;
	int			i;

	julga(fcinfo, a, &r, &p);
	for (i = 0; i < colunas; i++)
	{
		nulos[i] = true;
		valores[i] = tipo->campo[i] < 0 ? (Datum) 0 : valor(&r, p.tipos, tipo->campo[i], &nulos[i]);
	}
	PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(tipo->descritor, valores, nulos)));
}

typedef int32 (*Escrita) (uint32, const char *, size_t, const char *, size_t, uint32, char *, size_t, size_t *,
						  fiscolib_numero_resultado *);

/* formata and normaliza: the number written out (today's rules), or NULL when it is not valid. */
static Datum
reescreve(FunctionCallInfo fcinfo, const Assinatura *a, Escrita escreve)
{
	Pedido		p;
	char		curta[64];
	char	   *saida = curta;
	size_t		n = 0;
	int32		rc;

	pedido(fcinfo, a, false, &p);
	rc = escreve(p.tipos, p.numero.dados, p.numero.tam, p.uf.dados, p.uf.tam, p.opcoes, curta, sizeof curta, &n,
				 NULL);
	if (rc == FISCOLIB_NUMERO_ERRO_ESPACO)
	{
		saida = palloc(n + 1);
		rc = escreve(p.tipos, p.numero.dados, p.numero.tam, p.uf.dados, p.uf.tam, p.opcoes, saida, n + 1, &n, NULL);
	}
	if (rc == FISCOLIB_NUMERO_ERRO_INVALIDO)
		PG_RETURN_NULL();
	if (rc < 0)
		recusa(fcinfo, &p, rc);
	PG_RETURN_TEXT_P(do_banco(saida, n));
}

static Datum
verbo_formata(FunctionCallInfo fcinfo, const Assinatura *a)
{
	return reescreve(fcinfo, a, fiscolib_numero_formata);
}

static Datum
verbo_normaliza(FunctionCallInfo fcinfo, const Assinatura *a)
{
	return reescreve(fcinfo, a, fiscolib_numero_normaliza);
}

static void recusa_uf(Texto uf) pg_attribute_noreturn();

static void
recusa_uf(Texto uf)
{
	ereport(ERROR,
			(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
			 errmsg("UF desconhecida: \"%s\"", dado(uf)),
			 errhint("fiscolib.ufs() lista as UFs.")));
}

/* Where gera finds its arguments (-1: the call has none). */
typedef struct AssinaturaGera
{
	int8		a_tipo;			/* the kind's argument, or -1 and the kind in `tipo` */
	uint32		tipo;
	int8		a_quantidade;
	int8		a_semente;
	int8		a_uf;
	int8		a_forma;
	int8		a_alfanumerico;
	bool		de_1_0;			/* 1.0's: a 32-bit seed, and no number for a null state or quantity */
} AssinaturaGera;

/* numero_gera(tipo, quantidade, semente, uf, forma, alfanumerico) */
static const AssinaturaGera gera_generica = {0, 0, 1, 2, 3, 4, 5, false};

/* What gera keeps from one row to the next. */
typedef struct Geracao
{
	uint64		semente;
	uint32		tipo;
	uint32		opcoes;
	Texto		uf;
	char	   *forma;
	char	   *nome;			/* the kind as asked, for a message */
} Geracao;

/* One number from g's generator, which it advances. */
static text *
gera_um(Geracao *g)
{
	char		saida[64];
	size_t		n = 0;
	int32		rc = fiscolib_numero_gera(g->tipo, g->uf.dados, g->uf.tam, g->forma, g->opcoes, &g->semente,
										  saida, sizeof saida, &n);

	if (rc == FISCOLIB_NUMERO_ERRO_UF)
		recusa_uf(g->uf);
	if (rc == FISCOLIB_NUMERO_ERRO_FORMA)
		ereport(ERROR,
				(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
				 errmsg("forma desconhecida para a UF %s: \"%s\"", dado(g->uf), g->forma),
				 errhint("fiscolib.formas(uf) lista as formas de uma UF.")));
	if (rc == FISCOLIB_NUMERO_ERRO_ARGUMENTO && !um_tipo(g->tipo))
		ereport(ERROR,
				(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
				 errmsg("gera números de um tipo só: \"%s\" reúne vários", g->nome),
				 errhint("fiscolib.tipos() lista os tipos.")));
	if (rc == FISCOLIB_NUMERO_ERRO_ARGUMENTO && g->opcoes)
		ereport(ERROR,
				(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
				 errmsg("o tipo \"%s\" não tem números alfanuméricos", g->nome)));
	if (rc < 0)
		falha(rc);
	return cstring_to_text_with_len(saida, (int) n);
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

/*
 * gera: valid numbers of one kind, 1 to GERA_MAXIMO in one call, from the
 * seed (a null seed is the seed 0); the same arguments give the same
 * numbers, which keeps the function immutable. The arguments are read on
 * the first row.
 */
static Datum
verbo_gera(FunctionCallInfo fcinfo, const AssinaturaGera *a)
{
	FuncCallContext *contexto;

	if (SRF_IS_FIRSTCALL())
	{
		MemoryContext anterior;
		Geracao    *g;
		uint32		tipo = tipo_de(fcinfo, a->a_tipo, a->tipo);
		uint64		semente;
		int32		quantidade;

		if (a->de_1_0)
		{
			semente = PG_ARGISNULL(a->a_semente) ? 0 : (uint64) (uint32) PG_GETARG_INT32(a->a_semente);
			quantidade = PG_ARGISNULL(a->a_uf) || PG_ARGISNULL(a->a_quantidade) ? 0
				: PG_GETARG_INT32(a->a_quantidade);
		}
		else
		{
			semente = semente_dada(fcinfo, a->a_semente);
			/* null and 0 are out of bounds, as a negative quantity */
			quantidade = PG_ARGISNULL(a->a_quantidade) || PG_GETARG_INT32(a->a_quantidade) == 0 ? -1
				: PG_GETARG_INT32(a->a_quantidade);
		}
		if (quantidade < 0 || quantidade > GERA_MAXIMO)
			ereport(ERROR,
					(errcode(ERRCODE_INVALID_PARAMETER_VALUE),
					 errmsg("quantidade fora do limite: de 1 a %d", GERA_MAXIMO)));
		contexto = SRF_FIRSTCALL_INIT();
		anterior = MemoryContextSwitchTo(contexto->multi_call_memory_ctx);
		g = palloc0(sizeof *g);
		g->semente = semente;
		g->tipo = tipo;
		if (a->a_alfanumerico >= 0 && !PG_ARGISNULL(a->a_alfanumerico) && PG_GETARG_BOOL(a->a_alfanumerico))
			g->opcoes = FISCOLIB_NUMERO_ALFANUMERICO;
		if (a->a_uf >= 0 && fiscolib_numero_tipo_com_uf(tipo) == 1)
		{
			Texto		uf = bruto(fcinfo, a->a_uf);

			g->uf.dados = pnstrdup(uf.dados ? uf.dados : "", uf.tam);
			g->uf.tam = uf.tam;
			g->forma = a->a_forma < 0 || PG_ARGISNULL(a->a_forma) ? NULL : text_to_cstring(PG_GETARG_TEXT_PP(a->a_forma));
		}
		g->nome = a->a_tipo >= 0 ? dado(bruto(fcinfo, a->a_tipo)) : pstrdup(fiscolib_numero_tipo_identificador(tipo));
		MemoryContextSwitchTo(anterior);
		contexto->max_calls = (uint64) quantidade;
		contexto->user_fctx = g;
	}
	contexto = SRF_PERCALL_SETUP();
	if (contexto->call_cntr < contexto->max_calls)
		SRF_RETURN_NEXT(contexto, PointerGetDatum(gera_um(contexto->user_fctx)));
	SRF_RETURN_DONE(contexto);
}

/* The verbs, one C function each, every kind by its identifier. */

PG_FUNCTION_INFO_V1(fiscolib_pg_numero_consiste);
Datum
fiscolib_pg_numero_consiste(PG_FUNCTION_ARGS)
{
	return verbo_consiste(fcinfo, &generica);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_numero_e_valido);
Datum
fiscolib_pg_numero_e_valido(PG_FUNCTION_ARGS)
{
	return verbo_e_valido(fcinfo, &generica);
}

/* numero_valida(tipo, numero, uf, regras), and numero_valida_como with the row type first. */
PG_FUNCTION_INFO_V1(fiscolib_pg_numero_valida);
Datum
fiscolib_pg_numero_valida(PG_FUNCTION_ARGS)
{
	return verbo_valida(fcinfo, PG_NARGS() == 5 ? &com_molde : &generica);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_numero_motivo);
Datum
fiscolib_pg_numero_motivo(PG_FUNCTION_ARGS)
{
	return verbo_motivo(fcinfo, &generica);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_numero_formata);
Datum
fiscolib_pg_numero_formata(PG_FUNCTION_ARGS)
{
	return verbo_formata(fcinfo, &generica);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_numero_normaliza);
Datum
fiscolib_pg_numero_normaliza(PG_FUNCTION_ARGS)
{
	return verbo_normaliza(fcinfo, &generica);
}

PG_FUNCTION_INFO_V1(fiscolib_pg_numero_gera);
Datum
fiscolib_pg_numero_gera(PG_FUNCTION_ARGS)
{
	return verbo_gera(fcinfo, &gera_generica);
}

/* tipos(): the kinds, in the library's order: identifier, name, whether it takes a state code. */
PG_FUNCTION_INFO_V1(fiscolib_pg_tipos);
Datum
fiscolib_pg_tipos(PG_FUNCTION_ARGS)
{
	ReturnSetInfo *rsinfo = (ReturnSetInfo *) fcinfo->resultinfo;
	int32		i;

	InitMaterializedSRF(fcinfo, 0);
	for (i = 0; i < fiscolib_numero_quantos_tipos(); i++)
	{
		uint32		tipo = fiscolib_numero_tipo(i);
		Datum		valores[3];
		bool		nulos[3] = {false};

		valores[0] = CStringGetTextDatum(fiscolib_numero_tipo_identificador(tipo));
		valores[1] = PointerGetDatum(do_banco_c(fiscolib_numero_tipo_nome(tipo)));
		valores[2] = BoolGetDatum(fiscolib_numero_tipo_com_uf(tipo) == 1);
		tuplestore_putvalues(rsinfo->setResult, rsinfo->setDesc, valores, nulos);
	}
	return (Datum) 0;
}

/*
 * The names 1.0's and 1.1's catalogs give their functions: each a verb with
 * the kind and the places of its arguments fixed. Nothing new is added
 * here: a new kind is reached through the verbs above.
 */
#define ANTIGA(nome, verbo, tipo, a_numero, a_uf, a_regras) \
	PG_FUNCTION_INFO_V1(fiscolib_pg_##nome); \
	Datum \
	fiscolib_pg_##nome(PG_FUNCTION_ARGS) \
	{ \
		static const Assinatura a = {-1, tipo, a_numero, a_uf, a_regras}; \
		return verbo(fcinfo, &a); \
	}

#define ANTIGA_GERA(nome, tipo, a_quantidade, a_semente, a_uf, a_forma, a_alfanumerico, de_1_0) \
	PG_FUNCTION_INFO_V1(fiscolib_pg_##nome); \
	Datum \
	fiscolib_pg_##nome(PG_FUNCTION_ARGS) \
	{ \
		static const AssinaturaGera a = {-1, tipo, a_quantidade, a_semente, a_uf, a_forma, a_alfanumerico, de_1_0}; \
		return verbo_gera(fcinfo, &a); \
	}

/* The state registration's: (inscricao, uf, regras); 1.0's boolean was valida. */
ANTIGA(consiste, verbo_consiste, FISCOLIB_NUMERO_IE, 0, 1, 2)
ANTIGA(e_valida, verbo_e_valido, FISCOLIB_NUMERO_IE, 0, 1, 2)
ANTIGA(valida, verbo_e_valido, FISCOLIB_NUMERO_IE, 0, 1, 2)
ANTIGA(resultado, verbo_valida, FISCOLIB_NUMERO_IE, 0, 1, 2)
ANTIGA(motivo, verbo_motivo, FISCOLIB_NUMERO_IE, 0, 1, 2)
ANTIGA(formata, verbo_formata, FISCOLIB_NUMERO_IE, 0, 1, -1)
ANTIGA(normaliza, verbo_normaliza, FISCOLIB_NUMERO_IE, 0, 1, -1)
/* gera(uf, forma, quantidade, semente); 1.0's gera(uf, quantidade, semente, forma). */
ANTIGA_GERA(gera_numeros, FISCOLIB_NUMERO_IE, 2, 3, 0, 1, -1, false)
ANTIGA_GERA(gera, FISCOLIB_NUMERO_IE, 1, 2, 0, 3, -1, true)

/* 1.1's CNPJ, CPF and either: (numero). */
ANTIGA(cnpj_consiste, verbo_consiste, FISCOLIB_NUMERO_CNPJ, 0, -1, -1)
ANTIGA(cnpj_e_valido, verbo_e_valido, FISCOLIB_NUMERO_CNPJ, 0, -1, -1)
ANTIGA(cnpj_valida, verbo_valida, FISCOLIB_NUMERO_CNPJ, 0, -1, -1)
ANTIGA(cnpj_formata, verbo_formata, FISCOLIB_NUMERO_CNPJ, 0, -1, -1)
ANTIGA(cnpj_normaliza, verbo_normaliza, FISCOLIB_NUMERO_CNPJ, 0, -1, -1)
ANTIGA_GERA(cnpj_gera, FISCOLIB_NUMERO_CNPJ, 0, 1, -1, -1, 2, false)
ANTIGA(cpf_consiste, verbo_consiste, FISCOLIB_NUMERO_CPF, 0, -1, -1)
ANTIGA(cpf_e_valido, verbo_e_valido, FISCOLIB_NUMERO_CPF, 0, -1, -1)
ANTIGA(cpf_valida, verbo_valida, FISCOLIB_NUMERO_CPF, 0, -1, -1)
ANTIGA(cpf_formata, verbo_formata, FISCOLIB_NUMERO_CPF, 0, -1, -1)
ANTIGA(cpf_normaliza, verbo_normaliza, FISCOLIB_NUMERO_CPF, 0, -1, -1)
ANTIGA_GERA(cpf_gera, FISCOLIB_NUMERO_CPF, 0, 1, -1, -1, -1, false)
ANTIGA(documento_consiste, verbo_consiste, FISCOLIB_NUMERO_DOCUMENTO, 0, -1, -1)
ANTIGA(documento_e_valido, verbo_e_valido, FISCOLIB_NUMERO_DOCUMENTO, 0, -1, -1)
ANTIGA(documento_valida, verbo_valida, FISCOLIB_NUMERO_DOCUMENTO, 0, -1, -1)
ANTIGA(documento_formata, verbo_formata, FISCOLIB_NUMERO_DOCUMENTO, 0, -1, -1)
ANTIGA(documento_normaliza, verbo_normaliza, FISCOLIB_NUMERO_DOCUMENTO, 0, -1, -1)

/*
 * The row type of the call, which must have `colunas` columns: looked up on
 * the first row of a query and kept with the call site for the next ones.
 */
static TupleDesc
registro_fixo(FunctionCallInfo fcinfo, const Assinatura *a, int colunas)
{
	Chamada    *c = chamada(fcinfo, a);
	TupleDesc	descritor = c->descritor;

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
		c->descritor = descritor;
	}
	return descritor;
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
	static const Assinatura a = {-1, FISCOLIB_NUMERO_IE, 0, 1, 2};
	fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
	TupleDesc	descritor = registro_fixo(fcinfo, &a, 8);
	int			esperado = C_ESPERADO;
	int			encontrado = C_ENCONTRADO;
	Datum		valores[8];
	bool		nulos[8] = {false};
	Pedido		p;

	julga(fcinfo, &a, &r, &p);
	if (r.motivo == FISCOLIB_IE_MOTIVO_PREFIXO || r.motivo == FISCOLIB_IE_MOTIVO_FAIXA)
		esperado = C_ACEITOS;
	if (r.motivo == FISCOLIB_IE_MOTIVO_PREFIXO)
		encontrado = C_PREFIXO;
	if (r.motivo == FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA)
		encontrado = C_UF;
	valores[0] = Int32GetDatum(r.codigo);
	valores[1] = Int32GetDatum(r.motivo);
	valores[2] = PointerGetDatum(do_banco_c(fiscolib_numero_motivo_nome(p.tipos, r.motivo)));
	valores[3] = Int32GetDatum(r.posicao);
	nulos[3] = r.posicao <= 0;
	valores[4] = valor(&r, p.tipos, esperado, &nulos[4]);
	valores[5] = valor(&r, p.tipos, encontrado, &nulos[5]);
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
	valores[6] = valor(&r, p.tipos, C_FORMA, &nulos[6]);
	valores[7] = valor(&r, p.tipos, C_MENSAGEM, &nulos[7]);
	PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(descritor, valores, nulos)));
}

/* The state catalogue, fiscolib-ie's. */

static inline uint32
codificacao_ie(void)
{
	return leitura(0, FISCOLIB_IE_LATIN1, FISCOLIB_IE_UTF8);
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
		valores[5] = texto_campo_c(f.prefixos, &nulos[5]);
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
	int32		n = fiscolib_ie_ufs_que_aceitam(ie.dados, ie.tam, codificacao_ie(), aceitas, lengthof(aceitas));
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
