// The 27 federative units, in one list, and what each state's file defines:
// its exported rule (bare and explained) and its today's rules.
#pragma once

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

#define FISCOLIB_DECLARA_UF(UF)                     \
  Resposta Consiste##UF(std::string_view t);        \
  Resposta Explica##UF(std::string_view t, Relato& r); \
  extern const RegrasAtuais kAtuais##UF;
FISCOLIB_UFS(FISCOLIB_DECLARA_UF)
#undef FISCOLIB_DECLARA_UF

// What a state's file ends with: the bare and the explained instance of
// its exported rule `exportada` (a function template over the reporter) and
// its table of today's forms.
#define FISCOLIB_DEFINE_UF(UF, exportada, formas)                                        \
  Resposta Consiste##UF(std::string_view t) {                                            \
    SemMotivo m;                                                                         \
    return exportada(t, m);                                                              \
  }                                                                                      \
  Resposta Explica##UF(std::string_view t, Relato& r) { return exportada(t, r); }       \
  const RegrasAtuais kAtuais##UF{formas};

// One state: its code and its rules.
struct Uf {
  std::string_view sigla;
  Validador exportada;
  Explicador explicaExportada;
  const RegrasAtuais* atuais;
};

#define FISCOLIB_ENTRADA_UF(UF) Uf{#UF, Consiste##UF, Explica##UF, &kAtuais##UF},
inline constexpr Uf kUfs[] = {FISCOLIB_UFS(FISCOLIB_ENTRADA_UF)};
#undef FISCOLIB_ENTRADA_UF

inline constexpr std::size_t kQuantasUfs = sizeof(kUfs) / sizeof(kUfs[0]);
static_assert(kQuantasUfs == 27);

// The state of a code's first two characters (already upper-cased), or
// nullptr when they name none.
const Uf* ProcuraUf(char primeiro, char segundo) noexcept;

}  // namespace fiscolib
