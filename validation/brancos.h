// SPDX-License-Identifier: MIT
// The blanks and controls both rule sets drop at the ends of a text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fiscolib {

// Bytes 0x00 to 0x20 (blanks and controls), which both rule sets drop at the
// ends of a registration.
constexpr bool EhBrancoOuControle(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

// Eight bytes in one load, in memory order.
inline std::uint64_t OitoBytes(const char* p) noexcept {
  std::uint64_t x = 0;
  std::memcpy(&x, p, sizeof x);
  return x;
}

namespace detalhe {

// The high bit of every byte above 0x20: bytes from 0x80 have it already;
// for the others, adding 0x5F sets it from 0x21 on, carrying into no other
// byte.
constexpr std::uint64_t NaoBrancos(std::uint64_t x) noexcept {
  constexpr std::uint64_t kAltos = 0x8080808080808080u;
  return (((x & ~kAltos) + 0x5F5F5F5F5F5F5F5Fu) | x) & kAltos;
}

// How many of eight bytes are blanks or controls before any other, from the
// first in memory or from the last: 8 when all are.
constexpr std::size_t BrancosNaFrente(std::uint64_t x) noexcept {
  const std::uint64_t m = NaoBrancos(x);
  const int bits = std::endian::native == std::endian::little ? std::countr_zero(m) : std::countl_zero(m);
  return static_cast<std::size_t>(bits / 8);
}

constexpr std::size_t BrancosAtras(std::uint64_t x) noexcept {
  const std::uint64_t m = NaoBrancos(x);
  const int bits = std::endian::native == std::endian::little ? std::countl_zero(m) : std::countr_zero(m);
  return static_cast<std::size_t>(bits / 8);
}

static_assert(BrancosNaFrente(0x4120202020092020u) == 7 && BrancosAtras(0x2020202020204131u) == 6);
static_assert(BrancosNaFrente(0x2020202020202020u) == 8 && BrancosAtras(0x3120202020202020u) == 0);

}  // namespace detalhe

// Where p[0, n) starts and ends without its blanks and controls at both
// ends. Most texts have none: a branch the processor predicts. Eight bytes
// from each end settle the usual padding without a branch per byte, so that
// the number of them does not make the loops mispredict; the loops take what
// they leave.
struct Aparo {
  std::size_t inicio;
  std::size_t fim;
};

[[gnu::always_inline]] inline Aparo AparaBrancos(const char* p, std::size_t n) noexcept {
  if (n == 0 || (!EhBrancoOuControle(p[0]) && !EhBrancoOuControle(p[n - 1]))) return {0, n};
  std::size_t inicio = n >= 8 ? detalhe::BrancosNaFrente(OitoBytes(p)) : 0;
  while (inicio < n && EhBrancoOuControle(p[inicio])) ++inicio;
  std::size_t fim = n;
  // p[inicio] stays, so when eight or more are left the last eight all lie
  // after it, and the count stops at it.
  if (fim - inicio >= 8) fim -= detalhe::BrancosAtras(OitoBytes(p + n - 8));
  while (fim > inicio && EhBrancoOuControle(p[fim - 1])) --fim;
  return {inicio, fim};
}

}  // namespace fiscolib
