-- The update from 1.0: what a database built on 1.0 holds (a CHECK on the
-- boolean valida, indexes on it) keeps working, and the catalog ends as a
-- new install of 1.1 has it.
SET client_min_messages = warning;
DROP EXTENSION IF EXISTS fiscolib CASCADE;
RESET client_min_messages;

-- A fresh 1.1, described, for the comparison at the end.
CREATE EXTENSION fiscolib;
CREATE TEMP TABLE catalogo_novo AS
SELECT p.proname, pg_get_function_identity_arguments(p.oid) AS argumentos,
       pg_get_function_result(p.oid) AS resultado, p.prolang, p.provolatile, p.proparallel,
       p.proisstrict, pg_get_function_arguments(p.oid) AS com_padroes
FROM pg_proc p WHERE p.pronamespace = 'fiscolib'::regnamespace;
-- Its types: the records with their columns, the domains with their checks.
CREATE FUNCTION pg_temp.tipos() RETURNS TABLE (nome name, tipo "char", definicao text) LANGUAGE sql AS $$
  SELECT t.typname, t.typtype,
         coalesce((SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod), ', ' ORDER BY a.attnum)
                   FROM pg_attribute a WHERE a.attrelid = t.typrelid AND a.attnum > 0),
                  format_type(t.typbasetype, NULL) || ' ' ||
                  (SELECT string_agg(pg_get_constraintdef(c.oid), ' ') FROM pg_constraint c WHERE c.contypid = t.oid))
  FROM pg_type t WHERE t.typnamespace = 'fiscolib'::regnamespace AND t.typtype IN ('c', 'd')
$$;
CREATE TEMP TABLE tipos_novos AS SELECT * FROM pg_temp.tipos();
DROP EXTENSION fiscolib;

CREATE EXTENSION fiscolib VERSION '1.0';
CREATE TABLE contribuinte (
  id serial PRIMARY KEY,
  ie text,
  uf text,
  CONSTRAINT ie_valida CHECK (fiscolib.valida(ie, uf))
);
CREATE INDEX contribuinte_valida ON contribuinte (fiscolib.valida(ie, uf));
CREATE INDEX contribuinte_invalidas ON contribuinte (id) WHERE NOT fiscolib.valida(ie, uf);
CREATE VIEW contribuinte_motivo AS SELECT id, fiscolib.detalha(ie, uf) AS detalhe FROM contribuinte;
-- 1.0 lets a null state in: the CHECK is null there.
INSERT INTO contribuinte (ie, uf) VALUES ('01.004.823/001-12', 'AC'), ('ISENTO', 'SP'), ('lixo', NULL);
\set VERBOSITY sqlstate
INSERT INTO contribuinte (ie, uf) VALUES ('01.004.823/001-13', 'AC');
\set VERBOSITY default
-- A domain over the function with a column of it holding a null, a stored
-- generated column that holds 1.0's null, a materialized view, and a CHECK
-- whose rows pass under both versions.
CREATE DOMAIN ie_paulista AS text CHECK (fiscolib.valida(VALUE, 'SP'));
CREATE TABLE fornecedor (
  id integer PRIMARY KEY,
  ie text NOT NULL,
  uf text NOT NULL,
  filial_sp ie_paulista,
  situacao integer GENERATED ALWAYS AS (fiscolib.consiste(filial_sp, 'SP')) STORED,
  CONSTRAINT fornecedor_ie CHECK (fiscolib.valida(ie, uf))
);
INSERT INTO fornecedor (id, ie, uf, filial_sp)
VALUES (1, '0100482300112', 'AC', '110042490114'), (2, '110.042.490.114', 'SP', NULL);
CREATE MATERIALIZED VIEW fornecedor_filial AS SELECT id, fiscolib.formata(filial_sp, 'SP') AS filial FROM fornecedor;
-- The new module serves 1.0's catalog as it was: gera's old argument order,
-- detalha, the strict functions.
SELECT fiscolib.gera('SP', 2, 7);
SELECT (fiscolib.detalha('1100424901', 'SP')).esperado, fiscolib.consiste(NULL, 'SP') IS NULL AS estrita;

-- The update names what its rows now fail or what holds 1.0's answers: the
-- CHECKs whose rows fail become NOT VALID, the one whose rows pass stays.
ALTER EXTENSION fiscolib UPDATE;
SELECT extversion FROM pg_extension WHERE extname = 'fiscolib';
SELECT conname, convalidated, pg_get_constraintdef(oid) FROM pg_constraint
WHERE conname IN ('ie_valida', 'fornecedor_ie', 'ie_paulista_check') ORDER BY 1;

-- The constraint and the indexes now name e_valida: they followed the function.
SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'ie_valida';
SELECT indexname, indexdef FROM pg_indexes WHERE tablename = 'contribuinte' ORDER BY 1;
-- The constraint still refuses an invalid number, and now a null state too.
\set VERBOSITY sqlstate
INSERT INTO contribuinte (ie, uf) VALUES ('01.004.823/001-13', 'AC');
INSERT INTO contribuinte (ie, uf) VALUES ('lixo', NULL);
INSERT INTO fornecedor (id, ie, uf, filial_sp) VALUES (3, '0100482300112', 'AC', '110042490115');
SELECT NULL::ie_paulista;
\set VERBOSITY default
-- The hints' commands: the rows the CHECK now fails, the generated column
-- recomputed (the domain's null, assigned as it is, passes: only a value
-- cast to the domain is checked), the
-- materialized view refreshed.
SELECT * FROM public.contribuinte WHERE NOT (fiscolib.e_valida(ie, uf));
UPDATE public.fornecedor SET filial_sp = filial_sp WHERE situacao IS DISTINCT FROM (fiscolib.consiste((filial_sp)::text, 'SP'::text));
SELECT id, filial_sp, situacao FROM fornecedor ORDER BY id;
REFRESH MATERIALIZED VIEW public.fornecedor_filial;
INSERT INTO contribuinte (ie, uf) VALUES ('110.042.490.114', 'SP');
-- The indexes were rebuilt: the null-state row, null to 1.0, is now found
-- as the invalid row it is.
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT id FROM contribuinte WHERE NOT fiscolib.e_valida(ie, uf);
SELECT id, ie, uf FROM contribuinte WHERE NOT fiscolib.e_valida(ie, uf);
SELECT count(*) FROM contribuinte WHERE fiscolib.e_valida(ie, uf) = false;
RESET enable_seqscan;

-- valida is the record now; detalha, deprecated, still answers in 1.0's row.
SELECT (fiscolib.valida('01.004.823/001-13', 'AC')).*;
SELECT id, (detalhe).motivo, (detalhe).nome, (detalhe).mensagem FROM contribuinte_motivo ORDER BY id;
SELECT fiscolib.gera('SP', NULL, 2, 7);

-- Updated and fresh catalogs are the same.
SELECT 'novo' AS falta_em, * FROM (
  SELECT * FROM catalogo_novo
  EXCEPT SELECT p.proname, pg_get_function_identity_arguments(p.oid), pg_get_function_result(p.oid),
                p.prolang, p.provolatile, p.proparallel, p.proisstrict, pg_get_function_arguments(p.oid)
         FROM pg_proc p WHERE p.pronamespace = 'fiscolib'::regnamespace) AS a
UNION ALL
SELECT 'atualizado', * FROM (
  SELECT p.proname, pg_get_function_identity_arguments(p.oid), pg_get_function_result(p.oid),
         p.prolang, p.provolatile, p.proparallel, p.proisstrict, pg_get_function_arguments(p.oid)
  FROM pg_proc p WHERE p.pronamespace = 'fiscolib'::regnamespace
  EXCEPT SELECT * FROM catalogo_novo) AS b;
SELECT nome, tipo FROM pg_temp.tipos() ORDER BY 1;
SELECT 'novo' AS falta_em, * FROM (SELECT * FROM tipos_novos EXCEPT SELECT * FROM pg_temp.tipos()) AS a
UNION ALL
SELECT 'atualizado', * FROM (SELECT * FROM pg_temp.tipos() EXCEPT SELECT * FROM tipos_novos) AS b;

DROP VIEW contribuinte_motivo;
DROP MATERIALIZED VIEW fornecedor_filial;
DROP TABLE contribuinte, fornecedor;
DROP DOMAIN ie_paulista;
