#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer: the whole
# test suite, stopping at the first report. The asan preset holds everything
# this takes: every program and the library use clang's shared sanitizer
# runtime (found through the rpath), so that the ABI test's unsanitized C
# caller can load the sanitized library too, and its test preset sets the
# sanitizers' options, which the programs the tests start (the fiscolib
# command) inherit.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset asan --fresh
