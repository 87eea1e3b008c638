// SPDX-License-Identifier: MIT
// Bounds of the constant table rows, before any loader sees them: counts,
// code widths, key order and uniqueness, the rows that must stay byte-exact.
#include "tables/dados.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace fiscolib::dados {
namespace {

// Compares the constant tables with figures written out here, without building a tree. Checks that
// suit any listed table loop over kTabelas, so one row added there brings a new table under the
// count, width, key and character checks. CFOPs, maps and messages have sequence rules of their
// own in separate tests, and kLinhasFixas names single rows to compare column by column. Chave and
// Numero reduce a code to its comparable form, so that two spellings of one number count as the
// same key.
struct Descricao {
  const char* nome;
  const Tabela* tabela;
  std::size_t linhas;
  std::size_t largura;  // of every column 1; 0 when the widths vary
};

// clang-format off
const Descricao kTabelas[] = {
    // name                          table                        rows width
    {"SituacoesTributarias60",    &kSituacoesTributarias60,    6,   4},
    {"SituacoesTributarias75",    &kSituacoesTributarias75,    36,  3},
    {"Modelos",                   &kModelos,                   21,  2},
    {"ModelosRegistro50",         &kModelosRegistro50,         5,   2},
    {"ModelosRegistro53",         &kModelosRegistro53,         2,   2},
    {"ModelosRegistro54",         &kModelosRegistro54,         5,   2},
    {"ModelosRegistro60",         &kModelosRegistro60,         5,   2},
    {"ModelosRegistro61",         &kModelosRegistro61,         8,   2},
    {"ModelosRegistro70",         &kModelosRegistro70,         6,   2},
    {"ModelosRegistro71",         &kModelosRegistro71,         6,   2},
    {"ModelosRegistro711",        &kModelosRegistro711,        2,   2},
    {"UFs",                       &kUFs,                       28,  2},
    {"UFsSemRetificacaoAditiva",  &kUFsSemRetificacaoAditiva,  13,  2},
    {"Series",                    &kSeries,                    7,   2},
    {"CFOPs",                     &kCFOPs,                     788, 0},
    {"CFOPsRegistro70",           &kCFOPsRegistro70,           72,  0},
    {"CFOPsSelecionadas",         &kCFOPsSelecionadas,         27,  0},
    {"SeriesCodificadas",         &kSeriesCodificadas,         4,   2},
    {"Municipios",                &kMunicipios,                75,  5},
    {"SubCFOPs",                  &kSubCFOPs,                  91,  2},
    {"Mapas",                     &kMapas,                     300, 7},
    {"Receitas",                  &kReceitas,                  19,  4},
    {"Servicos",                  &kServicos,                  7,   1},
    {"Mensagens",                 &kMensagens,                 219, 0},
    {"TributacoesICMS",           &kTributacoesICMS,           11,  2},
    {"TiposDocumentoCarga",       &kTiposDocumentoCarga,       22,  2},
    {"CodigosPaises",             &kCodigosPaises,             245, 3},
};
// clang-format on

bool SoDigitos(std::string_view texto) {
  // std::all_of is true for an empty range, so emptiness is ruled out first; otherwise Numero
  // would be handed an empty text and std::stoul would throw.
  return !texto.empty() &&
         std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Base 10 is the default, so a leading zero does not mean octal: "013" gives 13. Text that does
// not start with a number throws, hence the SoDigitos test before each use on table codes.
unsigned long Numero(std::string_view texto) { return std::stoul(std::string(texto)); }

// The key a loader compares: blanks around it do not count, and a numeric
// key is compared by value, so "013" and "13" collide.
std::string Chave(std::string_view texto) {
  // The cast keeps Latin-1 letters such as 0xC9 from turning negative where char is signed and
  // passing as blanks.
  const auto branco = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!texto.empty() && branco(texto.front())) texto.remove_prefix(1);
  while (!texto.empty() && branco(texto.back())) texto.remove_suffix(1);
  // Going through the number drops leading zeros: "0840000" becomes "840000". A text code only
  // loses its blanks, so "F   " becomes "F".
  if (SoDigitos(texto)) return std::to_string(Numero(texto));
  return std::string(texto);
}

// Any column other than 2 selects the third. An unknown code records a failure and yields an empty
// view, so the calling test carries on.
std::string_view Mensagem(std::string_view codigo, int coluna) {
  for (const Linha& linha : kMensagens)
    if (linha.coluna1 == codigo) return coluna == 2 ? linha.coluna2 : linha.coluna3;
  ADD_FAILURE() << "no message " << codigo;
  return {};
}

TEST(DadosTest, RowCountsAndCodeWidths) {
  for (const Descricao& d : kTabelas) {
    // Adds the table's name to any failure inside the loop, which would otherwise show only a
    // code.
    SCOPED_TRACE(d.nome);
    EXPECT_EQ(d.tabela->size(), d.linhas);
    // Tables with mixed widths skip this check; CFOPs, for example, holds both "111" and "1120".
    if (d.largura == 0) continue;
    for (const Linha& linha : *d.tabela) {
      EXPECT_EQ(linha.coluna1.size(), d.largura) << linha.coluna1;
    }
  }
}

TEST(DadosTest, KeysAreDistinctExceptTheRepeatedMap) {
  for (const Descricao& d : kTabelas) {
    SCOPED_TRACE(d.nome);
    // A sub-CFOP's key is its CFOP followed by the sub-code.
    const bool composta = d.tabela == &kSubCFOPs;
    std::set<std::string> vistas;
    std::set<std::string> repetidas;
    for (const Linha& linha : *d.tabela) {
      // The sub-code is in the first column and the CFOP in the second, so row 01/199 gives
      // "19901".
      const std::string codigo = composta
                                     ? std::string(linha.coluna2) + std::string(linha.coluna1)
                                     : std::string(linha.coluna1);
      const std::string chave = Chave(codigo);
      // insert answers false for a key already seen. Repeats go into a set, so a key found three
      // times is still listed once.
      if (!vistas.insert(chave).second) repetidas.insert(chave);
    }
    if (d.tabela == &kMapas) {
      // The repeated map code is required, not just tolerated: removing the extra row fails here,
      // as does a second repeated code. It appears without its leading zero because Chave turned
      // it into a number.
      EXPECT_EQ(repetidas, std::set<std::string>{"840000"});
    } else {
      // The streamed part is evaluated only when the check fails, and then the set has a first
      // element to read.
      EXPECT_TRUE(repetidas.empty()) << *repetidas.begin();
    }
  }
}

TEST(DadosTest, TextsAreLatin1) {
  for (const Descricao& d : kTabelas) {
    SCOPED_TRACE(d.nome);
    for (const Linha& linha : *d.tabela) {
      for (std::string_view texto : {linha.coluna1, linha.coluna2, linha.coluna3}) {
        for (std::size_t i = 0; i < texto.size(); ++i) {
          const auto byte = static_cast<unsigned char>(texto[i]);
          EXPECT_GE(byte, 0x20) << "control byte in " << linha.coluna1;
          // In UTF-8 the characters 0x80 to 0xFF become two bytes, the first being 0xC2 or 0xC3:
          // 0xE7 would be stored as C3 A7. Those two bytes are also valid Latin-1 letters on their
          // own, so only a following byte from 0x80 to 0xBF gives the encoding away. The bound on
          // i keeps the look-ahead inside the text.
          if ((byte == 0xC2 || byte == 0xC3) && i + 1 < texto.size()) {
            const auto seguinte = static_cast<unsigned char>(texto[i + 1]);
            EXPECT_FALSE(seguinte >= 0x80 && seguinte <= 0xBF) << "UTF-8 in row " << linha.coluna1;
          }
        }
      }
    }
  }
}

struct LinhaFixa {
  const Tabela* tabela;
  std::size_t posicao;  // 1 for the first row
  Linha esperada;
};

// Rows whose every byte matters: padding blanks, leading zeros, the last and
// out-of-order rows, and the messages callers match on.
const LinhaFixa kLinhasFixas[] = {
    {&kSituacoesTributarias60, 1, {"F   ", "Substitui\xe7\xe3o tribut\xe1ria"}},
    {&kSituacoesTributarias60, 6, {"ISS ", "ISSQN"}},
    {&kSituacoesTributarias75, 1, {"000"}},
    {&kUFs, 28, {"EX"}},
    {&kSeries, 1, {"U "}},
    {&kSeries, 7, {"EU"}},
    {&kSeriesCodificadas, 1, {"01", " "}},
    {&kSeriesCodificadas, 2, {"02", "D"}},
    {&kSubCFOPs, 1, {"01", "199"}},
    {&kSubCFOPs, 91, {"99", "7949"}},
    {&kCFOPsRegistro70, 43, {"2949"}},
    {&kCFOPsRegistro70, 44, {"2932"}},
    {&kTributacoesICMS, 11, {"90", "Outras"}},
    {&kCodigosPaises, 1, {"013"}},
    {&kMunicipios, 75, {"32719"}},
    {&kMapas, 1, {"0010000"}},
    {&kMapas, 291, {"0830000"}},
    {&kMapas, 292, {"0840000"}},
    {&kMapas, 293, {"0840000"}},
    {&kMapas, 294, {"0840001"}},
    {&kMapas, 300, {"0890001"}},
    {&kMensagens, 1,
     {"1001", "Al\xedquota menor que 1%. Verifique ajuda.", "Al\xedquota inexistente."}},
    {&kMensagens, 5,
     {"1005", "Para CFOPs iniciados por %1, UF deve ser diferente da UF do informante.",
      "Para CFOP iniciado por %1, UF deve ser diferente da do informante."}},
    {&kMensagens, 17,
     {"1017", "Inscri\xe7\xe3o inv\xe1lida para %1. CNPJ: %2",
      "Inscri\xe7\xe3o inv\xe1lida para %1. CNPJ: %2"}},
    {&kMensagens, 24,
     {"1024", "Registro tipo 60 duplicado.",
      "Informa\xe7\xe3o duplicada do ECF n\xba %1 para o dia %2."}},
    {&kMensagens, 33, {"2000", "Modelo de declara\xe7\xe3o inv\xe1lido."}},
    {&kMensagens, 49,
     {"2016", "Inscri\xe7\xe3o no registro 10 n\xe3o pode ser ISENTO.",
      "Inscri\xe7\xe3o do informante n\xe3o pode ser ISENTO."}},
    {&kMensagens, 53, {"2020", "M\xeas inv\xe1lido."}},
    {&kMensagens, 54,
     {"20210", "CNPJ/CPF deve ser zero quando a UF for EX.",
      "CNPJ/CPF deve ser zero quando a UF for \"EX\"."}},
    {&kMensagens, 55, {"2022", "Formato inv\xe1lido."}},
    {&kMensagens, 90,
     {"2057", "Total de registros tipo %1 lidos (%2) difere do informado (%3)",
      "Total de registros tipo %1 lidos (%2) difere do informado (%3)."}},
    {&kMensagens, 115,
     {"2082", "Inscri\xe7\xe3o n\xe3o pode ser ISENTO.",
      "Inscri\xe7\xe3o n\xe3o pode ser ISENTO. "}},
    {&kMensagens, 201,
     {"2168", "Unidade Federativa n\xe3o aceita retifica\xe7\xe3o aditiva."}},
    {&kMensagens, 219,
     {"2186", "N\xfamero da declara\xe7\xe3o de exporta\xe7\xe3o inv\xe1lido."}},
};

TEST(DadosTest, FixedRowsAreByteExact) {
  for (const LinhaFixa& f : kLinhasFixas) {
    SCOPED_TRACE(std::string(f.esperada.coluna1) + " at row " + std::to_string(f.posicao));
    // ASSERT rather than EXPECT, because the index below would run past the end of a table that is
    // too short.
    ASSERT_LE(f.posicao, f.tabela->size());
    // Positions are written from 1, as one counts rows in the table.
    const Linha& linha = (*f.tabela)[f.posicao - 1];
    EXPECT_EQ(linha.coluna1, f.esperada.coluna1);
    // Columns left out of an expected row are empty, so {"EX"} also demands that the row has no
    // second or third text.
    EXPECT_EQ(linha.coluna2, f.esperada.coluna2);
    EXPECT_EQ(linha.coluna3, f.esperada.coluna3);
  }
}

TEST(DadosTest, CFOPsRunOldCodesThenCurrentOnesThen1120) {
  const Tabela& t = kCFOPs;
  ASSERT_EQ(t.size(), 788u);
  const char* const kPrimeiras[] = {"111", "112", "113", "114", "121", "122", "123", "124", "131"};
  for (std::size_t i = 0; i < std::size(kPrimeiras); ++i) EXPECT_EQ(t[i].coluna1, kPrimeiras[i]);
  const char* const kUltimas[] = {"7651", "7654", "7930", "7949", "1120"};
  // 783 is 788 minus 5, so the loop covers exactly the final rows, ending with 1120 at index 787.
  for (std::size_t i = 0; i < std::size(kUltimas); ++i) EXPECT_EQ(t[783 + i].coluna1, kUltimas[i]);
  // Indexes 0 to 233 hold the three-digit codes and the four-digit ones start at 234; the loop
  // below relies on this border.
  EXPECT_EQ(t[233].coluna1, "799");
  EXPECT_EQ(t[234].coluna1, "1101");

  bool tem1118 = false;
  bool tem1121 = false;
  // Stops before index 787, the 1120 that stands out of order and would break the rising sequence.
  for (std::size_t i = 0; i < 787; ++i) {
    const std::string_view codigo = t[i].coluna1;
    SCOPED_TRACE(codigo);
    ASSERT_TRUE(SoDigitos(codigo));
    EXPECT_EQ(codigo.size(), i < 234 ? 3u : 4u);
    if (i >= 234) {
      // find answers npos for a digit not in the list, so a code starting with 4, for instance,
      // fails.
      EXPECT_NE(std::string_view("123567").find(codigo.front()), std::string_view::npos);
    }
    // Order is checked inside each block; the step from 799 to 1101 is already fixed above.
    if (i > 0 && i != 234) {
      EXPECT_LT(Numero(t[i - 1].coluna1), Numero(codigo));
    }
    EXPECT_TRUE(t[i].coluna2.empty());
    tem1118 = tem1118 || codigo == "1118";
    tem1121 = tem1121 || codigo == "1121";
  }
  // 1120 must land between these two once sorted.
  EXPECT_TRUE(tem1118);
  EXPECT_TRUE(tem1121);
}

TEST(DadosTest, MapsRunEveryGroupFromZeroWithoutGaps) {
  // Starting from group 0, sequence 0 lets the first row, 0010000, pass as the start of the next
  // group without a special case.
  unsigned long grupo = 0;
  unsigned long sequencia = 0;
  for (std::size_t i = 0; i < kMapas.size(); ++i) {
    const std::string_view codigo = kMapas[i].coluna1;
    SCOPED_TRACE(codigo);
    ASSERT_TRUE(SoDigitos(codigo));
    // A code is three digits of group and four of sequence: 0840001 is group 84, sequence 1.
    const unsigned long g = Numero(codigo.substr(0, 3));
    const unsigned long s = Numero(codigo.substr(3));
    // The continue leaves grupo and sequencia at 84 and 0, so the following row, 0840001, is still
    // measured against the first 0840000.
    if (i == 292) {  // the stored repeat of 0840000
      EXPECT_EQ(codigo, kMapas[i - 1].coluna1);
      continue;
    }
    const bool mesmoGrupo = g == grupo && s == sequencia + 1;
    const bool proximoGrupo = g == grupo + 1 && s == 0;
    EXPECT_TRUE(mesmoGrupo || proximoGrupo);
    // Updated even after a failed check, so one gap is reported once and not again on every later
    // row.
    grupo = g;
    sequencia = s;
  }
  // Groups can only advance by one, so ending at 89 means that groups 1 to 89 are present.
  EXPECT_EQ(grupo, 89ul);
}

TEST(DadosTest, MessageCodesAndTexts) {
  // One joined string checks order, gaps and count together: 32 + 21 + 1 + 165 codes make the 219
  // rows. 20210 takes the place where 2021 would stand.
  std::string esperados;
  for (int c = 1001; c <= 1032; ++c) esperados += std::to_string(c) + ' ';
  for (int c = 2000; c <= 2020; ++c) esperados += std::to_string(c) + ' ';
  esperados += "20210 ";
  for (int c = 2022; c <= 2186; ++c) esperados += std::to_string(c) + ' ';
  std::string codigos;
  for (const Linha& linha : kMensagens) codigos += std::string(linha.coluna1) + ' ';
  EXPECT_EQ(codigos, esperados);

  const std::size_t semAlternativa = static_cast<std::size_t>(std::count_if(
      kMensagens.begin(), kMensagens.end(), [](const Linha& l) { return l.coluna3.empty(); }));
  // Messages without an alternative text in the third column; the other 88 have one.
  EXPECT_EQ(semAlternativa, 131u);

  const std::string_view maisLonga = Mensagem("2077", 2);
  EXPECT_EQ(maisLonga.size(), 175u);
  // The non-breaking space and the double blank are part of the stored text; an editor that tidies
  // white space would alter them.
  EXPECT_NE(maisLonga.find('\xa0'), std::string_view::npos);
  EXPECT_NE(maisLonga.find("  "), std::string_view::npos);
  for (const Linha& linha : kMensagens) {
    // The longest message is left out because it cannot be shorter than itself. In the remaining
    // rows the second column is mandatory, while the third may be empty.
    if (linha.coluna1 == "2077") continue;
    EXPECT_LT(linha.coluna2.size(), maisLonga.size()) << linha.coluna1;
    EXPECT_LT(linha.coluna3.size(), maisLonga.size()) << linha.coluna1;
    EXPECT_FALSE(linha.coluna2.empty()) << linha.coluna1;
  }
}

}  // namespace
}  // namespace fiscolib::dados
