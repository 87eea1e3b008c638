#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The C library fiscolib-numero, whose calls the package makes, built for the
# Python benchmark's floors, into the folder given (build/python-bench by default):
# with the flags Python builds its extensions with, those the package's core
# is compiled with, so that a floor differs from the binding by the binding
# alone.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/python-bench}
bandeiras=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("CFLAGS"))')
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="$bandeiras" -DCMAKE_C_FLAGS="$bandeiras" \
  -DFISCOLIB_TESTS=OFF -DFISCOLIB_TOOLS=OFF -DFISCOLIB_INSTALL=OFF >/dev/null
cmake --build "$dir" --target fiscolib_numero >/dev/null
