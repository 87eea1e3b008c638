// SPDX-License-Identifier: MIT
// AM — Amazonas.
#include "validation/texto.h"
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: anything led by "99" is accepted as it is; otherwise 8 or 9
// digits, filled to 9 with a leading zero, digit over the first 8.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  if (t.starts_with("99")) {
    r.Forma("\"99\"");
    return r.Sim();
  }
  r.Forma("9 dígitos");
  if (t.size() != 8 && t.size() != 9) return r.Comprimento(t.size(), Comprimentos({8, 9}));
  const auto p = CompletaComZeros<9>(t);
  return r.Recua(r.Confere(CalculaDigitoMod11(Texto(p), 8), Texto(p), 8, 0, 8), 9 - t.size());
}

// Today: exactly 9 digits, the common rule; no padding, no "99".
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "04.806.352-5",
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da inscrição estadual (AM)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(AM, Exportada, kFormas)

}  // namespace fiscolib
