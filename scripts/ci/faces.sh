#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every face answers as the C library does: builds the C library's answers
# program and the command, installs the Python package into a scratch
# virtual environment, builds the JavaScript package and installs the
# PostgreSQL extension (each only when its face is asked for), then runs
# tests/faces/compara.py over the table of inputs and over the hostile one.
#
#   bash scripts/ci/faces.sh                 # every face
#   bash scripts/ci/faces.sh c,cli,python    # some of them (c always)
set -euo pipefail
cd "$(dirname "$0")/../.."
raiz=$PWD
faces=${1:-c,cli,python,pg,js}
tem() { [[ ",$faces," == *",$1,"* ]]; }

tmp=$(mktemp -d)
limpa() {
  rm -rf "$tmp"
  rm -rf python/build python/src/*.egg-info
}
trap limpa EXIT

cmake --preset dev >/dev/null
cmake --build --preset dev -j4 --target fiscolib_respostas fiscolib_cli

argumentos=(--faces "$faces" --build "$raiz/build/dev")
if tem python; then
  export PYTHONDONTWRITEBYTECODE=1
  /usr/bin/python3 -m venv --system-site-packages "$tmp/venv"
  FISCOLIB_WERROR=1 "$tmp/venv/bin/python" -m pip install --no-build-isolation --no-index --quiet ./python
  argumentos+=(--python "$tmp/venv/bin/python")
fi
if tem js; then
  npm --prefix js ci --no-audit --no-fund >/dev/null
  npm --prefix js run build >/dev/null
fi
if tem pg; then
  make -C postgres -j4 >/dev/null
  make -C postgres install >/dev/null
fi

status=0
python3 tests/faces/compara.py "${argumentos[@]}" --tabela tests/faces/entradas.tsv || status=1
python3 tests/faces/compara.py "${argumentos[@]}" --tabela tests/faces/hostis.tsv || status=1
[ "$status" -eq 0 ] && echo "faces: every face answers as the C library ($faces)"
exit "$status"
