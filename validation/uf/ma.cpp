// SPDX-License-Identifier: MIT
// MA — Maranhão.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "12" (before the length), 9 digits, digit over the first 8.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (!t.starts_with("12")) return r.Prefixo(t, 0, 2, "12");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod11(t, 8), t, 8, 0, 8);
}

// Today: the same.
constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("12"), "12")};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "12.000.038-5",
     .campos = kCampos,
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da inscrição estadual (MA)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(MA, Exportada, kFormas)

}  // namespace fiscolib
