#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Python package: its types checked; installed with pip from the checkout
# into a scratch virtual environment that sees Debian's NumPy, pandas, pytest
# and Hypothesis, warnings as errors; its tests; the wheel and sdist built; the
# benchmark run briefly, beside the C libraries it measures against, so that
# it keeps working (its goals are judged on a full run, and exit status 3, a
# goal not met, is no failure here).
set -euo pipefail
cd "$(dirname "$0")/../.."
raiz=$PWD
export PYTHONDONTWRITEBYTECODE=1
# pip builds in the checkout: its work folders go, before (setuptools would
# keep a module linked with other flags) and after.
limpa() { rm -rf python/build python/src/*.egg-info; }
limpa
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; limpa' EXIT

# The extension's own source with clang too, the project's warnings as errors
# (pip builds with Debian's default compiler, g++).
clang++ -std=c++20 -fsyntax-only -Werror -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion \
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -DFISCOLIB_NUMERO_STATIC -DFISCOLIB_IE_STATIC -I. -Iinclude \
  -isystem "$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_paths()["include"])')" python/src/modulo.cpp

# The package's types, against the extension's stub.
/usr/bin/python3 -m mypy --strict --cache-dir "$tmp/mypy" python/src/fiscolib

/usr/bin/python3 -m venv --system-site-packages "$tmp/venv"
py="$tmp/venv/bin/python"
FISCOLIB_WERROR=1 "$py" -m pip install --no-build-isolation --no-index --quiet ./python
# The core and the C++ runtime are linked in: the module needs the C library
# alone, and exports its init function alone.
so=$("$py" -c 'import fiscolib._fiscolib as m; print(m.__file__)')
necessarias=$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -Ev '^(libc\.so\.|ld-linux)' || true)
[ -z "$necessarias" ] || { echo "python: the extension needs $necessarias" >&2; exit 1; }
exportadas=$(nm -D --defined-only "$so" | awk '$2 ~ /^[TDBR]$/ {print $3}')
[ "$exportadas" = PyInit__fiscolib ] || { echo "python: the extension exports $exportadas" >&2; exit 1; }

# From elsewhere, so that the tests import the installed package.
(cd "$tmp" && "$py" -m pytest -q -p no:cacheprovider "$raiz/python/tests")
# Its floors are the C libraries' own calls, built for it.
bash python/bench-bibliotecas.sh "$tmp/c"
(cd "$tmp" && FISCOLIB_BIBLIOTECAS="$tmp/c/library" "$py" "$raiz/python/bench.py" --linhas 20000 --repeticoes 1) ||
  [ $? -eq 3 ]

# The wheel, and an sdist that builds on its own, with no index.
/usr/bin/python3 -m build --no-isolation --outdir "$tmp/dist" python >/dev/null
"$tmp/venv/bin/python" -m pip install --no-index --quiet --force-reinstall "$tmp"/dist/fiscolib-*.whl
(cd "$tmp" && "$py" -c 'import fiscolib; assert fiscolib.consiste("0100482300112", "AC") == 0')
echo "python: ok"
