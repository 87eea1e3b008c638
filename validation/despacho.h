// Which rule judges which state code.
#pragma once

#include <string_view>

#include "validation/digitos.h"

namespace fiscolib {

using Validador = Resposta (*)(std::string_view);

struct Regra {
  std::string_view uf;
  Validador primeiro;
  Validador segundo;  // tried only when the first answers no
};

// The rule of a state code's first two characters (already upper-cased), or
// nullptr when they name no state.
const Regra* ProcuraRegra(char primeiro, char segundo) noexcept;

// Runs the rule: the first form, then the second when the first said no.
Resposta Aplica(const Regra& regra, std::string_view inscricao);

}  // namespace fiscolib
