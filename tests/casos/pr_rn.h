// PR, PE, PI, RJ, RN.
#pragma once

#include "casos/caso.h"

inline constexpr Caso kCasosPRaRN[] = {
    // inscricao, uf, esperado, porque
    // PR: 10 digits, two cyclic check digits (9th, 10th) up to weight 7.
    {"1234567850", "PR", 0, "valid"},
    {"1234567851", "PR", 1, "wrong second digit"},
    {"1234567860", "PR", 1, "wrong first digit"},
    {"123456785", "PR", 1, "9 characters"},
    {"12345678500", "PR", 1, "11 characters"},
    {"1234A67850", "PR", 2, "letter among the first 8"},
    {"12345678X0", "PR", 1, "9th only compared"},
    {"123456785X", "PR", 1, "10th only compared"},

    // PE: 14 digits, "18", 3rd not "0"; remainder 0 gives 1, 1 gives 0.
    {"18123456789011", "PE", 0, "valid"},
    {"18100000000501", "PE", 0, "remainder 0 gives 1"},
    {"18100000000900", "PE", 0, "remainder 1 gives 0"},
    {"18123456789012", "PE", 1, "wrong digit"},
    {"1812345678901", "PE", 1, "13 characters"},
    {"19123456789011", "PE", 1, "prefix"},
    {"A8123456789011", "PE", 1, "prefix compared, not converted"},
    {"18023456789014", "PE", 1, "3rd character 0, though the digit is right"},
    {"18A23456789011", "PE", 2, "a 3rd character other than 0 reaches the conversion"},
    {"1812345678901X", "PE", 1, "14th only compared"},

    // PI: 9 digits, no prefix.
    {"123456789", "PI", 0, "valid"},
    {"123456780", "PI", 1, "wrong digit"},
    {"12345678", "PI", 1, "8 characters"},
    {"1234A6789", "PI", 2, "letter among the first 8"},
    {"12345678X", "PI", 1, "9th only compared"},

    // RJ: 8 digits, cyclic up to weight 7.
    {"12345674", "RJ", 0, "valid"},
    {"12345675", "RJ", 1, "wrong digit"},
    {"1234567", "RJ", 1, "7 characters"},
    {"123456744", "RJ", 1, "9 characters"},
    {"12A45674", "RJ", 2, "letter among the first 7"},
    {"1234567X", "RJ", 1, "8th only compared"},

    // RN: "20" before the length, 9 or 10 digits, (10 x sum) mod 11.
    {"201234564", "RN", 0, "valid, 9 characters"},
    {"2012345670", "RN", 0, "valid, 10 characters"},
    {"200000080", "RN", 0, "remainder 10 gives 0"},
    {"201234565", "RN", 1, "wrong digit, 9 characters"},
    {"2012345671", "RN", 1, "wrong digit, 10 characters"},
    {"20123456", "RN", 1, "8 characters"},
    {"20123456700", "RN", 1, "11 characters"},
    {"211234564", "RN", 1, "prefix"},
    {"2A1234564", "RN", 1, "prefix compared, not converted"},
    {"20123A564", "RN", 2, "letter in the number"},
    {"20123456X", "RN", 1, "last only compared"},
};
