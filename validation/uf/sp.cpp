// SPDX-License-Identifier: MIT
// SP — São Paulo.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Both rule sets: these weights, and the last digit of the remainder
// (Resto11: remainder 10 gives 0).
constexpr std::array kPesosPrimeiro{1, 3, 4, 5, 6, 7, 8, 10};
constexpr std::array kPesosSegundo{3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2};

// Exported: 12 digits with check digits in the 9th and 12th; or "P" and 12
// more characters (rural producers) with one check digit in the 10th, the
// last three never read. The first character is looked at before any
// length, so an empty text is an error.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  if (t.empty()) return r.Vazia(Resposta::Erro);
  if (t[0] == 'P') {
    r.Forma("produtor rural");
    if (t.size() != 13) return r.Comprimento(t.size(), Comprimentos({13}));
    const Soma soma = SomaPonderada<kPesosPrimeiro>(t, 1);
    if (!soma) return r.NaoDigito(t, 1, 9);
    return r.Confere(CaractereDigito(Resto11(*soma)), t, 9, 1, 9);
  }
  r.Forma("12 dígitos");
  if (t.size() != 12) return r.Comprimento(t.size(), Comprimentos({12}));
  const Soma primeira = SomaPonderada<kPesosPrimeiro>(t);
  if (!primeira) return r.NaoDigito(t, 0, 8);
  const char digito1 = CaractereDigito(Resto11(*primeira));
  if (digito1 != t[8]) return r.DigitoErrado(8, digito1, t[8]);
  const Soma segunda = SomaPonderada<kPesosSegundo>(t);
  if (!segunda) return r.NaoDigito(t, 0, 11);
  return r.Confere(CaractereDigito(Resto11(*segunda)), t, 11, 0, 11);
}

// Today: the same 12-digit form; the rural form needs a "0" after the "P"
// and digits in its last three places (which every normalised text has).
int Primeiro(std::string_view d) noexcept { return Resto11(Pondera<kPesosPrimeiro>(d)); }
int Segundo(std::string_view d) noexcept { return Resto11(Pondera<kPesosSegundo>(d)); }
int Rural(std::string_view d) noexcept { return Resto11(Pondera<kPesosPrimeiro>(d, 1)); }

constexpr DigitoVerificador kDigitos[] = {{.posicao = 8, .calcula = Primeiro}, {.posicao = 11, .calcula = Segundo}};
constexpr Campo kCamposRural[] = {{.posicao = 1, .largura = 1, .aceitos = Conjunto::De("0"), .descricao = "0"}};
constexpr DigitoVerificador kDigitosRural[] = {{.posicao = 9, .calcula = Rural}};
constexpr std::string_view kFonte = "roteiro de crítica da SEFAZ-SP: http://www.pfe.fazenda.sp.gov.br/consist_ie.shtm";
constexpr Forma kFormas[] = {
    {.codigo = "12-digitos",
     .nome = "12 dígitos (indústria e comércio)",
     .comprimento = 12,
     .mascara = "###.###.###.###",
     .exemplo = "110.042.490.114",
     .digitos = kDigitos,
     .fonte = kFonte,
     .vigencia = kNaoEncontrado},
    {.codigo = "produtor-rural",
     .nome = "produtor rural",
     .comprimento = 13,
     .mascara = "#-########.#/###",
     .exemplo = "P-01100424.3/002",
     .campos = kCamposRural,
     .digitos = kDigitosRural,
     .letraP = true,
     .fonte = kFonte,
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(SP, Exportada, kFormas)

}  // namespace fiscolib
