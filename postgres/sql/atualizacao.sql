-- The updates from 1.0 and from 1.1: what a database built on either holds
-- (CHECKs, indexes, views over the functions) keeps working, and the
-- catalog ends as a new install of the current version has it.
SET client_min_messages = warning;
DROP EXTENSION IF EXISTS fiscolib CASCADE;
RESET client_min_messages;

SELECT current_database() AS base \gset
-- A fresh install, for the comparisons after each update. The catalog of a
-- version: its functions; its types, the records with their columns, the
-- domains with their checks; and the description \dx shows.
CREATE EXTENSION fiscolib;
CREATE FUNCTION pg_temp.catalogo() RETURNS TABLE (nome text, definicao text) LANGUAGE sql AS $$
  SELECT p.proname || '(' || pg_get_function_arguments(p.oid) || ')',
         concat_ws(' ', pg_get_function_result(p.oid), p.prolang, p.provolatile, p.proparallel, p.proisstrict)
  FROM pg_proc p WHERE p.pronamespace = 'fiscolib'::regnamespace
  UNION ALL
  SELECT t.typname, t.typtype::text || ' ' ||
         coalesce((SELECT string_agg(a.attname || ' ' || format_type(a.atttypid, a.atttypmod), ', ' ORDER BY a.attnum)
                   FROM pg_attribute a WHERE a.attrelid = t.typrelid AND a.attnum > 0),
                  format_type(t.typbasetype, NULL) || ' ' ||
                  (SELECT string_agg(c.conname || ' ' || pg_get_constraintdef(c.oid), ' ') FROM pg_constraint c WHERE c.contypid = t.oid))
  FROM pg_type t WHERE t.typnamespace = 'fiscolib'::regnamespace AND t.typtype IN ('c', 'd')
  UNION ALL
  SELECT 'extensão', obj_description(e.oid, 'pg_extension') FROM pg_extension e WHERE e.extname = 'fiscolib'
$$;
CREATE TEMP TABLE catalogo_novo AS SELECT * FROM pg_temp.catalogo();
CREATE FUNCTION pg_temp.diferencas() RETURNS TABLE (falta_em text, nome text, definicao text) LANGUAGE sql AS $$
  (SELECT 'atualizado', * FROM catalogo_novo EXCEPT SELECT 'atualizado', * FROM pg_temp.catalogo())
  UNION ALL
  (SELECT 'novo', * FROM pg_temp.catalogo() EXCEPT SELECT 'novo', * FROM catalogo_novo)
$$;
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
-- The functions as 1.0 made them, to follow them through the update.
CREATE TEMP TABLE funcoes_antes AS
SELECT oid, proname FROM pg_proc WHERE pronamespace = 'fiscolib'::regnamespace;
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
SELECT * FROM pg_temp.diferencas();
SELECT nome FROM pg_temp.catalogo() WHERE definicao ~ '^[cd] ' ORDER BY 1;
-- Each of 1.0's functions is the same object, under its 1.2 name and
-- language (what the constraints, indexes and views point to), but gera and
-- formas, whose arguments 1.1 changed.
SELECT a.proname AS em_1_0, p.proname AS em_1_2, l.lanname
FROM funcoes_antes AS a LEFT JOIN pg_proc AS p USING (oid) LEFT JOIN pg_language AS l ON l.oid = p.prolang
ORDER BY 1;
DROP TABLE funcoes_antes;

DROP VIEW contribuinte_motivo;
DROP MATERIALIZED VIEW fornecedor_filial;
DROP TABLE contribuinte, fornecedor;
DROP DOMAIN ie_paulista;

-- From 1.1: a CHECK and an index on e_valida, the domains, and views over
-- valida's record, whole and column by column; CNPJ and CPF in CHECKs,
-- indexes, a generated column and a view.
DROP EXTENSION fiscolib;
CREATE EXTENSION fiscolib VERSION '1.1';
CREATE TABLE cadastro (
  id integer PRIMARY KEY,
  ie text NOT NULL,
  uf text NOT NULL,
  cnpj fiscolib.cnpj,
  CONSTRAINT ie_valida CHECK (fiscolib.e_valida(ie, uf))
);
CREATE INDEX cadastro_normalizada ON cadastro (fiscolib.normaliza(ie, uf));
CREATE VIEW cadastro_resultado AS SELECT id, fiscolib.valida(ie, uf) AS r FROM cadastro;
CREATE VIEW cadastro_campos AS SELECT id, (fiscolib.valida(ie, uf)).* FROM cadastro;
CREATE TABLE guardado AS SELECT id, fiscolib.valida(ie, uf) AS r FROM cadastro WHERE false;
INSERT INTO cadastro VALUES (1, '110.042.490.114', 'SP', '12.ABC.345/01DE-35'), (2, '0100482300112', 'AC', NULL);
INSERT INTO guardado SELECT id, fiscolib.valida(ie, uf) FROM cadastro;
-- The module gives 1.1's catalog 1.1's row.
SELECT * FROM fiscolib.valida('110042490114', 'SP');

-- CNPJ and CPF: a column of either under a CHECK, a domain column, a
-- stored generated column, an expression index and a partial one, a view
-- over the records and the masks.
CREATE TABLE cliente (
  id integer PRIMARY KEY,
  documento text CHECK (documento IS NULL OR fiscolib.documento_e_valido(documento)),
  responsavel fiscolib.cpf,
  situacao integer GENERATED ALWAYS AS (fiscolib.cnpj_consiste(documento)) STORED
);
INSERT INTO cliente (id, documento, responsavel)
SELECT i, CASE WHEN i % 3 = 0 THEN fiscolib.documento_formata(g) ELSE g END,
       CASE WHEN i % 2 = 0 THEN fiscolib.cpf_formata(c) END
FROM (SELECT g, row_number() OVER () AS i
      FROM (SELECT fiscolib.cnpj_gera(20, 3, true) UNION ALL SELECT fiscolib.cnpj_gera(20, 3)
            UNION ALL SELECT fiscolib.cpf_gera(20, 3)) AS u(g)) AS x,
     LATERAL fiscolib.cpf_gera(1, i) AS c;
INSERT INTO cliente (id, documento) VALUES (100, NULL), (101, '529.982.247-25');
CREATE INDEX cliente_documento ON cliente ((fiscolib.documento_normaliza(documento)));
CREATE INDEX cliente_sem_cnpj ON cliente (id) WHERE NOT fiscolib.cnpj_e_valido(documento);
CREATE VIEW cliente_resultado AS
SELECT id, fiscolib.documento_valida(documento) AS r, fiscolib.cpf_formata(responsavel) AS responsavel,
       (fiscolib.cnpj_valida(documento)).motivo AS como_cnpj
FROM cliente;
-- What the functions answer on 1.1, and which functions they are.
CREATE TEMP TABLE antes AS
SELECT c.id, c.situacao, v.r::text AS r, v.responsavel, v.como_cnpj, to_jsonb(fiscolib.valida(d.ie, d.uf)) AS ie
FROM cliente AS c JOIN cliente_resultado AS v USING (id) LEFT JOIN cadastro AS d USING (id);
CREATE TEMP TABLE funcoes_antes AS
SELECT oid, proname FROM pg_proc WHERE pronamespace = 'fiscolib'::regnamespace;

ALTER EXTENSION fiscolib UPDATE;
SELECT extversion FROM pg_extension WHERE extname = 'fiscolib';
SELECT * FROM pg_temp.diferencas();
-- Every one of 1.1's functions is the same object, the functions of each
-- kind now SQL over the verbs.
SELECT l.lanname, count(*) AS funcoes, count(p.oid) AS mantidas, string_agg(a.proname, ' ' ORDER BY a.proname) AS nomes
FROM funcoes_antes AS a LEFT JOIN pg_proc AS p USING (oid) LEFT JOIN pg_language AS l ON l.oid = p.prolang
GROUP BY 1 ORDER BY 1;
-- The same answers through the views, the generated column and the
-- records; the indexes still find the rows; the constraints still refuse.
SELECT count(*) AS linhas,
       count(*) FILTER (WHERE (c.situacao, v.r::text, v.responsavel, v.como_cnpj)
                              IS NOT DISTINCT FROM (a.situacao, a.r, a.responsavel, a.como_cnpj)) AS iguais,
       count(*) FILTER (WHERE c.situacao IS DISTINCT FROM fiscolib.cnpj_consiste(c.documento)) AS recalcular
FROM antes AS a JOIN cliente AS c USING (id) JOIN cliente_resultado AS v USING (id);
SELECT count(a.ie) AS inscricoes,
       count(*) FILTER (WHERE to_jsonb(fiscolib.valida(d.ie, d.uf)) - 'forma_codigo' <> a.ie) AS diferentes
FROM antes AS a JOIN cadastro AS d USING (id);
\set VERBOSITY sqlstate
INSERT INTO cliente (id, documento) VALUES (102, '529.982.247-24');
INSERT INTO cliente (id, responsavel) VALUES (103, '11111111111');
\set VERBOSITY default
-- And 1.2's own: the PIS/PASEP/NIT and the verbs.
SELECT '120.46211.99-7'::fiscolib.pis AS pis, fiscolib.numero_e_valido('cpf', responsavel) AS cpf
FROM cliente WHERE id = 2;
DROP TABLE antes, funcoes_antes;
-- A session reads an index's expression once: a new one plans the queries
-- over the functions, inlined, with the indexes made on 1.1.
\c :base
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT id FROM cliente WHERE fiscolib.documento_normaliza(documento) = '52998224725';
SELECT id FROM cliente WHERE fiscolib.documento_normaliza(documento) = '52998224725';
EXPLAIN (COSTS OFF) SELECT id FROM cliente WHERE NOT fiscolib.cnpj_e_valido(documento);
SELECT count(*) FROM cliente WHERE NOT fiscolib.cnpj_e_valido(documento);
RESET enable_seqscan;
DROP VIEW cliente_resultado;
DROP TABLE cliente;
-- The record has forma_codigo at its end; the view that read its columns
-- keeps the ones it read; the constraints and the index still serve.
SELECT id, (r).forma, (r).forma_codigo, r = fiscolib.valida(ie, uf) AS atual
FROM cadastro_resultado JOIN cadastro USING (id) ORDER BY id;
SELECT count(*) AS colunas, bool_or(column_name = 'forma_codigo') AS forma_codigo
FROM information_schema.columns WHERE table_name = 'cadastro_campos';
-- A record stored before the update reads the new column as null.
SELECT id, (r).forma, (r).forma_codigo FROM guardado ORDER BY id;
SELECT id, motivo, forma FROM cadastro_campos ORDER BY id;
SET enable_seqscan = off;
SELECT id FROM cadastro WHERE fiscolib.normaliza(ie, uf) = '110042490114';
RESET enable_seqscan;
\set VERBOSITY sqlstate
INSERT INTO cadastro VALUES (3, '110042490115', 'SP', NULL);
\set VERBOSITY default
INSERT INTO cadastro VALUES (3, '110042490114', 'SP', '12.ABC.345/01DE-36');

DROP VIEW cadastro_resultado, cadastro_campos;
DROP TABLE cadastro, guardado;
