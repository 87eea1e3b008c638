#!/usr/bin/env bash
# ThreadSanitizer: the concurrency test, many threads calling the dlopen'ed
# library at once. Only what that test needs is built.
set -euo pipefail
cd "$(dirname "$0")/../.."

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# The runtime lives in the test program (clang 14's shared ThreadSanitizer
# runtime does not start); the sanitized shared library takes its symbols
# from there at load.
cmake --preset tsan --fresh -DFISCOLIB_TOOLS=OFF -DFISCOLIB_INSTALL=OFF
cmake --build --preset tsan --target reliability_concorrencia_test ie_concorrencia_test
ctest --preset tsan -R '^Concorrencia\.'
