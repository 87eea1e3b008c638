// SPDX-License-Identifier: MIT
// The characters of a caller's text, in the encoding it says: reading them
// one at a time, counting them, and writing one as UTF-8. None allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

}  // namespace fiscolib
