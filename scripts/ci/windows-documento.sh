#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# fiscolib.exe's CNPJ, CPF and PIS and its answers for a number without its
# state, under wine, from the folder a user unpacks (fiscolib-numero.dll beside
# fiscolib.exe): cross-builds the 64-bit command (and, with an argument
# mingw32, the 32-bit one) if needed.
#
#   bash scripts/ci/windows-documento.sh [mingw32|mingw64]...
set -euo pipefail
cd "$(dirname "$0")/../.."
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$(mktemp -d)}
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

falhou() {
  echo "windows-documento: $*" >&2
  exit 1
}

# The command's answer: its output (CR dropped) and its exit code.
roda() {
  local bin=$1
  shift
  (cd "$bin" && timeout 120 wine fiscolib.exe "$@" </dev/null 2>/dev/null | tr -d '\r'; exit "${PIPESTATUS[0]}")
}

for preset in "${@:-mingw64}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target fiscolib_cli >/dev/null
  bin=build/$preset/bin
  [ -f "$bin/fiscolib-numero.dll" ] || falhou "$preset: no fiscolib-numero.dll beside fiscolib.exe"
  importa=$(objdump -p "$bin/fiscolib.exe")
  grep -qi 'DLL Name: fiscolib-numero.dll' <<<"$importa" ||
    falhou "$preset: fiscolib.exe does not load fiscolib-numero.dll"

  while IFS='|' read -r esperado codigo args; do
    rc=0
    # shellcheck disable=SC2086
    saida=$(roda "$bin" $args) || rc=$?
    [ "$rc" -eq "$codigo" ] || falhou "$preset: fiscolib $args exits $rc, not $codigo"
    [[ $saida == "$esperado"* ]] || falhou "$preset: fiscolib $args prints: $saida"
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
  [ "$rc" -eq 0 ] || falhou "$preset: the batch exits $rc: $(cat "$bin/erros.txt")"
  grep -q '^12ABC34501DE35;0100482300112;AC;0;válida;VALIDA;válida;;0;válido;VALIDO;' "$bin/saida.csv" ||
    falhou "$preset: the batch wrote: $(cat "$bin/saida.csv")"
  grep -q ';2;erro;UF_VAZIA;UF vazia;AC;1;inválido;DIGITO;' "$bin/saida.csv" ||
    falhou "$preset: the batch wrote: $(cat "$bin/saida.csv")"
  rm -f "$bin/clientes.csv" "$bin/saida.csv" "$bin/erros.txt"
  echo "$preset: fiscolib.exe checks CNPJ, CPF and PIS, alone and in the batch, with fiscolib-numero.dll"
done
