#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Benchmark of fiscolib.e_valida in a query, on a scratch cluster of its own:
#
#   SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) FROM cadastro_bench
#
# against the floor, the same scan with one trivial call per row
# (length(ie) > 0), and against a PL/pgSQL validator of the usual kind (the
# peer), serially and with parallel workers; and fiscolib.cnpj_e_valido over
# a table of CNPJs against its own floor, length(numero) > 0. Prints the
# best of a few rounds and a verdict per goal: each at most 1.5 times its
# floor, e_valida at least 20 times faster than the peer. The scans with the
# records, fiscolib.valida and fiscolib.cnpj_valida, are shown beside them.
# Exit status 0 when every goal holds, 3 when one fails.
#
#   bash postgres/bench/bench.sh [rows] [workers]   (default 10000000 and 4)
#
# Needs the extension installed (make -C postgres install). JIT is off, so
# that compilation does not weigh on one query and not another.
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
linhas=${1:-10000000}
trabalhadores=${2:-4}
rodadas=${FISCOLIB_BENCH_RODADAS:-5}

if [ -z "${FISCOLIB_BENCH_DENTRO:-}" ]; then
  export FISCOLIB_BENCH_DENTRO=1
  exec bash "$aqui/../scratch-cluster.sh" -c shared_buffers=1GB -c max_worker_processes=16 \
    -c max_parallel_workers=16 -c work_mem=64MB bash "$0" "$linhas" "$trabalhadores"
fi

psql=(psql -X -q -v ON_ERROR_STOP=1)
echo "fiscolib: $linhas rows, best of $rodadas rounds, $(nproc) cores, PostgreSQL $("${psql[@]}" -Atc 'SHOW server_version')"
inicio=$SECONDS
"${psql[@]}" -v linhas="$linhas" -f "$aqui/bench.sql"
echo "(table made in $((SECONDS - inicio)) s)"

# Runs consultas.sql; prints "label milliseconds" per measured query.
rodada() {
  "${psql[@]}" -v trabalhadores="$1" -v par="$2" -f "$aqui/consultas.sql" |
    awk '/^@/ { rotulo = substr($1, 2) } /^Time: / { print rotulo, $2 }'
}

# The best time of each label over the rounds; the peer runs once per setting.
mede() {
  local w=$1
  {
    rodada "$w" true
    for _ in $(seq 2 "$rodadas"); do rodada "$w" false; done
  } | awk '{ if (!($1 in m) || $2 < m[$1]) m[$1] = $2 } END { for (k in m) print k, m[k] }'
}

trabalhadores_lancados=$("${psql[@]}" -Atc "SET jit = off; SET max_parallel_workers_per_gather = $trabalhadores; SET min_parallel_table_scan_size = 0;
  EXPLAIN (ANALYZE, FORMAT JSON) SELECT count(*) FILTER (WHERE fiscolib.e_valida(ie, uf)) FROM cadastro_bench" |
  grep -o '"Workers Launched": [0-9]*' | head -1 | grep -o '[0-9]*$' || echo 0)

serial=$(mede 0)
paralelo=$(mede "$trabalhadores")

status=0
relatorio() {
  local titulo=$1 tempos=$2
  awk -v titulo="$titulo" -v linhas="$linhas" '
    { t[$1] = $2 }
    END {
      piso = t["piso"]; v = t["e_valida"]; r = t["valida"]; p = t["plpgsql"]
      printf "\n%s\n", titulo
      printf "  %-36s %10s %10s\n", "query", "ms", "ns/row"
      printf "  %-36s %10.1f %10.1f\n", "floor: length(ie) > 0", piso, piso * 1e6 / linhas
      printf "  %-36s %10.1f %10.1f\n", "fiscolib.e_valida(ie, uf)", v, v * 1e6 / linhas
      printf "  %-36s %10.1f %10.1f\n", "(fiscolib.valida(ie, uf)).codigo", r, r * 1e6 / linhas
      printf "  %-36s %10.1f %10.1f\n", "peer: valida_ie_plpgsql(ie, uf)", p, p * 1e6 / linhas
      ok1 = v <= 1.5 * piso; ok2 = p >= 20 * v
      printf "  goal e_valida <= 1.5x floor:   %.2fx  %s\n", v / piso, ok1 ? "PASS" : "FAIL"
      printf "  goal peer >= 20x e_valida:    %.1fx  %s\n", p / v, ok2 ? "PASS" : "FAIL"
      pc = t["piso_cnpj"]; c = t["cnpj_e_valido"]; cr = t["cnpj_valida"]
      printf "  %-36s %10.1f %10.1f\n", "floor: length(numero) > 0", pc, pc * 1e6 / linhas
      printf "  %-36s %10.1f %10.1f\n", "fiscolib.cnpj_e_valido(numero)", c, c * 1e6 / linhas
      printf "  %-36s %10.1f %10.1f\n", "(fiscolib.cnpj_valida(numero)).codigo", cr, cr * 1e6 / linhas
      ok3 = c <= 1.5 * pc
      printf "  goal cnpj_e_valido <= 1.5x floor: %.2fx  %s\n", c / pc, ok3 ? "PASS" : "FAIL"
      exit (ok1 && ok2 && ok3) ? 0 : 3
    }' <<<"$tempos" || status=3
}
relatorio "serial (max_parallel_workers_per_gather = 0)" "$serial"
relatorio "parallel (max_parallel_workers_per_gather = $trabalhadores, $trabalhadores_lancados workers launched)" "$paralelo"
if [ "$trabalhadores" -gt 0 ] && [ "$trabalhadores_lancados" -eq 0 ]; then
  echo "  no parallel worker launched: FAIL"
  status=3
fi
"${psql[@]}" -c "DROP TABLE cadastro_bench, cnpj_bench"
exit $status
