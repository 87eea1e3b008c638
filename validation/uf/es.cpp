// SPDX-License-Identifier: MIT
// ES — Espírito Santo.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// ES's own digit: as CalculaDigitoMod11, but remainder 1 gives '5'.
DigitoCalculado CalculaDigitoMod11ES(std::string_view texto, std::size_t n) noexcept {
  const Soma soma = SomaPesosCrescentes(texto, n);
  if (!soma) return std::nullopt;
  const int resto = *soma % 11;
  if (resto == 0) return '0';
  if (resto == 1) return '5';
  return CaractereDigito(11 - resto);
}

// Exported: 9 digits. Either the plain digit over the first 8, or a second
// form in which the 8th and 9th are both ES digits (remainder 1 giving '5').
// A number that fails both is reported against the plain digit.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  const DigitoCalculado simples = CalculaDigitoMod11(t, 8);
  if (!simples) return r.NaoDigito(t, 0, 8);
  if (*simples == t[8]) return r.Sim();
  // The first 8 are digits, so both ES digits exist; and when the 8th has
  // matched the first, the first 8 are the text the second is computed over.
  if (Confere(CalculaDigitoMod11ES(t, 7), t[7]) == Resposta::Sim &&
      Confere(CalculaDigitoMod11ES(t, 8), t[8]) == Resposta::Sim) {
    r.Forma("9 dígitos, dígito alternativo");
    return r.Sim();
  }
  return r.DigitoErrado(8, *simples, t[8]);
}

// Today: the plain digit only.
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "###.###.##-#",
     .exemplo = "082.560.15-3",
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da inscrição estadual (ES)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(ES, Exportada, kFormas)

}  // namespace fiscolib
