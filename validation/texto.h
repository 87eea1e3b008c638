// SPDX-License-Identifier: MIT
// The rules' own text helpers over digits. None allocates.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/conversao.h"

namespace fiscolib {

// Whether the whole text is a number the 64-bit conversion takes, refusing a
// leading blank or '-' first. Never fails.
inline bool EhNumerico(std::string_view texto) noexcept {
  if (texto.empty() || texto.front() == ' ' || texto.front() == '-') return false;
  return plataforma::ConverteInteiro64(texto).has_value();
}

// The text right-aligned in N characters, zeros in front; the caller has
// checked that it is no longer than N.
template <std::size_t N>
constexpr std::array<char, N> CompletaComZeros(std::string_view texto) noexcept {
  std::array<char, N> p{};
  const std::size_t n = texto.size() < N ? texto.size() : N;
  for (std::size_t i = 0; i < N - n; ++i) p[i] = '0';
  for (std::size_t i = 0; i < n; ++i) p[N - n + i] = texto[i];
  return p;
}

template <std::size_t N>
constexpr std::string_view Texto(const std::array<char, N>& a) noexcept {
  return {a.data(), a.size()};
}

}  // namespace fiscolib
