// SPDX-License-Identifier: MIT
// Pseudo-random numbers, for drawing registrations, CNPJs and CPFs.
#pragma once

#include <cstdint>

namespace fiscolib {

// splitmix64, the generator of every number drawn (registrations, CNPJs,
// CPFs): small, fast, the same sequence on every platform. Advances `estado`.
constexpr std::uint64_t Proximo(std::uint64_t& estado) noexcept {
  std::uint64_t z = (estado += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

}  // namespace fiscolib
