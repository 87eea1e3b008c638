// SPDX-License-Identifier: MIT
// MG — Minas Gerais.
#include "validation/texto.h"
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "PR" and seven characters that only have to form a number; or
// 13 digits whose 12th is a modulus-10 digit over the first 11 with a "0"
// inserted after the 3rd, and whose 13th is a cyclic digit up to weight 11.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  if (t.starts_with("PR")) {
    r.Forma("produtor rural (\"PR\")");
    if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
    return EhNumerico(t.substr(2, 7)) ? r.Sim() : r.Faixa(2, "7 caracteres que formem um número");
  }
  r.Forma("13 dígitos");
  if (t.size() != 13) return r.Comprimento(t.size(), Comprimentos({13}));
  const std::array comZero{t[0], t[1], t[2], '0', t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10]};
  const std::string_view textoComZero{comZero.data(), comZero.size()};
  if (const Resposta a = r.Confere(CalculaDigitoMod10(textoComZero, 12), t, 11, 0, 11); a != Resposta::Sim) return a;
  return r.Confere(CalculaDigitoMod11Ciclico(t, 11, 12), t, 12, 0, 12);
}

// Today: the 13-digit form only. The first digit over positions 1 to 11
// with a "0" after the 3rd, weights 1, 2, 1, 2, ... and the digits of the
// products added up; the second with weights 3, 2, 11 to 2 on 1 to 12.
int Digito1(std::string_view d) noexcept {
  const std::array comZero{d[0], d[1], d[2], '0', d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10]};
  return Mod10(PonderaAlternada({comZero.data(), comZero.size()}, comZero.size()));
}

int Digito2(std::string_view d) noexcept { return Mod11(PonderaCiclica(d, 11, 12)); }

constexpr DigitoVerificador kDigitos[] = {{.posicao = 11, .calcula = Digito1}, {.posicao = 12, .calcula = Digito2}};
constexpr Forma kFormas[] = {
    {.codigo = "13-digitos",
     .nome = "13 dígitos",
     .comprimento = 13,
     .mascara = "###.###.###/####",
     .exemplo = "062.307.904/0081",
     .digitos = kDigitos,
     .fonte = "roteiro de crítica da inscrição estadual (MG); "
              "Decretos nº 45.030/2009 e nº 45.248/2009 (produtor rural)",
     .vigencia = "2009-03-02"},
};

}  // namespace

FISCOLIB_DEFINE_UF(MG, Exportada, kFormas)

}  // namespace fiscolib
