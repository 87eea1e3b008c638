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

// The validator of a state code's first two characters (already
// upper-cased), or nullptr when they name no state. For the states with two
// forms it tries the first, then the second when the first said no.
Validador ProcuraValidador(char primeiro, char segundo) noexcept;

}  // namespace fiscolib
