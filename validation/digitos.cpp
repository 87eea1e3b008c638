// The check-digit computations are all inline in digitos.h: the rules call
// them with constant lengths and weights, which the compiler then unrolls.
// This file keeps the header compiling on its own.
#include "validation/digitos.h"
