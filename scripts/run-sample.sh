#!/usr/bin/env bash
# Sets up, builds and validates a few sample registrations with the fiscolib
# command.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target fiscolib_cli >/dev/null
fiscolib=build/dev/tools/fiscolib
while read -r inscricao uf; do
  printf '%-16s %-3s ' "$inscricao" "$uf"
  "$fiscolib" consiste "$inscricao" "$uf" || true
done <<'AMOSTRA'
0100482300112 AC
0100482300113 AC
01A0482300112 AC
123456785089 SP
ISENTO RJ
AMOSTRA
echo "(the exit code of each line is its result code)"
