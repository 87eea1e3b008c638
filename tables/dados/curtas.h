// SPDX-License-Identifier: MIT
// The short reference tables: tax situations, document models, states, series,
// selected operation codes, revenues, services, ICMS taxations and cargo
// document types. A description in column 2 is kept for reference only.
#pragma once

#include "tables/dados.h"

namespace fiscolib::dados::linhas {

// Situations of the fiscal coupon summary, four characters padded with blanks.
inline constexpr Linha kLinhasSituacoes60[] = {
    {"F   ", "Substitui\xe7\xe3o tribut\xe1ria"},
    {"I   ", "Isento"},
    {"N   ", "N\xe3o incid\xeancia"},
    {"CANC", "Cancelamentos"},
    {"DESC", "Descontos"},
    {"ISS ", "ISSQN"},
};

// Origin digit followed by the tax situation.
inline constexpr Linha kLinhasSituacoes75[] = {
    {"000"}, {"010"}, {"020"}, {"030"}, {"040"}, {"041"}, {"050"}, {"051"}, {"060"}, {"070"},
    {"090"}, {"091"}, {"100"}, {"110"}, {"120"}, {"130"}, {"140"}, {"141"}, {"150"}, {"151"},
    {"160"}, {"170"}, {"190"}, {"191"}, {"200"}, {"210"}, {"220"}, {"230"}, {"240"}, {"241"},
    {"250"}, {"251"}, {"260"}, {"270"}, {"290"}, {"291"},
};

// This is not the union of the lists by record type below: model 26 is in kLinhasModelos70 and not
// here. The codes are text, so the leading zero is part of them.
inline constexpr Linha kLinhasModelos[] = {
    {"01"}, {"02"}, {"03"}, {"04"}, {"06"}, {"07"}, {"08"}, {"09"}, {"10"}, {"11"}, {"13"}, {"14"},
    {"15"}, {"16"}, {"17"}, {"18"}, {"20"}, {"21"}, {"22"}, {"24"}, {"25"},
};

// The loader packs column 1 alone, so a description can change without touching the tree. The last
// literal is split after \xf5 because a hex escape takes in every hex digit that follows: unsplit,
// the e of "es" would become part of the escape.
inline constexpr Linha kLinhasModelos50[] = {
    {"01", "Nota Fiscal, modelo 1"},
    {"04", "Nota Fiscal de Produtor, modelo 4"},
    {"06", "Nota Fiscal/Conta de Energia El\xe9trica, modelo 6"},
    {"21", "Nota Fiscal de Servi\xe7o de Comunica\xe7\xe3o, modelo 21"},
    {"22", "Nota Fiscal de Servi\xe7o de Telecomunica\xe7\xf5" "es, modelo 22"},
};

// Rows are linked as if inserted in this order, so moving one can change the shape of the tree
// even with the same codes.
inline constexpr Linha kLinhasModelos53[] = {
    {"01", "Nota Fiscal, modelo 1"},
    {"03", "Nota Fiscal de Entrada, modelo 3"},
};

// Compared with record type 50, model 03 comes in and model 21 goes out.
inline constexpr Linha kLinhasModelos54[] = {
    {"01", "Nota Fiscal, modelo 1"},
    {"03", "Nota Fiscal de Entrada, modelo 3"},
    {"04", "Nota Fiscal de Produtor, modelo 4"},
    {"06", "Nota Fiscal/Conta de Energia El\xe9trica, modelo 6"},
    {"22", "Nota Fiscal de Servi\xe7o de Telecomunica\xe7\xf5" "es, modelo 22"},
};

// These five models are also in kLinhasModelos61, which adds 04, 07 and 21.
inline constexpr Linha kLinhasModelos60[] = {
    {"02", "Nota Fiscal de Venda a Consumidor, modelo 2"},
    {"13", "Bilhete de Passagem Rodovi\xe1rio, modelo 13"},
    {"14", "Bilhete de Passagem Aquavi\xe1rio, modelo 14"},
    {"15", "Bilhete de Passagem e Nota de Bagagem, modelo 15"},
    {"16", "Bilhete de Passagem Ferrovi\xe1rio, modelo 16"},
};

// A model needs its own row in each record type's list that takes it; nothing is inherited from
// kLinhasModelos.
inline constexpr Linha kLinhasModelos61[] = {
    {"02", "Nota Fiscal de Venda a Consumidor, modelo 2"},
    {"04", "Nota Fiscal de Produtor, modelo 4"},
    {"07", "Nota Fiscal de Servi\xe7o de Transporte, modelo 7"},
    {"13", "Bilhete de Passagem Rodovi\xe1rio, modelo 13"},
    {"14", "Bilhete de Passagem Aquavi\xe1rio, modelo 14"},
    {"15", "Bilhete de Passagem e Nota de Bagagem, modelo 15"},
    {"16", "Bilhete de Passagem Ferrovi\xe1rio, modelo 16"},
    {"21", "Nota Fiscal de Servi\xe7o de Comunica\xe7\xe3o, modelo 21"},
};

// Two trees are built from this array, for record types 70 and 71, so a row changed here changes
// both.
inline constexpr Linha kLinhasModelos70[] = {
    {"07", "Nota Fiscal de Servi\xe7o de Transporte, modelo 7"},
    {"08", "Conhecimento de Transporte Rodovi\xe1rio de Cargas, modelo 8"},
    {"09", "Conhecimento de Transporte Aquavi\xe1rio de Cargas, modelo 9"},
    {"10", "Conhecimento A\xe9reo, modelo 10"},
    {"11", "Conhecimento de Transporte Ferrovi\xe1rio de Cargas, modelo 11"},
    {"26", "Conhecimento de Transporte Multimodal de Cargas, modelo 26"},
};

// Record type 711 is matched as a whole number, so a request for 71 never lands here but on
// kLinhasModelos70.
inline constexpr Linha kLinhasModelos711[] = {
    {"01", "Nota Fiscal, modelo 1"},
    {"04", "Nota Fiscal de Produtor, modelo 4"},
};

// The position of a state is its code; EX stands for abroad.
inline constexpr Linha kLinhasUFs[] = {
    {"AC"}, {"AL"}, {"AP"}, {"AM"}, {"BA"}, {"CE"}, {"DF"}, {"ES"}, {"GO"}, {"MA"}, {"MT"}, {"MS"},
    {"MG"}, {"PA"}, {"PB"}, {"PR"}, {"PE"}, {"PI"}, {"RJ"}, {"RN"}, {"RS"}, {"RO"}, {"RR"}, {"SC"},
    {"SP"}, {"SE"}, {"TO"}, {"EX"},
};

// Here too the position becomes the code, counted within this list: AM is 1 here but 4 in
// kLinhasUFs, and CE is 13 against 6. Codes from the two tables must not be mixed, and a row put
// anywhere but at the end renumbers those after it.
inline constexpr Linha kLinhasUFsSemRetificacaoAditiva[] = {
    {"AM"}, {"AP"}, {"DF"}, {"MA"}, {"MS"}, {"MG"}, {"PB"}, {"PE"}, {"RJ"}, {"RN"}, {"SC"}, {"SE"},
    {"CE"},
};

// Always two characters, a one-letter series padded with a blank.
inline constexpr Linha kLinhasSeries[] = {
    {"U "}, {"B "}, {"C "}, {"E "}, {"BU"}, {"CU"}, {"EU"},
};

// Codes of three and of four digits share this table. The three-digit ones end in 91 or 92; of the
// four-digit ones, those starting with 5, 6 or 7 run up to 553, while those starting with 1, 2 or
// 3 stop at 552.
inline constexpr Linha kLinhasCFOPsSelecionadas[] = {
    {"191"}, {"291"}, {"391"}, {"192"}, {"292"}, {"392"}, {"591"}, {"691"}, {"791"}, {"592"},
    {"692"}, {"792"}, {"1551"}, {"1552"}, {"2551"}, {"2552"}, {"3551"}, {"3552"}, {"5551"},
    {"5552"}, {"5553"}, {"6551"}, {"6552"}, {"6553"}, {"7551"}, {"7552"}, {"7553"},
};

// The series without a letter is stored as a single blank.
inline constexpr Linha kLinhasSeriesCodificadas[] = {
    {"01", " "},
    {"02", "D"},
    {"03", "U"},
    {"04", "DU"},
};

// The rows are not in ascending order, and need not be: the tree's shape is worked out from them
// as they stand. Sorting them would keep the same codes but could alter links and balances.
inline constexpr Linha kLinhasReceitas[] = {
    {"2313"}, {"2364"}, {"2380"}, {"2330"}, {"2321"}, {"2399"}, {"2348"}, {"2356"}, {"2402"},
    {"2429"}, {"2410"}, {"2437"}, {"2445"}, {"2615"}, {"2534"}, {"2461"}, {"2372"}, {"2526"},
    {"2585"},
};

// The code is the text of column 1, not the row's position as in kLinhasUFs; the two merely
// coincide here, so reordering these rows would renumber nothing.
inline constexpr Linha kLinhasServicos[] = {
    {"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"},
};

// Adjacent literals join into a single column 2, as in rows 30 and 70; a comma between the pieces
// would push the rest into column 3. The breaks after \xe7 keep the a that follows out of the hex
// escape.
inline constexpr Linha kLinhasTributacoesICMS[] = {
    {"00", "Tributada integralmente"},
    {"10", "Tributada e com cobran\xe7" "a do ICMS por substitui\xe7\xe3o tribut\xe1ria"},
    {"20", "Com redu\xe7\xe3o de base de c\xe1lculo"},
    {"30",
     "Isenta ou n\xe3o tributada e com cobran\xe7" "a do ICMS por substitui\xe7\xe3o "
     "tribut\xe1ria"},
    {"40", "Isenta"},
    {"41", "N\xe3o tributada"},
    {"50", "Suspens\xe3o"},
    {"51", "Diferimento"},
    {"60", "ICMS cobrado anteriormente por substitui\xe7\xe3o tribut\xe1ria"},
    {"70",
     "Com redu\xe7\xe3o de base de c\xe1lculo e cobran\xe7" "a de ICMS por substitui\xe7\xe3o "
     "tribut\xe1ria"},
    {"90", "Outras"},
};

// Close to kLinhasModelos but not interchangeable with it: 12, 19, 91, 92, 93 and 99 are only
// here, and 15, 21, 22, 24 and 25 only there.
inline constexpr Linha kLinhasTiposDocumentoCarga[] = {
    {"01"}, {"02"}, {"03"}, {"04"}, {"06"}, {"07"}, {"08"}, {"09"}, {"10"}, {"11"}, {"12"}, {"13"},
    {"14"}, {"16"}, {"17"}, {"18"}, {"19"}, {"20"}, {"91"}, {"92"}, {"93"}, {"99"},
};

}  // namespace fiscolib::dados::linhas
