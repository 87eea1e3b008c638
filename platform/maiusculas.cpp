// SPDX-License-Identifier: MIT
#include "maiusculas.h"

#include <array>

#if defined(_WIN32)
extern "C" __declspec(dllimport) unsigned long __stdcall CharUpperBuffA(char* texto, unsigned long n);
#endif

namespace fiscolib::plataforma {

#if defined(_WIN32)

void MaiusculasLocal(char* texto, std::size_t n) noexcept {
  while (n > 0) {
    // The system call takes a 32-bit count; longer texts go in pieces.
    const unsigned long parte = n > 0x7fffffffu ? 0x7fffffffu : static_cast<unsigned long>(n);
    CharUpperBuffA(texto, parte);
    texto += parte;
    n -= parte;
  }
}

#else

namespace {

constexpr unsigned char Maiuscula1252(unsigned char c) noexcept {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: break;
  }
  // à..þ map to À..Þ, except ÷ (0xF7), which is no letter.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

// The mapping as a table: a lookup per byte instead of branches that mixed
// letter case would mispredict.
constexpr auto kMaiusculas = []() {
  std::array<unsigned char, 256> tabela{};
  for (std::size_t c = 0; c < tabela.size(); ++c) tabela[c] = Maiuscula1252(static_cast<unsigned char>(c));
  return tabela;
}();

}  // namespace

void MaiusculasLocal(char* texto, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i) {
    texto[i] = static_cast<char>(kMaiusculas[static_cast<unsigned char>(texto[i])]);
  }
}

#endif

}  // namespace fiscolib::plataforma
