-- SPDX-License-Identifier: MIT
-- One round of the measured queries, for bench.sh: each after a label line
-- that bench.sh reads with the time psql prints. :trabalhadores sets
-- max_parallel_workers_per_gather; :par says whether to run the peer.
\set ON_ERROR_STOP on
SET jit = off;
SET max_parallel_workers_per_gather = :trabalhadores;
SET min_parallel_table_scan_size = 0;
\timing on
\echo @piso
SELECT count(*) FILTER (WHERE length(ie) > 0) FROM cadastro_bench;
\echo @e_valida
SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) FROM cadastro_bench;
\echo @valida
SELECT count(*) FILTER (WHERE (fiscolib.valida(ie, uf)).codigo = 0) FROM cadastro_bench;
\echo @piso_cnpj
SELECT count(*) FILTER (WHERE length(numero) > 0) FROM cnpj_bench;
\echo @cnpj_e_valido
SELECT count(*) FILTER (WHERE fiscolib.cnpj_e_valido(numero)) FROM cnpj_bench;
\echo @cnpj_valida
SELECT count(*) FILTER (WHERE (fiscolib.cnpj_valida(numero)).codigo = 0) FROM cnpj_bench;
\if :par
\echo @plpgsql
SELECT count(*) FILTER (WHERE valida_ie_plpgsql(ie, uf)) FROM cadastro_bench;
\endif
\timing off
