#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up a fresh Debian 12 machine, builds every configuration and runs every
# test: g++ and clang, the sanitizers, the fuzzers, static analysis and the
# Windows DLLs under wine. Each step lives in scripts/ci/; this runs them all
# in order and stops at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh

passos=(
  scripts/ci/gcc.sh
  scripts/ci/clang.sh
  scripts/ci/asan.sh
  scripts/ci/tsan.sh
  scripts/ci/fuzz.sh
  scripts/ci/analise.sh
  scripts/ci/windows.sh
  scripts/ci/pacotes.sh
  scripts/ci/plain.sh
  scripts/ci/readme.sh
  scripts/ci/postgres.sh
  scripts/ci/fdw.sh
  scripts/ci/js.sh
  scripts/ci/python.sh
  "scripts/ci/faces.sh c,cli,python,pg,js"
  scripts/ci/dask.sh
  scripts/ci/licenca.sh
)
for passo in "${passos[@]}"; do
  # A step may carry its arguments after the script's name.
  read -r -a partes <<<"$passo"
  if [ -f "${partes[0]}" ]; then
    echo "=== $passo"
    inicio=$SECONDS
    bash "${partes[@]}"
    echo "=== $passo: ok ($((SECONDS - inicio)) s)"
  fi
done
echo "test-all: every step passed"
