// SPDX-License-Identifier: MIT
// SC — Santa Catarina.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 9 or 11 digits, cyclic digit over all but the last.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma(t.size() == 11 ? "11 dígitos" : "9 dígitos");
  if (t.size() != 9 && t.size() != 11) return r.Comprimento(t.size(), Comprimentos({9, 11}));
  return r.Confere(CalculaDigitoMod11Ciclico(t, 9, t.size() - 1), t, t.size() - 1, 0, t.size() - 1);
}

// Today: 9 digits only, the common rule.
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "###.###.###",
     .exemplo = "251.040.852",
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da inscrição estadual (SC)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(SC, Exportada, kFormas)

}  // namespace fiscolib
