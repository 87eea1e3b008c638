#!/usr/bin/env bash
# Puts "SPDX-License-Identifier: MIT" at the head of every source file of the
# project that git tracks (C, C++, Python, JavaScript and TypeScript, SQL,
# CMake, make, shell, and the linker scripts and data files whose format has
# comments), in that language's comment, after a #! line or a Python coding
# line. A file that already names its licence is left as it is, so running it
# again changes nothing.
#   scripts/spdx.sh            add the line where it is missing
#   scripts/spdx.sh --confere  list the files without it; exit 1 if any
# Left out: the PostgreSQL regression scripts (postgres/sql/), whose every
# line pg_regress echoes into the expected output, the expected outputs, the
# fuzz corpora, JSON (no comments) and HTML.
set -euo pipefail
cd "$(dirname "$0")/.."

confere=false
if [ "${1:-}" = --confere ]; then confere=true; fi

linha_para() {
  local f=$1
  case $f in
    postgres/sql/* | */expected/* | fuzz/corpus/*) return 1 ;;
    include/*.h | *.c) echo '/* SPDX-License-Identifier: MIT */' ;;
    *.map) echo '/* SPDX-License-Identifier: MIT */' ;;
    *.cpp | *.h | *.hpp | *.js | *.mjs | *.cjs | *.ts | *.mts | *.cts | *.rc) echo '// SPDX-License-Identifier: MIT' ;;
    *.py | *.pyi | *.sh | *.bash | *.cmake | *.cmake.in | */CMakeLists.txt | CMakeLists.txt | */Makefile | *.toml | \
      *.supp | cmake/nucleo.txt | */MANIFEST.in | *.control) echo '# SPDX-License-Identifier: MIT' ;;
    *.sql) echo '-- SPDX-License-Identifier: MIT' ;;
    *) return 1 ;;
  esac
}

faltam=0
while IFS= read -r -d '' f; do
  [ -f "$f" ] || continue
  linha=$(linha_para "$f") || continue
  if head -n 5 "$f" | grep -q 'SPDX-License-Identifier:'; then continue; fi
  if $confere; then
    echo "$f"
    faltam=$((faltam + 1))
    continue
  fi
  # After a #! line, and after a Python coding line on the first two.
  depois=0
  if head -n 1 "$f" | grep -q '^#!'; then depois=1; fi
  case $f in
    *.py | *.pyi)
      if sed -n "$((depois + 1))p" "$f" | grep -qE '^#.*coding[:=]'; then depois=$((depois + 1)); fi
      ;;
  esac
  novo=$(mktemp)
  { head -n "$depois" "$f"; printf '%s\n' "$linha"; tail -n +"$((depois + 1))" "$f"; } >"$novo"
  # The file keeps its mode (scripts stay executable).
  cat "$novo" >"$f"
  rm -f "$novo"
done < <(git ls-files -z)

if $confere; then
  if [ "$faltam" -gt 0 ]; then
    echo "spdx: $faltam files without SPDX-License-Identifier" >&2
    exit 1
  fi
  echo "spdx: every source file names its licence"
fi
