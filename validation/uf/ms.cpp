// SPDX-License-Identifier: MIT
// MS — Mato Grosso do Sul.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "28" (before the length), 9 digits, digit over the first 8.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (!t.starts_with("28")) return r.Prefixo(t, 0, 2, "28");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod11(t, 8), t, 8, 0, 8);
}

// Today: also "50", the new registrations' series.
constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("28 50"), "28 ou 50")};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "28.312.345-1",
     .campos = kCampos,
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da SEFAZ-MS, atualização de 19/04/2024 (prefixo 50); "
              "Resolução/SEF nº 1.344/1999",
     .vigencia = "2024-04-19"},
};

}  // namespace

FISCOLIB_DEFINE_UF(MS, Exportada, kFormas)

}  // namespace fiscolib
