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
-- argument. Each is rebuilt (a partitioned index through its partitions'
-- indexes, which depend on the functions themselves; a temporary table's
-- index, which only its session may rebuild, is named in a warning).
DO $$
DECLARE
  indice regclass;
  temporario boolean;
  refeitos text[] := '{}';
BEGIN
  FOR indice, temporario IN
    SELECT DISTINCT d.objid::regclass, c.relpersistence = 't'
    FROM pg_depend d
    JOIN pg_class c ON c.oid = d.objid AND c.relkind = 'i'
    WHERE d.classid = 'pg_class'::regclass
      AND d.refclassid = 'pg_proc'::regclass
      AND d.refobjid IN (SELECT e.objid FROM pg_depend e
                         WHERE e.classid = 'pg_proc'::regclass
                           AND e.refclassid = 'pg_extension'::regclass
                           AND e.refobjid = (SELECT oid FROM pg_extension WHERE extname = 'fiscolib'))
    ORDER BY 1
  LOOP
    IF temporario THEN
      RAISE WARNING 'fiscolib: o índice % é de uma tabela temporária; reconstrua-o na sessão dela com REINDEX INDEX %',
        indice, indice;
    ELSE
      EXECUTE format('REINDEX INDEX %s', indice);
      refeitos := refeitos || indice::text;
    END IF;
  END LOOP;
  IF cardinality(refeitos) > 0 THEN
    RAISE WARNING 'fiscolib: índices reconstruídos (guardavam NULL para um argumento NULL): %',
      array_to_string(refeitos, ', ');
  END IF;
END
$$;

-- What 1.0 judged with a null argument 1.1 judges as the empty text, so a
-- row a CHECK let in under 1.0 (null, hence passing) may fail it now, and a
-- restore of a dump would refuse the whole table. Each CHECK, of a table or
-- of a domain, over the functions that were strict and that its rows now
-- fail becomes NOT VALID (pg_dump then adds it after the data; new rows are
-- still checked), and a warning names it with the query that finds the
-- rows (an update script's notices are not shown). A stored generated column
-- whose values change, and a materialized view over the functions, are named
-- with the command that refreshes them: they are the user's data, left to
-- the user.
DO $$
DECLARE
  caminho text := current_setting('search_path');
  exclusao text := current_setting('constraint_exclusion');
  funcoes oid[] := ARRAY['@extschema@.consiste(text,text,text)'::regprocedure,
                         '@extschema@.e_valida(text,text,text)'::regprocedure,
                         '@extschema@.motivo(text,text,text)'::regprocedure,
                         '@extschema@.formata(text,text)'::regprocedure,
                         '@extschema@.normaliza(text,text)'::regprocedure]::oid[];
  r record;
  recusa boolean;
BEGIN
  -- Names in the warnings qualified, as a user types them anywhere; and no
  -- partition or child passed over for the very CHECK being looked into.
  PERFORM set_config('search_path', 'pg_catalog', true);
  PERFORM set_config('constraint_exclusion', 'off', true);
  FOR r IN
    SELECT DISTINCT c.oid, c.conname,
           CASE WHEN c.conrelid <> 0 THEN c.conrelid::regclass END AS tabela,
           CASE WHEN c.contypid <> 0 THEN c.contypid::regtype END AS dominio,
           pg_get_constraintdef(c.oid) AS definicao, c.connoinherit AS so_nesta,
           CASE WHEN c.conrelid <> 0 THEN pg_get_expr(c.conbin, c.conrelid) END AS expressao
    FROM pg_constraint c
    JOIN pg_depend d ON d.classid = 'pg_constraint'::regclass AND d.objid = c.oid
                    AND d.refclassid = 'pg_proc'::regclass AND d.refobjid = ANY (funcoes)
    -- an inherited constraint goes with its parent's
    WHERE c.contype = 'c' AND c.convalidated AND c.coninhcount = 0
    ORDER BY 3, 4, 2
  LOOP
    IF r.tabela IS NOT NULL THEN
      EXECUTE format('SELECT EXISTS (SELECT FROM %s %s WHERE NOT (%s))',
                     CASE WHEN r.so_nesta THEN 'ONLY' ELSE '' END, r.tabela, r.expressao) INTO recusa;
      IF recusa THEN
        EXECUTE format('ALTER TABLE %s DROP CONSTRAINT %I, ADD CONSTRAINT %I %s NOT VALID',
                       r.tabela, r.conname, r.conname, r.definicao);
        RAISE WARNING 'fiscolib: a restrição % da tabela % passou a NOT VALID: linhas que ela admitia na 1.0 (com um NULL) ela recusa agora',
          r.conname, r.tabela
          USING HINT = format('Ache-as com SELECT * FROM %s WHERE NOT (%s); corrigidas, ALTER TABLE %s VALIDATE CONSTRAINT %I.',
                              r.tabela, r.expressao, r.tabela, r.conname);
      END IF;
    ELSE
      -- Every column of the domain, wherever it is, is checked by the
      -- server itself: the constraint made again NOT VALID, then validated.
      EXECUTE format('ALTER DOMAIN %s DROP CONSTRAINT %I', r.dominio, r.conname);
      EXECUTE format('ALTER DOMAIN %s ADD CONSTRAINT %I %s NOT VALID', r.dominio, r.conname, r.definicao);
      BEGIN
        EXECUTE format('ALTER DOMAIN %s VALIDATE CONSTRAINT %I', r.dominio, r.conname);
      EXCEPTION WHEN check_violation THEN
        RAISE WARNING 'fiscolib: a restrição % do domínio % passou a NOT VALID: valores que ela admitia na 1.0 (com um NULL) ela recusa agora',
          r.conname, r.dominio
          USING HINT = format('Estão nas colunas %s; corrigidos, ALTER DOMAIN %s VALIDATE CONSTRAINT %I.',
                              (SELECT string_agg(format('%s.%I', a.attrelid::regclass, a.attname), ', '
                                                 ORDER BY a.attrelid::regclass::text, a.attname)
                               FROM pg_attribute a WHERE a.atttypid = r.dominio AND a.attnum > 0
                                 AND NOT a.attisdropped),
                              r.dominio, r.conname);
      END;
    END IF;
  END LOOP;

  FOR r IN
    SELECT DISTINCT a.adrelid::regclass AS tabela, t.attname AS coluna, pg_get_expr(a.adbin, a.adrelid) AS expressao,
           (SELECT b.attname FROM pg_depend e
            JOIN pg_attribute b ON b.attrelid = e.refobjid AND b.attnum = e.refobjsubid
            WHERE e.classid = 'pg_attrdef'::regclass AND e.objid = a.oid
              AND e.refclassid = 'pg_class'::regclass AND e.refobjid = a.adrelid
            ORDER BY b.attnum LIMIT 1) AS base
    FROM pg_attrdef a
    JOIN pg_attribute t ON t.attrelid = a.adrelid AND t.attnum = a.adnum AND t.attgenerated = 's'
    JOIN pg_depend d ON d.classid = 'pg_attrdef'::regclass AND d.objid = a.oid
                    AND d.refclassid = 'pg_proc'::regclass AND d.refobjid = ANY (funcoes)
    JOIN pg_class c ON c.oid = a.adrelid AND c.relpersistence <> 't'
    -- a partition's or a child's column is scanned with its parent's
    WHERE NOT EXISTS (SELECT FROM pg_inherits i WHERE i.inhrelid = a.adrelid)
    ORDER BY 1, 2
  LOOP
    EXECUTE format('SELECT EXISTS (SELECT FROM %s WHERE %I IS DISTINCT FROM (%s))', r.tabela, r.coluna, r.expressao)
      INTO recusa;
    IF recusa THEN
      -- An UPDATE recomputes a generated column only when it assigns a
      -- column the expression reads.
      RAISE WARNING 'fiscolib: a coluna gerada %.% guarda valores que a 1.1 calcula de outro modo (com um NULL); uma restauração os recalcula',
        r.tabela, quote_ident(r.coluna)
        USING HINT = CASE WHEN r.base IS NULL THEN 'A expressão não lê coluna alguma: recrie a coluna.'
                     ELSE format('Recalcule-os com UPDATE %s SET %I = %I WHERE %I IS DISTINCT FROM (%s);',
                                 r.tabela, r.base, r.base, r.coluna, r.expressao) END;
    END IF;
  END LOOP;

  FOR r IN
    SELECT DISTINCT w.ev_class::regclass AS visao
    FROM pg_rewrite w
    JOIN pg_class c ON c.oid = w.ev_class AND c.relkind = 'm'
    JOIN pg_depend d ON d.classid = 'pg_rewrite'::regclass AND d.objid = w.oid
                    AND d.refclassid = 'pg_proc'::regclass AND d.refobjid = ANY (funcoes)
    ORDER BY 1
  LOOP
    RAISE WARNING 'fiscolib: a visão materializada % pode guardar o que a 1.0 respondia para um NULL', r.visao
      USING HINT = format('Atualize-a com REFRESH MATERIALIZED VIEW %s;', r.visao);
  END LOOP;
  PERFORM set_config('search_path', caminho, true);
  PERFORM set_config('constraint_exclusion', exclusao, true);
END
$$;
