// CE, DF, ES, GO, MA.
#pragma once

#include "casos/caso.h"

// Pins down the answers for these five states, one row per call: the text, the state code, the
// expected result and the reason. Result 1 is a refusal and 2 a character that fails conversion,
// so rows with a letter also fix the order of the steps: in DF a letter in the prefix gives 1,
// while one among the converted digits gives 2. The GO rows come in pairs around the range limits.
// For 10103105, weights 9 down to 2 give 9+7+15+4+10 = 45, remainder 1, so the last digit must be
// 1; 10103086 gives 67, also remainder 1, but lies below the range and needs 0.
inline constexpr Caso kCasosCEaMA[] = {
    // inscricao, uf, esperado, porque
    // CE: up to 9 characters, filled to 9 with leading zeros.
    {"060000015", "CE", 0, "valid"},
    {"60000015", "CE", 0, "8 characters filled to 060000015"},
    {"", "CE", 0, "empty: nine zeros, digit 0"},
    {"060000016", "CE", 1, "wrong digit"},
    {"0600000150", "CE", 1, "10 characters"},
    {"X60000015", "CE", 2, "1st character converted"},
    {"X9", "CE", 2, "letter in a short text converted after filling"},
    {"06000001X", "CE", 1, "last only compared"},
    {"X", "CE", 1, "a single character is the check digit, only compared"},

    // DF: "07", 13 digits, two cyclic check digits (12th, 13th).
    {"0730000100109", "DF", 0, "valid"},
    {"0730000100100", "DF", 1, "wrong second digit"},
    {"0730000100119", "DF", 1, "wrong first digit"},
    {"073000010010", "DF", 1, "12 characters"},
    {"0830000100109", "DF", 1, "prefix"},
    {"0A30000100109", "DF", 1, "prefix compared, not converted"},
    {"07300A0100109", "DF", 2, "letter among the converted digits"},
    {"07300001001X9", "DF", 1, "12th only compared"},
    {"073000010010X", "DF", 1, "13th only compared"},

    // ES: 9 digits; the plain digit, or the form whose 8th and 9th are
    // digits where remainder 1 gives 5.
    {"082000018", "ES", 0, "first form"},
    {"082000765", "ES", 0, "second form only: 8th from the first 7, 9th 5 from remainder 1"},
    {"082006755", "ES", 0, "second form only: both digits 5 from remainder 1"},
    {"082000019", "ES", 1, "wrong digit"},
    {"082000005", "ES", 1, "remainder 1 and 9th 5, but 8th is not the second-form digit"},
    {"082000764", "ES", 1, "second form: 8th right, 9th wrong"},
    {"08200001", "ES", 1, "8 characters"},
    {"082A00018", "ES", 2, "letter among the first 8"},
    {"0820007X5", "ES", 2, "8th converted by the first form"},
    {"08200001X", "ES", 1, "9th only compared"},

    // GO: 9 digits; remainder 1 gives 1 only for 10103105 to 10119997.
    {"109876547", "GO", 0, "valid"},
    {"000000000", "GO", 0, "remainder 0 gives 0"},
    {"109876548", "GO", 1, "wrong digit"},
    {"10987654", "GO", 1, "8 characters"},
    {"1098A6547", "GO", 2, "letter among the first 8"},
    {"10987654X", "GO", 1, "9th only compared"},
    {"101031051", "GO", 0, "remainder 1, lower bound inside: 1"},
    {"101031050", "GO", 1, "remainder 1, lower bound inside: not 0"},
    {"101199971", "GO", 0, "remainder 1, upper bound inside: 1"},
    {"101199970", "GO", 1, "remainder 1, upper bound inside: not 0"},
    {"101030860", "GO", 0, "remainder 1 below the range: 0"},
    {"101030861", "GO", 1, "remainder 1 below the range: not 1"},
    {"101200031", "GO", 1, "remainder 1 above the range: not 1"},

    // MA: "12", 9 digits.
    {"120000385", "MA", 0, "valid"},
    {"120000386", "MA", 1, "wrong digit"},
    {"12000038", "MA", 1, "8 characters"},
    {"130000385", "MA", 1, "prefix"},
    {"A20000385", "MA", 1, "prefix compared, not converted"},
    {"1200A0385", "MA", 2, "letter in the number"},
    {"12000038X", "MA", 1, "9th only compared"},
};
