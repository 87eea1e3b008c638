// SPDX-License-Identifier: MIT
// CPF: 11 digits; the check digits weigh the first 9 by 10 to 2 and the
// first 10 by 11 to 2.
#include "validation/federal.h"
#include "validation/federal/comum.h"

namespace fiscolib::federal {
namespace detalhe {

// Over the first n digits, weighed by n + 1 down to 2.
inline char DigitoCpf(std::string_view c, std::size_t n) noexcept {
  int soma = 0;
  for (std::size_t i = 0; i < n; ++i) soma += Valor(c[i]) * static_cast<int>(n + 1 - i);
  return Digito(soma % 11);
}

// 11 digits. The second sum is the first plus the plain sum.
inline std::uint8_t CpfSimples(const char* c) noexcept {
  bool fora = false;
  int s1 = 0;
  int soma = 0;
  bool iguais = true;
  for (std::size_t i = 0; i < 9; ++i) {
    fora |= !EhDigito(c[i]);
    const int v = Valor(c[i]);
    s1 += v * static_cast<int>(10 - i);
    soma += v;
    iguais &= c[i] == c[0];
  }
  if (fora || !EhDigito(c[9]) || !EhDigito(c[10])) return 0xFF;
  if (iguais && c[9] == c[0] && c[10] == c[0]) return 1;
  const int s2 = s1 + soma + 2 * Valor(c[9]);
  return Digito(s1 % 11) == c[9] && Digito(s2 % 11) == c[10] ? 0 : 1;
}

}  // namespace detalhe

inline constexpr Regra kCpf{
    .tipo = FISCOLIB_NUMERO_CPF,
    .comprimento = 11,
    .verificadores = 2,
    .letras = false,
    .mascara = "###.###.###-##",
    .digito = detalhe::DigitoCpf,
    .simples = detalhe::CpfSimples,
};

}  // namespace fiscolib::federal
