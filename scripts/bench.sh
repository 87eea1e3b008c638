#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one entry point of every benchmark. Each measures its floor in the same
# run and prints its figures with a verdict per goal; exit status 0 when every
# goal holds, 3 when one fails.
#
#   scripts/bench.sh                 lists the benchmarks
#   scripts/bench.sh <name> [args]   runs one, the arguments passed on
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A descricao=(
  [chamada]="one call of ConsisteInscricaoEstadual and of fiscolib-ie, per kind of input, threads, allocations"
  [carga]="loading and unloading Fiscolib, reference tables included, beside a trivial library"
  [documento]="one CNPJ or CPF check, and the batch call, beside the floor"
  [lote]="the command's batch on a large file, beside wc -l (bench/lote.sh [MB])"
  [python]="the Python package's calls and batch beside pure Python and the C batch call"
  [postgres]="fiscolib.e_valida in a query beside length(), serial and parallel (rows workers)"
  [js]="the npm package's calls and batch beside plain JavaScript and the core in WebAssembly"
)
ordem=(chamada carga documento lote python postgres js)

if [ $# -eq 0 ]; then
  echo "usage: scripts/bench.sh <name> [args]"
  for nome in "${ordem[@]}"; do printf '  %-10s %s\n' "$nome" "${descricao[$nome]}"; done
  exit 0
fi
nome=$1
shift

# The release build the C benchmarks share.
compila() {
  if ! dpkg -s libbenchmark-dev >/dev/null 2>&1; then bash scripts/setup-debian.sh; fi
  dir=${FISCOLIB_BENCH_BUILD:-build/release}
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFISCOLIB_BENCH=ON \
    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc >/dev/null
  cmake --build "$dir" --target "$@" >/dev/null
}

case "$nome" in
  chamada)
    compila fiscolib_bench
    echo "(Google Benchmark's own 'built as DEBUG' warning, if shown, is about the"
    echo " distribution's build of libbenchmark, not about Fiscolib: both are Release.)"
    exec "$dir/bench/fiscolib_bench" "$@"
    ;;
  carga)
    compila fiscolib_bench_carga
    exec "$dir/bench/fiscolib_bench_carga" "$@"
    ;;
  documento)
    compila fiscolib_bench_documento
    exec "$dir/bench/fiscolib_bench_documento" "$@"
    ;;
  lote) exec bash bench/lote.sh "$@" ;;
  python)
    # The floors are the C libraries' batch calls, built as the package's core.
    bash python/bench-bibliotecas.sh build/python-bench
    FISCOLIB_BIBLIOTECAS=build/python-bench/library exec /usr/bin/python3 python/bench.py "$@"
    ;;
  postgres) exec bash postgres/bench/bench.sh "$@" ;;
  js) exec npm --prefix js run --silent bench -- "$@" ;;
  *)
    echo "scripts/bench.sh: no benchmark named '$nome' (scripts/bench.sh lists them)" >&2
    exit 64
    ;;
esac
