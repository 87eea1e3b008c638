// SPDX-License-Identifier: MIT
// The 27 federative units, in one list, and what each state's file defines:
// its exported rule (bare and explained) and its today's rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

inline constexpr std::size_t kPares = std::size_t{26} * 26;

// The index of two ASCII letters in either case, or kPares for anything
// else: arithmetic alone, no load and no branch. A byte's 0x20 bit set
// gives 'a' to 'z' exactly for the ASCII letters.
constexpr std::size_t ParDeLetras(char primeiro, char segundo) noexcept {
  const unsigned a = static_cast<unsigned char>(primeiro | 0x20) - unsigned{'a'};
  const unsigned b = static_cast<unsigned char>(segundo | 0x20) - unsigned{'a'};
  return a < 26 && b < 26 ? std::size_t{a} * 26 + b : kPares;
}

// A pair's state, and its exported rule beside it so that the exported
// function's lookup is a single load.
struct UfDoPar {
  const Uf* estado = nullptr;
  Validador exportada = nullptr;
};

// Every pair of letters, the last entry (nothing) for any other pair.
inline constexpr auto kUfsPorPar = [] {
  std::array<UfDoPar, kPares + 1> t{};
  for (const Uf& uf : kUfs) t[ParDeLetras(uf.sigla[0], uf.sigla[1])] = {&uf, uf.exportada};
  return t;
}();

}  // namespace detalhe

// The state of two characters in either case ("sp", "SP"), or nullptr. The
// one lookup of a state code, for every rule set and every face.
constexpr const Uf* UfDasLetras(char primeiro, char segundo) noexcept {
  return detalhe::kUfsPorPar[detalhe::ParDeLetras(primeiro, segundo)].estado;
}

// The exported rule of two characters in either case, or nullptr.
constexpr Validador ValidadorDasLetras(char primeiro, char segundo) noexcept {
  return detalhe::kUfsPorPar[detalhe::ParDeLetras(primeiro, segundo)].exportada;
}

}  // namespace fiscolib
