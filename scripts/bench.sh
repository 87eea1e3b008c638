#!/usr/bin/env bash
# Builds the optimised library and its benchmark, runs it, and prints the
# table of figures with the goals' verdicts. Exit status 0 when every goal
# holds, 3 when one fails. Arguments go to the benchmark program, e.g.
#   scripts/bench.sh --benchmark_repetitions=10
#   scripts/bench.sh --benchmark_out=bench.json --benchmark_out_format=json
# FISCOLIB_BENCH_BUILD names another build directory (default build/release,
# the release preset's).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! dpkg -s libbenchmark-dev >/dev/null 2>&1; then
  bash scripts/setup-debian.sh
fi

dir=${FISCOLIB_BENCH_BUILD:-build/release}
# The release preset's settings, spelled out so that any directory can hold them.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFISCOLIB_BENCH=ON \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc >/dev/null
cmake --build "$dir" --target fiscolib_bench >/dev/null

echo "(Google Benchmark's own 'built as DEBUG' warning, if shown, is about the"
echo " distribution's build of libbenchmark, not about Fiscolib: both are Release.)"
status=0
"$dir/bench/fiscolib_bench" "$@" || status=$?
exit "$status"
