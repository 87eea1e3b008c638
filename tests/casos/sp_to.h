// SP, SE, TO.
#pragma once

#include "casos/caso.h"

inline constexpr Caso kCasosSPaTO[] = {
    // inscricao, uf, esperado, porque
    // SP, 12 digits: check digits 9th and 12th, the remainder itself, 10
    // giving 0.
    {"123456785089", "SP", 0, "valid"},
    {"000000010005", "SP", 0, "first remainder 10 gives 0"},
    {"100000001070", "SP", 0, "second remainder 10 gives 0"},
    {"123456785088", "SP", 1, "wrong second digit"},
    {"123456786089", "SP", 1, "wrong first digit"},
    {"12345678508", "SP", 1, "11 characters"},
    {"1234567850890", "SP", 1, "13 characters not led by P"},
    {"A23456785089", "SP", 2, "a 1st character other than P is converted"},
    {"1234A6785089", "SP", 2, "letter among the first 8"},
    {"123456785X89", "SP", 2, "10th converted once the 9th matched"},
    {"12345678X089", "SP", 1, "9th only compared"},
    {"123456786X89", "SP", 1, "first digit fails before the 10th is read"},
    {"12345678508X", "SP", 1, "12th only compared"},

    // SP, "P" and 12 characters: one check digit in the 10th, 11th to 13th
    // never read.
    {"P123456785000", "SP", 0, "valid"},
    {"P123456785ABC", "SP", 0, "11th to 13th not read"},
    {"P000000010000", "SP", 0, "remainder 10 gives 0"},
    {"P123456784000", "SP", 1, "wrong digit"},
    {"P12345678500", "SP", 1, "12 characters"},
    {"PX23456785000", "SP", 2, "letter among the 2nd to 9th"},
    {"P12345678X000", "SP", 1, "10th only compared"},
    {"p123456785000", "SP", 1, "lower-case p: 13 characters fail the 12-digit form"},
    {"p23456785089", "SP", 2, "lower-case p: converted in the 12-digit form"},

    // SP: the 1st character is read before any length.
    {"", "SP", 2, "empty"},
    {"   ", "SP", 2, "only blanks: empty once trimmed"},

    // SE: the 9-digit form first, then 10 characters led by 1, 5, 8 or 9.
    // Accepted by the first only.
    {"271234563", "SE", 0, "9 digits"},
    // Accepted by the second only.
    {"1123456789", "SE", 0, "led by 1"},
    {"5123456789", "SE", 0, "led by 5"},
    {"8123456789", "SE", 0, "led by 8"},
    {"9123456789", "SE", 0, "led by 9"},
    // Accepted by neither.
    {"271234564", "SE", 1, "wrong digit, 9 digits"},
    {"1123456788", "SE", 1, "wrong digit, 10 characters"},
    {"2123456789", "SE", 1, "led by 2"},
    {"A123456789", "SE", 1, "1st character compared, not converted"},
    {"27123456", "SE", 1, "8 characters"},
    {"11234567890", "SE", 1, "11 characters"},
    {"27123456X", "SE", 1, "9th only compared"},
    {"112345678X", "SE", 1, "10th only compared"},
    // Errors.
    {"2712A4563", "SE", 2, "letter among the first 8, first form"},
    {"1123A56789", "SE", 2, "letter among the 2nd to 9th, second form"},

    // TO: the 9-digit form first, then 11 characters whose 3rd and 4th are
    // read as one number (1, 2, 3 or 99) and left out of the digit.
    // Accepted by the first only.
    {"290123453", "TO", 0, "9 digits"},
    // Accepted by the second only: the pairs that go on.
    {"29010123453", "TO", 0, "pair 01"},
    {"29020123453", "TO", 0, "pair 02"},
    {"29030123453", "TO", 0, "pair 03"},
    {"29990123453", "TO", 0, "pair 99"},
    {"29+10123453", "TO", 0, "pair +1 reads as 1"},
    {"29$30123453", "TO", 0, "pair $3 reads as 3"},
    {"29x20123453", "TO", 0, "pair x2 reads as 2"},
    {"29X10123453", "TO", 0, "pair X1 reads as 1"},
    // Accepted by neither: pairs refused, wrong digits, lengths.
    {"29 10123453", "TO", 1, "pair \" 1\": blank 3rd character"},
    {"29-10123453", "TO", 1, "pair -1 reads as -1"},
    {"29040123453", "TO", 1, "pair 04"},
    {"29000123453", "TO", 1, "pair 00"},
    {"AB040123453", "TO", 1, "pair refused before characters 1 and 2 are read"},
    {"290123454", "TO", 1, "wrong digit, 9 digits"},
    {"29010123454", "TO", 1, "wrong digit, 11 characters"},
    {"2901012345", "TO", 1, "10 characters"},
    {"290101234530", "TO", 1, "12 characters"},
    {"29012345X", "TO", 1, "9th only compared"},
    {"2901012345X", "TO", 1, "11th only compared"},
    // Errors: pairs that are no number, and letters converted.
    {"29AB0123453", "TO", 2, "pair AB is no number"},
    {"291 0123453", "TO", 2, "pair \"1 \": nothing may follow the digits"},
    {"290x0123453", "TO", 2, "pair 0x: prefix without digits"},
    {"2901A3453", "TO", 2, "letter among the first 8, first form"},
    {"AB010123453", "TO", 2, "characters 1 and 2 converted once the pair is accepted"},
    {"2901012A453", "TO", 2, "letter among the 5th to 10th"},
};
