#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ThreadSanitizer: the concurrency test, many threads calling the dlopen'ed
# library at once, and threads loading and unloading it at once; and the
# batch pipeline's threads, in the parts test's own process and in the
# command run end to end by the batch tests. The tsan test preset selects
# those tests and sets the options (tsan.supp: the one report the dynamic
# loader's own lock causes when threads load and unload the library at once);
# only what they need is built here.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The runtime lives in the test program (clang 14's shared ThreadSanitizer
# runtime does not start); the sanitized shared library takes its symbols
# from there at load.
cmake --preset tsan --fresh -DFISCOLIB_INSTALL=OFF
cmake --build --preset tsan --target reliability_concorrencia_test ie_concorrencia_test reliability_ciclo_carga_test \
  fiscolib_cli tools_pecas_test tools_lote_test
ctest --preset tsan
