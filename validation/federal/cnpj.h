// SPDX-License-Identifier: MIT
// CNPJ: 12 characters of root and order, each a digit or a capital letter,
// worth its ASCII code minus 48 ('A' is 17), then two check digits. The first
// weighs the 12 by 5 4 3 2 9 8 7 6 5 4 3 2, the second the 13 by 6 5 4 3 2 9
// 8 7 6 5 4 3 2 (Instrução Normativa RFB nº 2.229/2024, Nota Técnica Conjunta
// COCAD/SUARA/RFB nº 49/2024: numeric CNPJs are unchanged by it).
#pragma once

#include <array>

#include "validation/federal.h"
#include "validation/federal/comum.h"

namespace fiscolib::federal {
namespace detalhe {

inline constexpr std::array<int, 13> kPesosCnpj{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

// Over the first n characters, weighed by the last n weights.
inline char DigitoCnpj(std::string_view c, std::size_t n) noexcept {
  int soma = 0;
  for (std::size_t i = 0; i < n; ++i) soma += Valor(c[i]) * kPesosCnpj[kPesosCnpj.size() - n + i];
  return Digito(soma % 11);
}

// 12 capitals or digits, then two digits. The second sum follows from the
// first: its weights are the first's plus one, but for the fifth
// character's (2 where the first has 9).
inline std::uint8_t CnpjSimples(const char* c) noexcept {
  unsigned fora = 0;
  int s1 = 0;
  int soma = 0;
  bool iguais = true;
  for (std::size_t i = 0; i < 12; ++i) {
    fora |= static_cast<unsigned>(ClasseDe(c[i]) < Classe::Digito);
    const int v = Valor(c[i]);
    s1 += v * kPesosCnpj[i + 1];
    soma += v;
    iguais &= c[i] == c[0];
  }
  fora |= static_cast<unsigned>(!EhDigito(c[12]) || !EhDigito(c[13])) << 1;
  if (fora != 0) return 0xFF;
  if (iguais && c[12] == c[0] && c[13] == c[0]) return 1;
  const int s2 = s1 + soma - 8 * Valor(c[4]) + 2 * Valor(c[12]);
  return Digito(s1 % 11) == c[12] && Digito(s2 % 11) == c[13] ? 0 : 1;
}

}  // namespace detalhe

inline constexpr Regra kCnpj{
    .tipo = FISCOLIB_NUMERO_CNPJ,
    .comprimento = 14,
    .verificadores = 2,
    .letras = true,
    .mascara = "##.###.###/####-##",
    .digito = detalhe::DigitoCnpj,
    .simples = detalhe::CnpjSimples,
};

}  // namespace fiscolib::federal
