#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The builds as a user or a packager types them, each on a fresh copy of the
# checkout (the files git tracks, as a clone has them): a plain CMake Release
# build, no preset and none of the project's options, with g++ and with
# clang, its tests run; and the documented package command, verbatim, with
# the release preset's tests. Warnings do not stop these builds
# (FISCOLIB_WERROR is off by default), so any warning a compiler prints in
# them fails the step here.
set -euo pipefail
cd "$(dirname "$0")/../.."
raiz=$PWD
export CMAKE_BUILD_PARALLEL_LEVEL=4

falhou() {
  echo "plain: $*" >&2
  exit 1
}

trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT

# A fresh copy: only what git tracks, so that a file left out of a commit
# breaks the build here as it would on a clone.
copia_nova() {
  local destino=$1
  mkdir -p "$destino"
  git -C "$raiz" ls-files -z | (cd "$raiz" && tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$destino"
}

sem_avisos() {
  local rotulo=$1 log=$2
  if grep -E '(^|[^A-Za-z-])warning:' "$log" >"$trabalho/avisos"; then
    cat "$trabalho/avisos" >&2
    falhou "$rotulo: the build prints warnings"
  fi
}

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
  sem_avisos "$cxx" "$trabalho/$cc-build.log"
  grep "tests passed" "$trabalho/$cc-testes.log"
  rm -rf "$fontes"
done

# The package command as the documentation gives it.
comando='cmake --preset release && cmake --build --preset release --target package'
grep -rqF -- "$comando" README.md docs ||
  falhou "README.md and docs/ no longer give \"$comando\": run the command they give instead"
echo "--- $comando"
fontes=$trabalho/release
copia_nova "$fontes"
(
  cd "$fontes"
  eval "$comando" >"$trabalho/release.log" 2>&1 || { tail -n 60 "$trabalho/release.log"; exit 1; }
  ctest --preset release >"$trabalho/release-testes.log" 2>&1 || { tail -n 60 "$trabalho/release-testes.log"; exit 1; }
) || falhou "$comando fails on a fresh copy"
sem_avisos "the release preset" "$trabalho/release.log"
versao=$(sed -n 's/^#define FISCOLIB_VERSION_STRING "\(.*\)"$/\1/p' include/fiscolib.h)
for p in libfiscolib1 libfiscolib-dev fiscolib; do
  [ -f "$fontes/build/release/${p}_${versao}_$(dpkg --print-architecture).deb" ] || falhou "$comando does not make $p"
done
grep "tests passed" "$trabalho/release-testes.log"
echo "plain: g++ and clang build it as typed, warning-free, tests passing; the package command works"
