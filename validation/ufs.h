// SPDX-License-Identifier: MIT
// The 27 federative units, in one list, and what each state's file defines:
// its exported rule (bare and explained) and its today's rules.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "validation/atuais.h"
#include "validation/digitos.h"
#include "validation/motivo.h"

// Every state code, in alphabetical order: FISCOLIB_UFS(X) calls X(AC),
// X(AL), ... once per state.
#define FISCOLIB_UFS(X)                                                                                           \
  X(AC) X(AL) X(AM) X(AP) X(BA) X(CE) X(DF) X(ES) X(GO) X(MA) X(MG) X(MS) X(MT) X(PA) X(PB) X(PE) X(PI) X(PR) \
      X(RJ) X(RN) X(RO) X(RR) X(RS) X(SC) X(SE) X(SP) X(TO)

namespace fiscolib {

// A state's exported rule on the trimmed text: the bare answer.
using Validador = Resposta (*)(std::string_view);
// The same rule, recording why.
using Explicador = Resposta (*)(std::string_view, Relato&);

#define FISCOLIB_DECLARA_UF(UF)                        \
  Resposta Consiste##UF(std::string_view t);           \
  Resposta Explica##UF(std::string_view t, Relato& r); \
  Resposta Atual##UF(std::string_view d);              \
  Resposta ExplicaAtual##UF(std::string_view d, Relato& r); \
  extern const RegrasAtuais kAtuais##UF;
FISCOLIB_UFS(FISCOLIB_DECLARA_UF)
#undef FISCOLIB_DECLARA_UF

// What a state's file ends with: the bare and the explained instance of
// its exported rule `exportada` (a function template over the reporter),
// its table of today's forms, and the bare check of those forms, compiled
// with the table in sight so that its digit computations are inlined.
#define FISCOLIB_DEFINE_UF(UF, exportada, formas)                                   \
  Resposta Consiste##UF(std::string_view t) {                                       \
    SemMotivo m;                                                                    \
    return exportada(t, m);                                                         \
  }                                                                                 \
  Resposta Explica##UF(std::string_view t, Relato& r) { return exportada(t, r); }  \
  constinit const RegrasAtuais kAtuais##UF{formas};                                 \
  Resposta Atual##UF(std::string_view d) {                                          \
    SemMotivo m;                                                                    \
    return ConfereAtualFixa<formas>(d, m);                                          \
  }                                                                                 \
  Resposta ExplicaAtual##UF(std::string_view d, Relato& r) { return ConfereAtualFixa<formas>(d, r); }

// One state: its code and its rules.
struct Uf {
  std::string_view sigla;
  Validador exportada;
  Explicador explicaExportada;
  const RegrasAtuais* atuais;
  Validador atual;  // today's forms on the normalised text, bare
  Explicador explicaAtual;
};

#define FISCOLIB_ENTRADA_UF(UF) Uf{#UF, Consiste##UF, Explica##UF, &kAtuais##UF, Atual##UF, ExplicaAtual##UF},
inline constexpr Uf kUfs[] = {FISCOLIB_UFS(FISCOLIB_ENTRADA_UF)};
#undef FISCOLIB_ENTRADA_UF

inline constexpr std::size_t kQuantasUfs = sizeof(kUfs) / sizeof(kUfs[0]);
static_assert(kQuantasUfs == 27);

namespace detalhe {

inline constexpr std::size_t kLetras = 26;

// A capital letter's place in the alphabet; kLetras or more for anything else.
constexpr std::size_t Indice(char c) noexcept {
  return static_cast<std::size_t>(static_cast<unsigned char>(c)) - static_cast<std::size_t>('A');
}

// The index of a pair of capital letters, or kLetras * kLetras.
constexpr std::size_t Par(char primeiro, char segundo) noexcept {
  const std::size_t a = Indice(primeiro);
  const std::size_t b = Indice(segundo);
  if (a >= kLetras || b >= kLetras) return kLetras * kLetras;
  return a * kLetras + b;
}

// Every pair of capital letters with what `de` makes of its state, or the
// value-initialised T, so that a lookup is one index instead of a search.
template <typename T, typename De>
constexpr auto PorPar(De de) {
  std::array<T, kLetras * kLetras> porPar{};
  for (const Uf& uf : kUfs) porPar[Par(uf.sigla[0], uf.sigla[1])] = de(uf);
  return porPar;
}

}  // namespace detalhe

}  // namespace fiscolib
