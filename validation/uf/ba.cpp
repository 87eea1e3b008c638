// SPDX-License-Identifier: MIT
// BA — Bahia.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Both rule sets: a choosing digit 0 to 5 or 8 selects M10, 6, 7 or 9
// selects M11. Of a number part of k digits the last check digit is
// computed first, with weights k + 1 to 2 on the number part; the one
// before it with weights k + 2 to 2 on the number part followed by the last.
constexpr bool Modulo10(int escolhe) noexcept { return escolhe <= 5 || escolhe == 8; }
constexpr int DigitoBA(bool modulo10, int soma) noexcept { return modulo10 ? Mod10(soma) : Mod11(soma); }

// Exported: 8 digits, the first choosing the modulus.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("8 dígitos");
  if (t.size() != 8) return r.Comprimento(t.size(), Comprimentos({8}));
  const auto primeiro = plataforma::ConverteDigito(t[0]);
  if (!primeiro) return r.Caractere(t, 0);
  const bool modulo10 = Modulo10(*primeiro);

  const Soma soma8 = SomaPesosCrescentes(t, 6);
  if (!soma8) return r.NaoDigito(t, 0, 6);
  const char oitavo = CaractereDigito(DigitoBA(modulo10, *soma8));
  if (oitavo != t[7]) return r.DigitoErrado(7, oitavo, t[7]);

  const std::array base{t[0], t[1], t[2], t[3], t[4], t[5], oitavo};
  const Soma soma7 = SomaPesosCrescentes({base.data(), base.size()}, base.size());
  if (!soma7) return r.NaoDigito(t, 0, 6);
  return r.Confere(CaractereDigito(DigitoBA(modulo10, *soma7)), t, 6, 0, 6);
}

// Today: 9 digits (k = 7, the 2nd digit chooses the modulus), or the former
// 8 (k = 6, the 1st does).
template <std::size_t k>
int Ultimo(std::string_view d) noexcept {
  return DigitoBA(Modulo10(Valor(d[k == 7 ? 1 : 0])), PonderaCrescente(d, k));
}

template <std::size_t k>
int Penultimo(std::string_view d) noexcept {
  std::array<char, k + 1> base{};
  d.copy(base.data(), k);
  base[k] = d[k + 1];
  return DigitoBA(Modulo10(Valor(d[k == 7 ? 1 : 0])), PonderaCrescente({base.data(), base.size()}, base.size()));
}

constexpr DigitoVerificador kDigitos9[] = {{.posicao = 8, .calcula = Ultimo<7>},
                                           {.posicao = 7, .calcula = Penultimo<7>}};
constexpr DigitoVerificador kDigitos8[] = {{.posicao = 7, .calcula = Ultimo<6>},
                                           {.posicao = 6, .calcula = Penultimo<6>}};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "#######-##",
     .exemplo = "1234567-48",
     .digitos = kDigitos9,
     .fonte = "SEFAZ-BA, cálculo dos dígitos verificadores: "
              "https://www.sefaz.ba.gov.br/contribuinte/informacoes_fiscais/doc_fiscal/calculodv.htm",
     .vigencia = kNaoEncontrado},
    {.codigo = "8-digitos",
     .nome = "8 dígitos",
     .comprimento = 8,
     .antiga = true,
     .mascara = "######-##",
     .exemplo = "123456-63",
     .digitos = kDigitos8,
     .fonte = "roteiro de crítica da inscrição estadual (BA, 8 dígitos), cópia nas páginas da SEFAZ-AL",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(BA, Exportada, kFormas)

}  // namespace fiscolib
