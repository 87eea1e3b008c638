#!/usr/bin/env bash
# ThreadSanitizer: the concurrency test, many threads calling the dlopen'ed
# library at once, and threads loading and unloading it at once; and the
# batch pipeline's threads, in the parts test's own process and in the
# command run end to end by the batch tests. Only what those tests need is
# built.
set -euo pipefail
cd "$(dirname "$0")/../.."

# tsan.supp: the one report the dynamic loader's own lock causes when threads
# load and unload the library at once.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/ci/tsan.supp

# The runtime lives in the test program (clang 14's shared ThreadSanitizer
# runtime does not start); the sanitized shared library takes its symbols
# from there at load.
cmake --preset tsan --fresh -DFISCOLIB_INSTALL=OFF
cmake --build --preset tsan --target reliability_concorrencia_test ie_concorrencia_test reliability_ciclo_carga_test \
  fiscolib_cli tools_pecas_test tools_lote_test
ctest --preset tsan -R '^(Concorrencia\.|CicloCarga\.Threads|Pecas\.|Lote\.)'
