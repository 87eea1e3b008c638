// SPDX-License-Identifier: MIT
// RN — Rio Grande do Norte.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "20" (before the length), 9 or 10 digits; weights L to 2, the
// sum multiplied by 10 before the remainder, and remainder 10 giving 0,
// which is M11 (multiplying by 10 is multiplying by -1, modulo 11).
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma(t.size() == 10 ? "10 dígitos" : "9 dígitos");
  if (!t.starts_with("20")) return r.Prefixo(t, 0, 2, "20");
  if (t.size() != 9 && t.size() != 10) return r.Comprimento(t.size(), Comprimentos({9, 10}));
  return r.Confere(CalculaDigitoMod11(t, t.size() - 1), t, t.size() - 1, 0, t.size() - 1);
}

// Today: the same.
template <std::size_t L>
int Calcula(std::string_view d) noexcept {
  return Mod11(PonderaCrescente(d, L - 1));
}

constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("20"), "20")};
constexpr DigitoVerificador kDigitos9[] = {{.posicao = 8, .calcula = Calcula<9>}};
constexpr DigitoVerificador kDigitos10[] = {{.posicao = 9, .calcula = Calcula<10>}};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "20.040.040-1",
     .campos = kCampos,
     .digitos = kDigitos9,
     .fonte = "roteiro de crítica da inscrição estadual (RN)",
     .vigencia = kNaoEncontrado},
    {.codigo = "10-digitos",
     .nome = "10 dígitos",
     .comprimento = 10,
     .mascara = "##.#.###.###-#",
     .exemplo = "20.0.040.040-0",
     .campos = kCampos,
     .digitos = kDigitos10,
     .fonte = "roteiro de crítica da inscrição estadual (RN)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(RN, Exportada, kFormas)

}  // namespace fiscolib
