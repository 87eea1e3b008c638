// Every table of cases of the exported function.
#pragma once

#include "casos/ac_ba.h"
#include "casos/caso.h"
#include "casos/entrada.h"

inline constexpr GrupoCasos kGruposCasos[] = {
    FISCOLIB_GRUPO(kCasosEntrada),
    FISCOLIB_GRUPO(kCasosACaBA),
};
