// MT, MS, MG, PA, PB.
#pragma once

#include "casos/caso.h"

inline constexpr Caso kCasosMTaPB[] = {
    // inscricao, uf, esperado, porque
    // MT: up to 11 characters, filled to 11 with leading zeros.
    {"00130000019", "MT", 0, "valid"},
    {"130000019", "MT", 0, "9 characters filled to 00130000019"},
    {"", "MT", 0, "empty: eleven zeros, digit 0"},
    {"00130000010", "MT", 1, "wrong digit"},
    {"001300000190", "MT", 1, "12 characters"},
    {"0013A000019", "MT", 2, "letter among the converted digits"},
    {"A0", "MT", 2, "letter in a short text converted after filling"},
    {"0013000001X", "MT", 1, "last only compared"},

    // MS: "28", 9 digits.
    {"283123451", "MS", 0, "valid"},
    {"283123452", "MS", 1, "wrong digit"},
    {"28312345", "MS", 1, "8 characters"},
    {"293123451", "MS", 1, "prefix"},
    {"2A3123451", "MS", 1, "prefix compared, not converted"},
    {"2831A3451", "MS", 2, "letter in the number"},
    {"28312345X", "MS", 1, "9th only compared"},

    // MG, 13 digits: modulus 10 with a 0 inserted after the 3rd, then cyclic
    // up to weight 11.
    {"0623230560077", "MG", 0, "valid"},
    {"0623230560078", "MG", 1, "wrong second digit"},
    {"0623230560087", "MG", 1, "wrong first digit"},
    {"062323056007", "MG", 1, "12 characters"},
    {"06232A0560077", "MG", 2, "letter among the first 11"},
    {"06232305600X7", "MG", 1, "12th only compared"},
    {"062323056007X", "MG", 1, "13th only compared"},

    // MG, "PR" and seven characters that only have to form a number.
    {"PR1234567", "MG", 0, "decimal number"},
    {"PR+123456", "MG", 0, "leading plus sign"},
    {"PR$ABCDEF", "MG", 0, "hexadecimal after $"},
    {"PR0x12345", "MG", 0, "hexadecimal after 0x"},
    {"PR12345A7", "MG", 1, "not a number: no, never an error"},
    {"PR-123456", "MG", 1, "leading minus refused"},
    {"PR 123456", "MG", 1, "leading blank refused"},
    {"PRx123456", "MG", 1, "a lone x is no hexadecimal prefix here"},
    {"PR12345678", "MG", 1, "10 characters"},
    {"PR12345678901", "MG", 1, "13 characters led by PR: no digits computed"},
    {"pr1234567", "MG", 1, "lower case is not PR; 9 characters fail the 13-digit form"},

    // PA: "15", 9 digits.
    {"159999995", "PA", 0, "valid"},
    {"159999996", "PA", 1, "wrong digit"},
    {"15999999", "PA", 1, "8 characters"},
    {"169999995", "PA", 1, "prefix"},
    {"1599A9995", "PA", 2, "letter in the number"},
    {"15999999X", "PA", 1, "9th only compared"},

    // PB: 9 digits, no prefix.
    {"160000017", "PB", 0, "valid"},
    {"160000018", "PB", 1, "wrong digit"},
    {"16000001", "PB", 1, "8 characters"},
    {"A60000017", "PB", 2, "1st character converted"},
    {"16000001X", "PB", 1, "9th only compared"},
};
