// SPDX-License-Identifier: MIT
// AL — Alagoas.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "24" (before the length), 9 digits; weights 9 to 2, the sum
// multiplied by 10 before the remainder, and remainder 10 giving 0, which
// is M11 (multiplying by 10 is multiplying by -1, modulo 11).
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (!t.starts_with("24")) return r.Prefixo(t, 0, 2, "24");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod11(t, 8), t, 8, 0, 8);
}

// Today: the same, the common rule's digit; the third digit is not tested.
constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("24"), "24")};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "24.000.004-8",
     .campos = kCampos,
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da inscrição estadual da SEFAZ-AL",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(AL, Exportada, kFormas)

}  // namespace fiscolib
