#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Dump and restore of every function's output over hostile inputs: the
# tables of sql/hostil.sql (state registrations and every federal kind) made in one
# UTF-8 database, pg_dump -t | psql into another, and every row must come
# back the same; then databases updated from each older version, dumped
# whole and restored (below). Runs against the server
# PGHOST/PGPORT name, as scratch-cluster.sh sets them:
#
#   bash postgres/scratch-cluster.sh bash postgres/restauro.sh
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
psql=(psql -X -q -v ON_ERROR_STOP=1)

for base in fiscolib_origem fiscolib_destino; do
  PGOPTIONS="-c client_min_messages=warning" dropdb --if-exists "$base"
  createdb -T template0 -E UTF8 --locale=C "$base"
done
"${psql[@]}" -d fiscolib_origem -f "$aqui/sql/hostil.sql" >/dev/null
# The table's columns are of the extension's types: it comes first.
"${psql[@]}" -d fiscolib_destino -c 'CREATE EXTENSION fiscolib'
pg_dump -d fiscolib_origem -t entrada_hostil -t saida_hostil -t entrada_documento_hostil -t saida_documento_hostil |
  "${psql[@]}" -d fiscolib_destino >/dev/null

resumo="SELECT count(*) || ' ' || md5(string_agg(s::text, E'\n' ORDER BY s.id, s.regras)) FROM saida_hostil AS s
  UNION ALL
  SELECT count(*) || ' ' || md5(string_agg(s::text, E'\n' ORDER BY s.id, s.tipo)) FROM saida_documento_hostil AS s"
origem=$("${psql[@]}" -At -d fiscolib_origem -c "$resumo")
destino=$("${psql[@]}" -At -d fiscolib_destino -c "$resumo")
if [ "$origem" != "$destino" ]; then
  echo "restauro: restored $destino, dumped $origem (rows and digest)" >&2
  exit 1
fi
for base in fiscolib_origem fiscolib_destino; do
  dropdb "$base"
done
echo "restauro:" $(cut -d' ' -f1 <<<"$origem") "rows (state registrations and federal numbers) of every function's output dumped and restored intact"

# After an update: a database made on an older version of the extension,
# whose rows hold NULLs under a CHECK (of a table, of a partitioned one, of
# a domain), indexes, views and a stored generated column over the
# functions (from 1.1, CNPJ and CPF columns of the domains and under a
# CHECK too), is updated, the generated column
# recomputed as the update's warning says, and then dumped whole, in plain
# text into psql and in the custom format into pg_restore: every row of
# every table must come back.
restaura_atualizada() {
  local de=$1 para=$2 booleana=e_valida antiga=false base destino
  if [ "$de" = 1.0 ]; then
    booleana=valida
    antiga=true
  fi
  for base in fiscolib_antiga fiscolib_texto fiscolib_custom; do
    PGOPTIONS="-c client_min_messages=warning" dropdb --if-exists "$base"
  done
  createdb -T template0 -E UTF8 --locale=C fiscolib_antiga
  "${psql[@]}" -d fiscolib_antiga -v de="$de" -v booleana="$booleana" -v antiga="$antiga" <<'SQL'
CREATE EXTENSION fiscolib VERSION :'de';
CREATE DOMAIN ie_paulista AS text CHECK (fiscolib.:booleana(VALUE, 'SP'));
CREATE TABLE contribuinte (
  id integer PRIMARY KEY,
  ie text,
  uf text,
  filial_sp ie_paulista,
  CONSTRAINT ie_valida CHECK (fiscolib.:booleana(ie, uf))
);
CREATE INDEX contribuinte_valida ON contribuinte (fiscolib.:booleana(ie, uf));
CREATE INDEX contribuinte_invalidas ON contribuinte (id) WHERE NOT fiscolib.:booleana(ie, uf);
CREATE VIEW contribuinte_formatado AS SELECT id, fiscolib.formata(ie, uf) AS ie FROM contribuinte;
-- 1.0's boolean valida, the record from 1.1 on.
CREATE VIEW contribuinte_veredito AS SELECT id, fiscolib.valida(ie, uf) AS v FROM contribuinte;
CREATE TABLE fornecedor (
  id integer PRIMARY KEY,
  ie text,
  uf text,
  situacao integer GENERATED ALWAYS AS (fiscolib.consiste(ie, uf)) STORED
);
INSERT INTO contribuinte (id, ie, uf, filial_sp)
SELECT i, g, 'SP', CASE WHEN NOT :antiga OR i % 2 = 0 THEN g END
FROM fiscolib.gera('SP', quantidade => 40, semente => 5) WITH ORDINALITY AS x(g, i);
-- A partitioned table, whose partitions inherit the CHECK.
CREATE TABLE nota (id integer, ie text, uf text, CONSTRAINT nota_ie CHECK (fiscolib.:booleana(ie, uf)))
  PARTITION BY RANGE (id);
CREATE TABLE nota_baixa PARTITION OF nota FOR VALUES FROM (0) TO (100);
CREATE TABLE nota_alta PARTITION OF nota FOR VALUES FROM (100) TO (MAXVALUE);
INSERT INTO fornecedor (id, ie, uf) SELECT id, ie, uf FROM contribuinte;
INSERT INTO nota SELECT id, ie, uf FROM contribuinte;
\if :antiga
\else
-- CNPJ and CPF, from 1.1 on: domain columns, a CHECK, an expression index,
-- a generated column and a view over the records.
CREATE TABLE cliente (
  id integer PRIMARY KEY,
  cnpj fiscolib.cnpj,
  responsavel fiscolib.cpf,
  documento text CONSTRAINT documento_valido CHECK (fiscolib.documento_e_valido(documento)),
  situacao integer GENERATED ALWAYS AS (fiscolib.cnpj_consiste(documento)) STORED
);
INSERT INTO cliente (id, cnpj, responsavel, documento)
SELECT i, c, CASE WHEN i % 2 = 0 THEN fiscolib.cpf_formata(p) END, CASE WHEN i % 3 = 0 THEN p ELSE c END
FROM fiscolib.cnpj_gera(30, 9, true) WITH ORDINALITY AS x(c, i), LATERAL fiscolib.cpf_gera(1, i) AS p;
CREATE INDEX cliente_documento ON cliente ((fiscolib.documento_normaliza(documento)));
CREATE VIEW cliente_veredito AS SELECT id, fiscolib.documento_valida(documento) AS v, fiscolib.cnpj_formata(cnpj) AS cnpj
FROM cliente;
\endif
\if :antiga
-- What 1.0 let in: a null state or number is null to the CHECK.
INSERT INTO contribuinte (id, ie, uf) VALUES (101, 'lixo', NULL), (102, NULL, 'SP'), (103, NULL, NULL);
INSERT INTO fornecedor (id, ie, uf) VALUES (101, 'lixo', NULL), (102, NULL, 'SP');
INSERT INTO nota VALUES (101, 'lixo', NULL), (102, NULL, 'SP');
\endif
SQL
  PGOPTIONS="-c client_min_messages=error" "${psql[@]}" -d fiscolib_antiga -v para="$para" <<'SQL'
ALTER EXTENSION fiscolib UPDATE TO :'para';
UPDATE public.fornecedor SET ie = ie WHERE situacao IS DISTINCT FROM (fiscolib.consiste(ie, uf));
SQL
  createdb -T template0 -E UTF8 --locale=C fiscolib_texto
  createdb -T template0 -E UTF8 --locale=C fiscolib_custom
  pg_dump -d fiscolib_antiga | "${psql[@]}" -d fiscolib_texto >/dev/null
  pg_dump -Fc -d fiscolib_antiga | pg_restore --exit-on-error -d fiscolib_custom
  local tabelas="SELECT count(*) || ' ' || md5(string_agg(t::text, E'\n' ORDER BY t.id)) FROM contribuinte AS t
    UNION ALL SELECT count(*) || ' ' || md5(string_agg(t::text, E'\n' ORDER BY t.id)) FROM fornecedor AS t
    UNION ALL SELECT count(*) || ' ' || md5(string_agg(t::text, E'\n' ORDER BY t.id)) FROM nota AS t
    UNION ALL SELECT count(*) || ' ' || md5(string_agg(t::text, E'\n' ORDER BY t.id)) FROM contribuinte_formatado AS t
    UNION ALL SELECT count(*) || ' ' || md5(string_agg(t::text, E'\n' ORDER BY t.id)) FROM contribuinte_veredito AS t"
  if [ "$de" != 1.0 ]; then
    tabelas+="
    UNION ALL SELECT count(*) || ' ' || md5(string_agg(t::text, E'\n' ORDER BY t.id)) FROM cliente AS t
    UNION ALL SELECT count(*) || ' ' || md5(string_agg(t::text, E'\n' ORDER BY t.id)) FROM cliente_veredito AS t"
  fi
  local antes depois
  antes=$("${psql[@]}" -At -d fiscolib_antiga -c "$tabelas")
  for destino in fiscolib_texto fiscolib_custom; do
    depois=$("${psql[@]}" -At -d "$destino" -c "$tabelas")
    if [ "$antes" != "$depois" ]; then
      echo "restauro: updated from $de to $para, $destino restored" $depois "of" $antes "(rows and digest)" >&2
      exit 1
    fi
  done
  for base in fiscolib_antiga fiscolib_texto fiscolib_custom; do
    dropdb "$base"
  done
  echo "restauro: updated from $de to $para, dumped and restored (psql and pg_restore):" $(cut -d' ' -f1 <<<"$antes") "rows intact"
}

restaura_atualizada 1.0 1.1
restaura_atualizada 1.0 1.2
restaura_atualizada 1.1 1.2
