#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The PostgreSQL extension: built with PGXS against Debian's PostgreSQL 15
# with warnings as errors (the module's C also checked by clang), checked to
# need nothing but the C library and to export only its entry points,
# installed, its regression tests (the updates from 1.0 and 1.1 among them)
# run against a scratch cluster that is stopped afterwards, a table of every
# function's output over hostile inputs dumped and restored, and every row of
# the shared case files (tests/casos) checked through the verbs of every
# kind. A small run of the benchmark shows it works; its goals are judged on
# the full run (bash postgres/bench/bench.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

pg_config=/usr/lib/postgresql/15/bin/pg_config
make -C postgres clean >/dev/null
make -C postgres -j4 PG_CFLAGS=-Werror NUCLEO_CXXFLAGS="-O2 -g -Werror" >/dev/null
clang -fsyntax-only -Wall -Wextra -Werror -Wno-unused-parameter -Wno-sign-compare \
  -Wno-missing-field-initializers -Wno-ignored-attributes -Wno-compound-token-split-by-macro \
  -I"$("$pg_config" --includedir-server)" -Iinclude -DFISCOLIB_IE_STATIC -DFISCOLIB_NUMERO_STATIC postgres/fiscolib.c

dependencias=$(readelf -d postgres/fiscolib.so | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
if [ "$dependencias" != "ld-linux-x86-64.so.2 libc.so.6 " ]; then
  echo "postgres: fiscolib.so needs more than the C library: $dependencias" >&2
  exit 1
fi
estranhos=$(nm -D --defined-only postgres/fiscolib.so | awk '{ print $3 }' |
  grep -Ev '^(Pg_magic_func|pg_finfo_fiscolib_pg_[a-z_]+|fiscolib_pg_[a-z_]+)$' || true)
if [ -n "$estranhos" ]; then
  echo "postgres: fiscolib.so exports more than its entry points:" $estranhos >&2
  exit 1
fi

make -C postgres install >/dev/null
if ! bash postgres/scratch-cluster.sh make -C postgres installcheck; then
  cat postgres/regression.diffs >&2 || true
  exit 1
fi

bash postgres/scratch-cluster.sh bash postgres/restauro.sh
bash postgres/scratch-cluster.sh python3 postgres/casos.py

status=0
FISCOLIB_BENCH_RODADAS=1 bash postgres/bench/bench.sh 200000 2 || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
  exit "$status"
fi
echo "postgres: ok"
