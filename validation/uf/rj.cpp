// SPDX-License-Identifier: MIT
// RJ — Rio de Janeiro.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 8 digits, cyclic digit up to weight 7 over the first 7.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("8 dígitos");
  if (t.size() != 8) return r.Comprimento(t.size(), Comprimentos({8}));
  return r.Confere(CalculaDigitoMod11Ciclico(t, 7, 7), t, 7, 0, 7);
}

// Today: the same: weights 2, 7, 6, 5, 4, 3, 2 on the first 7; M11.
int Calcula(std::string_view d) noexcept { return Mod11(PonderaCiclica(d, 7, 7)); }

constexpr DigitoVerificador kDigitos[] = {{.posicao = 7, .calcula = Calcula}};
constexpr Forma kFormas[] = {
    {.codigo = "8-digitos",
     .nome = "8 dígitos",
     .comprimento = 8,
     .mascara = "##.###.##-#",
     .exemplo = "12.345.67-4",
     .digitos = kDigitos,
     .fonte = "roteiro de crítica da inscrição estadual (RJ)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(RJ, Exportada, kFormas)

}  // namespace fiscolib
