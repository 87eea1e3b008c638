// SPDX-License-Identifier: MIT
// Heap allocations counted per thread: this program replaces the global
// operator new and, on glibc, malloc, calloc and realloc, so that the calls
// the loaded library makes are counted too.
#pragma once

#include <cstdint>

namespace fiscolib::bench {

struct Alocacoes {
  std::uint64_t novas;    // operator new, every form
  std::uint64_t mallocs;  // malloc, calloc, realloc (operator new included)
};

// The calling thread's allocations since it started.
Alocacoes AlocacoesDaThread() noexcept;

// Whether the counting functions are the ones the dynamic loader hands out,
// so that a library loaded later reaches them: false in a sanitizer build
// (the sanitizer owns the allocator) or when this program's definitions are
// not exported. `mallocs` then says whether malloc is counted as well.
struct Contagem {
  bool novas;
  bool mallocs;
};
Contagem ContagemAtiva() noexcept;

}  // namespace fiscolib::bench
