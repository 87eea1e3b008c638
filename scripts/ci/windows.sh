#!/usr/bin/env bash
# The Windows DLLs: cross-builds the 32-bit and the 64-bit Fiscolib.dll, checks
# their export and import tables, and runs the Windows test programs of each
# under wine (the calls, a C caller, 2,000 load/free cycles with the host's
# memory measured), in a wine prefix of its own that is thrown away afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."

falhou() {
  echo "windows: $*" >&2
  exit 1
}

# The export table: the module name, one function, ordinal 1, undecorated.
confere_exportacoes() {
  local dll=$1 cabecalho=$2 tabela enderecos nomes
  tabela=$(awk '/^The Export Tables/ { dentro = 1; next } /^(The |PE File)/ { dentro = 0 } dentro' <<<"$cabecalho")
  grep -Eq '^Name[[:space:]]+[0-9a-f]+ Fiscolib\.dll$' <<<"$tabela" || falhou "$dll: module name is not Fiscolib.dll"
  grep -Eq '^Ordinal Base[[:space:]]+1$' <<<"$tabela" || falhou "$dll: ordinal base is not 1"
  enderecos=$(awk '/^Export Address Table --/ { dentro = 1; next } /^$/ { dentro = 0 } dentro' <<<"$tabela")
  nomes=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { dentro = 1; next } /^$/ { dentro = 0 } dentro' <<<"$tabela")
  [ "$(grep -c . <<<"$enderecos")" -eq 1 ] || falhou "$dll: not exactly one exported address: $enderecos"
  grep -Eq '\+base\[ *1\] ' <<<"$enderecos" || falhou "$dll: the export is not at ordinal 1: $enderecos"
  [ "$(grep -c . <<<"$nomes")" -eq 1 ] || falhou "$dll: not exactly one exported name: $nomes"
  grep -Eq '[[:space:]]ConsisteInscricaoEstadual$' <<<"$nomes" ||
    falhou "$dll: the exported name is not ConsisteInscricaoEstadual: $nomes"
}

# The import table: only DLLs that every Windows has; the upper-casing of the
# exemption test goes to the system's CharUpperBuffA.
confere_importacoes() {
  local dll=$1 cabecalho=$2 nome
  for nome in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$cabecalho"); do
    case "${nome,,}" in
      kernel32.dll | user32.dll | msvcrt.dll | api-ms-win-crt-*.dll) ;;
      *) falhou "$dll imports $nome" ;;
    esac
  done
  awk '/DLL Name:/ { dll = tolower($3) } dll == "user32.dll" && $NF == "CharUpperBuffA" { achou = 1 }
       END { exit !achou }' <<<"$cabecalho" || falhou "$dll does not import CharUpperBuffA from USER32.dll"
}

for preset in mingw32 mingw64; do
  echo "--- build: $preset"
  cmake --preset "$preset" --fresh >/dev/null
  cmake --build --preset "$preset"
  dll=build/$preset/bin/Fiscolib.dll
  cabecalho=$(objdump -p "$dll")
  confere_exportacoes "$dll" "$cabecalho"
  confere_importacoes "$dll" "$cabecalho"
  echo "$dll: one export, ConsisteInscricaoEstadual at ordinal 1; imports" $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$cabecalho")
done

# A fresh prefix, no display, no installer prompts (mono, gecko), no noise.
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
timeout 300 wineboot -i </dev/null >/dev/null 2>&1 || falhou "wineboot failed"

for preset in mingw32 mingw64; do
  echo "--- wine: $preset"
  # In bin/ the programs find the DLLs next to themselves.
  for programa in fiscolib_windows fiscolib_chamador fiscolib_ciclo_carga; do
    (cd "build/$preset/bin" && timeout 300 wine "$programa.exe" </dev/null) || falhou "$preset: $programa failed"
  done
  (cd "build/$preset/bin" && timeout 120 wine fiscolib_versao.exe Fiscolib.dll fiscolib-ie.dll </dev/null) ||
    falhou "$preset: the version resources do not carry the version of fiscolib.h"
done
# The README's Windows snippets, exactly as printed, built for each width and
# run beside the DLLs.
trechos=$(mktemp -d)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX" "$trechos"' EXIT
cmake -DREADME=README.md -DDESTINO="$trechos" -P tests/readme/trechos.cmake >/dev/null
for preset in mingw32 mingw64; do
  case $preset in
    mingw32) alvo=i686-w64-mingw32 ;;
    *) alvo=x86_64-w64-mingw32 ;;
  esac
  for fonte in "$trechos"/*-windows.c; do
    [ -e "$fonte" ] || continue
    exe=readme-$(basename "$fonte" .c).exe
    "$alvo-gcc-win32" -std=c11 -Wall -Wextra -Werror -Iinclude "$fonte" -L"build/$preset/lib" -lFiscolib \
      -o "build/$preset/bin/$exe" || falhou "$preset: README snippet $(basename "$fonte") does not build"
    (cd "build/$preset/bin" && timeout 120 wine "$exe" </dev/null) || falhou "$preset: README snippet $exe failed"
    echo "$preset: README snippet $(basename "$fonte") built and run"
  done
done
echo "windows: both DLLs built, checked and tested"
