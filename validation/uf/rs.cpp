// SPDX-License-Identifier: MIT
// RS — Rio Grande do Sul.
#include "validation/texto.h"
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 8 to 10 characters, filled to 10 with leading zeros; cyclic
// digit over the first 9 of the filled text.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("10 dígitos");
  if (t.size() < 8 || t.size() > 10) return r.Comprimento(t.size(), ComprimentosDeAte(8, 10));
  const auto p = CompletaComZeros<10>(t);
  return r.Recua(r.Confere(CalculaDigitoMod11Ciclico(Texto(p), 9, 9), Texto(p), 9, 0, 9), 10 - t.size());
}

// Today: exactly 10 digits. The first three are a municipality code or a
// reserved block, not tested. Weights 2, 9, 8, ..., 2 on the first 9; M11.
int Calcula(std::string_view d) noexcept { return Mod11(PonderaCiclica(d, 9, 9)); }

constexpr DigitoVerificador kDigitos[] = {{.posicao = 9, .calcula = Calcula}};
constexpr Forma kFormas[] = {
    {.codigo = "10-digitos",
     .nome = "10 dígitos",
     .comprimento = 10,
     .mascara = "###/#######",
     .exemplo = "224/3658792",
     .digitos = kDigitos,
     .fonte = "roteiro de crítica da inscrição estadual (RS); Instrução Normativa DRP nº 45/98 (CGC/TE)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(RS, Exportada, kFormas)

}  // namespace fiscolib
