// Every table of cases of the exported function.
#pragma once

#include "casos/ac_ba.h"
#include "casos/caso.h"
#include "casos/ce_ma.h"
#include "casos/entrada.h"
#include "casos/mt_pb.h"
#include "casos/pr_rn.h"
#include "casos/rs_sc.h"
#include "casos/sp_to.h"

// Gathers the seven tables into one list, so that code walking it reaches their cases; a new table
// needs an entry here besides its include.
inline constexpr GrupoCasos kGruposCasos[] = {
    FISCOLIB_GRUPO(kCasosEntrada),
    FISCOLIB_GRUPO(kCasosACaBA),
    FISCOLIB_GRUPO(kCasosCEaMA),
    FISCOLIB_GRUPO(kCasosMTaPB),
    FISCOLIB_GRUPO(kCasosPRaRN),
    FISCOLIB_GRUPO(kCasosRSaSC),
    FISCOLIB_GRUPO(kCasosSPaTO),
};
