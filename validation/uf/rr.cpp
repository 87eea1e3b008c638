// SPDX-License-Identifier: MIT
// RR — Roraima.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 9 digits, modulus 9 over the first 8, so a 9th digit "9" never
// matches. No prefix.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod9(t, 8), t, 8, 0, 8);
}

// Today: led by "24".
constexpr std::array kPesos{1, 2, 3, 4, 5, 6, 7, 8};
int Calcula(std::string_view d) noexcept { return Mod9(Pondera<kPesos>(d)); }

constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("24"), "24")};
constexpr DigitoVerificador kDigitos[] = {{.posicao = 8, .calcula = Calcula}};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "########-#",
     .exemplo = "24006628-1",
     .campos = kCampos,
     .digitos = kDigitos,
     .fonte = "roteiro de crítica da inscrição estadual (RR)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(RR, Exportada, kFormas)

}  // namespace fiscolib
