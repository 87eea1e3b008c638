// SPDX-License-Identifier: MIT
// PE — Pernambuco.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

constexpr std::array kPesos14{5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2};

// Exported: 14 digits led by "18" with a 3rd digit other than "0";
// M11-10 (remainder 0 gives 1 and remainder 1 gives 0).
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("14 dígitos");
  if (t.size() != 14) return r.Comprimento(t.size(), Comprimentos({14}));
  if (!t.starts_with("18")) return r.Prefixo(t, 0, 2, "18");
  if (t[2] == '0') return r.Prefixo(t, 2, 1, "1 a 9");
  const Soma soma = SomaPonderada<kPesos14>(t);
  if (!soma) return r.NaoDigito(t, 0, 13);
  return r.Confere(CaractereDigito(Mod11Menos10(*soma)), t, 13, 0, 13);
}

// Today: the 9-digit eFisco number, two M11 digits; and the former 14-digit
// number as above. The eFisco digits: weights 8 to 2 on the first 7, then
// 9 to 2 on the first 8; M11.
int Digito1(std::string_view d) noexcept { return Mod11(PonderaCrescente(d, 7)); }
int Digito14(std::string_view d) noexcept { return Mod11Menos10(Pondera<kPesos14>(d)); }

constexpr DigitoVerificador kDigitos9[] = {{.posicao = 7, .calcula = Digito1}, {.posicao = 8, .calcula = DigitoComum9}};
constexpr Campo kCampos14[] = {PrefixoDe(Conjunto::De("18"), "18"),
                               {.posicao = 2, .largura = 1, .aceitos = Conjunto::De("1-9"), .descricao = "1 a 9"}};
constexpr DigitoVerificador kDigitos14[] = {{.posicao = 13, .calcula = Digito14}};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos (eFisco)",
     .comprimento = 9,
     .mascara = "#######-##",
     .exemplo = "0321418-40",
     .digitos = kDigitos9,
     .fonte = "roteiro de crítica do eFisco (PE); Portaria SF nº 087/2007",
     .vigencia = "2007-07-10"},
    {.codigo = "14-digitos",
     .nome = "14 dígitos (CACEPE)",
     .comprimento = 14,
     .antiga = true,
     .mascara = "##.#.###.#######-#",
     .exemplo = "18.1.001.0000004-9",
     .campos = kCampos14,
     .digitos = kDigitos14,
     .fonte = "roteiro de crítica do CACEPE (PE); Portaria SF nº 124/2008, sem data de fim",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(PE, Exportada, kFormas)

}  // namespace fiscolib
