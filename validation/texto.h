// SPDX-License-Identifier: MIT
// Text operations the rules share. None allocates.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/conversao.h"
#include "validation/marcas.h"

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

namespace fiscolib {

// How the caller's texts are encoded: bytes (each byte judged as itself),
// UTF-8, or Latin-1 (each byte the character of its code).
enum class Codificacao : std::uint8_t { Bytes, Utf8, Latin1 };

// One element of a text: a character, or under UTF-8 a byte that begins no
// well-formed sequence, which counts as one element of its own.
struct Elemento {
  char32_t codigo = 0;      // the character; the byte itself when !caractere
  std::uint8_t bytes = 1;   // how many bytes of the text it takes
  bool caractere = true;    // false: a byte that is no character
};

// The element starting at t[i] (i < t.size()). Well-formed means as
// Unicode's table of well-formed sequences says: no overlong form, no
// surrogate, nothing above U+10FFFF.
constexpr Elemento LeElemento(std::string_view t, std::size_t i, Codificacao c) noexcept {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t[k]); };
  const unsigned char b0 = b(i);
  if (c == Codificacao::Latin1) return {b0, 1, true};
  if (c == Codificacao::Bytes) return {b0, 1, b0 < 0x80};
  if (b0 < 0x80) return {b0, 1, true};
  const std::size_t resta = t.size() - i;
  const auto seguinte = [&](std::size_t k, unsigned char de, unsigned char ate) {
    return k < resta && b(i + k) >= de && b(i + k) <= ate;
  };
  const auto cont = [&](std::size_t k) { return static_cast<char32_t>(b(i + k) & 0x3F); };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (seguinte(1, 0x80, 0xBF)) return {(static_cast<char32_t>(b0 & 0x1F) << 6) | cont(1), 2, true};
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned char de = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char ate = b0 == 0xED ? 0x9F : 0xBF;
    if (seguinte(1, de, ate) && seguinte(2, 0x80, 0xBF)) {
      return {(static_cast<char32_t>(b0 & 0x0F) << 12) | (cont(1) << 6) | cont(2), 3, true};
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned char de = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char ate = b0 == 0xF4 ? 0x8F : 0xBF;
    if (seguinte(1, de, ate) && seguinte(2, 0x80, 0xBF) && seguinte(3, 0x80, 0xBF)) {
      return {(static_cast<char32_t>(b0 & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3), 4, true};
    }
  }
  return {b0, 1, false};
}

// How many elements t holds: its length in characters.
inline std::size_t ContaElementos(std::string_view t, Codificacao c) noexcept {
  if (c != Codificacao::Utf8) return t.size();
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    // Long runs of ASCII, eight bytes at a time.
    if (t.size() - i >= 8) {
      std::uint64_t x = 0;
      std::memcpy(&x, t.data() + i, sizeof x);
      if ((x & 0x8080808080808080u) == 0) {
        i += 8;
        n += 8;
        continue;
      }
    }
    i += LeElemento(t, i, c).bytes;
    ++n;
  }
  return n;
}

// Where t's k-th element (0-based) starts; t.size() when it has no more.
inline std::size_t InicioDoElemento(std::string_view t, std::size_t k, Codificacao c) noexcept {
  if (c != Codificacao::Utf8) return k < t.size() ? k : t.size();
  std::size_t i = 0;
  while (k > 0 && i < t.size()) {
    i += LeElemento(t, i, c).bytes;
    --k;
  }
  return i;
}

// A character as UTF-8, into `saida` (room for 4); the bytes written.
constexpr std::size_t EmUtf8(char32_t c, char* saida) noexcept {
  if (c < 0x80) {
    saida[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    saida[0] = static_cast<char>(0xC0 | (c >> 6));
    saida[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    saida[0] = static_cast<char>(0xE0 | (c >> 12));
    saida[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    saida[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  saida[0] = static_cast<char>(0xF0 | (c >> 18));
  saida[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  saida[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  saida[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Whether a character shows as a mark of its own when printed: not a
// control (C0, DEL, C1), not a blank or a separator, not a format or
// invisible character, not a combining mark alone, not private use, not a
// noncharacter. Such characters are written by their code (U+0009).
constexpr bool EhVisivel(char32_t c) noexcept {
  constexpr std::pair<char32_t, char32_t> kInvisiveis[] = {
      {0x0000, 0x0020}, {0x007F, 0x00A0}, {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x034F, 0x034F},
      {0x061C, 0x061C}, {0x115F, 0x1160}, {0x1680, 0x1680}, {0x180B, 0x180E}, {0x2000, 0x200F},
      {0x2028, 0x202F}, {0x205F, 0x206F}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xD800, 0xF8FF},
      {0xFDD0, 0xFDEF}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB},
      {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0x10FFFF},
  };
  if (c > 0x20 && c < 0x7F) return true;
  if ((c & 0xFFFE) == 0xFFFE || EhMarcaOuFormato(c)) return false;
  return std::none_of(std::begin(kInvisiveis), std::end(kInvisiveis),
                      [c](const auto& faixa) { return c >= faixa.first && c <= faixa.second; });
}

}  // namespace fiscolib

namespace fiscolib {

// splitmix64, the generator of every number drawn (registrations, CNPJs,
// CPFs): small, fast, the same sequence on every platform. Advances `estado`.
constexpr std::uint64_t Proximo(std::uint64_t& estado) noexcept {
  std::uint64_t z = (estado += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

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
