// SPDX-License-Identifier: MIT
// AC — Acre.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 13 digits, two check digits (12th, 13th), cyclic weights up to
// 9; no prefix.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("13 dígitos");
  if (t.size() != 13) return r.Comprimento(t.size(), Comprimentos({13}));
  if (const Resposta a = r.Confere(CalculaDigitoMod11Ciclico(t, 9, 11), t, 11, 0, 11); a != Resposta::Sim) return a;
  return r.Confere(CalculaDigitoMod11Ciclico(t, 9, 12), t, 12, 0, 12);
}

// Today: 13 digits led by "01"; the same two cyclic digits.
constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("01"), "01")};
constexpr Forma kFormas[] = {
    {.codigo = "13-digitos",
     .nome = "13 dígitos",
     .comprimento = 13,
     .mascara = "##.###.###/###-##",
     .exemplo = "01.004.823/001-12",
     .campos = kCampos,
     .digitos = kDigitosCiclicos13,
     .fonte = "roteiro de crítica da inscrição estadual (AC)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(AC, Exportada, kFormas)

}  // namespace fiscolib
