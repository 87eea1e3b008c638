// Today's rules through fiscolib-ie: every state's worked examples, the
// forms that pass now and the shapes that fail now with their reason, the
// input as people type it (masks, trimming, SP's "P"), and reasons that point
// into the text as given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ie/ie.h"

namespace fiscolib::teste {
namespace {

constexpr int kValida = FISCOLIB_IE_MOTIVO_VALIDA;
constexpr int kIsenta = FISCOLIB_IE_MOTIVO_ISENTA;
constexpr int kUfVazia = FISCOLIB_IE_MOTIVO_UF_VAZIA;
constexpr int kUfDesconhecida = FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA;
constexpr int kVazia = FISCOLIB_IE_MOTIVO_VAZIA;
constexpr int kCaractere = FISCOLIB_IE_MOTIVO_CARACTERE;
constexpr int kComprimento = FISCOLIB_IE_MOTIVO_COMPRIMENTO;
constexpr int kPrefixo = FISCOLIB_IE_MOTIVO_PREFIXO;
constexpr int kFaixa = FISCOLIB_IE_MOTIVO_FAIXA;
constexpr int kDigito = FISCOLIB_IE_MOTIVO_DIGITO;

// A verdict, its reason and the 1-based position it names in the text as
// given (0: none).
struct Caso {
  std::string_view inscricao;
  const char* uf;
  int codigo;
  int motivo;
  int posicao;
  const char* porque;
};

void Confere(const Caso& c, std::uint32_t opcoes) {
  const fiscolib_ie_resultado r = Valida(c.inscricao, c.uf, opcoes);
  const std::string onde = Mostra(c.inscricao) + " / " + c.uf + " (" + c.porque + "): " + Mensagem(r);
  EXPECT_EQ(r.codigo, c.codigo) << onde;
  EXPECT_EQ(r.motivo, c.motivo) << onde;
  EXPECT_EQ(r.posicao, c.posicao) << onde;
  EXPECT_EQ(Consiste(c.inscricao, c.uf, opcoes), c.codigo) << onde;
}

// Per state: the worked examples as they are written (masked), the forms
// today's rules add, and the shapes they refuse.
constexpr Caso kEstados[] = {
    {"01.004.823/001-12", "AC", 0, kValida, 0, "worked example"},
    {"0018763458000", "AC", 1, kPrefixo, 1, "digits match, prefix is not 01"},
    {"01.004.823/001-02", "AC", 1, kDigito, 16, "first check digit"},
    {"01.004.823/001-13", "AC", 1, kDigito, 17, "second check digit"},
    {"010048230011", "AC", 1, kComprimento, 0, "12 digits"},

    {"24.000.004-8", "AL", 0, kValida, 0, "worked example"},
    {"241178045", "AL", 0, kValida, 0, "third digit not tested"},
    {"25.000.004-8", "AL", 1, kPrefixo, 1, "prefix"},

    {"04.806.352-5", "AM", 0, kValida, 0, "worked example"},
    {"04806352", "AM", 1, kComprimento, 0, "8 digits are not padded"},
    {"99", "AM", 1, kComprimento, 0, "no \"99\" shortcut"},
    {"999999999", "AM", 1, kDigito, 9, "no \"99\" shortcut"},
    {"999999990", "AM", 0, kValida, 0, "led by 99 with the right digit"},
    {"000000000", "AM", 0, kValida, 0, "M11 of a zero sum"},

    {"03.012.345-9", "AP", 0, kValida, 0, "first range"},
    {"03.017.001-1", "AP", 0, kValida, 0, "middle range"},
    {"030000009", "AP", 0, kValida, 0, "body 03000000 outside the ranges"},
    {"030000004", "AP", 1, kDigito, 9, "body 03000000 is not in the first range"},
    {"040123459", "AP", 1, kPrefixo, 1, "prefix"},

    {"1234567-48", "BA", 0, kValida, 0, "9 digits, modulus 10"},
    {"1623456-51", "BA", 0, kValida, 0, "9 digits, modulus 11 (2nd digit 6)"},
    {"123.456.748", "BA", 0, kValida, 0, "another mask"},
    {"0635718-30", "BA", 0, kValida, 0, "9 digits"},
    {"123456-63", "BA", 0, kValida, 0, "8 digits, modulus 10"},
    {"623456-99", "BA", 0, kValida, 0, "8 digits, modulus 11"},
    {"612345-57", "BA", 0, kValida, 0, "8 digits, modulus 11"},
    {"623456-63", "BA", 1, kDigito, 9, "modulus 11: the last digit, computed first, is wrong"},
    {"1234567-49", "BA", 1, kDigito, 10, "last digit"},
    {"1234567-58", "BA", 1, kDigito, 9, "the digit before the last"},
    {"1234567", "BA", 1, kComprimento, 0, "7 digits"},

    {"06.000.001-5", "CE", 0, kValida, 0, "worked example"},
    {"60000015", "CE", 1, kComprimento, 0, "not padded"},
    {"", "CE", 1, kVazia, 0, "empty is no longer valid"},

    {"07.300.001/001-09", "DF", 0, kValida, 0, "prefix 07"},
    {"08.421.635/001-90", "DF", 0, kValida, 0, "prefix 08"},
    {"0942163500161", "DF", 0, kValida, 0, "prefix 09"},
    {"0642163500190", "DF", 1, kPrefixo, 1, "prefix 06"},

    {"082.560.15-3", "ES", 0, kValida, 0, "worked example"},
    {"082000765", "ES", 1, kDigito, 9, "the alternative digit is dropped"},

    {"10.987.654-7", "GO", 0, kValida, 0, "worked example"},
    {"20.000.000-4", "GO", 0, kValida, 0, "prefix 20"},
    {"10.103.105-1", "GO", 0, kValida, 0, "remainder 1 inside the range gives 1"},
    {"110944021", "GO", 0, kValida, 0, "published exception, digit 1"},
    {"110944020", "GO", 0, kValida, 0, "published exception, digit 0"},
    {"110944022", "GO", 1, kDigito, 9, "the exception takes 0 or 1 only"},
    {"190000007", "GO", 1, kPrefixo, 1, "prefix 19"},
    {"300000006", "GO", 1, kPrefixo, 1, "prefix 30"},
    {"10.987.654-8", "GO", 1, kDigito, 12, "check digit"},

    {"12.000.038-5", "MA", 0, kValida, 0, "worked example"},
    {"13.000.038-5", "MA", 1, kPrefixo, 1, "prefix"},

    {"062.307.904/0081", "MG", 0, kValida, 0, "worked example"},
    {"062.307.904/0091", "MG", 1, kDigito, 15, "first check digit"},
    {"PR1234567", "MG", 2, kCaractere, 1, "the \"PR\" form is dropped"},

    {"28.312.345-1", "MS", 0, kValida, 0, "prefix 28"},
    {"50.000.000-0", "MS", 0, kValida, 0, "prefix 50"},
    {"29.000.000-0", "MS", 1, kPrefixo, 1, "prefix 29"},

    {"13.000.001-9", "MT", 0, kValida, 0, "9 digits"},
    {"013000001-9", "MT", 0, kValida, 0, "10 digits"},
    {"0013000001-9", "MT", 0, kValida, 0, "11 digits"},
    {"130000018", "MT", 1, kDigito, 9, "check digit"},
    {"30000017", "MT", 1, kComprimento, 0, "8 digits"},
    {"404004", "MT", 1, kComprimento, 0, "6 digits"},

    {"15.999.999-5", "PA", 0, kValida, 0, "prefix 15"},
    {"75.000.002-3", "PA", 0, kValida, 0, "prefix 75"},
    {"790000008", "PA", 0, kValida, 0, "prefix 79"},
    {"16.000.002-0", "PA", 1, kPrefixo, 1, "prefix 16"},

    {"16.000.001-7", "PB", 0, kValida, 0, "worked example"},

    {"0321418-40", "PE", 0, kValida, 0, "9-digit eFisco"},
    {"18.1.001.0000004-9", "PE", 0, kValida, 0, "former 14-digit form"},
    {"032141841", "PE", 1, kDigito, 9, "second check digit"},
    {"18.0.001.0000004-9", "PE", 1, kPrefixo, 4, "14 digits: third digit 0"},

    {"19.301.656-7", "PI", 0, kValida, 0, "worked example"},

    {"123.45678-50", "PR", 0, kValida, 0, "worked example"},
    {"123.45678-60", "PR", 1, kDigito, 11, "first check digit"},

    {"12.345.67-4", "RJ", 0, kValida, 0, "worked example"},
    {"625X45372", "RJ", 2, kCaractere, 4, "a letter is never dropped"},

    {"20.040.040-1", "RN", 0, kValida, 0, "9 digits"},
    {"20.0.040.040-0", "RN", 0, kValida, 0, "10 digits"},
    {"21.040.040-1", "RN", 1, kPrefixo, 1, "prefix"},

    {"0000000062521-3", "RO", 0, kValida, 0, "14 digits"},
    {"101.62521-3", "RO", 0, kValida, 0, "former 9-digit form"},
    {"ABC123455", "RO", 2, kCaractere, 1, "positions 1 to 3 must be digits"},

    {"24006628-1", "RR", 0, kValida, 0, "worked example"},
    {"024006150", "RR", 1, kPrefixo, 1, "prefix 24 required"},
    {"24006628-2", "RR", 1, kDigito, 10, "check digit"},

    {"224/3658792", "RS", 0, kValida, 0, "worked example"},
    {"0123456789", "RS", 0, kValida, 0, "10 digits with a leading zero"},
    {"123456789", "RS", 1, kComprimento, 0, "9 digits are not padded"},

    {"251.040.852", "SC", 0, kValida, 0, "worked example"},
    {"25123456784", "SC", 1, kComprimento, 0, "11-digit form dropped"},

    {"27.123.456-3", "SE", 0, kValida, 0, "worked example"},
    {"1123456789", "SE", 1, kComprimento, 0, "10-digit form dropped"},

    {"110.042.490.114", "SP", 0, kValida, 0, "12 digits"},
    {"110.042.490.115", "SP", 1, kDigito, 15, "second check digit"},
    {"P-01100424.3/002", "SP", 0, kValida, 0, "produtor rural"},
    {"p011004243002", "SP", 0, kValida, 0, "lower-case p"},
    {"-p-01100424.3/002", "SP", 0, kValida, 0, "p after mask characters"},
    {"P645098352111", "SP", 1, kPrefixo, 2, "produtor rural needs 0 after the P"},
    {"P123456785ABC", "SP", 2, kCaractere, 11, "positions 11 to 13 must be digits"},
    {"PP011004243002", "SP", 2, kCaractere, 2, "a second P"},
    {"1P1004243002", "SP", 2, kCaractere, 2, "a P after a digit"},
    {"P", "SP", 1, kVazia, 0, "a lone P"},
    {"-p-", "SP", 1, kVazia, 0, "a lone p among masks"},
    {"P011004243002", "AC", 2, kCaractere, 1, "the P is SP's only"},

    {"29.022.783-6", "TO", 0, kValida, 0, "9 digits"},
    {"29.01.022783-6", "TO", 0, kValida, 0, "former 11-digit form"},
    {"29+10123453", "TO", 2, kCaractere, 3, "the type code must be digits"},
    {"29050227836", "TO", 1, kPrefixo, 3, "type code 05"},
};

TEST(RegrasAtuais, EveryStateAsTheRulesSay) {
  for (const Caso& c : kEstados) Confere(c, kAtuais);
}

// The inputs whose answer differs between the two rule sets.
struct Contraste {
  const char* uf;
  std::string_view inscricao;
  int exportada;
  int atual;
};

constexpr Contraste kContrastes[] = {
    {"AC", "0018763458000", 0, 1},   {"AM", "04806352", 0, 1},      {"AM", "99", 0, 1},
    {"AP", "030000009", 1, 0},       {"BA", "123456748", 1, 0},     {"BA", "0635718-30", 1, 0},
    {"CE", "", 0, 1},                {"DF", "0842163500190", 1, 0}, {"DF", "0942163500161", 1, 0},
    {"MS", "500000000", 1, 0},       {"SP", ".\t110042490114", 1, 2}, {"SP", "ISENTO.", 1, 2},
    {"ES", "082000765", 0, 1},       {"GO", "190000007", 0, 1},     {"GO", "110944021", 1, 0},
    {"MG", "PR1234567", 0, 2},       {"MT", "30000017", 0, 1},      {"PA", "750000023", 1, 0},
    {"PE", "032141840", 1, 0},       {"RO", "ABC123455", 0, 2},     {"RR", "024006150", 0, 1},
    {"RS", "123456789", 0, 1},       {"SC", "25123456784", 0, 1},   {"SE", "1123456789", 0, 1},
    {"SP", "p011004243002", 1, 0},   {"SP", "P645098352111", 0, 1}, {"SP", "110.042.490.114", 1, 0},
    {"TO", "29+10123453", 0, 2},     {"RJ", "625X45372", 1, 2},     {"SP", "", 2, 1},
    {"SP", "P123456785ABC", 0, 2},   {"AM", "999999999", 0, 1},
};

TEST(RegrasAtuais, ContrastsWithTheExportedRules) {
  for (const Contraste& c : kContrastes) {
    const std::string onde = Mostra(c.inscricao) + " / " + c.uf;
    EXPECT_EQ(Consiste(c.inscricao, c.uf, kExportadas), c.exportada) << onde;
    EXPECT_EQ(Consiste(c.inscricao, c.uf, kAtuais), c.atual) << onde;
  }
}

// Mask characters anywhere, in any number, are dropped; nothing else is.
TEST(RegrasAtuais, MasksAnywhereAndWhatIsNoMask) {
  constexpr Caso kMascaras[] = {
      {"0100482300112", "AC", 0, kValida, 0, "no mask"},
      {"01004823/00112", "AC", 0, kValida, 0, "one slash"},
      {".0100482300112", "AC", 0, kValida, 0, "leading full stop"},
      {"0100482300112-", "AC", 0, kValida, 0, "trailing hyphen"},
      {"0 1 0 0 4 8 2 3 0 0 1 1 2", "AC", 0, kValida, 0, "a blank between every digit"},
      {"01..00//48--23  00112", "AC", 0, kValida, 0, "runs of each"},
      {"-/. 0100482300112 ./-", "AC", 0, kValida, 0, "all four at both ends"},
      {"010.0482.300-112", "AC", 0, kValida, 0, "not the display mask"},
      {"01_004823/001-12", "AC", 2, kCaractere, 3, "underscore"},
      {"01,004823/001-12", "AC", 2, kCaractere, 3, "comma"},
      {"01*004823/001-12", "AC", 2, kCaractere, 3, "asterisk"},
      {"01\\004823/001-12", "AC", 2, kCaractere, 3, "backslash"},
      {"01\t004823/001-12", "AC", 2, kCaractere, 3, "tab inside"},
      {"01\x7f" "004823/001-12", "AC", 2, kCaractere, 3, "DEL"},
      {"01\xa0" "004823/001-12", "AC", 2, kCaractere, 3, "no-break space"},
      {"01\xc2\xa0" "004823/001-12", "AC", 2, kCaractere, 3, "no-break space in UTF-8"},
      {"01.004.823/001-1x", "AC", 2, kCaractere, 17, "letter in the last place"},
      {"+0100482300112", "AC", 2, kCaractere, 1, "sign"},
      {"01.004.823/001-12", "XX", 1, kUfDesconhecida, 0, "unknown state before anything else"},
      {"01_004", "XX", 1, kUfDesconhecida, 0, "unknown state before the malformed text"},
      {"01_004", "", 2, kUfVazia, 0, "empty state code before the malformed text"},
      {"1 2", "xx", 1, kUfDesconhecida, 0, "unknown state, lower case"},
      {"- . /", "AC", 1, kVazia, 0, "only mask characters"},
  };
  for (const Caso& c : kMascaras) Confere(c, kAtuais);
}

// Bytes of code 0x20 and lower are trimmed at both ends, once, before the
// masks are dropped; then the exemption marker is tested.
TEST(RegrasAtuais, TrimmingComesFirstAndOnce) {
  using namespace std::string_view_literals;
  const Caso kAparas[] = {
      {"\t.110042490114.\t", "SP", 0, kValida, 0, "control characters outside the masks"},
      {".\t110042490114", "SP", 2, kCaractere, 2, "a tab after a mask character is inside"},
      {"110042490114\t.", "SP", 2, kCaractere, 13, "and before one at the end"},
      {"\r\n  110.042.490.114 \x01", "SP", 0, kValida, 0, "line ends and a control byte"},
      {"\0\0" "110042490114\0"sv, "SP", 0, kValida, 0, "NULs at the ends are trimmed"},
      {"11004\0" "2490114"sv, "SP", 2, kCaractere, 6, "a NUL inside is malformed"},
      {"\x7f" "110042490114", "SP", 2, kCaractere, 1, "DEL is not trimmed"},
      {"  isento\r\n", "XX", 0, kIsenta, 0, "the marker, trimmed, for any state"},
      {"IsEnTo", "", 0, kIsenta, 0, "the marker before the state code"},
      {"ISENTO.", "SP", 2, kCaractere, 1, "a mask character does not make the marker"},
      {"ISENTO.", "XX", 1, kUfDesconhecida, 0, "nor for an unknown state"},
      {"ISEN TO", "SP", 2, kCaractere, 1, "a blank inside does not either"},
      {"\xa0ISENTO", "SP", 2, kCaractere, 1, "0xA0 is not trimmed"},
      {"ISENTOS", "SP", 2, kCaractere, 1, "not the marker"},
      {" \t\r\n", "SP", 1, kVazia, 0, "only blanks"},
      {"", "XX", 1, kUfDesconhecida, 0, "empty, unknown state"},
      {"0100482300112", " AC", 0, kValida, 0, "blanks before the state code are dropped"},
      {"0100482300112", "\tac\r\n", 0, kValida, 0, "and after it, in either case"},
      {"0100482300112", "acre", 1, kUfDesconhecida, 0, "the state code is two letters, no more"},
      {"0100482300112", "AC.", 1, kUfDesconhecida, 0, "nor a letter and a mark"},
      {"0100482300112", "A C", 1, kUfDesconhecida, 0, "nor a blank inside"},
      {"0100482300112", "A", 1, kUfDesconhecida, 0, "one character"},
      {"0100482300112", "  ", 2, kUfVazia, 0, "blanks alone are empty"},
  };
  for (const Caso& c : kAparas) Confere(c, kAtuais);
  // A null registration reads as empty; a null state code as empty.
  EXPECT_EQ(Consiste(nullptr, "SP", kAtuais), 1);
  EXPECT_EQ(Consiste("110042490114", nullptr, kAtuais), 2);
  EXPECT_EQ(Consiste("isento", nullptr, kAtuais), 0);
}

// What each reason carries, beside its code and position.
TEST(RegrasAtuais, ReasonsCarryWhatWasFoundAndExpected) {
  {
    const fiscolib_ie_resultado r = Valida("  01.004.823/001-13", "ac", kAtuais);
    EXPECT_EQ(r.motivo, kDigito);
    EXPECT_EQ(r.posicao, 19);
    EXPECT_EQ(r.esperado, '2');
    EXPECT_EQ(r.encontrado, '3');
    EXPECT_EQ(r.comprimento, 13);
    EXPECT_STREQ(r.uf, "AC");
    EXPECT_STREQ(r.forma, "13 dígitos");
  }
  {
    const fiscolib_ie_resultado r = Valida(" - 00.187.634/580-00", "AC", kAtuais);
    EXPECT_EQ(r.motivo, kPrefixo);
    EXPECT_EQ(r.posicao, 4);
    EXPECT_STREQ(r.prefixo, "00");
    EXPECT_STREQ(r.aceitos, "01");
  }
  {
    const fiscolib_ie_resultado r = Valida("1234.5", "BA", kAtuais);
    EXPECT_EQ(r.motivo, kComprimento);
    EXPECT_EQ(r.comprimento, 5);
    EXPECT_EQ(r.comprimentos, (1u << 8) | (1u << 9));
  }
  {
    const fiscolib_ie_resultado r = Valida("P0110", "SP", kAtuais);
    EXPECT_EQ(r.motivo, kComprimento);
    EXPECT_EQ(r.comprimentos, 1u << 13) << "the lengths of the forms with the P";
  }
  {
    const fiscolib_ie_resultado r = Valida("12.3\xe9", "SP", kAtuais);
    EXPECT_EQ(r.motivo, kCaractere);
    EXPECT_EQ(r.posicao, 5);
    EXPECT_EQ(r.encontrado, '\xe9');
  }
  {
    const fiscolib_ie_resultado r = Valida("29.01.022783-6", "TO", kAtuais);
    EXPECT_EQ(r.motivo, kValida);
    EXPECT_STREQ(r.forma, "11 dígitos");
  }
  {
    const fiscolib_ie_resultado r = Valida("P-01100424.3/002", "SP", kAtuais);
    EXPECT_STREQ(r.forma, "produtor rural");
  }
  {
    const fiscolib_ie_resultado r = Valida("123456-63", "BA", kAtuais);
    EXPECT_STREQ(r.forma, "8 dígitos");
  }
}

// Each reason code in both rule sets. Today's rules fix their digits as
// prefixes and have no range of their own, so FAIXA is the exported rules'.
TEST(Motivos, EveryCodeInBothRuleSets) {
  constexpr Caso kAtuaisPorMotivo[] = {
      {"0100482300112", "AC", 0, kValida, 0, ""},   {"isento", "AC", 0, kIsenta, 0, ""},
      {"0100482300112", "", 2, kUfVazia, 0, ""},    {"0100482300112", "ZZ", 1, kUfDesconhecida, 0, ""},
      {"", "AC", 1, kVazia, 0, ""},                 {"01A0482300112", "AC", 2, kCaractere, 3, ""},
      {"010048230011", "AC", 1, kComprimento, 0, ""}, {"0018763458000", "AC", 1, kPrefixo, 1, ""},
      {"0100482300113", "AC", 1, kDigito, 13, ""},
  };
  for (const Caso& c : kAtuaisPorMotivo) Confere(c, kAtuais);

  constexpr Caso kExportadasPorMotivo[] = {
      {"0100482300112", "AC", 0, kValida, 0, ""},   {"isento", "AC", 0, kIsenta, 0, ""},
      {"0100482300112", "", 2, kUfVazia, 0, ""},    {"0100482300112", "ZZ", 1, kUfDesconhecida, 0, ""},
      {"", "SP", 2, kVazia, 0, "SP reads the first character"},
      {"", "AC", 1, kVazia, 0, ""},
      {" ", "AL", 1, kVazia, 0, "AL tests its prefix first: still no position"},
      {"01A0482300112", "AC", 2, kCaractere, 3, ""},
      {"010048230011", "AC", 1, kComprimento, 0, ""}, {"253012349", "AL", 1, kPrefixo, 1, ""},
      {"29050123453", "TO", 1, kFaixa, 3, "type code 05"},
      {"0100482300113", "AC", 1, kDigito, 13, ""},
      {"  0100482300113", "AC", 1, kDigito, 15, "positions count the trimmed blanks"},
  };
  for (const Caso& c : kExportadasPorMotivo) Confere(c, kExportadas);
}

TEST(Motivos, MessagesInPortuguese) {
  struct Texto {
    std::string_view inscricao;
    const char* uf;
    std::uint32_t opcoes;
    const char* mensagem;
  };
  constexpr Texto kTextos[] = {
      {"0100482300113", "AC", kAtuais, "dígito verificador errado na posição 13: esperado 2, encontrado 3"},
      {"0100482300113", "AC", kExportadas, "dígito verificador errado na posição 13: esperado 2, encontrado 3"},
      {".\t110042490114", "SP", kAtuais, "caractere não permitido na posição 2: byte 0x09"},
      {"625X45372", "RJ", kAtuais, "caractere não permitido na posição 4: 'X'"},
      {"12345", "BA", kAtuais, "comprimento errado: 5 caracteres, aceitos 8 ou 9"},
      {"1", "AC", kAtuais, "comprimento errado: 1 caractere, aceitos 13"},
      {"1", "MT", kAtuais, "comprimento errado: 1 caractere, aceitos 9 a 11"},
      {"0831338494604", "DF", kExportadas, "prefixo errado: encontrado 08, aceitos 07"},
      {"0100482300112", "XX", kAtuais, "UF desconhecida: XX"},
      {"0100482300112", "", kAtuais, "UF vazia"},
      {"", "AC", kAtuais, "inscrição vazia"},
      {"isento", "AC", kAtuais, "isenta (ISENTO)"},
      {"0100482300112", "AC", kAtuais, "válida"},
  };
  for (const Texto& t : kTextos) {
    EXPECT_EQ(Mensagem(Valida(t.inscricao, t.uf, t.opcoes)), t.mensagem) << Mostra(t.inscricao) << " / " << t.uf;
  }

  EXPECT_STREQ(fiscolib_ie_motivo_nome(FISCOLIB_IE_MOTIVO_DIGITO), "dígito verificador errado");
  EXPECT_STREQ(fiscolib_ie_motivo_nome(10), "");
  EXPECT_STREQ(fiscolib_ie_motivo_nome(-1), "");
  fiscolib_ie_resultado estranho = FISCOLIB_IE_RESULTADO_INICIAL;
  estranho.motivo = 77;
  EXPECT_EQ(Mensagem(estranho), "motivo desconhecido");
}

}  // namespace
}  // namespace fiscolib::teste
