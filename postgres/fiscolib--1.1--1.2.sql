-- SPDX-License-Identifier: MIT
-- fiscolib 1.1 to 1.2: every kind of number through one function per verb,
-- the functions of each kind SQL over them; PIS/PASEP/NIT; the result names
-- its form's code too, and the domains' constraints say what they check.
\echo Use "ALTER EXTENSION fiscolib UPDATE TO '1.2'" to load this file. \quit

-- A new last column: a view or a query over valida keeps the columns it
-- read, and a record a table stored reads it as null.
ALTER TYPE @extschema@.resultado ADD ATTRIBUTE forma_codigo text;

-- A domain violation names the constraint: say what failed.
ALTER DOMAIN @extschema@.cnpj RENAME CONSTRAINT cnpj_check TO cnpj_valido;
ALTER DOMAIN @extschema@.cpf RENAME CONSTRAINT cpf_check TO cpf_valido;

-- \dx shows the comment CREATE EXTENSION took from the control file of its
-- day: 1.1's spoke of state registrations, CNPJ and CPF alone.
COMMENT ON EXTENSION fiscolib IS
  'inscrições estaduais, CNPJ, CPF e PIS/PASEP/NIT brasileiros: validação, motivos, máscaras e geração (fiscolib-numero; licença MIT)';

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

-- 1.1's functions of each kind become SQL over the verbs, answering as
-- they did. CREATE OR REPLACE keeps each one's identity, so the CHECKs,
-- indexes, generated columns and views over them stay, and the planner now
-- inlines them into the verb's call.
CREATE OR REPLACE FUNCTION consiste(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_consiste('ie', inscricao, uf, regras);

CREATE OR REPLACE FUNCTION e_valida(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_e_valido('ie', inscricao, uf, regras);

CREATE OR REPLACE FUNCTION valida(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS @extschema@.resultado
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_valida_como(NULL::@extschema@.resultado, 'ie', inscricao, uf, regras);

CREATE OR REPLACE FUNCTION motivo(inscricao text, uf text, regras text DEFAULT 'atuais')
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_motivo('ie', inscricao, uf, regras);

CREATE OR REPLACE FUNCTION formata(inscricao text, uf text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_formata('ie', inscricao, uf);

CREATE OR REPLACE FUNCTION normaliza(inscricao text, uf text)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_normaliza('ie', inscricao, uf);

CREATE OR REPLACE FUNCTION gera(uf text, forma text DEFAULT NULL, quantidade integer DEFAULT 1,
                                semente bigint DEFAULT 0)
RETURNS SETOF text
LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1000
BEGIN ATOMIC
  SELECT @extschema@.numero_gera('ie', quantidade, semente, uf, forma);
END;

CREATE OR REPLACE FUNCTION cnpj_consiste(numero text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_consiste('cnpj', numero);
CREATE OR REPLACE FUNCTION cnpj_e_valido(numero text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_e_valido('cnpj', numero);
CREATE OR REPLACE FUNCTION cnpj_valida(numero text) RETURNS @extschema@.resultado_documento
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_valida_como(NULL::@extschema@.resultado_documento, 'cnpj', numero);
CREATE OR REPLACE FUNCTION cnpj_formata(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_formata('cnpj', numero);
CREATE OR REPLACE FUNCTION cnpj_normaliza(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_normaliza('cnpj', numero);
CREATE OR REPLACE FUNCTION cnpj_gera(quantidade integer DEFAULT 1, semente bigint DEFAULT 0,
                                     alfanumerico boolean DEFAULT false)
RETURNS SETOF text
LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1000
BEGIN ATOMIC
  SELECT @extschema@.numero_gera('cnpj', quantidade, semente, alfanumerico => alfanumerico);
END;

CREATE OR REPLACE FUNCTION cpf_consiste(numero text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_consiste('cpf', numero);
CREATE OR REPLACE FUNCTION cpf_e_valido(numero text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_e_valido('cpf', numero);
CREATE OR REPLACE FUNCTION cpf_valida(numero text) RETURNS @extschema@.resultado_documento
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_valida_como(NULL::@extschema@.resultado_documento, 'cpf', numero);
CREATE OR REPLACE FUNCTION cpf_formata(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_formata('cpf', numero);
CREATE OR REPLACE FUNCTION cpf_normaliza(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_normaliza('cpf', numero);
CREATE OR REPLACE FUNCTION cpf_gera(quantidade integer DEFAULT 1, semente bigint DEFAULT 0)
RETURNS SETOF text
LANGUAGE sql IMMUTABLE PARALLEL SAFE ROWS 1000
BEGIN ATOMIC
  SELECT @extschema@.numero_gera('cpf', quantidade, semente);
END;

CREATE OR REPLACE FUNCTION documento_consiste(numero text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_consiste('documento', numero);
CREATE OR REPLACE FUNCTION documento_e_valido(numero text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_e_valido('documento', numero);
CREATE OR REPLACE FUNCTION documento_valida(numero text) RETURNS @extschema@.resultado_documento
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN @extschema@.numero_valida_como(NULL::@extschema@.resultado_documento, 'documento', numero);
CREATE OR REPLACE FUNCTION documento_formata(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_formata('documento', numero);
CREATE OR REPLACE FUNCTION documento_normaliza(numero text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE RETURN @extschema@.numero_normaliza('documento', numero);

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

-- A column of valid PIS/PASEP/NIT, as the CPF's.
CREATE DOMAIN pis AS text CONSTRAINT pis_valido CHECK (VALUE IS NULL OR @extschema@.pis_e_valido(VALUE));
