-- SPDX-License-Identifier: MIT
-- fiscolib 1.2: the fiscolib-ie library's validation in SQL, in the names
-- every face of the library uses, and CNPJ and CPF by fiscolib-documento.
\echo Use "CREATE EXTENSION fiscolib" to load this file. \quit

-- Whoever may run a query may validate: the schema is open to all, as the
-- functions are.
GRANT USAGE ON SCHEMA @extschema@ TO PUBLIC;

-- Every function depends on its arguments alone: immutable (indexes,
-- constraints, generated columns) and safe in parallel workers. A null
-- registration or state code reads as the empty text, as in every face: a
-- CHECK (fiscolib.e_valida(ie, uf)) refuses a row whose state is null.
-- regras: 'atuais' (today's rules, the default; a null is the default too)
-- or 'exportadas' (the answers of ConsisteInscricaoEstadual); anything else
-- is an error (22023).

-- The verdict: 0 valid, 1 invalid, 2 error.
CREATE FUNCTION consiste(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS integer
AS 'MODULE_PATHNAME', 'fiscolib_pg_consiste'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

-- Whether the number is valid (the verdict is 0).
CREATE FUNCTION e_valida(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS boolean
AS 'MODULE_PATHNAME', 'fiscolib_pg_e_valida'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

-- The verdict with its reason, field by field (docs/vocabulario.md gives
-- each field's meaning); a text that does not apply is null.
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
AS 'MODULE_PATHNAME', 'fiscolib_pg_resultado'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

-- The reason's message alone; null when the verdict is 0.
CREATE FUNCTION motivo(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_motivo'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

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
AS 'MODULE_PATHNAME', 'fiscolib_pg_formata'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE FUNCTION normaliza(inscricao text, uf text)
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_normaliza'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

-- quantidade (1 to 1,000,000) valid numbers of a state, unmasked, in the form
-- whose code is forma (null: the one the state issues today), from the seed
-- semente (0 to 2^63 - 1; null is 0). The same arguments give the same
-- numbers. An unknown state or form is an error.
CREATE FUNCTION gera(uf text, forma text DEFAULT NULL, quantidade integer DEFAULT 1,
                     semente bigint DEFAULT 0)
RETURNS SETOF text
AS 'MODULE_PATHNAME', 'fiscolib_pg_gera_numeros'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 1000;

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

-- CNPJ (numeric and alphanumeric) and CPF, by fiscolib-documento: cnpj_*,
-- cpf_*, and documento_* for a column that holds either (11 characters a
-- CPF, 14 a CNPJ). The mask characters . / - and blanks are dropped; a
-- lower-case letter is refused (MINUSCULA), never upper-cased; a number of
-- one repeated character is refused (REPETIDO). A null reads as the empty
-- text, as above.
CREATE TYPE resultado_documento AS (
  codigo integer,         -- 0 valid, 1 invalid, 2 error
  motivo text,            -- VALIDO, VAZIO, CARACTERE, MINUSCULA, COMPRIMENTO, REPETIDO, DIGITO
  mensagem text,          -- the reason in Portuguese
  tipo text,              -- 'cnpj' or 'cpf', the kind judged; null when the length fits neither
  alfanumerico boolean,   -- a CNPJ that holds a letter
  posicao bigint,         -- 1-based, in characters of the text as given; 0 for none
  comprimento bigint,     -- the characters read, without the mask
  esperado text,          -- the check digit expected (DIGITO)
  encontrado text         -- the character found at posicao (CARACTERE, MINUSCULA, DIGITO)
);

CREATE FUNCTION cnpj_consiste(numero text) RETURNS integer
AS 'MODULE_PATHNAME', 'fiscolib_pg_cnpj_consiste' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION cnpj_e_valido(numero text) RETURNS boolean
AS 'MODULE_PATHNAME', 'fiscolib_pg_cnpj_e_valido' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION cnpj_valida(numero text) RETURNS @extschema@.resultado_documento
AS 'MODULE_PATHNAME', 'fiscolib_pg_cnpj_valida' LANGUAGE C IMMUTABLE PARALLEL SAFE;
-- In its mask (12.ABC.345/01DE-35), or its characters alone; null when not valid.
CREATE FUNCTION cnpj_formata(numero text) RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_cnpj_formata' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION cnpj_normaliza(numero text) RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_cnpj_normaliza' LANGUAGE C IMMUTABLE PARALLEL SAFE;
-- quantidade (1 to 1,000,000) valid numbers, unmasked, from the seed
-- semente (0 to 2^63 - 1; null is 0); alfanumerico: at least one letter.
CREATE FUNCTION cnpj_gera(quantidade integer DEFAULT 1, semente bigint DEFAULT 0,
                          alfanumerico boolean DEFAULT false)
RETURNS SETOF text
AS 'MODULE_PATHNAME', 'fiscolib_pg_cnpj_gera' LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 1000;

CREATE FUNCTION cpf_consiste(numero text) RETURNS integer
AS 'MODULE_PATHNAME', 'fiscolib_pg_cpf_consiste' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION cpf_e_valido(numero text) RETURNS boolean
AS 'MODULE_PATHNAME', 'fiscolib_pg_cpf_e_valido' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION cpf_valida(numero text) RETURNS @extschema@.resultado_documento
AS 'MODULE_PATHNAME', 'fiscolib_pg_cpf_valida' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION cpf_formata(numero text) RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_cpf_formata' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION cpf_normaliza(numero text) RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_cpf_normaliza' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION cpf_gera(quantidade integer DEFAULT 1, semente bigint DEFAULT 0)
RETURNS SETOF text
AS 'MODULE_PATHNAME', 'fiscolib_pg_cpf_gera' LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 1000;

CREATE FUNCTION documento_consiste(numero text) RETURNS integer
AS 'MODULE_PATHNAME', 'fiscolib_pg_documento_consiste' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION documento_e_valido(numero text) RETURNS boolean
AS 'MODULE_PATHNAME', 'fiscolib_pg_documento_e_valido' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION documento_valida(numero text) RETURNS @extschema@.resultado_documento
AS 'MODULE_PATHNAME', 'fiscolib_pg_documento_valida' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION documento_formata(numero text) RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_documento_formata' LANGUAGE C IMMUTABLE PARALLEL SAFE;
CREATE FUNCTION documento_normaliza(numero text) RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_documento_normaliza' LANGUAGE C IMMUTABLE PARALLEL SAFE;

-- Columns that hold only valid numbers, as typed (masked or not): a domain
-- lets a null through, as every domain does (NOT NULL on the column to
-- require one); an invalid number fails with 23514, naming the constraint
-- (cnpj_valido, cpf_valido); cnpj_valida(value) says why.
CREATE DOMAIN cnpj AS text CONSTRAINT cnpj_valido CHECK (VALUE IS NULL OR @extschema@.cnpj_e_valido(VALUE));
CREATE DOMAIN cpf AS text CONSTRAINT cpf_valido CHECK (VALUE IS NULL OR @extschema@.cpf_e_valido(VALUE));
