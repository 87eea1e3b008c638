#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Dump and restore of every function's output over hostile inputs: the
# tables of sql/hostil.sql (state registrations, CNPJ and CPF) made in one
# UTF-8 database, pg_dump -t | psql into another, and every row must come
# back the same. Runs against the server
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
echo "restauro:" $(cut -d' ' -f1 <<<"$origem") "rows (state registrations, CNPJ and CPF) of every function's output dumped and restored intact"
