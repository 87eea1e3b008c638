// SPDX-License-Identifier: MIT
// PA — Pará.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "15" (before the length), 9 digits, digit over the first 8.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (!t.starts_with("15")) return r.Prefixo(t, 0, 2, "15");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod11(t, 8), t, 8, 0, 8);
}

// Today: also 75 to 79, the series opened in 2024.
constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("15 75-79"), "15 ou 75 a 79")};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "15.999.999-5",
     .campos = kCampos,
     .digitos = kDigitoComum9,
     .fonte = "aviso da SEFA-PA de 08/10/2024: https://site-sefa-wordpress.sefa.pa.gov.br/2024/10/08/"
              "inscricoes-estaduais-podem-iniciar-com-numeracao-75/",
     .vigencia = "2024-10-07"},
};

}  // namespace

FISCOLIB_DEFINE_UF(PA, Exportada, kFormas)

}  // namespace fiscolib
