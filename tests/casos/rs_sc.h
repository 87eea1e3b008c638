// RS, RO, RR, SC.
#pragma once

#include "casos/caso.h"

inline constexpr Caso kCasosRSaSC[] = {
    // inscricao, uf, esperado, porque
    // RS: 8 to 10 characters, filled to 10 with leading zeros.
    {"1234567897", "RS", 0, "valid"},
    {"123456789", "RS", 0, "9 characters filled to 0123456789"},
    {"12345679", "RS", 0, "8 characters filled to 0012345679"},
    {"1234567890", "RS", 1, "wrong digit"},
    {"1234567", "RS", 1, "7 characters"},
    {"12345678970", "RS", 1, "11 characters"},
    {"12345A7897", "RS", 2, "letter among the converted digits"},
    {"123456789X", "RS", 1, "last only compared"},

    // RO: the 14-digit form first, then the 9-character form whose first
    // three characters are never read.
    // Accepted by the first only.
    {"00000000123455", "RO", 0, "14 digits"},
    {"00000001234561", "RO", 0, "14 digits, remainder 0 gives 1"},
    {"00000000000400", "RO", 0, "14 digits, remainder 1 gives 0"},
    // Accepted by the second only.
    {"101123455", "RO", 0, "9 characters"},
    {"101000060", "RO", 0, "9 characters, remainder 1 gives 0"},
    {"000000001", "RO", 0, "9 characters, remainder 0 gives 1"},
    {"ABC123455", "RO", 0, "characters 1 to 3 not read"},
    // Accepted by neither.
    {"00000001234562", "RO", 1, "wrong digit, 14 digits"},
    {"101123456", "RO", 1, "wrong digit, 9 characters"},
    {"0000000123456", "RO", 1, "13 characters"},
    {"1011234555", "RO", 1, "10 characters"},
    {"0000000123456X", "RO", 1, "14th only compared"},
    {"10112345X", "RO", 1, "9th only compared"},
    // Errors: the first's ends the check; the second's in its own length.
    {"0000000123A561", "RO", 2, "letter among the first 13, first form"},
    {"A0000000123455", "RO", 2, "the 14-digit form converts its 1st character"},
    {"1011A3455", "RO", 2, "letter among characters 4 to 8, second form"},

    // RR: 9 digits, modulus 9, so a 9th digit 9 never matches.
    {"241234568", "RR", 0, "valid"},
    {"900000000", "RR", 0, "remainder 0 gives 0"},
    {"241234567", "RR", 1, "wrong digit"},
    {"241234569", "RR", 1, "9 never results"},
    {"24123456", "RR", 1, "8 characters"},
    {"2412A4568", "RR", 2, "letter among the first 8"},
    {"24123456X", "RR", 1, "9th only compared"},

    // SC: 9 or 11 digits, cyclic digit over all but the last.
    {"251234568", "SC", 0, "valid, 9 characters"},
    {"25123456784", "SC", 0, "valid, 11 characters"},
    {"251234567", "SC", 1, "wrong digit, 9 characters"},
    {"25123456785", "SC", 1, "wrong digit, 11 characters"},
    {"25123456", "SC", 1, "8 characters"},
    {"2512345674", "SC", 1, "10 characters, though the last is the digit of the first 9"},
    {"251234568000", "SC", 1, "12 characters"},
    {"25A234568", "SC", 2, "letter among the converted digits"},
    {"25123456X", "SC", 1, "last only compared"},
};
