#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer: the whole
# test suite, stopping at the first report. Test programs dlopen the
# sanitized shared library; the programs they start (the fiscolib command)
# inherit these settings. The ABI test builds an unsanitized C caller of the
# library: the runtime then comes in after libc, which verify_asan_link_order=0
# lets it do.
set -euo pipefail
cd "$(dirname "$0")/../.."

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:verify_asan_link_order=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# Every program and the library use the shared sanitizer runtime, found
# through the rpath, so that an unsanitized caller (the ABI test's C program)
# can load the sanitized library too.
runtime=$(dirname "$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)")
ligacao="-fsanitize=address,undefined -shared-libsan -Wl,-rpath,$runtime"

cmake --preset asan --fresh \
  -DCMAKE_EXE_LINKER_FLAGS="$ligacao" -DCMAKE_SHARED_LINKER_FLAGS="$ligacao"
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
