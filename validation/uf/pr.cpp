// SPDX-License-Identifier: MIT
// PR — Paraná.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 10 digits, two check digits (9th, 10th), cyclic weights up to 7.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("10 dígitos");
  if (t.size() != 10) return r.Comprimento(t.size(), Comprimentos({10}));
  if (const Resposta a = r.Confere(CalculaDigitoMod11Ciclico(t, 7, 8), t, 8, 0, 8); a != Resposta::Sim) return a;
  return r.Confere(CalculaDigitoMod11Ciclico(t, 7, 9), t, 9, 0, 9);
}

// Today: the same: weights 3, 2, 7, 6, 5, 4, 3, 2 on the first 8, then 4,
// 3, 2, 7, ..., 2 on the first 9; M11.
int Digito1(std::string_view d) noexcept { return Mod11(PonderaCiclica(d, 7, 8)); }
int Digito2(std::string_view d) noexcept { return Mod11(PonderaCiclica(d, 7, 9)); }

constexpr DigitoVerificador kDigitos[] = {{.posicao = 8, .calcula = Digito1}, {.posicao = 9, .calcula = Digito2}};
constexpr Forma kFormas[] = {
    {.codigo = "10-digitos",
     .nome = "10 dígitos",
     .comprimento = 10,
     .mascara = "###.#####-##",
     .exemplo = "123.45678-50",
     .digitos = kDigitos,
     .fonte = "Fazenda PR, cálculo do dígito verificador: http://fazenda.pr.gov.br/Pagina/calculo-digito-verificador",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(PR, Exportada, kFormas)

}  // namespace fiscolib
