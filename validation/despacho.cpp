// SPDX-License-Identifier: MIT
#include "validation/despacho.h"

namespace fiscolib {

// Hands both characters on unchanged, so letter case and unknown codes are settled in
// ValidadorDasLetras.
Validador ProcuraValidador(char primeiro, char segundo) noexcept {
  return ValidadorDasLetras(primeiro, segundo);
}

}  // namespace fiscolib
