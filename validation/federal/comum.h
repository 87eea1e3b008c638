// SPDX-License-Identifier: MIT
// What the engine and every federal kind's rule share: the one table of byte
// classes and the one remainder rule.
#pragma once

#include <array>
#include <cstdint>

namespace fiscolib::federal {

// Each byte as the federal numbers read it. Bytes 0x00-0x20 at the ends are
// trimmed before; inside, the blank is a mask character like ". / -".
enum class Classe : std::uint8_t { Outra, Mascara, Minuscula, Digito, Maiuscula };

inline constexpr auto kClasses = [] {
  std::array<Classe, 256> k{};
  for (char x = '0'; x <= '9'; ++x) k[static_cast<unsigned char>(x)] = Classe::Digito;
  for (char x = 'A'; x <= 'Z'; ++x) k[static_cast<unsigned char>(x)] = Classe::Maiuscula;
  for (char x = 'a'; x <= 'z'; ++x) k[static_cast<unsigned char>(x)] = Classe::Minuscula;
  for (const char x : {'.', '/', '-', ' '}) k[static_cast<unsigned char>(x)] = Classe::Mascara;
  return k;
}();

constexpr Classe ClasseDe(char c) noexcept { return kClasses[static_cast<unsigned char>(c)]; }
constexpr bool EhDigito(char c) noexcept { return static_cast<unsigned char>(c - '0') < 10; }

// A character's worth in the weighted sums: its ASCII code minus 48, so that
// digits are themselves and 'A' is 17.
constexpr int Valor(char c) noexcept { return static_cast<int>(static_cast<unsigned char>(c)) - '0'; }

// The check digit of a weighted sum's remainder by 11: 0 below 2, else 11
// minus it.
constexpr char Digito(int resto) noexcept { return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto)); }

}  // namespace fiscolib::federal
