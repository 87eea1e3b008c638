// SPDX-License-Identifier: MIT
#include "contagem.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>
#include <new>

// A sanitizer replaces the allocator itself; counting is left out there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FISCOLIB_BENCH_SANITIZADO 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define FISCOLIB_BENCH_SANITIZADO 1
#endif
#endif

namespace {

// Plain thread-locals: constant-initialised, so usable from the first
// allocation of every thread.
thread_local std::uint64_t tNovas = 0;
thread_local std::uint64_t tMallocs = 0;

}  // namespace

namespace fiscolib::bench {

Alocacoes AlocacoesDaThread() noexcept { return {tNovas, tMallocs}; }

#if defined(FISCOLIB_BENCH_SANITIZADO)

Contagem ContagemAtiva() noexcept { return {false, false}; }

#else

Contagem ContagemAtiva() noexcept {
  using New = void* (*)(std::size_t);
  const New nosso = static_cast<New>(&::operator new);
  const char* const nome = sizeof(std::size_t) == 8 ? "_Znwm" : "_Znwj";
  const bool novas = reinterpret_cast<New>(dlsym(RTLD_DEFAULT, nome)) == nosso;
#if defined(__GLIBC__)
  const New malloc_ = &std::malloc;
  const bool mallocs = reinterpret_cast<New>(dlsym(RTLD_DEFAULT, "malloc")) == malloc_;
#else
  const bool mallocs = false;
#endif
  return {novas, mallocs};
}

#endif

}  // namespace fiscolib::bench

#if !defined(FISCOLIB_BENCH_SANITIZADO)

// The replacements must be in the dynamic symbol table, for the library
// loaded later to reach them; the project's hidden visibility would keep
// them out of it.
#define FISCOLIB_BENCH_EXPORTA __attribute__((visibility("default")))

namespace {

void* Novo(std::size_t n) {
  ++tNovas;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

void* NovoAlinhado(std::size_t n, std::align_val_t alinhamento) {
  ++tNovas;
  ++tMallocs;
  const auto a = static_cast<std::size_t>(alinhamento);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a + (n == 0 ? a : 0))) return p;
  throw std::bad_alloc();
}

}  // namespace

FISCOLIB_BENCH_EXPORTA void* operator new(std::size_t n) { return Novo(n); }
FISCOLIB_BENCH_EXPORTA void* operator new[](std::size_t n) { return Novo(n); }
FISCOLIB_BENCH_EXPORTA void* operator new(std::size_t n, std::align_val_t a) { return NovoAlinhado(n, a); }
FISCOLIB_BENCH_EXPORTA void* operator new[](std::size_t n, std::align_val_t a) { return NovoAlinhado(n, a); }
FISCOLIB_BENCH_EXPORTA void operator delete(void* p) noexcept { std::free(p); }
FISCOLIB_BENCH_EXPORTA void operator delete[](void* p) noexcept { std::free(p); }
FISCOLIB_BENCH_EXPORTA void operator delete(void* p, std::size_t) noexcept { std::free(p); }
FISCOLIB_BENCH_EXPORTA void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
FISCOLIB_BENCH_EXPORTA void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
FISCOLIB_BENCH_EXPORTA void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
FISCOLIB_BENCH_EXPORTA void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
FISCOLIB_BENCH_EXPORTA void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if defined(__GLIBC__)

// glibc's own entry points, exported for exactly this: a replacement malloc
// that forwards to them. free needs no replacement: the memory is glibc's.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)
extern "C" {
void* __libc_malloc(std::size_t n) noexcept;
void* __libc_calloc(std::size_t k, std::size_t n) noexcept;
void* __libc_realloc(void* p, std::size_t n) noexcept;

FISCOLIB_BENCH_EXPORTA void* malloc(std::size_t n) noexcept {
  ++tMallocs;
  return __libc_malloc(n);
}

FISCOLIB_BENCH_EXPORTA void* calloc(std::size_t k, std::size_t n) noexcept {
  ++tMallocs;
  return __libc_calloc(k, n);
}

FISCOLIB_BENCH_EXPORTA void* realloc(void* p, std::size_t n) noexcept {
  ++tMallocs;
  return __libc_realloc(p, n);
}
}
// NOLINTEND(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)

#endif
#endif
