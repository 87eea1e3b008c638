#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fiscolib command alone and validates a few sample registrations,
# then a small customer file. Installs only what that build needs (a
# compiler, CMake, Ninja, CLI11), and only when it is missing; the full set
# stays with the test command.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v g++ >/dev/null || ! command -v cmake >/dev/null || ! command -v ninja >/dev/null ||
  [ ! -f /usr/include/CLI/CLI.hpp ]; then
  bash scripts/setup-debian.sh --minimo
fi
cmake -S . -B build/amostra -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DFISCOLIB_TESTS=OFF -DFISCOLIB_BENCH=OFF -DFISCOLIB_INSTALL=OFF >/dev/null
cmake --build build/amostra --target fiscolib_cli >/dev/null
fiscolib=build/amostra/tools/fiscolib
while read -r inscricao uf; do
  printf '%-20s %-3s ' "$inscricao" "$uf"
  "$fiscolib" consiste "$inscricao" "$uf" || true
done <<'AMOSTRA'
01.004.823/001-12 AC
0100482300113 AC
01A0482300112 AC
110.042.490.114 SP
P-01100424.3/002 SP
123.45678-50 PR
ISENTO RJ
AMOSTRA
echo "(the exit code of each line is its result code; --regras exportadas gives the exported function's answers)"
echo
printf 'codigo;nome;ie;uf\n1;"Silva, Souza e Cia";01.004.823/001-12;AC\n2;Pereira ME;0100482300113;AC\n' |
  "$fiscolib" consiste --coluna-inscricao ie --coluna-uf uf --motivo
