// SPDX-License-Identifier: MIT
// The scan of a chunk: 64 bytes at a time into one bit per byte for each
// kind of byte that matters (line ends, delimiters, quotes or NULs, and
// bytes past ASCII), so
// that lines are found and sorted with few branches.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fiscolib::cli::lote {

inline constexpr std::size_t kBloco = 64;

struct Marcas {
  std::uint64_t fim;          // line ends
  std::uint64_t delimitador;
  std::uint64_t outras;       // quotes and NULs: the line needs the careful reading
  std::uint64_t altos;        // bytes past ASCII: in a UTF-8 input, the line's encoding is checked
};

// The 64 bytes at p, all readable.
inline Marcas Marca(const char* p, char fimDeLinha, char delimitador) noexcept {
  Marcas m{};
#if defined(__SSE2__)
  const __m128i fl = _mm_set1_epi8(fimDeLinha);
  const __m128i dl = _mm_set1_epi8(delimitador);
  const __m128i aspa = _mm_set1_epi8('"');
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t i = 0; i < kBloco; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto bits = [&](__m128i c) {
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(c))) << i;
    };
    m.fim |= bits(_mm_cmpeq_epi8(v, fl));
    m.delimitador |= bits(_mm_cmpeq_epi8(v, dl));
    m.outras |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, aspa), _mm_cmpeq_epi8(v, zero)));
    m.altos |= bits(v);
  }
#else
  for (std::size_t i = 0; i < kBloco; ++i) {
    const char c = p[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == fimDeLinha) m.fim |= bit;
    if (c == delimitador) m.delimitador |= bit;
    if (c == '"' || c == '\0') m.outras |= bit;
    if (static_cast<unsigned char>(c) >= 0x80) m.altos |= bit;
  }
#endif
  return m;
}

// What the scan learnt of the current line so far.
struct Varredura {
  const char* delimitador = nullptr;  // the first
  unsigned delimitadores = 0;         // 0, 1, or 2 for more
  bool outras = false;
  bool altos = false;

  // The bits of faixa in the block at bloco belong to the line.
  void Soma(const char* bloco, const Marcas& m, std::uint64_t faixa) noexcept {
    if (const std::uint64_t d = m.delimitador & faixa; d != 0) {
      if (delimitadores == 0) delimitador = bloco + std::countr_zero(d);
      // One or more: the count matters only up to two (a popcount would be
      // a library call on CPUs without the instruction).
      delimitadores = std::min(2U, delimitadores + ((d & (d - 1)) != 0 ? 2U : 1U));
    }
    outras = outras || (m.outras & faixa) != 0;
    altos = altos || (m.altos & faixa) != 0;
  }
};

}  // namespace fiscolib::cli::lote
