// SPDX-License-Identifier: MIT
// PB — Paraíba.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 9 digits, digit over the first 8.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod11(t, 8), t, 8, 0, 8);
}

// Today: the same.
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "16.000.001-7",
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da inscrição estadual (PB)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(PB, Exportada, kFormas)

}  // namespace fiscolib
