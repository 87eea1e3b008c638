#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The build as a user types it, on a fresh copy of the checkout (the files
# git tracks, as a clone has them): a plain CMake Release build, no preset and
# none of the project's options, with g++ and with clang, its tests run.
# Warnings do not stop it (FISCOLIB_WERROR is off by default), so any warning
# a compiler prints in it fails the step here. The documented package
# command, the other build typed as printed, is scripts/ci/pacotes.sh's.
set -euo pipefail
cd "$(dirname "$0")/../.."
export CMAKE_BUILD_PARALLEL_LEVEL=4
# shellcheck source=scripts/copia-nova.sh
source scripts/copia-nova.sh

falhou() {
  echo "plain: $*" >&2
  exit 1
}

trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT

# The plain build as the README gives it, run with each compiler.
simples='cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release && cmake --build build/plain'
grep -qF -- "$simples" README.md || falhou "README.md no longer gives \"$simples\": run the command it gives instead"

for compiladores in gcc:g++ clang:clang++; do
  cc=${compiladores%%:*}
  cxx=${compiladores#*:}
  echo "--- plain Release build with $cxx"
  fontes=$trabalho/$cc
  copia_nova "$fontes"
  (
    cd "$fontes"
    export CC=$cc CXX=$cxx
    eval "$simples" >"$trabalho/$cc-build.log" 2>&1 || { tail -n 60 "$trabalho/$cc-build.log"; exit 1; }
    ctest --test-dir build/plain -j4 --output-on-failure >"$trabalho/$cc-testes.log" 2>&1 ||
      { tail -n 60 "$trabalho/$cc-testes.log"; exit 1; }
  ) || falhou "the plain Release build with $cxx fails"
  grep -q 'FISCOLIB_WERROR:BOOL=OFF' "$fontes/build/plain/CMakeCache.txt" || falhou "FISCOLIB_WERROR is not off by default"
  sem_avisos "$trabalho/$cc-build.log" || falhou "$cxx: the build prints warnings"
  grep "tests passed" "$trabalho/$cc-testes.log"
  rm -rf "$fontes"
done

echo "plain: g++ and clang build it as typed, warning-free, tests passing"
