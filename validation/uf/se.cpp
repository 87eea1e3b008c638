// SPDX-License-Identifier: MIT
// SE — Sergipe.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported, the 9-digit form, tried first.
template <class R>
Resposta Exportada9(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod11(t, 8), t, 8, 0, 8);
}

// Exported, the 10-character form: a leading "1", "5", "8" or "9",
// compared only, then the 9-digit number.
template <class R>
Resposta Exportada10(std::string_view t, R& r) {
  r.Forma("10 dígitos");
  if (t.size() != 10) return r.Comprimento(t.size(), Comprimentos({10}));
  if (t[0] != '1' && t[0] != '5' && t[0] != '8' && t[0] != '9') return r.Prefixo(t, 0, 1, "1, 5, 8 ou 9");
  return r.Confere(CalculaDigitoMod11(t.substr(1), 8), t, 9, 1, 9);
}

template <class R>
Resposta Exportada(std::string_view t, R& r) {
  const Resposta a = Exportada9(t, r);
  return a == Resposta::Nao ? Exportada10(t, r) : a;
}

// Today: 9 digits only, the common rule.
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "27.123.456-3",
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da inscrição estadual (SE)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(SE, Exportada, kFormas)

}  // namespace fiscolib
