// SPDX-License-Identifier: MIT
#include "tables/elemento.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <typeinfo>

#include "casos/mostra.h"
#include "tables/erros.h"

namespace fiscolib {
namespace {

using namespace std::string_view_literals;

// Each row becomes two records in Confere, built by one of the factory functions below and
// compared in both directions. The rows sit in constexpr arrays and view string literals, so they
// stay valid for the whole run.
struct Par {
  std::string_view a;
  std::string_view b;
  int esperado;  // Compara of a with b; b with a must give the opposite
  const char* porque;
};

// N is deduced from the table and Registro from the return type of cria, so one loop serves tables
// of any length and every record class.
template <class Registro, std::size_t N>
void Confere(const Par (&pares)[N], Registro (*cria)(std::string_view)) {
  for (const Par& p : pares) {
    const Registro a = cria(p.a);
    const Registro b = cria(p.b);
    // Equality is exact: Compara must return -1, 0 or 1, not just a value of the right sign.
    EXPECT_EQ(a.Compara(b), p.esperado) << Mostra(p.a) << " vs " << Mostra(p.b) << ": " << p.porque;
    // Swapped operands must give the negated result: "9" against "10" expects -1, then "10"
    // against "9" expects 1. A row expecting 0 must give 0 both ways.
    EXPECT_EQ(b.Compara(a), -p.esperado) << Mostra(p.b) << " vs " << Mostra(p.a) << ": " << p.porque;
  }
}

// The field that is not the key is the same in every record, so a nonzero result can come only
// from the key.
TElementoCompCod PorCodigo(std::string_view codigo) { return TElementoCompCod(codigo, "nome"); }
TElementoCompNome PorNome(std::string_view nome) { return TElementoCompNome("1", nome); }
TElementoMensagem Mensagem(std::string_view codigo) { return TElementoMensagem(codigo, "m", "alt"); }

// Rows whose numeric and textual orders differ show which one was used.
constexpr Par kCodigos[] = {
    // a        b             esperado  porque
    // both convert: numbers
    {"01", "1", 0, "leading zero, same number"},
    {"9", "10", -1, "numeric, textually after"},
    {"1120", "111", 1, "numeric, textually before"},
    {"+7", "7", 0, "sign accepted"},
    {"-2147483648", "-1", -1, "lowest 32-bit value converts"},
    {"2147483647", "3", 1, "highest 32-bit value converts"},
    {"$10", "16", 0, "hexadecimal form converts"},
    // out of range: the text comparison
    {"2147483648", "3", -1, "just above the range, as text"},
    {"-2147483649", "-1", 1, "just below the range, as text"},
    {"99999999999", "100", 1, "too many digits, as text"},
    {"3000000000", "4", -1, "too many digits against a number, as text"},
    // only one converts: both as text
    {"10", "9A", -1, "one is not a number"},
    {"1A", "1", 1, "number is a prefix of the text"},
    {"", "0", -1, "empty does not convert and orders first"},
    {"", "", 0, "two empty codes"},
    // neither converts: bytes, case-sensitive
    {"CANC", "DESC", -1, "first byte"},
    {"DESC", "F", -1, "first byte before length"},
    {"I", "ISS", -1, "prefix orders first"},
    {"ISS", "N", -1, "first byte"},
    {"a", "Z", 1, "lower case after upper case"},
    {"\xC9", "Z", 1, "byte 0xC9 is unsigned, after 'Z'"},
    {"A\xFF", "A\x01", 1, "0xFF is the greatest byte"},
};

TEST(ElementoCompCod, ComparaPorCodigo) { Confere(kCodigos, &PorCodigo); }

// "10" against "9" gives -1 because byte 0x31 is below 0x39; as numbers it would give 1.
constexpr Par kNomes[] = {
    {"DU", "U", -1, "first byte"},
    {"", "D", -1, "empty name first"},
    {"ABC", "ABC", 0, "same name"},
    {"AB", "ABC", -1, "prefix first"},
    {"a", "Z", 1, "no case folding"},
    {"ab", "aB", 1, "no case folding past the first byte"},
    {"10", "9", -1, "names never compare as numbers"},
    {"01", "1", -1, "names never compare as numbers"},
    {"\xE9", "z", 1, "Latin-1 e-acute after every ASCII letter"},
    {"\x80", "\x7F", 1, "0x80 is unsigned"},
};

TEST(ElementoCompNome, ComparaPorNomeByteAByte) { Confere(kNomes, &PorNome); }

// "5 " against "10" gives 1 as text, while the numbers 5 and 10 would give -1. The row depends on
// the blank surviving construction, which TElementoCompCod would trim.
constexpr Par kCodigosMensagem[] = {
    {"2005", "2005 ", -1, "trailing blank kept: no longer a number"},
    {"5 ", "10", 1, "trailing blank kept: compared as text"},
    {" 5", "5", 0, "leading blanks convert"},
    {"2005", "02005", 0, "leading zero, same number"},
    {"", "0", -1, "empty code first"},
};

TEST(ElementoMensagem, ComparaPorCodigoSemAparar) { Confere(kCodigosMensagem, &Mensagem); }

TEST(Registros, SoAChaveDecideAOrdem) {
  // The name plays no part in the order by code, nor the code in the order by name.
  EXPECT_EQ(TElementoCompCod("1", "B").Compara(TElementoCompCod("01", "A")), 0);
  // A tie-break on the codes 2 and 1 would make this nonzero.
  EXPECT_EQ(TElementoCompNome("2", "A").Compara(TElementoCompNome("1", "A")), 0);
}

// Bytes up to 0x20, NUL included, go from both ends; inner blanks stay, and so do 0x7F and 0xA0.
// In "\x01 A  B \x7F" the last blank survives because 0x7F ends the trimmed stretch.
TEST(Elemento, ConstrutorAparaBrancosEControles) {
  struct Caso {
    std::string_view codigo, nome, codigoEsperado, nomeEsperado;
  };
  // The sv suffix keeps the NULs: "\0X\0"sv has three bytes, while a view made from the plain
  // literal would stop at the first NUL and be empty.
  const Caso casos[] = {
      {" 01 ", "\tNome ", "01", "Nome"},
      {"\r\n01\x1F", "\x01 A  B \x7F", "01", "A  B \x7F"},
      {"  ", "\t\r\n", "", ""},
      {"\0X\0"sv, "\x20!\x20", "X", "!"},
      {"\xA0X\xA0", " \xE9 ", "\xA0X\xA0", "\xE9"},
  };
  for (const Caso& c : casos) {
    const TElementoCompCod e(c.codigo, c.nome);
    EXPECT_EQ(e.Codigo(), c.codigoEsperado) << Mostra(c.codigo);
    EXPECT_EQ(e.Nome(), c.nomeEsperado) << Mostra(c.nome);
  }
}

// Unlike the records with trimmed fields, neither the constructor nor the setters change the text
// here.
TEST(ElementoMensagem, GuardaTextosSemAlterar) {
  TElementoMensagem m(" 5 ", "\tUF inv\xE1lida. ", "");
  EXPECT_EQ(m.Codigo(), " 5 ");
  EXPECT_EQ(m.Mensagem(), "\tUF inv\xE1lida. ");
  EXPECT_EQ(m.MensagemAlternativa(), "");
  m.DefineCodigo("7\n");
  m.DefineMensagem("");
  m.DefineMensagemAlternativa(" x ");
  EXPECT_EQ(m.ComoTexto(), "7\n,, x ");
}

// Separators are written even around empty fields, and a comma inside a field is not escaped: the
// name "A,B" gives "1,A,B", which cannot be split back reliably.
TEST(Registros, ComoTextoConcatenaComVirgula) {
  EXPECT_EQ(TElementoCompCod(" 01 ", "").ComoTexto(), "01,");
  EXPECT_EQ(TElementoCompNome("1", "A,B").ComoTexto(), "1,A,B");
  EXPECT_EQ(TElementoMensagem("2005", "UF inv\xE1lida.", "UF inexistente.").ComoTexto(),
            "2005,UF inv\xE1lida.,UF inexistente.");
  EXPECT_EQ(TElementoMensagem("2005", "UF inv\xE1lida.", "").ComoTexto(), "2005,UF inv\xE1lida.,");
  EXPECT_EQ(TElementoMensagem("", "", "").ComoTexto(), ",,");
}

// A subclass passes the class check; it is still ordered by the base's rule.
class TElementoCompCodDerivado : public TElementoCompCod {
 public:
  using TElementoCompCod::TElementoCompCod;
};

// The three unrelated records share the code "1", so only their classes can cause the exception.
TEST(Registros, ClasseNaoRelacionadaEhConversaoInvalida) {
  const TElementoCompCod cod("1", "A");
  const TElementoCompNome nome("1", "A");
  const TElementoMensagem msg("1", "A", "");
  const TElementoCompCodDerivado derivado("01", "B");

  EXPECT_THROW(cod.Compara(nome), ErroConversaoInvalida);
  EXPECT_THROW(nome.Compara(cod), ErroConversaoInvalida);
  EXPECT_THROW(cod.Compara(msg), ErroConversaoInvalida);
  EXPECT_THROW(msg.Compara(cod), ErroConversaoInvalida);
  EXPECT_THROW(nome.Compara(msg), ErroConversaoInvalida);
  // The same call must satisfy both exception types, so code that catches std::bad_cast also
  // catches ErroConversaoInvalida.
  EXPECT_THROW(cod.Compara(nome), std::bad_cast);

  EXPECT_EQ(cod.Compara(derivado), 0);
  // The receiver is the subclass here, so the check must accept a plain base record; demanding the
  // receiver's own dynamic type would throw.
  EXPECT_EQ(derivado.Compara(cod), 0);
}

}  // namespace
}  // namespace fiscolib
