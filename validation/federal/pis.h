// SPDX-License-Identifier: MIT
// PIS/PASEP/NIT (and the NIS, which shares the numbers): 11 digits, the
// last a check digit weighing the first 10 by 3 2 9 8 7 6 5 4 3 2.
#pragma once

#include <array>

#include "validation/federal.h"
#include "validation/federal/comum.h"

namespace fiscolib::federal {
namespace detalhe {

inline constexpr std::array<int, 10> kPesosPis{3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

inline char DigitoPis(std::string_view c, std::size_t n) noexcept {
  int soma = 0;
  for (std::size_t i = 0; i < n; ++i) soma += Valor(c[i]) * kPesosPis[i];
  return Digito(soma % 11);
}

inline std::uint8_t PisSimples(const char* c) noexcept {
  bool fora = false;
  int soma = 0;
  bool iguais = true;
  for (std::size_t i = 0; i < 10; ++i) {
    fora |= !EhDigito(c[i]);
    soma += Valor(c[i]) * kPesosPis[i];
    iguais &= c[i] == c[0];
  }
  if (fora || !EhDigito(c[10])) return 0xFF;
  if (iguais && c[10] == c[0]) return 1;
  return Digito(soma % 11) == c[10] ? 0 : 1;
}

}  // namespace detalhe

inline constexpr Regra kPis{
    .tipo = FISCOLIB_NUMERO_PIS,
    .comprimento = 11,
    .verificadores = 1,
    .letras = false,
    .mascara = "###.#####.##-#",
    .digito = detalhe::DigitoPis,
    .simples = detalhe::PisSimples,
};

}  // namespace fiscolib::federal
