// SPDX-License-Identifier: MIT
// MT — Mato Grosso.
#include "validation/texto.h"
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: up to 11 characters, filled to 11 with leading zeros; cyclic
// digit over the first 10 of the filled text.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("11 dígitos");
  if (t.size() > 11) return r.Comprimento(t.size(), ComprimentosDeAte(0, 11));
  const auto p = CompletaComZeros<11>(t);
  return r.Recua(r.Confere(CalculaDigitoMod11Ciclico(Texto(p), 9, 10), Texto(p), 10, 0, 10), 11 - t.size());
}

// Today: 9 digits, or the same number in the 11-digit layout with its
// leading zeros (10 with one of them): read as the 11-digit layout, weights
// 3, 2, 9, 8, ..., 2 on its first 10; M11.
int Calcula(std::string_view d) noexcept {
  const auto p = CompletaComZeros<11>(d);
  return Mod11(PonderaCiclica(Texto(p), 9, 10));
}

constexpr DigitoVerificador kDigito9[] = {{.posicao = 8, .calcula = Calcula}};
constexpr DigitoVerificador kDigito10[] = {{.posicao = 9, .calcula = Calcula}};
constexpr DigitoVerificador kDigito11[] = {{.posicao = 10, .calcula = Calcula}};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "13.000.001-9",
     .digitos = kDigito9,
     .fonte = "Portaria nº 059/2025-SEFAZ, art. 8º, § 1º; Portaria nº 086/2023-SEFAZ (DOE 16/05/2023)",
     .vigencia = "2023-05-16"},
    {.codigo = "11-digitos",
     .nome = "11 dígitos",
     .comprimento = 11,
     .mascara = "##########-#",
     .exemplo = "0013000001-9",
     .digitos = kDigito11,
     .fonte = "roteiro de crítica da inscrição estadual (MT), leiaute de 11 dígitos",
     .vigencia = kNaoEncontrado},
    {.codigo = "10-digitos",
     .nome = "10 dígitos",
     .comprimento = 10,
     .mascara = "#########-#",
     .exemplo = "013000001-9",
     .digitos = kDigito10,
     .fonte = "roteiro de crítica da inscrição estadual (MT), leiaute de 11 dígitos sem um zero à esquerda",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(MT, Exportada, kFormas)

}  // namespace fiscolib
