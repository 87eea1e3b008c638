-- SPDX-License-Identifier: MIT
-- fiscolib 1.0: the fiscolib-ie library's validation in SQL.
\echo Use "CREATE EXTENSION fiscolib" to load this file. \quit

-- Whoever may run a query may validate: the schema is open to all, as the
-- functions are.
GRANT USAGE ON SCHEMA @extschema@ TO PUBLIC;

-- Every function depends on its arguments alone: immutable (indexes,
-- constraints, generated columns) and safe in parallel workers. A null
-- registration or state code gives null.

-- The verdict: 0 valid, 1 invalid, 2 error (a malformed number, an empty
-- state code). regras: 'atuais' (today's rules) or 'exportadas' (the
-- answers of ConsisteInscricaoEstadual).
CREATE FUNCTION consiste(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS integer
AS 'MODULE_PATHNAME', 'fiscolib_pg_consiste'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION valida(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS boolean
AS 'MODULE_PATHNAME', 'fiscolib_pg_valida'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- Why a number is not valid, in Portuguese; null when it is valid.
CREATE FUNCTION motivo(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_motivo'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- The verdict and its reason field by field. esperado and encontrado say what
-- the rule wanted and what the number has where it failed: the check digit
-- (DIGITO), the character (CARACTERE), the length (COMPRIMENTO), the fixed
-- digits (PREFIXO), the range (FAIXA), the state code (UF_DESCONHECIDA).
CREATE TYPE detalhe AS (
  codigo integer,     -- 0 valid, 1 invalid, 2 error
  motivo integer,     -- the library's reason code, stable across versions
  nome text,          -- the reason's name
  posicao integer,    -- 1-based character position in the text as given
  esperado text,
  encontrado text,
  forma text,         -- the form that matched or that judged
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
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION normaliza(inscricao text, uf text)
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_normaliza'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

-- quantidade valid numbers of a state, unmasked, in the form whose code is
-- forma (null: the one the state issues today). The same arguments give the
-- same numbers: a null semente is the seed 0.
CREATE FUNCTION gera(uf text, quantidade integer, semente integer DEFAULT NULL,
                     forma text DEFAULT NULL)
RETURNS SETOF text
AS 'MODULE_PATHNAME', 'fiscolib_pg_gera'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 1000;

-- The forms a state issues (antiga: a former form still recognised), the
-- current ones first; none for a code that names no state.
CREATE FUNCTION formas(uf text,
                       OUT codigo text, OUT nome text, OUT comprimento integer,
                       OUT antiga boolean, OUT mascara text, OUT prefixos text,
                       OUT exemplo text)
RETURNS SETOF record
AS 'MODULE_PATHNAME', 'fiscolib_pg_formas'
LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE ROWS 2;

-- The 27 state codes, in alphabetical order.
CREATE FUNCTION ufs()
RETURNS SETOF text
AS 'MODULE_PATHNAME', 'fiscolib_pg_ufs'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 27;

-- The library's version, and the date of the rules it carries: stable, not
-- immutable, since an update of the extension changes them.
CREATE FUNCTION versao()
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_versao'
LANGUAGE C STABLE PARALLEL SAFE;

CREATE FUNCTION versao_regras()
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_versao_regras'
LANGUAGE C STABLE PARALLEL SAFE;
