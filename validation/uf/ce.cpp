// SPDX-License-Identifier: MIT
// CE — Ceará.
#include "validation/texto.h"
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: up to 9 characters, filled to 9 with leading zeros; digit over
// the first 8 of the filled text (so the empty text is valid).
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() > 9) return r.Comprimento(t.size(), ComprimentosDeAte(0, 9));
  const auto p = CompletaComZeros<9>(t);
  return r.Recua(r.Confere(CalculaDigitoMod11(Texto(p), 8), Texto(p), 8, 0, 8), 9 - t.size());
}

// Today: exactly 9 digits, the common rule; no prefix.
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "06.000.001-5",
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da inscrição estadual (CE)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(CE, Exportada, kFormas)

}  // namespace fiscolib
