// SPDX-License-Identifier: MIT
// TO — Tocantins.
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

// Exported, the 11-character form: characters 3 and 4 are a type code, read
// as one 32-bit number before anything else is converted, so "+1", "$3" or
// "x2" count as 1, 3, 2 and a pair that is no number is an error. Only 1 to
// 3 (3rd character not a blank) and 99 go on; the code is left out of the
// check digit.
template <class R>
Resposta Exportada11(std::string_view t, R& r) {
  r.Forma("11 dígitos");
  if (t.size() != 11) return r.Comprimento(t.size(), Comprimentos({11}));
  const auto tipo = plataforma::ConverteInteiro32(t.substr(2, 2));
  if (!tipo) return r.NaoDigito(t, 2, 4);
  constexpr std::string_view kTipos = "01, 02, 03 ou 99";
  if (*tipo >= 1 && *tipo <= 3) {
    if (t[2] == ' ') return r.Faixa(2, kTipos);
  } else if (*tipo != 99) {
    return r.Faixa(2, kTipos);
  }
  const std::array semTipo{t[0], t[1], t[4], t[5], t[6], t[7], t[8], t[9]};
  const DigitoCalculado digito = CalculaDigitoMod11({semTipo.data(), semTipo.size()}, 8);
  if (!digito) return r.NaoDigito(t, detalhe::ValorDigito(t[0]) > 9 || detalhe::ValorDigito(t[1]) > 9 ? 0 : 4, 10);
  return r.Confere(digito, t, 10, 0, 10);
}

template <class R>
Resposta Exportada(std::string_view t, R& r) {
  const Resposta a = Exportada9(t, r);
  return a == Resposta::Nao ? Exportada11(t, r) : a;
}

// Today: the 9-digit form, and the former 11-digit one whose type code must
// be exactly 01, 02, 03 or 99.
// Its digit: weights 9 to 2 on the eight digits but the code; M11.
int Digito11(std::string_view d) noexcept {
  const std::array semTipo{d[0], d[1], d[4], d[5], d[6], d[7], d[8], d[9]};
  return Mod11(PonderaCrescente({semTipo.data(), semTipo.size()}, semTipo.size()));
}

constexpr Campo kCampos11[] = {
    {.posicao = 2, .largura = 2, .aceitos = Conjunto::De("1-3 99"), .descricao = "01, 02, 03 ou 99"}};
constexpr DigitoVerificador kDigitos11[] = {{.posicao = 10, .calcula = Digito11}};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "29.022.783-6",
     .digitos = kDigitoComum9,
     .fonte = "Portaria SEFAZ-TO nº 676/2002: "
              "http://dtri.sefaz.to.gov.br/legislacao/ntributaria/portarias/sefaz/Portaria676-02.htm",
     .vigencia = "2002-04-30"},
    {.codigo = "11-digitos",
     .nome = "11 dígitos",
     .comprimento = 11,
     .antiga = true,
     .mascara = "##.##.######-#",
     .exemplo = "29.01.022783-6",
     .campos = kCampos11,
     .digitos = kDigitos11,
     .fonte = "roteiro de crítica da inscrição estadual (TO), 11 dígitos",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(TO, Exportada, kFormas)

}  // namespace fiscolib
