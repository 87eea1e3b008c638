// SPDX-License-Identifier: MIT
// AP — Amapá.
#include <limits>

#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Both rule sets: the body N (the first 8 digits as a number) chooses an
// addend p and the digit d that a result of 11 becomes; the digit is
// 11 - ((p + S) mod 11), S with weights 9 to 2 on the first 8, a result of
// 10 giving 0.
struct Parcela {
  int p;
  int d;
};

// The first range ends at 3017000 and starts at `inicio`; the second runs
// from 3017001 to 3019022; any other body takes p = 0, d = 0.
constexpr Parcela ParcelaDe(std::int64_t numero, std::int64_t inicio) noexcept {
  if (numero >= inicio && numero <= 3017000) return {5, 0};
  if (numero >= 3017001 && numero <= 3019022) return {9, 1};
  return {0, 0};
}

constexpr int DigitoAP(Parcela parcela, int soma) noexcept {
  const int digito = 11 - (parcela.p + soma) % 11;
  if (digito == 10) return 0;
  return digito == 11 ? parcela.d : digito;
}

constexpr std::array kPesos{9, 8, 7, 6, 5, 4, 3, 2};

// Exported: "03" (before the length), 9 digits; the first range takes every
// body up to its end, 03000000 included.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (!t.starts_with("03")) return r.Prefixo(t, 0, 2, "03");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  const auto numero = plataforma::ConverteInteiro32(t.substr(0, 8));
  if (!numero) return r.NaoDigito(t, 0, 8);
  const Parcela parcela = ParcelaDe(*numero, std::numeric_limits<std::int64_t>::min());
  const Soma soma = SomaPonderada<kPesos>(t);
  if (!soma) return r.NaoDigito(t, 0, 8);
  return r.Confere(CaractereDigito(DigitoAP(parcela, *soma)), t, 8, 0, 8);
}

// Today: the same, but the first range starts at 3000001, so that the body
// 03000000, below it, takes p = 0 and d = 0.
int Calcula(std::string_view d) noexcept { return DigitoAP(ParcelaDe(Numero(d, 8), 3000001), Pondera<kPesos>(d)); }

constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("03"), "03")};
constexpr DigitoVerificador kDigitos[] = {{.posicao = 8, .calcula = Calcula}};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "03.012.345-9",
     .campos = kCampos,
     .digitos = kDigitos,
     .fonte = "roteiro de crítica da inscrição estadual (AP)",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(AP, Exportada, kFormas)

}  // namespace fiscolib
