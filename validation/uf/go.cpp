// SPDX-License-Identifier: MIT
// GO — Goiás.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Both rule sets: S with weights 9 to 2 on the first 8, r = S mod 11;
// r = 0 gives 0, r = 1 gives 1 for the bodies (the first 8 digits as a
// number, read only then) 10103105 to 10119997 and 0 for the rest, any
// other r gives 11 - r.
template <class Corpo>
constexpr int DigitoGO(int soma, Corpo corpo) noexcept {
  const int resto = soma % 11;
  if (resto == 0) return 0;
  if (resto == 1) {
    const std::int64_t n = corpo();
    return n >= 10103105 && n <= 10119997 ? 1 : 0;
  }
  return 11 - resto;
}

// Exported: 9 digits. No prefix.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  const Soma soma = SomaPesosCrescentes(t, 8);
  if (!soma) return r.NaoDigito(t, 0, 8);
  // The sum exists, so the first 8 are digits.
  return r.Confere(CaractereDigito(DigitoGO(*soma, [t] { return Numero(t, 8); })), t, 8, 0, 8);
}

// Today: led by 10, 11, 15 or 20 to 29; and the published exception
// 11094402, which takes 0 or 1.
int Calcula(std::string_view d) noexcept {
  return DigitoGO(PonderaCrescente(d, 8), [d] { return Numero(d, 8); });
}

bool Excecao(std::string_view d) noexcept { return Numero(d, 8) == 11094402 && (d[8] == '0' || d[8] == '1'); }

constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("10 11 15 20-29"), "10, 11, 15 ou 20 a 29")};
constexpr DigitoVerificador kDigitos[] = {{.posicao = 8, .calcula = Calcula}};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "10.987.654-7",
     .campos = kCampos,
     .digitos = kDigitos,
     .excecao = Excecao,
     .fonte = "IN nº 946/09-GSF, art. 39, I (redação da IN nº 1.535/22-GSE); roteiro de crítica da SEFAZ-GO",
     .vigencia = "2023-01-13"},
};

}  // namespace

FISCOLIB_DEFINE_UF(GO, Exportada, kFormas)

}  // namespace fiscolib
