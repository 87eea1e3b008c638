#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows DLLs: cross-builds the 32-bit and the 64-bit DLL of each shared
# library, checks their export and import tables, and runs each library's
# Windows test programs under wine (the calls, the C callers, the shared
# cases, the generated numbers the Linux build draws too, 2,000 load/free
# cycles with the host's memory and handles measured, the rules chosen at
# load), then the zips and the command from them (its CNPJ and CPF, a
# co-process host among its callers), in a wine prefix of its own that is
# thrown away afterwards.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The shared libraries, one a line: the DLL; its header under include/; the
# test programs that check it under wine, run from bin/ beside the DLLs; and
# the C callers among their sources (tests/windows/) that are also built for
# Linux against the library's Linux build, so that both draw the same
# numbers from the shared case files. A DLL exports exactly the functions its
# header declares and ships in the zip with that header and its import
# library. fiscolib_ciclo_carga, fiscolib_versao and fiscolib_regras, run
# below, check the DLLs together.
bibliotecas=(
  "Fiscolib           | fiscolib.h           | fiscolib_windows fiscolib_chamador                     |"
  "fiscolib-ie        | fiscolib/ie.h        |                                                        |"
  "fiscolib-documento | fiscolib/documento.h | fiscolib_documento_windows fiscolib_documento_chamador | documento_chamador.c"
  "fiscolib-numero    | fiscolib/numero.h    | fiscolib_numero_windows fiscolib_numero_chamador       | numero_chamador.c"
)

falhou() {
  echo "windows: $*" >&2
  exit 1
}

# A line of the list, in dll, cabecalho, programas and linux.
le_biblioteca() {
  IFS='|' read -r dll cabecalho programas linux <<<"$1"
  read -r dll <<<"$dll"
  read -r cabecalho <<<"$cabecalho"
  read -r -a programas <<<"$programas"
  read -r -a linux <<<"$linux"
}

dlls=()
for biblioteca in "${bibliotecas[@]}"; do
  le_biblioteca "$biblioteca"
  dlls+=("$dll.dll")
done

# The functions a header declares: those its export macro (the one that is
# dllimport for a caller) marks.
funcoes_do_cabecalho() {
  local cabecalho=include/$1 macro
  macro=$(sed -n 's/^#define \(FISCOLIB[A-Z_]*_API\) __declspec(dllimport)$/\1/p' "$cabecalho")
  [ -n "$macro" ] || falhou "$cabecalho defines no export macro"
  grep -v '^[[:space:]]*#' "$cabecalho" | tr '\n' ' ' | grep -oE "\\b$macro\\b[^;(]*\\(" |
    sed -E 's/.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*\($/\1/' | sort
}

# A DLL's tables: exactly the functions its header declares, by their plain
# names, and only DLLs that every Windows has imported (its C++ runtime is
# inside).
confere_dll() {
  local arquivo=$1 cabecalho=$2 tabelas esperados exportados nome
  tabelas=$(objdump -p "$arquivo")
  esperados=$(funcoes_do_cabecalho "$cabecalho")
  exportados=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { dentro = 1; next } /^$/ { dentro = 0 } dentro { print $NF }' \
    <<<"$tabelas" | sort)
  [ -n "$esperados" ] || falhou "no function found in include/$cabecalho"
  [ "$exportados" = "$esperados" ] ||
    falhou "$arquivo exports $(tr '\n' ' ' <<<"$exportados"), not $(tr '\n' ' ' <<<"$esperados")"
  for nome in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$tabelas"); do
    case "${nome,,}" in
      kernel32.dll | user32.dll | msvcrt.dll | api-ms-win-crt-*.dll) ;;
      *) falhou "$arquivo imports $nome" ;;
    esac
  done
  echo "$arquivo: the $(grep -c . <<<"$esperados") functions of $cabecalho; imports" \
    $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$tabelas")
}

# Fiscolib.dll as its callers have always loaded it: the module name, its one
# function at ordinal 1, undecorated; the upper-casing of the exemption test
# goes to the system's CharUpperBuffA.
confere_fiscolib() {
  local arquivo=$1 tabelas tabela enderecos nomes
  tabelas=$(objdump -p "$arquivo")
  tabela=$(awk '/^The Export Tables/ { dentro = 1; next } /^(The |PE File)/ { dentro = 0 } dentro' <<<"$tabelas")
  grep -Eq '^Name[[:space:]]+[0-9a-f]+ Fiscolib\.dll$' <<<"$tabela" || falhou "$arquivo: module name is not Fiscolib.dll"
  grep -Eq '^Ordinal Base[[:space:]]+1$' <<<"$tabela" || falhou "$arquivo: ordinal base is not 1"
  enderecos=$(awk '/^Export Address Table --/ { dentro = 1; next } /^$/ { dentro = 0 } dentro' <<<"$tabela")
  nomes=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { dentro = 1; next } /^$/ { dentro = 0 } dentro' <<<"$tabela")
  [ "$(grep -c . <<<"$enderecos")" -eq 1 ] || falhou "$arquivo: not exactly one exported address: $enderecos"
  grep -Eq '\+base\[ *1\] ' <<<"$enderecos" || falhou "$arquivo: the export is not at ordinal 1: $enderecos"
  [ "$(grep -c . <<<"$nomes")" -eq 1 ] || falhou "$arquivo: not exactly one exported name: $nomes"
  grep -Eq '[[:space:]]ConsisteInscricaoEstadual$' <<<"$nomes" ||
    falhou "$arquivo: the exported name is not ConsisteInscricaoEstadual: $nomes"
  awk '/DLL Name:/ { dll = tolower($3) } dll == "user32.dll" && $NF == "CharUpperBuffA" { achou = 1 }
       END { exit !achou }' <<<"$tabelas" || falhou "$arquivo does not import CharUpperBuffA from USER32.dll"
  echo "$arquivo: one export, ConsisteInscricaoEstadual at ordinal 1"
}

for preset in mingw32 mingw64; do
  echo "--- build: $preset"
  cmake --preset "$preset" --fresh -DFISCOLIB_WERROR=ON >/dev/null
  cmake --build --preset "$preset"
  for biblioteca in "${bibliotecas[@]}"; do
    le_biblioteca "$biblioteca"
    confere_dll "build/$preset/bin/$dll.dll" "$cabecalho"
    if [ "$dll" = Fiscolib ]; then confere_fiscolib "build/$preset/bin/$dll.dll"; fi
  done
done

# The C callers built for Linux too, against each library's Linux build: they
# draw the numbers of the shared case files, which the Windows programs then
# draw under wine.
echo "--- linux: the C callers"
cmake -S . -B build/windows-linux --fresh -DCMAKE_BUILD_TYPE=Release -DFISCOLIB_TESTS=OFF -DFISCOLIB_TOOLS=OFF \
  -DFISCOLIB_INSTALL=OFF >/dev/null
for biblioteca in "${bibliotecas[@]}"; do
  le_biblioteca "$biblioteca"
  [ ${#linux[@]} -gt 0 ] || continue
  cmake --build build/windows-linux --target "${dll//-/_}"
  for fonte in "${linux[@]}"; do
    programa=build/windows-linux/fiscolib_${fonte%.c}
    gcc -std=c11 -Wall -Wextra -Wpedantic -Wconversion -Werror -Iinclude -DFISCOLIB_CASOS="\"$PWD/tests/casos\"" \
      "tests/windows/$fonte" -Lbuild/windows-linux/library -l"$dll" -Wl,-rpath,"$PWD/build/windows-linux/library" \
      -o "$programa" || falhou "tests/windows/$fonte does not build for Linux"
    "$programa" || falhou "linux: $(basename "$programa") failed"
  done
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
  for biblioteca in "${bibliotecas[@]}"; do
    le_biblioteca "$biblioteca"
    for programa in "${programas[@]}"; do
      (cd "build/$preset/bin" && timeout 300 wine "$programa.exe" </dev/null) || falhou "$preset: $programa failed"
    done
  done
  (cd "build/$preset/bin" && timeout 300 wine fiscolib_ciclo_carga.exe </dev/null) ||
    falhou "$preset: fiscolib_ciclo_carga failed"
  (cd "build/$preset/bin" && timeout 120 wine fiscolib_versao.exe "${dlls[@]}" </dev/null) ||
    falhou "$preset: the version resources do not carry the version of fiscolib.h"
done
# The rules chosen at load: fiscolib_regras expects what FISCOLIB_REGRAS (set
# here for the whole run, or unset) and the Fiscolib.ini it writes choose. An
# unknown value goes to the debugger output, naming the rules that stay.
depuracao=$(mktemp)
for preset in mingw32 mingw64; do
  for regras in - atuais exportadas outra; do
    ambiente=(env FISCOLIB_REGRAS="$regras")
    [ "$regras" = - ] && ambiente=(env -u FISCOLIB_REGRAS)
    (cd "build/$preset/bin" && "${ambiente[@]}" WINEDEBUG=-all,+debugstr timeout 120 wine fiscolib_regras.exe \
      </dev/null 2>"$depuracao" | tail -n 1) || falhou "$preset: fiscolib_regras with FISCOLIB_REGRAS=$regras failed"
  done
  grep -aqF 'FISCOLIB_REGRAS = \"outra\"' "$depuracao" && grep -aqF 'segue com as regras atuais' "$depuracao" ||
    falhou "$preset: FISCOLIB_REGRAS=outra is not reported, with the rules of the Fiscolib.ini that stay"
done
rm -f "$depuracao"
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
# The command's answer: its output (CR dropped) and its exit code.
roda() {
  local bin=$1
  shift
  (cd "$bin" && timeout 120 wine fiscolib.exe "$@" </dev/null 2>/dev/null | tr -d '\r'; exit "${PIPESTATUS[0]}")
}

# The command under wine, from the folder a user unpacked: single numbers
# and their exit codes, a usage error, and a batch file with CR LF line ends
# and a Latin-1 byte, written to a file; CNPJ, CPF and PIS through
# fiscolib-numero.dll, alone, in the batch and for a number without its
# state.
confere_comando() {
  local bin=$1 rotulo=$2 inscricao uf codigo saida rc
  while read -r inscricao uf codigo; do
    rc=0
    saida=$(cd "$bin" && timeout 120 wine fiscolib.exe consiste "$inscricao" "$uf" </dev/null | tr -d '\r') || rc=$?
    [ "$rc" -eq "$codigo" ] || falhou "$rotulo: fiscolib consiste $inscricao $uf exits $rc, not $codigo"
    [[ $saida == "$codigo "* ]] || falhou "$rotulo: fiscolib consiste $inscricao $uf prints: $saida"
  done <<<"0100482300112 AC 0
0100482300113 AC 1
01A0482300112 AC 2
isento to 0"
  rc=0
  (cd "$bin" && timeout 120 wine fiscolib.exe consiste --threads 2 0100482300112 AC </dev/null >/dev/null 2>&1) || rc=$?
  [ "$rc" -eq 64 ] || falhou "$rotulo: a usage error exits $rc, not 64"

  local esperado args importa
  # Read whole first: grep -q would close the pipe on objdump, and pipefail
  # would take its SIGPIPE for a failure.
  importa=$(objdump -p "$bin/fiscolib.exe")
  grep -qi 'DLL Name: fiscolib-numero.dll' <<<"$importa" ||
    falhou "$rotulo: fiscolib.exe does not load fiscolib-numero.dll"
  while IFS='|' read -r esperado codigo args; do
    rc=0
    # shellcheck disable=SC2086 # the arguments are words
    saida=$(roda "$bin" $args) || rc=$?
    [ "$rc" -eq "$codigo" ] || falhou "$rotulo: fiscolib $args exits $rc, not $codigo"
    [[ $saida == "$esperado"* ]] || falhou "$rotulo: fiscolib $args prints: $saida"
  done <<<"0 válido (CNPJ alfanumérico)|0|cnpj 12.ABC.345/01DE-35
1 inválido: dígito verificador errado na posição 11|1|cpf 52998224724
2 erro: letra minúscula|2|documento 12abc34501de35
12.ABC.345/01DE-35|0|cnpj --formata 12ABC34501DE35
0 válido (PIS/PASEP/NIT)|0|pis 120.46211.99-7
0 válida em 1 UF:|0|consiste 0100482300112
1 inválida: nenhuma UF a aceita|1|consiste 123"
  printf 'cnpj;ie;uf\r\n12ABC34501DE35;0100482300112;AC\r\n12ABC34501DE36;0100482300112;\r\n' >"$bin/clientes.csv"
  rc=0
  (cd "$bin" && timeout 120 wine fiscolib.exe consiste --arquivo clientes.csv --coluna-cnpj cnpj \
    --coluna-inscricao ie --coluna-uf uf --motivo </dev/null >saida.csv 2>erros.txt) || rc=$?
  [ "$rc" -eq 0 ] || falhou "$rotulo: the batch of CNPJ and state registrations exits $rc: $(cat "$bin/erros.txt")"
  grep -q '^12ABC34501DE35;0100482300112;AC;0;válida;VALIDA;válida;;0;válido;VALIDO;' "$bin/saida.csv" ||
    falhou "$rotulo: the batch of CNPJ and state registrations wrote: $(cat "$bin/saida.csv")"
  grep -q ';2;erro;UF_VAZIA;UF vazia;AC;1;inválido;DIGITO;' "$bin/saida.csv" ||
    falhou "$rotulo: the batch of CNPJ and state registrations wrote: $(cat "$bin/saida.csv")"
  rm -f "$bin/clientes.csv"

  printf '0100482300112;AC\r\n0100482300113;AC\r\n01A0482300112;AC\r\nISENTO;sp\r\n123\xe7;SP\r\n' >"$bin/entrada.csv"
  rc=0
  (cd "$bin" && timeout 120 wine fiscolib.exe consiste --arquivo entrada.csv </dev/null >saida.csv 2>erros.txt) || rc=$?
  [ "$rc" -eq 0 ] || falhou "$rotulo: the batch exits $rc: $(cat "$bin/erros.txt")"
  LC_ALL=C awk -v rotulo="$rotulo" '
    { sub(/\r$/, "") }
    NR == 1 && !/^0100482300112;AC;0;/ { print rotulo ": line 1: " $0; erro = 1 }
    NR == 2 && !/^0100482300113;AC;1;/ { print rotulo ": line 2: " $0; erro = 1 }
    NR == 3 && !/^01A0482300112;AC;2;/ { print rotulo ": line 3: " $0; erro = 1 }
    NR == 4 && !/^ISENTO;sp;0;/ { print rotulo ": line 4: " $0; erro = 1 }
    NR == 5 && substr($0, 1, 8) != "123\347;SP;" { print rotulo ": line 5, the Latin-1 byte: " $0; erro = 1 }
    END { if (NR != 5) { print rotulo ": " NR " lines written, not 5"; erro = 1 } exit erro }' "$bin/saida.csv" >&2 ||
    falhou "$rotulo: the batch output is not the expected one"

  # A host that writes a record and waits for its answer, the command as its
  # co-process reading a pipe: each answer comes while the host waits, before
  # the next record is written.
  local registro resposta
  coproc CO { cd "$bin" && exec timeout 120 wine fiscolib.exe consiste --formato codigo 2>/dev/null; }
  for registro in '0100482300112;AC 0' '0100482300113;AC 1' '01A0482300112;AC 2'; do
    printf '%s\n' "${registro% *}" >&"${CO[1]}"
    IFS= read -r -t 30 resposta <&"${CO[0]}" || falhou "$rotulo: no answer to ${registro% *} while the host waits for it"
    [ "${resposta%$'\r'}" = "${registro##* }" ] || falhou "$rotulo: ${registro% *} answered as a co-process: $resposta"
  done
  exec {CO[1]}>&-
  rc=0
  wait "$CO_PID" || rc=$?
  [ "$rc" -eq 0 ] || falhou "$rotulo: the co-process exits $rc"

  # Its reader gone (| head), the command ends quietly with 141, as a closed
  # pipe ends it on Linux.
  awk 'BEGIN { for (i = 0; i < 100000; i++) print "0100482300112;AC" }' >"$bin/muitos.csv"
  rc=0
  (cd "$bin" && timeout 120 wine fiscolib.exe consiste --arquivo muitos.csv </dev/null 2>erros.txt | head -n 1 >/dev/null
    exit "${PIPESTATUS[0]}") || rc=$?
  [ "$rc" -eq 141 ] && [ ! -s "$bin/erros.txt" ] ||
    falhou "$rotulo: its output closed by head, the command exits $rc: $(cat "$bin/erros.txt")"
  rm -f "$bin/muitos.csv"

  # An accented column name, typed in UTF-8, finds its column in a UTF-8 and
  # in a Latin-1 header; the output stays in the file's encoding.
  local codificacao
  for codificacao in utf-8 latin1; do
    printf 'c\xc3\xb3digo;Inscri\xc3\xa7\xc3\xa3o Estadual;UF\r\n1;0100482300112;AC\r\n' | iconv -f utf-8 -t "$codificacao" \
      >"$bin/acentos.csv"
    rc=0
    (cd "$bin" && timeout 120 wine fiscolib.exe consiste --arquivo acentos.csv --coluna-inscricao "Inscrição Estadual" \
      --coluna-uf uf </dev/null >saida.csv 2>erros.txt) || rc=$?
    [ "$rc" -eq 0 ] || falhou "$rotulo: a $codificacao header, the column by its accented name: exit $rc: $(cat "$bin/erros.txt")"
    iconv -f "$codificacao" -t utf-8 "$bin/saida.csv" | tr -d '\r' | grep -qx '1;0100482300112;AC;0;válida' ||
      falhou "$rotulo: a $codificacao header: $(od -c "$bin/saida.csv" | head -5)"
  done
}

# The bundles: a zip per width, unpacked as a user does, everything it lists
# in place, and its command run from there.
raiz=$PWD
versao=$(sed -n 's/^#define FISCOLIB_VERSION_STRING "\(.*\)"$/\1/p' include/fiscolib.h)
for preset in mingw32 mingw64; do
  largura=${preset#mingw}
  cmake --build --preset "$preset" --target package >/dev/null
  zip=build/$preset/fiscolib-$versao-win$largura.zip
  [ -f "$zip" ] || falhou "$zip not built"
  pasta=$(mktemp -d -p "$trechos")
  (cd "$pasta" && cmake -E tar xf "$raiz/$zip")
  base=$pasta/fiscolib-$versao-win$largura
  arquivos=(LEIA-ME.txt LICENSE.txt THIRD-PARTY.txt)
  for biblioteca in "${bibliotecas[@]}"; do
    le_biblioteca "$biblioteca"
    arquivos+=("bin/$dll.dll" "include/$cabecalho" "lib/lib$dll.dll.a")
  done
  comando=false
  if grep -q '^FISCOLIB_TOOLS:BOOL=ON$' "build/$preset/CMakeCache.txt"; then
    arquivos+=(bin/fiscolib.exe)
    comando=true
  fi
  for f in "${arquivos[@]}"; do
    [ -f "$base/$f" ] || falhou "$zip lacks $f"
  done
  for f in LEIA-ME.txt LICENSE.txt THIRD-PARTY.txt; do
    [ "$(grep -c $'\r$' "$base/$f")" -eq "$(wc -l <"$base/$f")" ] || falhou "$zip: $f has lines that do not end in CR LF"
  done
  # The licence, MIT, beside the LEIA-ME; CLI11's where the command ships.
  tr -d '\r' <"$base/LICENSE.txt" | cmp -s - LICENSE || falhou "$zip: LICENSE.txt is not the project's LICENSE"
  grep -q 'licença MIT' "$base/LEIA-ME.txt" || falhou "$zip: LEIA-ME.txt does not name the licence"
  if $comando; then
    grep -q 'BSD-3-Clause' "$base/THIRD-PARTY.txt" || falhou "$zip: THIRD-PARTY.txt does not name CLI11's licence"
  fi
  # What fiscolib.exe loads of ours is named where LEIA-ME.txt and
  # docs/windows.md say what it needs; a zip named there has this version.
  if $comando; then
    leia_me=$(tr -d '\r' <"$base/LEIA-ME.txt" |
      awk '/bin\\fiscolib\.exe/ { dentro = 1; print; next } dentro && /^  [^ ]/ { dentro = 0 } dentro' | tr '\n' ' ')
    doc_windows=$(tr '\n' ' ' <docs/windows.md | grep -o '(the command, which needs[^)]*)' || true)
    for nome in $(objdump -p "$base/bin/fiscolib.exe" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
      case "${nome,,}" in
        kernel32.dll | user32.dll | msvcrt.dll | shell32.dll | api-ms-win-*.dll) continue ;;
      esac
      [ -n "$(find "$base/bin" -maxdepth 1 -iname "$nome")" ] || falhou "$zip: fiscolib.exe needs $nome, not beside it"
      grep -qiF "$nome" <<<"$leia_me" || falhou "$zip: LEIA-ME.txt does not say that fiscolib.exe needs $nome"
      grep -qiF "$nome" <<<"$doc_windows" || falhou "docs/windows.md does not say that fiscolib.exe needs $nome"
    done
  fi
  for nome in $(grep -oE 'fiscolib-[0-9]+\.[0-9]+\.[0-9]+-win' docs/windows.md || true); do
    [ "$nome" = "fiscolib-$versao-win" ] || falhou "docs/windows.md names $nome, not version $versao"
  done
  # A path with a folder in it, so that Windows does not look for the DLL
  # beside the program first.
  (cd "$base/bin" && timeout 120 wine "$raiz/build/$preset/bin/fiscolib_versao.exe" "${dlls[@]/#/.\\}" \
    </dev/null >/dev/null) || falhou "$zip: the DLLs' version resources"
  echo "$zip: $(cd "$base" && find . -type f | sort | tr '\n' ' ')"
  if $comando; then
    confere_comando "$base/bin" "$zip"
    echo "$zip: fiscolib.exe validates single numbers, CNPJ, CPF and PIS, batch files and a co-process host's records under wine"
  fi
done
echo "windows: the DLLs of both widths built, checked and tested"
