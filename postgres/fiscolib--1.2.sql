-- SPDX-License-Identifier: MIT
-- fiscolib 1.2: fiscolib-numero in SQL, in the names every face of the
-- library uses: every kind of number (state registration, CNPJ, CPF,
-- PIS/PASEP/NIT) through one function per verb, and the functions of each
-- kind over them.
\echo Use "CREATE EXTENSION fiscolib" to load this file. \quit

-- Whoever may run a query may validate: the schema is open to all, as the
-- functions are.
GRANT USAGE ON SCHEMA @extschema@ TO PUBLIC;

-- Every function depends on its arguments alone: immutable (indexes,
-- constraints, generated columns) and safe in parallel workers. A null
-- number or state code reads as the empty text, as in every face: a
-- CHECK (fiscolib.e_valida(ie, uf)) refuses a row whose state is null.
-- regras: 'atuais' (today's rules, the default; a null is the default too)
-- or 'exportadas' (the answers of ConsisteInscricaoEstadual, for the state
-- registration alone); anything else is an error (22023).

-- The kinds of number, as the library lists them: the identifier the
-- functions below take, the name a message gives it, and whether it takes
-- a state code (uf). 'documento' names a set: a CNPJ or a CPF, by length.
CREATE FUNCTION tipos(OUT identificador text, OUT nome text, OUT com_uf boolean)
RETURNS SETOF record
AS 'MODULE_PATHNAME', 'fiscolib_pg_tipos'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 4;

-- The verdict of any kind with its reason, field by field
-- (docs/vocabulario.md gives each field's meaning); a text that does not
-- apply is null.
CREATE TYPE numero_resultado AS (
  codigo integer,         -- 0 valid, 1 invalid, 2 error
  motivo text,            -- the kind's reason: VALIDA or VALIDO, DIGITO, ...
  mensagem text,          -- the reason in Portuguese
  tipo text,              -- the kind that judged (a tipos() identifier); null when the length is none of the set's
  alfanumerico boolean,   -- a CNPJ that holds a letter
  posicao bigint,         -- 1-based, in characters of the text as given; 0 for none
  comprimento bigint,     -- the length found
  comprimentos integer[], -- the lengths accepted (COMPRIMENTO)
  esperado text,          -- the check digit expected (DIGITO)
  encontrado text,        -- the character found at posicao (CARACTERE, MINUSCULA, DIGITO)
  prefixo text,           -- state registration: the fixed characters found (PREFIXO)
  aceitos text,           -- state registration: what the state takes there (PREFIXO, FAIXA)
  serie text,             -- state registration: 'confere' or 'nao_confere' (PREFIXO, FAIXA)
  completada text,        -- state registration: the number with the leading zeros it lacks (COMPRIMENTO)
  zeros integer,          -- how many
  forma text,             -- state registration: the name of the form that matched or that judged
  uf text,                -- state registration: the state code as read
  forma_codigo text       -- state registration: the code of that form, the one gera and formas use
);

-- One function per verb, the kind first: a tipos() identifier or
-- 'documento' (anything else is an error, 22023). uf is read for a kind
-- that takes a state code and ignored for the others.
CREATE FUNCTION numero_consiste(tipo text, numero text, uf text DEFAULT NULL, regras text DEFAULT NULL)
RETURNS integer
AS 'MODULE_PATHNAME', 'fiscolib_pg_numero_consiste'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION numero_e_valido(tipo text, numero text, uf text DEFAULT NULL, regras text DEFAULT NULL)
RETURNS boolean
AS 'MODULE_PATHNAME', 'fiscolib_pg_numero_e_valido'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION numero_valida(tipo text, numero text, uf text DEFAULT NULL, regras text DEFAULT NULL)
RETURNS @extschema@.numero_resultado
AS 'MODULE_PATHNAME', 'fiscolib_pg_numero_valida'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

-- The same in the row type of molde (NULL::fiscolib.resultado, ...), whose
-- columns are any of numero_resultado's: what valida and the kinds'
-- *_valida return.
CREATE FUNCTION numero_valida_como(molde anyelement, tipo text, numero text, uf text DEFAULT NULL,
                                   regras text DEFAULT NULL)
RETURNS anyelement
AS 'MODULE_PATHNAME', 'fiscolib_pg_numero_valida'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

-- The reason's message alone; null when the verdict is 0.
CREATE FUNCTION numero_motivo(tipo text, numero text, uf text DEFAULT NULL, regras text DEFAULT NULL)
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_numero_motivo'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

-- A number valid under today's rules in its mask, or its characters alone;
-- null when it is not valid.
CREATE FUNCTION numero_formata(tipo text, numero text, uf text DEFAULT NULL)
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_numero_formata'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION numero_normaliza(tipo text, numero text, uf text DEFAULT NULL)
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_numero_normaliza'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

-- quantidade (1 to 1,000,000) valid numbers of one kind, unmasked, from the
-- seed semente (0 to 2^63 - 1; null is 0): the same arguments give the same
-- numbers, in every face. A state registration's state is uf and its form
-- the one whose code is forma (null: the one the state issues today); a
-- CNPJ is alfanumerico when asked (a null is false). A set, an unknown state
-- or form is an error.
CREATE FUNCTION numero_gera(tipo text, quantidade integer DEFAULT 1, semente bigint DEFAULT 0,
                            uf text DEFAULT NULL, forma text DEFAULT NULL, alfanumerico boolean DEFAULT false)
RETURNS SETOF text
AS 'MODULE_PATHNAME', 'fiscolib_pg_numero_gera'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 1000;

-- The state registration (inscrição estadual): the verbs with its kind,
-- in SQL the planner inlines, so that a query, a CHECK or an index over
-- them costs the verb's call alone.

-- The verdict: 0 valid, 1 invalid, 2 error.
CREATE FUNCTION consiste(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_consiste('ie', inscricao, uf, regras);

-- Whether the number is valid (the verdict is 0).
CREATE FUNCTION e_valida(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_e_valido('ie', inscricao, uf, regras);

-- The verdict with its reason: numero_resultado's fields that the state
-- registration has.
CREATE TYPE resultado AS (
  codigo integer,         -- 0 valid, 1 invalid, 2 error
  motivo text,            -- the reason's identifier: VALIDA, DIGITO, ...
  mensagem text,          -- the reason in Portuguese
  posicao bigint,         -- 1-based, in characters of the text as given; 0 for none
  comprimento bigint,     -- the length found
  comprimentos integer[], -- the lengths the state accepts (COMPRIMENTO)
  esperado text,          -- the check digit expected (DIGITO)
  encontrado text,        -- the character found at posicao (CARACTERE, DIGITO)
  prefixo text,           -- the fixed characters found (PREFIXO)
  aceitos text,           -- what the state takes there (PREFIXO, FAIXA)
  serie text,             -- 'confere' or 'nao_confere' (PREFIXO, FAIXA)
  completada text,        -- the number with the leading zeros it lacks (COMPRIMENTO)
  zeros integer,          -- how many
  forma text,             -- the name of the form that matched or that judged
  uf text,                -- the state code as read
  forma_codigo text       -- the code of that form, the one gera and formas use
);

CREATE FUNCTION valida(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS @extschema@.resultado
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_valida_como(NULL::@extschema@.resultado, 'ie', inscricao, uf, regras);

-- The reason's message alone; null when the verdict is 0.
CREATE FUNCTION motivo(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_motivo('ie', inscricao, uf, regras);

-- Deprecated, kept for one version: 1.0's record of the reason. Use valida.
CREATE TYPE detalhe AS (
  codigo integer,
  motivo integer,
  nome text,
  posicao integer,
  esperado text,
  encontrado text,
  forma text,
  mensagem text
);

CREATE FUNCTION detalha(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS @extschema@.detalhe
AS 'MODULE_PATHNAME', 'fiscolib_pg_detalha'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- A number valid under today's rules in its state's mask, or only its
-- characters; null when it is not valid.
CREATE FUNCTION formata(inscricao text, uf text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_formata('ie', inscricao, uf);

CREATE FUNCTION normaliza(inscricao text, uf text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_normaliza('ie', inscricao, uf);

-- quantidade (1 to 1,000,000) valid numbers of a state, unmasked, in the form
-- whose code is forma (null: the one the state issues today), from the seed
-- semente (0 to 2^63 - 1; null is 0). The same arguments give the same
-- numbers. An unknown state or form is an error.
CREATE FUNCTION gera(uf text, forma text DEFAULT NULL, quantidade integer DEFAULT 1,
                     semente bigint DEFAULT 0)
RETURNS SETOF text
LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1000
BEGIN ATOMIC
  SELECT @extschema@.numero_gera('ie', quantidade, semente, uf, forma);
END;

-- The forms a state issues (antiga: a former form still recognised), the
-- current ones first, with where each rule comes from; an unknown state is
-- an error.
CREATE FUNCTION formas(uf text,
                       OUT codigo text, OUT nome text, OUT comprimento integer,
                       OUT antiga boolean, OUT mascara text, OUT prefixos text,
                       OUT exemplo text, OUT fonte text, OUT vigencia text)
RETURNS SETOF record
AS 'MODULE_PATHNAME', 'fiscolib_pg_formas'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 2;

-- The states whose today's rules take the number, with the form that
-- matched (its name and its code), in alphabetical order.
CREATE FUNCTION ufs_que_aceitam(inscricao text, OUT uf text, OUT forma text, OUT codigo text)
RETURNS SETOF record
AS 'MODULE_PATHNAME', 'fiscolib_pg_ufs_que_aceitam'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 2;

-- The 27 state codes, in alphabetical order.
CREATE FUNCTION ufs()
RETURNS SETOF text
AS 'MODULE_PATHNAME', 'fiscolib_pg_ufs'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 27;

-- The library's version, and the date of the rules it carries: stable, not
-- immutable, since an update of the library changes them. Servers that
-- share validated data compare versao_regras() first.
CREATE FUNCTION versao()
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_versao'
LANGUAGE C STABLE PARALLEL SAFE;

CREATE FUNCTION versao_regras()
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_versao_regras'
LANGUAGE C STABLE PARALLEL SAFE;

-- The federal numbers, each kind's functions over the verbs as above:
-- cnpj_* (numeric and alphanumeric), cpf_*, pis_* (PIS/PASEP/NIT), and
-- documento_* for a column that holds a CNPJ or a CPF (11 characters a
-- CPF, 14 a CNPJ). The mask characters . / - and blanks are dropped; a
-- lower-case letter is refused (MINUSCULA), never upper-cased; a number of
-- one repeated character is refused (REPETIDO). A null reads as the empty
-- text, as above.
CREATE TYPE resultado_documento AS (
  codigo integer,         -- 0 valid, 1 invalid, 2 error
  motivo text,            -- VALIDO, VAZIO, CARACTERE, MINUSCULA, COMPRIMENTO, REPETIDO, DIGITO
  mensagem text,          -- the reason in Portuguese
  tipo text,              -- the kind judged ('cnpj', 'cpf', 'pis'); null when the length fits none asked
  alfanumerico boolean,   -- a CNPJ that holds a letter
  posicao bigint,         -- 1-based, in characters of the text as given; 0 for none
  comprimento bigint,     -- the characters read, without the mask
  esperado text,          -- the check digit expected (DIGITO)
  encontrado text         -- the character found at posicao (CARACTERE, MINUSCULA, DIGITO)
);

CREATE FUNCTION cnpj_consiste(numero text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_consiste('cnpj', numero);
CREATE FUNCTION cnpj_e_valido(numero text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_e_valido('cnpj', numero);
CREATE FUNCTION cnpj_valida(numero text) RETURNS @extschema@.resultado_documento
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_valida_como(NULL::@extschema@.resultado_documento, 'cnpj', numero);
-- In its mask (12.ABC.345/01DE-35), or its characters alone; null when not valid.
CREATE FUNCTION cnpj_formata(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_formata('cnpj', numero);
CREATE FUNCTION cnpj_normaliza(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_normaliza('cnpj', numero);
-- quantidade (1 to 1,000,000) valid numbers, unmasked, from the seed
-- semente (0 to 2^63 - 1; null is 0); alfanumerico: at least one letter.
CREATE FUNCTION cnpj_gera(quantidade integer DEFAULT 1, semente bigint DEFAULT 0,
                          alfanumerico boolean DEFAULT false)
RETURNS SETOF text
LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1000
BEGIN ATOMIC
  SELECT @extschema@.numero_gera('cnpj', quantidade, semente, alfanumerico => alfanumerico);
END;

CREATE FUNCTION cpf_consiste(numero text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_consiste('cpf', numero);
CREATE FUNCTION cpf_e_valido(numero text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_e_valido('cpf', numero);
CREATE FUNCTION cpf_valida(numero text) RETURNS @extschema@.resultado_documento
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_valida_como(NULL::@extschema@.resultado_documento, 'cpf', numero);
CREATE FUNCTION cpf_formata(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_formata('cpf', numero);
CREATE FUNCTION cpf_normaliza(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_normaliza('cpf', numero);
CREATE FUNCTION cpf_gera(quantidade integer DEFAULT 1, semente bigint DEFAULT 0)
RETURNS SETOF text
LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1000
BEGIN ATOMIC
  SELECT @extschema@.numero_gera('cpf', quantidade, semente);
END;

-- PIS/PASEP/NIT (NIS): 11 digits, masked ###.#####.##-#.
CREATE FUNCTION pis_consiste(numero text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_consiste('pis', numero);
CREATE FUNCTION pis_e_valido(numero text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_e_valido('pis', numero);
CREATE FUNCTION pis_valida(numero text) RETURNS @extschema@.resultado_documento
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_valida_como(NULL::@extschema@.resultado_documento, 'pis', numero);
CREATE FUNCTION pis_formata(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_formata('pis', numero);
CREATE FUNCTION pis_normaliza(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_normaliza('pis', numero);
CREATE FUNCTION pis_gera(quantidade integer DEFAULT 1, semente bigint DEFAULT 0)
RETURNS SETOF text
LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1000
BEGIN ATOMIC
  SELECT @extschema@.numero_gera('pis', quantidade, semente);
END;

CREATE FUNCTION documento_consiste(numero text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_consiste('documento', numero);
CREATE FUNCTION documento_e_valido(numero text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_e_valido('documento', numero);
CREATE FUNCTION documento_valida(numero text) RETURNS @extschema@.resultado_documento
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_valida_como(NULL::@extschema@.resultado_documento, 'documento', numero);
CREATE FUNCTION documento_formata(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_formata('documento', numero);
CREATE FUNCTION documento_normaliza(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_normaliza('documento', numero);

-- Columns that hold only valid numbers, as typed (masked or not): a domain
-- lets a null through, as every domain does (NOT NULL on the column to
-- require one); an invalid number fails with 23514, naming the constraint
-- (cnpj_valido, cpf_valido, pis_valido); cnpj_valida(value) says why.
CREATE DOMAIN cnpj AS text CONSTRAINT cnpj_valido CHECK (VALUE IS NULL OR @extschema@.cnpj_e_valido(VALUE));
CREATE DOMAIN cpf AS text CONSTRAINT cpf_valido CHECK (VALUE IS NULL OR @extschema@.cpf_e_valido(VALUE));
CREATE DOMAIN pis AS text CONSTRAINT pis_valido CHECK (VALUE IS NULL OR @extschema@.pis_e_valido(VALUE));
