// SPDX-License-Identifier: MIT
// Which rule judges which state code.
#pragma once

#include "validation/ufs.h"

namespace fiscolib {

// The exported rule of a state code's first two characters, in either case,
// or nullptr when they name no state. A state with two forms
// has one validator that tries both, in order.
Validador ProcuraValidador(char primeiro, char segundo) noexcept;

}  // namespace fiscolib
