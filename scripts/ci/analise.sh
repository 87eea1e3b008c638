#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Static analysis of the project's own code: clang-tidy with the checked-in
# .clang-tidy, then cppcheck. Any finding fails the step, apart from the few
# listed below, each for one check in one file, with the reason.
set -euo pipefail
cd "$(dirname "$0")/../.."

construcao=build/h-analise
jobs=$(nproc)

# Only the compilation database is needed: clang's flags, every target the
# project has (tests, command, fuzz targets, benchmarks when present).
bench=OFF
if [ -f bench/CMakeLists.txt ]; then bench=ON; fi
cmake -S . -B "$construcao" -G Ninja --fresh \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=Debug \
  -DFISCOLIB_FUZZ=ON -DFISCOLIB_BENCH="$bench" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

# Findings accepted in files of others, as "path check  reason".
supressoes=$(cat <<'FIM'
tests/tools/lote_test.cpp readability-redundant-declaration  environ, which only _GNU_SOURCE makes <unistd.h> declare
tests/tools/lote_test.cpp performance-inefficient-vector-operation  the few arguments of a child process
FIM
)

# ---- clang-tidy ---------------------------------------------------------------
raiz=$(pwd)
saida=$(mktemp -d)
trap 'rm -rf "$saida"' EXIT

# Each source once for each set of macros it is compiled with. clang-tidy
# analyses a file once for every command the database has for it, and the
# fuzz targets, the failing test DLL and a benchmark compile the library's
# sources again: the same text under the same macros, only the sanitizers,
# the include folders or CMake's per-target *_EXPORTS macro changed, none of
# which the sources test. A source built under other macros (the static and
# the shared library, FISCOLIB_*_STATIC or _BUILDING) keeps each command.
mkdir "$saida/base"
python3 - "$construcao/compile_commands.json" "$saida/base/compile_commands.json" "$saida/fontes" <<'PY'
import json, shlex, sys
with open(sys.argv[1], encoding="utf-8") as f:
    entradas = json.load(f)
vistos, mantidas = set(), []
for e in entradas:
    argumentos = e["arguments"] if "arguments" in e else shlex.split(e["command"])
    macros = tuple(sorted(a for a in argumentos
                          if a.startswith(("-D", "-U", "-std=", "-include")) and not a.endswith("_EXPORTS")))
    if (e["file"], macros) not in vistos:
        vistos.add((e["file"], macros))
        mantidas.append(e)
with open(sys.argv[2], "w", encoding="utf-8") as f:
    json.dump(mantidas, f, indent=2)
with open(sys.argv[3], "w", encoding="utf-8") as f:
    f.write("".join(nome + "\n" for nome in sorted({e["file"] for e in mantidas})))
print(f"clang-tidy: {len({e['file'] for e in mantidas})} files, {len(mantidas)} of the {len(entradas)} compile commands")
PY
echo "clang-tidy: $jobs at a time"

# Tests start the fiscolib command as a user would (popen), and the
# analyzer's path exploration of GoogleTest's macros costs minutes for
# nothing the checks above do not already see.
export construcao saida raiz
analisa() {
  local f=$1 extra=()
  case "$f" in
    "$raiz"/tests/*) extra=(--checks=-clang-analyzer-*,-cert-env33-c) ;;
  esac
  local nome=${f#"$raiz"/}
  nome=${nome//\//_}
  if clang-tidy -p "$saida/base" --quiet "${extra[@]}" "$f" >"$saida/$nome.log" 2>&1; then
    echo 0 >"$saida/$nome.rc"
  else
    echo $? >"$saida/$nome.rc"
  fi
}
export -f analisa
xargs -P "$jobs" -I{} bash -c 'analisa "$@"' _ {} <"$saida/fontes"

# Diagnostics as "path:line:col: check: message", each once (a header's
# findings come with every file that includes it).
cat "$saida"/*.log |
  sed -n "s#^$raiz/\([^:]*:[0-9]*:[0-9]*\): \(warning\|error\): \(.*\) \[\([^],]*\)[^]]*\]\$#\1: \4: \3#p" |
  sort -u >"$saida/achados"
achados=0
while IFS= read -r linha; do
  caminho=${linha%%:*}
  verificacao=$(echo "$linha" | sed 's/^[^:]*:[0-9]*:[0-9]*: \([^:]*\):.*/\1/')
  if echo "$supressoes" | grep -qE "^$caminho +$verificacao( |$)"; then
    echo "accepted: $linha"
  else
    echo "$linha"
    achados=$((achados + 1))
  fi
done <"$saida/achados"

# A run that failed with no finding to show (a crash, an unreadable file).
falhas=0
for rc in "$saida"/*.rc; do
  if [ "$(cat "$rc")" != 0 ]; then
    log=${rc%.rc}.log
    if ! grep -qE '(warning|error): .*\[[^]]+\]$' "$log"; then
      echo "clang-tidy failed on ${rc##*/}:"
      tail -n 20 "$log"
      falhas=$((falhas + 1))
    fi
  fi
done
echo "clang-tidy: $achados findings"

# ---- cppcheck -----------------------------------------------------------------
# A file cppcheck cannot parse is only noted: the compilers judge syntax, and
# clang-tidy still reads it. (cppcheck 2.10 misreads "i < a.size()" inside a
# lambda written "[] { ... }" as a template; "[]() { ... }" it reads.) The
# allocation tests' nothrow operator new, which cppcheck takes for one that
# throws, carries its own inline suppression (tests/comum/alocacoes.h).
cppcheck_rc=0
cppcheck --project="$construcao/compile_commands.json" -i build \
  --enable=warning,performance,portability --library=googletest --inline-suppr \
  --suppress=missingIncludeSystem --suppress='*:/usr/*' \
  --std=c++20 --quiet -j "$jobs" \
  --template='{file}:{line}:{column}: {id}: {message}' 2>"$saida/cppcheck" || cppcheck_rc=$?
while IFS= read -r linha; do
  case "$linha" in
    *": syntaxError: "*) echo "cppcheck could not parse, left to clang-tidy: ${linha%%: syntaxError*}" ;;
    *:[0-9]*:[0-9]*": "*) echo "$linha"; achados=$((achados + 1)) ;;
    *) echo "$linha" ;;
  esac
done <"$saida/cppcheck"
if [ "$cppcheck_rc" -ne 0 ]; then
  echo "cppcheck failed ($cppcheck_rc)"
  falhas=$((falhas + 1))
fi

if [ "$achados" -gt 0 ] || [ "$falhas" -gt 0 ]; then
  echo "analise: $achados findings, $falhas failed runs"
  exit 1
fi
echo "analise: clean"
