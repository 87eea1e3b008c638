// SPDX-License-Identifier: MIT
// Today's rules through fiscolib-ie: what each reason carries beside its
// verdict and position. Each state's cases, the masks, the trimming and the
// messages are in tests/casos/*.tsv (tests/ie/casos_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "ie/ie.h"

namespace fiscolib::teste {
namespace {

constexpr int kCaractere = FISCOLIB_IE_MOTIVO_CARACTERE;
constexpr int kComprimento = FISCOLIB_IE_MOTIVO_COMPRIMENTO;
constexpr int kPrefixo = FISCOLIB_IE_MOTIVO_PREFIXO;
constexpr int kDigito = FISCOLIB_IE_MOTIVO_DIGITO;
constexpr int kValida = FISCOLIB_IE_MOTIVO_VALIDA;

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

// The messages of the reasons are in the case files (column mensagem); here,
// the names and what is no reason.
TEST(Motivos, NamesAndAnUnknownReason) {
  EXPECT_STREQ(fiscolib_ie_motivo_nome(FISCOLIB_IE_MOTIVO_DIGITO), "dígito verificador errado");
  EXPECT_STREQ(fiscolib_ie_motivo_nome(10), "");
  EXPECT_STREQ(fiscolib_ie_motivo_nome(-1), "");
  fiscolib_ie_resultado estranho = FISCOLIB_IE_RESULTADO_INICIAL;
  estranho.motivo = 77;
  EXPECT_EQ(Mensagem(estranho), "motivo desconhecido");
}

}  // namespace
}  // namespace fiscolib::teste
