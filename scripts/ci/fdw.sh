#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The PostgreSQL extension across servers: a coordinator and two shards, each
# a scratch cluster on a Unix socket of its own, stopped at the end whatever
# happens. The coordinator reaches the shards with postgres_fdw, the foreign
# servers listing `extensions 'fiscolib'` so that the extension's functions
# run on the shards. Checked: every server runs the same rules before a count
# is trusted, the filter and the count go to the shards (EXPLAIN VERBOSE's
# Remote SQL), and the distributed counts by state are a single server's.
set -euo pipefail
cd "$(dirname "$0")/../.."

pg_config=${PG_CONFIG:-/usr/lib/postgresql/15/bin/pg_config}
bin=$("$pg_config" --bindir)
linhas=${FISCOLIB_FDW_LINHAS:-200000}

make -C postgres -j4 >/dev/null
make -C postgres install >/dev/null

como=()
usuario=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  usuario=${PG_USUARIO:-postgres}
  como=(runuser -u "$usuario" --)
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/fiscolib-fdw.XXXXXX")
chmod 755 "$dir"
[ ${#como[@]} -eq 0 ] || chown "$usuario" "$dir"
servidores=(coordenador shard1 shard2)
declare -A porta=([coordenador]=5441 [shard1]=5442 [shard2]=5443)

para() {
  local s
  for s in "${servidores[@]}"; do
    [ -d "$dir/$s" ] && (cd "$dir" && "${como[@]}" "$bin/pg_ctl" -D "$dir/$s" -m fast -w stop >/dev/null 2>&1) || true
  done
  rm -rf "$dir"
}
trap para EXIT
trap 'exit 130' INT TERM

for s in "${servidores[@]}"; do
  (cd "$dir" && "${como[@]}" "$bin/initdb" -D "$dir/$s" -U "$usuario" -A trust -E UTF8 --locale=C) \
    >"$dir/$s.initdb.log" 2>&1 || { cat "$dir/$s.initdb.log" >&2; exit 1; }
  if ! (cd "$dir" && "${como[@]}" "$bin/pg_ctl" -D "$dir/$s" -l "$dir/$s.log" -w -t 60 start \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c port=${porta[$s]} -c fsync=off") >/dev/null; then
    cat "$dir/$s.log" >&2
    exit 1
  fi
done

# No statement may run away with the step.
sql() {
  local s=$1
  shift
  PGOPTIONS="-c statement_timeout=120s" psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "${porta[$s]}" \
    -U "$usuario" -d postgres "$@"
}

# Each shard: the extension, its part of the table, and a view of its
# versions for the coordinator to read.
for s in shard1 shard2; do
  sql "$s" <<'EOF'
CREATE EXTENSION fiscolib;
CREATE TABLE cadastro (id bigint PRIMARY KEY, uf text, ie text);
CREATE VIEW fiscolib_versoes AS
SELECT (SELECT extversion FROM pg_extension WHERE extname = 'fiscolib') AS extensao,
       fiscolib.versao() AS biblioteca, fiscolib.versao_regras() AS regras;
EOF
done

# The coordinator: a table partitioned by state whose partitions are the
# shards' tables (so that a count by state is a count per shard), and the
# same rows in a local table, the single server.
sql coordenador -v dir="$dir" -v p1="${porta[shard1]}" -v p2="${porta[shard2]}" -v linhas="$linhas" <<'EOF'
CREATE EXTENSION fiscolib;
CREATE EXTENSION postgres_fdw;
CREATE SERVER shard1 FOREIGN DATA WRAPPER postgres_fdw
  OPTIONS (host :'dir', port :'p1', dbname 'postgres', extensions 'fiscolib', batch_size '1000');
CREATE SERVER shard2 FOREIGN DATA WRAPPER postgres_fdw
  OPTIONS (host :'dir', port :'p2', dbname 'postgres', extensions 'fiscolib', batch_size '1000');
CREATE USER MAPPING FOR CURRENT_USER SERVER shard1;
CREATE USER MAPPING FOR CURRENT_USER SERVER shard2;

CREATE TABLE cadastro (id bigint, uf text, ie text) PARTITION BY LIST (uf);
CREATE FOREIGN TABLE cadastro_shard1 PARTITION OF cadastro
  FOR VALUES IN ('AC', 'AL', 'AM', 'AP', 'BA', 'CE', 'DF', 'ES', 'GO', 'MA', 'MG', 'MS', 'MT')
  SERVER shard1 OPTIONS (table_name 'cadastro');
CREATE FOREIGN TABLE cadastro_shard2 PARTITION OF cadastro DEFAULT
  SERVER shard2 OPTIONS (table_name 'cadastro');
CREATE FOREIGN TABLE versoes_shard1 (extensao text, biblioteca text, regras text)
  SERVER shard1 OPTIONS (table_name 'fiscolib_versoes');
CREATE FOREIGN TABLE versoes_shard2 (extensao text, biblioteca text, regras text)
  SERVER shard2 OPTIONS (table_name 'fiscolib_versoes');

-- Generated numbers of every state: valid ones, masked ones, wrong check
-- digits, cut ones, empty and missing values.
CREATE TABLE cadastro_local AS
SELECT row_number() OVER () AS id, u.uf,
       CASE x.i % 8 WHEN 0 THEN fiscolib.formata(x.g, u.uf)
                    WHEN 1 THEN left(x.g, -1) || translate(right(x.g, 1), '0123456789', '1234567890')
                    WHEN 2 THEN left(x.g, -1)
                    WHEN 3 THEN CASE WHEN x.i % 16 = 3 THEN '' END
                    ELSE x.g END AS ie
FROM fiscolib.ufs() AS u(uf),
     fiscolib.gera(u.uf, NULL, (:linhas + 26) / 27, 2026) WITH ORDINALITY AS x(g, i);
INSERT INTO cadastro SELECT * FROM cadastro_local;
EOF

# Before a distributed count is trusted: one extension version, one library
# and one set of rules on every server.
versoes=$(sql coordenador -At <<'EOF'
SELECT count(DISTINCT (extensao, biblioteca, regras)) || ' ' || string_agg(DISTINCT regras, ',')
FROM (SELECT (SELECT extversion FROM pg_extension WHERE extname = 'fiscolib') AS extensao,
             fiscolib.versao() AS biblioteca, fiscolib.versao_regras() AS regras
      UNION ALL SELECT * FROM versoes_shard1
      UNION ALL SELECT * FROM versoes_shard2) AS v;
EOF
)
if [ "${versoes%% *}" != 1 ]; then
  echo "fdw: the servers do not run the same rules: $versoes" >&2
  exit 1
fi

consulta="SELECT uf, count(*) AS validas FROM cadastro WHERE fiscolib.e_valida(ie, uf) GROUP BY uf"
plano=$(sql coordenador -At -c "SET enable_partitionwise_aggregate = on" -c "EXPLAIN (VERBOSE, COSTS OFF) $consulta")
# e_valida is SQL the planner inlines: the shards get the verb it calls.
remotas=$(grep 'Remote SQL: SELECT uf, count(\*) FROM public.cadastro WHERE' <<<"$plano" |
  grep -c "fiscolib.numero_e_valido('ie'::text, ie, uf.*GROUP BY" || true)
if [ "$remotas" -ne 2 ]; then
  echo "fdw: the filter and the count do not run on both shards:" >&2
  echo "$plano" >&2
  exit 1
fi
grep 'Remote SQL' <<<"$plano" | sed 's/^ */fdw: /'
# Without the option the coordinator fetches every row and filters itself.
sem=$(sql coordenador -At -c "ALTER SERVER shard1 OPTIONS (DROP extensions)" \
  -c "EXPLAIN (VERBOSE, COSTS OFF) SELECT count(*) FROM cadastro_shard1 WHERE fiscolib.e_valida(ie, uf)" \
  -c "ALTER SERVER shard1 OPTIONS (ADD extensions 'fiscolib')")
if grep 'Remote SQL' <<<"$sem" | grep -q fiscolib; then
  echo "fdw: without extensions 'fiscolib' the function still went to the shard:" >&2
  echo "$sem" >&2
  exit 1
fi

# The counts by state, both rule sets, the distributed ones against the
# single server's; and what the shards hold adds up to the whole.
diferencas=$(sql coordenador -At <<'EOF'
SET enable_partitionwise_aggregate = on;
CREATE TEMP TABLE distribuida AS
SELECT uf, count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) AS atuais,
       count(*) FILTER (WHERE fiscolib.e_valida(ie, uf, 'exportadas')) AS exportadas,
       count(*) FILTER (WHERE fiscolib.consiste(ie, uf) = 2) AS erros,
       count(*) AS todas
FROM cadastro GROUP BY uf;
CREATE TEMP TABLE unica AS
SELECT uf, count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) AS atuais,
       count(*) FILTER (WHERE fiscolib.e_valida(ie, uf, 'exportadas')) AS exportadas,
       count(*) FILTER (WHERE fiscolib.consiste(ie, uf) = 2) AS erros,
       count(*) AS todas
FROM cadastro_local GROUP BY uf;
SELECT count(*) FROM ((TABLE distribuida EXCEPT TABLE unica) UNION ALL (TABLE unica EXCEPT TABLE distribuida)) AS d;
EOF
)
resumo=$(sql coordenador -At -F ' ' <<'EOF'
SELECT (SELECT count(*) FROM cadastro_shard1), (SELECT count(*) FROM cadastro_shard2),
       (SELECT count(*) FROM cadastro_local),
       (SELECT count(*) FROM cadastro WHERE fiscolib.e_valida(ie, uf));
EOF
)
read -r em1 em2 todas validas <<<"$resumo"
if [ "$diferencas" != 0 ] || [ $((em1 + em2)) -ne "$todas" ] || [ "$em1" -eq 0 ] || [ "$em2" -eq 0 ]; then
  echo "fdw: the distributed counts differ from the single server's ($diferencas states; shards $em1 + $em2 of $todas rows)" >&2
  exit 1
fi
echo "fdw: $todas rows on two shards ($em1 + $em2), $validas valid, counts by state equal to one server's, rules ${versoes#* } everywhere: ok"
