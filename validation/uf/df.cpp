// SPDX-License-Identifier: MIT
// DF — Distrito Federal.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "07", 13 digits, two check digits (12th, 13th), cyclic weights
// up to 9.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("13 dígitos");
  if (!t.starts_with("07")) return r.Prefixo(t, 0, 2, "07");
  if (t.size() != 13) return r.Comprimento(t.size(), Comprimentos({13}));
  if (const Resposta a = r.Confere(CalculaDigitoMod11Ciclico(t, 9, 11), t, 11, 0, 11); a != Resposta::Sim) return a;
  return r.Confere(CalculaDigitoMod11Ciclico(t, 9, 12), t, 12, 0, 12);
}

// Today: also led by "08" (since 2020) and "09" (the announced next series);
// the digits as AC's.
constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("07-09"), "07, 08 ou 09")};
constexpr Forma kFormas[] = {
    {.codigo = "13-digitos",
     .nome = "13 dígitos",
     .comprimento = 13,
     .mascara = "##.###.###/###-##",
     .exemplo = "07.300.001/001-09",
     .campos = kCampos,
     .digitos = kDigitosCiclicos13,
     .fonte = "SEFAZ-DF: série 07 esgotada, 08 desde 2020, 09 anunciada; ato não encontrado",
     .vigencia = "2020-08"},
};

}  // namespace

FISCOLIB_DEFINE_UF(DF, Exportada, kFormas)

}  // namespace fiscolib
