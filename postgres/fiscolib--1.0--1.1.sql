-- SPDX-License-Identifier: MIT
-- fiscolib 1.0 to 1.1: the names every face of the library uses.
--
-- The boolean valida becomes e_valida by renaming the function itself, so
-- that constraints, indexes and views on it keep working (they follow the
-- function, not its name); valida is then the record. A null argument now
-- reads as the empty text instead of giving null; gera takes (uf, forma,
-- quantidade, semente); formas errs on an unknown state and tells where
-- each rule comes from; ufs_que_aceitam is new, and so are the functions
-- and domains of CNPJ and CPF; detalha stays as it was, deprecated.
\echo Use "ALTER EXTENSION fiscolib UPDATE TO '1.1'" to load this file. \quit

ALTER FUNCTION @extschema@.valida(text, text, text) RENAME TO e_valida;

-- Same functions, no longer strict (CREATE OR REPLACE keeps each one's
-- identity, so what depends on it stays).
CREATE OR REPLACE FUNCTION e_valida(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS boolean
AS 'MODULE_PATHNAME', 'fiscolib_pg_e_valida'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE OR REPLACE FUNCTION consiste(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS integer
AS 'MODULE_PATHNAME', 'fiscolib_pg_consiste'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE OR REPLACE FUNCTION motivo(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_motivo'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE OR REPLACE FUNCTION formata(inscricao text, uf text)
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_formata'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE OR REPLACE FUNCTION normaliza(inscricao text, uf text)
RETURNS text
AS 'MODULE_PATHNAME', 'fiscolib_pg_normaliza'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

CREATE TYPE resultado AS (
  codigo integer,
  motivo text,
  mensagem text,
  posicao bigint,
  comprimento bigint,
  comprimentos integer[],
  esperado text,
  encontrado text,
  prefixo text,
  aceitos text,
  serie text,
  completada text,
  zeros integer,
  forma text,
  uf text
);

CREATE FUNCTION valida(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS @extschema@.resultado
AS 'MODULE_PATHNAME', 'fiscolib_pg_resultado'
LANGUAGE C IMMUTABLE PARALLEL SAFE;

DROP FUNCTION gera(text, integer, integer, text);
CREATE FUNCTION gera(uf text, forma text DEFAULT NULL, quantidade integer DEFAULT 1,
                     semente bigint DEFAULT 0)
RETURNS SETOF text
AS 'MODULE_PATHNAME', 'fiscolib_pg_gera_numeros'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 1000;

DROP FUNCTION formas(text);
CREATE FUNCTION formas(uf text,
                       OUT codigo text, OUT nome text, OUT comprimento integer,
                       OUT antiga boolean, OUT mascara text, OUT prefixos text,
                       OUT exemplo text, OUT fonte text, OUT vigencia text)
RETURNS SETOF record
AS 'MODULE_PATHNAME', 'fiscolib_pg_formas'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 2;

CREATE FUNCTION ufs_que_aceitam(inscricao text, OUT uf text, OUT forma text, OUT codigo text)
RETURNS SETOF record
AS 'MODULE_PATHNAME', 'fiscolib_pg_ufs_que_aceitam'
LANGUAGE C IMMUTABLE PARALLEL SAFE ROWS 2;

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
-- require one); an invalid number fails with 23514.
CREATE DOMAIN cnpj AS text CHECK (VALUE IS NULL OR @extschema@.cnpj_e_valido(VALUE));
CREATE DOMAIN cpf AS text CHECK (VALUE IS NULL OR @extschema@.cpf_e_valido(VALUE));

-- An index on these functions holds what 1.0 answered: null for a null
-- argument, and 1.0's messages. Each is rebuilt (a partitioned index through
-- its partitions' indexes, which depend on the functions themselves; a
-- temporary table's index, which only its session may rebuild, is left).
-- Existing rows are not checked again against constraints: a row with a
-- null state that a CHECK let in under 1.0 stays until it is updated.
DO $$
DECLARE
  indice regclass;
BEGIN
  FOR indice IN
    SELECT DISTINCT d.objid::regclass
    FROM pg_depend d
    JOIN pg_class c ON c.oid = d.objid AND c.relkind = 'i' AND c.relpersistence <> 't'
    WHERE d.classid = 'pg_class'::regclass
      AND d.refclassid = 'pg_proc'::regclass
      AND d.refobjid IN (SELECT e.objid FROM pg_depend e
                         WHERE e.classid = 'pg_proc'::regclass
                           AND e.refclassid = 'pg_extension'::regclass
                           AND e.refobjid = (SELECT oid FROM pg_extension WHERE extname = 'fiscolib'))
  LOOP
    EXECUTE format('REINDEX INDEX %s', indice);
  END LOOP;
END
$$;
