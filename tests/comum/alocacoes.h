// SPDX-License-Identifier: MIT
// The global allocation functions of the test program that includes this
// (in its one source file), counting what they are asked for while
// `contando` is set: the calls of a shared library reach them too. One
// thread only.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {  // NOLINT(cert-dcl59-cpp): one source file per program includes it

// Counted only around the calls under test: the test framework allocates
// as it likes elsewhere.
bool contando = false;
std::size_t alocacoes = 0;

void* Aloca(std::size_t n) {
  if (contando) ++alocacoes;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

void* AlocaAlinhado(std::size_t n, std::align_val_t alinhamento) {
  if (contando) ++alocacoes;
  const auto a = static_cast<std::size_t>(alinhamento);
  if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a + (n == 0 ? a : 0))) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return Aloca(n); }
void* operator new[](std::size_t n) { return Aloca(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AlocaAlinhado(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AlocaAlinhado(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (contando) ++alocacoes;
  return std::malloc(n == 0 ? 1 : n);
}
// The nothrow operator new above never throws.
// cppcheck-suppress throwInNoexceptFunction
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
