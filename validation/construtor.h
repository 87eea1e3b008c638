// SPDX-License-Identifier: MIT
// The buffer messages are written into, shared by the messages and by the
// writer of a text as a message shows it (representa.cpp, which needs none
// of the rules and so can be linked alone); Caractere writes a character
// found, the same for every kind of number; Seguro writes a text a caller
// filled by hand.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "validation/caracteres.h"
#include "validation/visivel.h"

namespace fiscolib {

// A text built in a fixed buffer; what does not fit is dropped, always at a
// whole character.
class Construtor {
 public:
  explicit Construtor(std::span<char> saida) noexcept : saida_(saida) {}

  Construtor& operator<<(std::string_view s) noexcept {
    if (cheio_ || s.size() > saida_.size() - n_) {
      cheio_ = true;
      return *this;
    }
    s.copy(saida_.data() + n_, s.size());
    n_ += s.size();
    return *this;
  }
  Construtor& operator<<(std::int64_t v) noexcept {
    std::array<char, 24> d{};
    std::size_t k = d.size();
    const bool negativo = v < 0;
    std::uint64_t u = negativo ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
    do {
      d[--k] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (negativo) d[--k] = '-';
    return *this << std::string_view{d.data() + k, d.size() - k};
  }
  Construtor& Hexa(std::uint32_t v, int digitos) noexcept {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::array<char, 8> d{};
    int k = 0;
    while (k < digitos || v != 0) {
      d[static_cast<std::size_t>(k++)] = kHex[v & 15u];
      v >>= 4;
    }
    while (k > 0) *this << std::string_view{&d[static_cast<std::size_t>(--k)], 1};
    return *this;
  }
  Construtor& Byte(unsigned char b) noexcept { return (*this << "byte 0x").Hexa(b, 2); }
  Construtor& Codigo(char32_t c) noexcept { return (*this << "U+").Hexa(static_cast<std::uint32_t>(c), 4); }

  // A character found, as every message writes one: with no encoding,
  // printable ASCII in quotes and any other byte by its value; with one, a
  // character that prints in quotes, one that does not by its code (U+0009,
  // four hex digits at least), and a byte that is no character by its value.
  Construtor& Caractere(char32_t codigo, bool byte, Codificacao c) noexcept {
    const bool imprime = c == Codificacao::Bytes ? codigo > 0x20 && codigo < 0x7F : !byte && EhVisivel(codigo);
    if (byte || (c == Codificacao::Bytes && !imprime)) return Byte(static_cast<unsigned char>(codigo));
    if (!imprime) return Codigo(codigo);
    std::array<char, 4> u{};
    return *this << "'" << std::string_view{u.data(), EmUtf8(codigo, u.data())} << "'";
  }

  // A text of the caller's struct, which a caller may have filled by hand:
  // valid UTF-8 as it is, a control by its code and a byte that begins no
  // character by its value, so that the message stays valid UTF-8 with no
  // NUL or control inside.
  Construtor& Seguro(std::string_view s) noexcept {
    if (std::all_of(s.begin(), s.end(), [](char k) { return k >= 0x20 && k < 0x7F; })) return *this << s;
    std::size_t i = 0;
    while (i < s.size()) {
      const Elemento e = LeElemento(s, i, Codificacao::Utf8);
      if (!e.caractere) {
        Byte(static_cast<unsigned char>(s[i]));
      } else if (e.codigo < 0x20 || (e.codigo >= 0x7F && e.codigo < 0xA0)) {
        Codigo(e.codigo);
      } else {
        *this << s.substr(i, e.bytes);
      }
      i += e.bytes;
    }
    return *this;
  }

  [[nodiscard]] std::size_t Tamanho() const noexcept { return n_; }
  [[nodiscard]] bool Cheio() const noexcept { return cheio_; }
  void Volta(std::size_t n) noexcept {
    n_ = n;
    cheio_ = false;
  }
  [[nodiscard]] std::string_view Texto() const noexcept { return {saida_.data(), n_}; }

 private:
  std::span<char> saida_;
  std::size_t n_ = 0;
  bool cheio_ = false;
};

}  // namespace fiscolib
