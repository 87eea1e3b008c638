-- Parallel plans: the functions run in the workers, with the leader kept out
-- of the scan so that every row is judged in a worker.
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;
RESET client_min_messages;
CREATE TABLE paralela AS
SELECT u.uf, CASE WHEN i % 3 = 0 THEN left(g, -1) || translate(right(g, 1), '0123456789', '1234567890')
                  WHEN i % 3 = 1 THEN fiscolib.formata(g, u.uf)
                  ELSE g END AS ie
FROM fiscolib.ufs() AS u(uf), fiscolib.gera(u.uf, NULL, 3000, 5) WITH ORDINALITY AS x(g, i);
ANALYZE paralela;

SET max_parallel_workers_per_gather = 2;
SET parallel_setup_cost = 0;
SET parallel_tuple_cost = 0;
SET min_parallel_table_scan_size = 0;
SET parallel_leader_participation = off;

EXPLAIN (COSTS OFF)
SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) FROM paralela;

-- The workers launched and the answers are those of a serial scan.
CREATE FUNCTION pg_temp.trabalhadores(consulta text) RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
  plano jsonb;
BEGIN
  EXECUTE 'EXPLAIN (ANALYZE, FORMAT JSON) ' || consulta INTO plano;
  RETURN jsonb_path_query_first(plano, 'strict $.**."Workers Launched"')::integer;
END $$;
SELECT pg_temp.trabalhadores('SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) FROM paralela') > 0
  AS em_paralelo;
SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) AS validas,
       count(*) FILTER (WHERE fiscolib.consiste(ie, uf, 'exportadas') = 0) AS exportadas,
       count(DISTINCT fiscolib.motivo(ie, uf)) AS motivos,
       count(*) FILTER (WHERE (fiscolib.valida(ie, uf)).motivo = 'DIGITO') AS digitos
FROM paralela;
SET max_parallel_workers_per_gather = 0;
SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) AS validas,
       count(*) FILTER (WHERE fiscolib.consiste(ie, uf, 'exportadas') = 0) AS exportadas,
       count(DISTINCT fiscolib.motivo(ie, uf)) AS motivos,
       count(*) FILTER (WHERE (fiscolib.valida(ie, uf)).motivo = 'DIGITO') AS digitos
FROM paralela;
SET max_parallel_workers_per_gather = 2;

-- CNPJ and CPF in the workers too, with the answers of a serial scan.
CREATE TABLE paralela_documento AS
SELECT CASE WHEN i % 3 = 0 THEN left(g, -1) || translate(right(g, 1), '0123456789', '1234567890')
            WHEN i % 3 = 1 THEN fiscolib.documento_formata(g)
            ELSE g END AS numero
FROM (SELECT g, row_number() OVER () AS i
      FROM (SELECT fiscolib.cnpj_gera(20000, 5, true) UNION ALL SELECT fiscolib.cnpj_gera(20000, 5)
            UNION ALL SELECT fiscolib.cpf_gera(20000, 5)) AS x(g)) AS y;
ANALYZE paralela_documento;
SELECT pg_temp.trabalhadores('SELECT count(*) FILTER (WHERE fiscolib.cnpj_e_valido(numero)) FROM paralela_documento') > 0
  AS em_paralelo;
SELECT count(*) FILTER (WHERE fiscolib.cnpj_e_valido(numero)) AS cnpjs,
       count(*) FILTER (WHERE fiscolib.cpf_consiste(numero) = 0) AS cpfs,
       count(*) FILTER (WHERE (fiscolib.documento_valida(numero)).motivo = 'DIGITO') AS digitos,
       count(DISTINCT fiscolib.documento_normaliza(numero)) AS normalizados
FROM paralela_documento;
SET max_parallel_workers_per_gather = 0;
SELECT count(*) FILTER (WHERE fiscolib.cnpj_e_valido(numero)) AS cnpjs,
       count(*) FILTER (WHERE fiscolib.cpf_consiste(numero) = 0) AS cpfs,
       count(*) FILTER (WHERE (fiscolib.documento_valida(numero)).motivo = 'DIGITO') AS digitos,
       count(DISTINCT fiscolib.documento_normaliza(numero)) AS normalizados
FROM paralela_documento;
SET max_parallel_workers_per_gather = 2;
DROP TABLE paralela_documento;

-- An error raised in a worker reaches the client with its SQLSTATE.
\set VERBOSITY sqlstate
SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf, 'nenhuma')) FROM paralela;
\set VERBOSITY default
SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf, 'nenhuma')) FROM paralela;
DROP TABLE paralela;
