#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's shell commands, exactly as printed, in order, in a fresh clone
# of the checkout (so in fresh build folders): a documented command that
# breaks fails CI. Some are run elsewhere, word for word: the test command is
# CI itself, and scripts/ci/plain.sh runs the plain build (with g++ and with
# clang) and the package command, each on a fresh copy.
set -euo pipefail
cd "$(dirname "$0")/../.."
raiz=$PWD

trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
git clone -q "$raiz" "$trabalho/clone"
# A working tree with changes not yet committed is tested as it stands.
git -C "$raiz" diff HEAD --binary | git -C "$trabalho/clone" apply --allow-empty 2>/dev/null || true

python3 - "$raiz/README.md" "$trabalho/blocos" <<'PY'
import pathlib, re, sys
texto = pathlib.Path(sys.argv[1]).read_text(encoding="utf-8")
destino = pathlib.Path(sys.argv[2])
destino.mkdir()
blocos = re.findall(r"\n```sh\n(.*?)\n```", texto, re.S)
for i, bloco in enumerate(blocos):
    (destino / f"{i:02d}.sh").write_text(bloco + "\n", encoding="utf-8")
print(f"{len(blocos)} shell blocks in README.md")
PY

corridos=0
for bloco in "$trabalho"/blocos/*.sh; do
  if grep -qx 'bash scripts/test-all.sh' "$bloco" ||
    grep -qxF 'cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release && cmake --build build/plain' "$bloco" ||
    grep -qxF 'cmake --preset release && cmake --build --preset release --target package' "$bloco"; then
    echo "--- $(head -n 1 "$bloco"): run by another step"
    continue
  fi
  echo "--- $(head -n 1 "$bloco")"
  (cd "$trabalho/clone" && bash -euo pipefail "$bloco") >"$trabalho/saida.txt" 2>&1 || {
    cat "$trabalho/saida.txt"
    echo "readme: this README command failed:" >&2
    cat "$bloco" >&2
    exit 1
  }
  tail -n 3 "$trabalho/saida.txt"
  corridos=$((corridos + 1))
done
[ "$corridos" -gt 0 ] || { echo "readme: no command run" >&2; exit 1; }
echo "readme: $corridos commands run as printed"
