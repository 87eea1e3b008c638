// AC, AL, AP, AM, BA.
#pragma once

#include "casos/caso.h"

// Lists registration numbers of five states with the answer each must get, so that a change to a
// state's rule shows up as a row answered differently. Many invalid rows change a single place of
// a valid one, which ties the failure to one check. The rows with letters pin down how a position
// is read: a bad character that gets converted to a number answers 2, while one that is only
// compared with a computed digit or a prefix answers 1.
inline constexpr Caso kCasosACaBA[] = {
    // inscricao, uf, esperado, porque
    // AC: 13 digits, two cyclic check digits.
    {"0100482300112", "AC", 0, "valid"},
    {"0123456789001", "AC", 0, "valid"},
    {"0100482300113", "AC", 1, "wrong second digit"},
    {"0100482300102", "AC", 1, "wrong first digit"},
    {"010048230011", "AC", 1, "12 characters"},
    {"01004823001120", "AC", 1, "14 characters"},
    {"01A0482300112", "AC", 2, "letter among the converted digits"},
    {"01004823001X2", "AC", 1, "12th only compared"},
    {"010048230011X", "AC", 1, "13th only compared"},
    {"X100482300112", "AC", 2, "1st character converted"},

    // AL: "24" before the length, 9 digits, (10 x sum) mod 11.
    {"243012349", "AL", 0, "valid"},
    {"240000013", "AL", 0, "valid"},
    {"240000030", "AL", 0, "remainder 10 gives 0"},
    {"243012340", "AL", 1, "wrong digit"},
    {"24301234", "AL", 1, "8 characters"},
    {"2430123490", "AL", 1, "10 characters"},
    {"2", "AL", 1, "shorter than the prefix"},
    {"253012349", "AL", 1, "prefix"},
    {"2A3012349", "AL", 1, "prefix compared, not converted"},
    {"24A012349", "AL", 2, "letter in 3rd"},
    {"24301234X", "AL", 1, "9th only compared"},

    // AP: "03", 9 digits, addend and special digit by range.
    {"030123459", "AP", 0, "first range, p = 5"},
    {"030170011", "AP", 0, "3017001 opens the middle range, p = 9"},
    {"030170101", "AP", 0, "middle range, r = 0 gives d = 1"},
    {"030170100", "AP", 1, "middle range, r = 0 does not give 0"},
    {"030010220", "AP", 0, "first range, r = 0 gives d = 0"},
    {"030000420", "AP", 0, "r = 1 gives 0"},
    {"030190231", "AP", 0, "3019023 opens the last range, p = 0"},
    {"031000002", "AP", 0, "last range"},
    {"030123450", "AP", 1, "wrong digit"},
    {"03012345", "AP", 1, "8 characters"},
    {"040123459", "AP", 1, "prefix"},
    {"0301A3459", "AP", 2, "letter in the number"},
    {"03 123459", "AP", 2, "blank in the number"},
    {"03+123459", "AP", 2, "sign in the number"},
    {"03012345X", "AP", 1, "9th only compared"},

    // AM: "99" accepts anything; else 8 or 9, filled to 9.
    {"041234561", "AM", 0, "valid, 9 characters"},
    {"04123450", "AM", 0, "valid, 8 characters filled"},
    {"041000005", "AM", 0, "valid"},
    {"99", "AM", 0, "99 alone"},
    {"991", "AM", 0, "99 and anything"},
    {"99ABC", "AM", 0, "99 and letters"},
    {"041234562", "AM", 1, "wrong digit"},
    {"0412345", "AM", 1, "7 characters"},
    {"0412345610", "AM", 1, "10 characters"},
    {"", "AM", 1, "empty"},
    {"9", "AM", 1, "a single 9 is not 99"},
    {"04A234561", "AM", 2, "letter"},
    {"4A23456X", "AM", 2, "letter in an 8-character text"},
    {"04123456X", "AM", 1, "last only compared"},

    // BA: 8 digits, modulus by the first digit, 8th computed before 7th.
    {"12345663", "BA", 0, "modulus 10"},
    {"81234534", "BA", 0, "first digit 8: modulus 10"},
    {"61234557", "BA", 0, "modulus 11"},
    {"71234500", "BA", 0, "modulus 11, both remainders 0"},
    {"91234518", "BA", 0, "modulus 11"},
    {"60000140", "BA", 0, "modulus 11, remainder 0 for the 8th"},
    {"00000000", "BA", 0, "zeros"},
    {"12345664", "BA", 1, "wrong 8th"},
    {"12345653", "BA", 1, "wrong 7th"},
    {"1234566", "BA", 1, "7 characters"},
    {"123456630", "BA", 1, "9 characters"},
    {"A2345663", "BA", 2, "letter in 1st"},
    {"1234A663", "BA", 2, "letter in the base"},
    {"1234566X", "BA", 1, "8th only compared"},
    {"123456X3", "BA", 1, "7th only compared"},
};
