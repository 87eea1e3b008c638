// Normalisation of both arguments, the exemption marker and the state code.
#pragma once

#include "casos/caso.h"

inline constexpr Caso kCasosEntrada[] = {
    // inscricao, uf, esperado, porque
    // The exemption marker, before the state code is looked at.
    {"ISENTO", "XX", 0, "marker for a state code that names no state"},
    {" isento\t", "sp", 0, "marker trimmed and upper-cased"},
    {"IsEnTo", "AC", 0, "marker in mixed case"},
    {"ISENTO", "", 0, "marker with an empty state code"},
    {"ISENTO", nullptr, 0, "marker with a null state code"},
    {"ISENTO", "A", 0, "marker with a one-character state code"},
    {"\r\n ISENTO \r\n", "BA", 0, "marker among control characters"},
    {"ISENTOS", "AC", 1, "not the marker: AC's length test"},
    {"ISEN TO", "AC", 1, "a blank inside is kept"},
    {"ISENTO\xA0", "AC", 1, "byte 0xA0 is never trimmed"},
    {"\xA0ISENTO", "AC", 1, "byte 0xA0 is never trimmed at the front either"},

    // The state code: first two characters, ASCII letters upper-cased.
    {"0100482300112", "AC", 0, "plain"},
    {"0100482300112", "ac", 0, "lower case"},
    {"0100482300112", "Ac", 0, "mixed case"},
    {"0100482300112", "ACRE", 0, "characters after the second are not read"},
    {"0100482300112", "ACX", 0, "characters after the second are not read"},
    {"0100482300112", " AC", 1, "the state code is not trimmed"},
    {"0100482300112", "AC ", 0, "a blank after the second character is not read"},
    {"0100482300112", "A", 1, "one character names no state"},
    {"0100482300112", "XX", 1, "no such state"},
    {"0100482300112", "ZZ", 1, "no such state"},
    {"0100482300112", "\xE1" "c", 1, "accented letters are not upper-cased to ASCII"},
    {"0100482300112", "", 2, "empty state code"},
    {"0100482300112", nullptr, 2, "null state code"},

    // The registration: code 0x20 and below trimmed at both ends only.
    {"  0100482300112\r\n", "AC", 0, "blanks and line end around"},
    {"\t\v\f\x01\x1f" "0100482300112\x7f", "AC", 1, "DEL (0x7f) is not trimmed"},
    {"\x01\x02\x1f" "0100482300112\x1f\x01", "AC", 0, "control characters around"},
    {"0100482 300112", "AC", 1, "a blank inside is kept; AC's length test"},
    {"", "AC", 1, "empty registration"},
    {nullptr, "AC", 1, "null registration reads as empty"},
    {nullptr, nullptr, 2, "both null"},
    {"   \t\r\n", "AC", 1, "only blanks reads as empty"},
};
