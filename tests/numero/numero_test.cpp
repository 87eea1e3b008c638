// SPDX-License-Identifier: MIT
// fiscolib-numero: the list of kinds, the state registration through it
// answering exactly as fiscolib-ie, sets of kinds, misuse, and the
// generator of every kind.
#include "fiscolib/numero.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "casos/casos.h"
#include "comum/utf8.h"
#include "fiscolib/ie.h"

namespace {

// The string is built from the pointer and the length the library reports, not from a search for a
// terminator. The check is an EXPECT because ASSERT expands to a bare return, which does not
// compile in a function that returns a value.
std::string Mensagem(const fiscolib_numero_resultado& r) {
  std::array<char, 600> s{};
  size_t n = 0;
  EXPECT_EQ(fiscolib_numero_mensagem(&r, s.data(), s.size(), &n), FISCOLIB_NUMERO_OK);
  return {s.data(), n};
}

// The text travels as pointer and byte count, so a view need not end in a NUL and may hold one
// inside. The default state is an empty view: a null pointer with size 0. The helper demands that
// the returned code equal the one in the struct, so it only suits calls that are accepted: a
// refused call returns an error and leaves the struct as it was, which is why the misuse test
// calls the library directly.
fiscolib_numero_resultado Valida(uint32_t tipos, std::string_view texto, std::string_view uf = {},
                                 uint32_t opcoes = 0) {
  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  const int32_t c = fiscolib_numero_valida(tipos, texto.data(), texto.size(), uf.data(), uf.size(), opcoes, &r);
  EXPECT_EQ(c, r.codigo) << texto;
  return r;
}

// Walks the list by index and leads each kind from bit to identifier and back to the same bit,
// then checks four known kinds against a table of expected properties.
TEST(NumeroTipos, TheListNamesEveryKindOnce) {
  const int32_t n = fiscolib_numero_quantos_tipos();
  ASSERT_GE(n, 4);
  std::set<std::string> ids;
  uint32_t bits = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t t = fiscolib_numero_tipo(i);
    // Subtracting 1 flips the lowest set bit and those below it, so the AND is zero for a single
    // bit (4 & 3 = 0) and not for two (6 & 5 = 4). Sets are formed by OR, so a kind with two bits,
    // or two kinds sharing one, could not be told apart in a set.
    ASSERT_EQ(t & (t - 1), 0u) << "one bit per kind";
    ASSERT_EQ(bits & t, 0u);
    bits |= t;
    const std::string id = fiscolib_numero_tipo_identificador(t);
    EXPECT_TRUE(ids.insert(id).second) << id;
    EXPECT_EQ(fiscolib_numero_tipo_procura(id.c_str(), FISCOLIB_NUMERO_TERMINADA), t);
    EXPECT_NE(std::string(fiscolib_numero_tipo_nome(t)), "");
    // At least two reasons: the one for a valid number and one for a failure.
    EXPECT_GT(fiscolib_numero_quantos_motivos(t), 1);
    // Reasons are numbered from 0 to the count minus 1, so the count itself is the first number
    // past the end and gives an empty text, not a null pointer.
    EXPECT_STREQ(fiscolib_numero_motivo_identificador(t, fiscolib_numero_quantos_motivos(t)), "");
  }
  // Both ends of the index range: one past the last kind and one before the first give 0, a word
  // with no kind in it.
  EXPECT_EQ(fiscolib_numero_tipo(n), 0u);
  EXPECT_EQ(fiscolib_numero_tipo(-1), 0u);

  struct Esperado {
    uint32_t bit;
    const char* id;
    const char* nome;
    int32_t uf;
    int32_t feminino;
    const char* digito;
  };
  for (const Esperado& e : {Esperado{FISCOLIB_NUMERO_IE, "ie", "inscrição estadual", 1, 1, "DIGITO"},
                            Esperado{FISCOLIB_NUMERO_CNPJ, "cnpj", "CNPJ", 0, 0, "DIGITO"},
                            Esperado{FISCOLIB_NUMERO_CPF, "cpf", "CPF", 0, 0, "DIGITO"},
                            Esperado{FISCOLIB_NUMERO_PIS, "pis", "PIS/PASEP/NIT", 0, 0, "DIGITO"}}) {
    EXPECT_STREQ(fiscolib_numero_tipo_identificador(e.bit), e.id);
    EXPECT_STREQ(fiscolib_numero_tipo_nome(e.bit), e.nome);
    EXPECT_EQ(fiscolib_numero_tipo_com_uf(e.bit), e.uf);
    EXPECT_EQ(fiscolib_numero_tipo_feminino(e.bit), e.feminino);
    // For these four kinds the wrong check digit is the last reason, numbered count - 1. A reason
    // added after it would break this check.
    const int32_t m = fiscolib_numero_quantos_motivos(e.bit);
    EXPECT_STREQ(fiscolib_numero_motivo_identificador(e.bit, m - 1), e.digito);
  }
  // The state registration's reasons are fiscolib-ie's, the others fiscolib-documento's.
  EXPECT_STREQ(fiscolib_numero_motivo_identificador(FISCOLIB_NUMERO_IE, 0), "VALIDA");
  EXPECT_STREQ(fiscolib_numero_motivo_identificador(FISCOLIB_NUMERO_PIS, 0), "VALIDO");
  EXPECT_STREQ(fiscolib_numero_motivo_identificador(FISCOLIB_NUMERO_DOCUMENTO, 5), "REPETIDO");
  EXPECT_STREQ(fiscolib_numero_motivo_nome(FISCOLIB_NUMERO_IE, 9), "dígito verificador errado");
  // The set has a name that can be looked up, but it is not one kind: asking for its identifier, a
  // few lines below, gives an empty text.
  EXPECT_EQ(fiscolib_numero_tipo_procura("documento", 9), FISCOLIB_NUMERO_DOCUMENTO);
  // The lookup is exact: a change of case, a trailing space or newline, a plural or another name
  // for a kind finds nothing.
  for (const char* nome : {"", "PIS", "cpf ", "ie\n", "documentos", "nit"}) {
    EXPECT_EQ(fiscolib_numero_tipo_procura(nome, FISCOLIB_NUMERO_TERMINADA), 0u) << nome;
  }
  EXPECT_EQ(fiscolib_numero_tipo_procura(nullptr, 3), 0u);
  EXPECT_STREQ(fiscolib_numero_tipo_identificador(FISCOLIB_NUMERO_DOCUMENTO), "");
  // Questions about one kind refuse a word that holds none, and also one that holds two, with a
  // negative answer that cannot be mistaken for a count or for a 0 or 1.
  EXPECT_EQ(fiscolib_numero_tipo_com_uf(0), FISCOLIB_NUMERO_ERRO_ARGUMENTO);
  EXPECT_LT(fiscolib_numero_quantos_motivos(FISCOLIB_NUMERO_IE | FISCOLIB_NUMERO_CPF), 0);
  EXPECT_EQ(fiscolib_numero_quantas_series(), 3);
  EXPECT_STREQ(fiscolib_numero_serie_identificador(FISCOLIB_NUMERO_SERIE_CONFERE), "confere");
  EXPECT_STREQ(fiscolib_numero_serie_identificador(3), "");
}

// Every state case, under every option word, gives through fiscolib-numero
// the struct fiscolib-ie gives, field for field, and the same message.
TEST(NumeroInscricao, AnswersAsFiscolibIeForEveryCase) {
  for (const fiscolib::casos::Caso& c : fiscolib::casos::TodosOsCasos()) {
    // The same number goes to both libraries, so their option bits must agree in value as well as
    // in meaning. Words that are refused count too: both must then return the same code.
    for (const uint32_t opcoes : {0u, 1u, 2u, 3u, 4u, 5u}) {
      // An absent value goes as a null pointer with the "terminated" length; a present one goes
      // with its own byte count.
      const size_t ni = c.inscricao ? c.inscricao->size() : FISCOLIB_NUMERO_TERMINADA;
      const size_t nu = c.uf ? c.uf->size() : FISCOLIB_NUMERO_TERMINADA;
      fiscolib_ie_resultado ie = FISCOLIB_IE_RESULTADO_INICIAL;
      fiscolib_numero_resultado nr = FISCOLIB_NUMERO_RESULTADO_INICIAL;
      const int32_t a = fiscolib_ie_valida(c.InscricaoC(), ni, c.UfC(), nu, opcoes, &ie);
      const int32_t b = fiscolib_numero_valida(FISCOLIB_NUMERO_IE, c.InscricaoC(), ni, c.UfC(), nu, opcoes, &nr);
      const std::string onde = c.Onde() + " opções " + std::to_string(opcoes);
      ASSERT_EQ(a, b) << onde;
      EXPECT_EQ(fiscolib_numero_consiste(FISCOLIB_NUMERO_IE, c.InscricaoC(), ni, c.UfC(), nu, opcoes), a) << onde;
      // Every field fiscolib-ie has; the static texts by their text, each
      // library holding its own.
      EXPECT_EQ(std::tie(ie.codigo, ie.motivo, ie.posicao, ie.comprimento, ie.comprimentos, ie.esperado, ie.encontrado,
                         ie.posicao_longa, ie.comprimento_longo, ie.opcoes, ie.serie, ie.zeros),
                std::tie(nr.codigo, nr.motivo, nr.posicao, nr.comprimento, nr.comprimentos, nr.esperado, nr.encontrado,
                         nr.posicao_longa, nr.comprimento_longo, nr.opcoes, nr.serie, nr.zeros))
          << onde;
      // The arrays are compared over their whole size, so the bytes after the text must match as
      // well, not just the text.
      EXPECT_EQ(std::memcmp(ie.uf, nr.uf, sizeof ie.uf), 0) << onde;
      EXPECT_EQ(std::memcmp(ie.prefixo, nr.prefixo, sizeof ie.prefixo), 0) << onde;
      EXPECT_EQ(std::memcmp(ie.encontrado_texto, nr.encontrado_texto, sizeof ie.encontrado_texto), 0) << onde;
      EXPECT_EQ(std::memcmp(ie.prefixo_texto, nr.prefixo_texto, sizeof ie.prefixo_texto), 0) << onde;
      EXPECT_EQ(std::memcmp(ie.uf_texto, nr.uf_texto, sizeof ie.uf_texto), 0) << onde;
      EXPECT_EQ(std::memcmp(ie.completada, nr.completada, sizeof ie.completada), 0) << onde;
      EXPECT_STREQ(ie.aceitos, nr.aceitos) << onde;
      EXPECT_STREQ(ie.forma, nr.forma) << onde;
      EXPECT_STREQ(ie.forma_codigo, nr.forma_codigo) << onde;
      // These two fields have no counterpart in the other struct, so they are checked apart: the
      // kind that answered and the set that was asked. Both name the state registration even when
      // the number is invalid.
      EXPECT_EQ(nr.tipo, FISCOLIB_NUMERO_IE);
      EXPECT_EQ(nr.tipos, FISCOLIB_NUMERO_IE);
      std::array<char, 600> s{};
      size_t n = 0;
      ASSERT_EQ(fiscolib_ie_mensagem(&ie, s.data(), s.size(), &n), FISCOLIB_IE_OK);
      EXPECT_EQ(Mensagem(nr), std::string(s.data(), n)) << onde;
    }
  }
}

// Arguments that name no kind, no set or no option of the kind.
TEST(NumeroUso, MisuseIsRefusedAndNothingIsWritten) {
  // A valid PIS, so the refusals below come from the other arguments and not from the text.
  const char* t = "12046211997";
  // In turn: an empty word, the state registration combined with another kind, and two bits that
  // name no kind.
  for (const uint32_t tipos : {0u, FISCOLIB_NUMERO_IE | FISCOLIB_NUMERO_CPF, 0x10u, 0x80000000u}) {
    fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    EXPECT_EQ(fiscolib_numero_consiste(tipos, t, 11, "SP", 2, 0), FISCOLIB_NUMERO_ERRO_ARGUMENTO) << tipos;
    EXPECT_EQ(fiscolib_numero_valida(tipos, t, 11, "SP", 2, 0, &r), FISCOLIB_NUMERO_ERRO_ARGUMENTO) << tipos;
    EXPECT_EQ(r.codigo, 0);
  }
  // Refused for a PIS: the exported rules, two encodings at once, the option for letters, and a
  // bit that is no option. Judging and formatting must refuse the same words.
  for (const uint32_t opcoes : {FISCOLIB_NUMERO_EXPORTADAS, FISCOLIB_NUMERO_UTF8 | FISCOLIB_NUMERO_LATIN1,
                                FISCOLIB_NUMERO_ALFANUMERICO, 0x100u}) {
    EXPECT_EQ(fiscolib_numero_consiste(FISCOLIB_NUMERO_PIS, t, 11, nullptr, 0, opcoes), FISCOLIB_NUMERO_ERRO_ARGUMENTO);
    std::array<char, 32> s{};
    size_t n = 0;
    EXPECT_EQ(fiscolib_numero_formata(FISCOLIB_NUMERO_PIS, t, 11, nullptr, 0, opcoes, s.data(), s.size(), &n, nullptr),
              FISCOLIB_NUMERO_ERRO_ARGUMENTO);
  }
  // The exported rules format nothing.
  std::array<char, 32> s{};
  size_t n = 0;
  EXPECT_EQ(fiscolib_numero_formata(FISCOLIB_NUMERO_IE, "0100482300112", 13, "AC", 2, FISCOLIB_NUMERO_EXPORTADAS,
                                    s.data(), s.size(), &n, nullptr),
            FISCOLIB_NUMERO_ERRO_ARGUMENTO);
  fiscolib_numero_resultado pequeno = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  // The caller states the size of its struct in this field; 4 bytes cannot hold the result, so the
  // call must refuse instead of writing past what was declared.
  pequeno.tamanho = 4;
  EXPECT_EQ(fiscolib_numero_valida(FISCOLIB_NUMERO_CPF, t, 11, nullptr, 0, 0, &pequeno), FISCOLIB_NUMERO_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_numero_mensagem(nullptr, s.data(), s.size(), &n), FISCOLIB_NUMERO_ERRO_ARGUMENTO);
  // One seed serves all the refused draws below; the last line of the test checks that none of
  // them moved it.
  uint64_t semente = 7;
  // A draw needs exactly one kind, so the set that judging accepts is refused here, like an empty
  // word.
  for (const uint32_t tipo : {0u, FISCOLIB_NUMERO_DOCUMENTO, 0x10u}) {
    EXPECT_EQ(fiscolib_numero_gera(tipo, nullptr, 0, nullptr, 0, &semente, s.data(), s.size(), &n),
              FISCOLIB_NUMERO_ERRO_ARGUMENTO);
  }
  // Letters only where the kind has them.
  EXPECT_EQ(fiscolib_numero_gera(FISCOLIB_NUMERO_PIS, nullptr, 0, nullptr, FISCOLIB_NUMERO_ALFANUMERICO, &semente,
                                 s.data(), s.size(), &n),
            FISCOLIB_NUMERO_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_numero_gera(FISCOLIB_NUMERO_CPF, nullptr, 0, nullptr, 0, nullptr, s.data(), s.size(), &n),
            FISCOLIB_NUMERO_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_numero_gera(FISCOLIB_NUMERO_IE, "XX", 2, nullptr, 0, &semente, s.data(), s.size(), &n),
            FISCOLIB_NUMERO_ERRO_UF);
  EXPECT_EQ(fiscolib_numero_gera(FISCOLIB_NUMERO_IE, "SP", 2, "nenhuma", 0, &semente, s.data(), s.size(), &n),
            FISCOLIB_NUMERO_ERRO_FORMA);
  EXPECT_EQ(semente, 7u);
}

// A number of every kind the generator draws is valid as that kind, masks
// and all; a size query leaves the seed as it was.
TEST(NumeroGera, EveryKindDrawsValidNumbers) {
  for (int32_t i = 0; i < fiscolib_numero_quantos_tipos(); ++i) {
    const uint32_t tipo = fiscolib_numero_tipo(i);
    const char* uf = fiscolib_numero_tipo_com_uf(tipo) == 1 ? "GO" : nullptr;
    // The first kind starts 16 below the 64-bit limit, the next 15 below, and so on. A seed that
    // went up by one at each draw would wrap through zero within the 200 rounds.
    uint64_t semente = 0xFFFFFFFFFFFFFFF0u + static_cast<uint64_t>(i);
    for (int k = 0; k < 200; ++k) {
      std::array<char, 32> s{};
      size_t n = 0;
      const uint64_t antes = semente;
      // Three bytes hold no number, so the call reports lack of space. The seed must stay, so that
      // the caller can retry with a larger buffer and lose no draw.
      ASSERT_EQ(fiscolib_numero_gera(tipo, uf, FISCOLIB_NUMERO_TERMINADA, nullptr, 0, &semente, s.data(), 3, &n),
                FISCOLIB_NUMERO_ERRO_ESPACO);
      ASSERT_EQ(semente, antes);
      ASSERT_EQ(fiscolib_numero_gera(tipo, uf, FISCOLIB_NUMERO_TERMINADA, nullptr, 0, &semente, s.data(), s.size(), &n),
                FISCOLIB_NUMERO_OK);
      // A seed that stood still would make the 200 rounds test one number over and over.
      ASSERT_NE(semente, antes);
      const std::string numero(s.data(), n);
      // Building a string_view from a null pointer is undefined, so a kind without a state passes
      // an empty text instead.
      const fiscolib_numero_resultado r = Valida(tipo, numero, uf == nullptr ? "" : uf);
      ASSERT_EQ(r.codigo, 0) << fiscolib_numero_tipo_identificador(tipo) << " " << numero << ": " << Mensagem(r);
      EXPECT_EQ(r.tipo, tipo);
      std::array<char, 32> m{};
      size_t nm = 0;
      // From here the number goes round: formatted, judged again with its mask, then normalised.
      // Getting back the very text drawn shows that the generator gives the bare form and that the
      // mask adds nothing that normalising leaves behind.
      ASSERT_EQ(fiscolib_numero_formata(tipo, numero.data(), numero.size(), uf, FISCOLIB_NUMERO_TERMINADA, 0, m.data(),
                                        m.size(), &nm, nullptr),
                FISCOLIB_NUMERO_OK);
      EXPECT_EQ(Valida(tipo, std::string(m.data(), nm), uf == nullptr ? "" : uf).codigo, 0) << m.data();
      std::array<char, 32> b{};
      size_t nb = 0;
      ASSERT_EQ(fiscolib_numero_normaliza(tipo, m.data(), nm, uf, FISCOLIB_NUMERO_TERMINADA, 0, b.data(), b.size(), &nb,
                                          nullptr),
                FISCOLIB_NUMERO_OK);
      EXPECT_EQ(std::string(b.data(), nb), numero);
    }
  }
}

// A set judges by length, and among kinds of one length the first of the
// list that finds the number valid answers.
TEST(NumeroConjuntos, TheKindOfTheLengthJudges) {
  constexpr uint32_t kOnze = FISCOLIB_NUMERO_CPF | FISCOLIB_NUMERO_PIS;
  constexpr uint32_t kTodos = FISCOLIB_NUMERO_CNPJ | FISCOLIB_NUMERO_CPF | FISCOLIB_NUMERO_PIS;
  // 12046211997 is a PIS and no CPF; 529.982.247-25 a CPF and no PIS.
  fiscolib_numero_resultado r = Valida(kOnze, "120.46211.99-7");
  EXPECT_EQ(r.codigo, 0);
  EXPECT_EQ(r.tipo, FISCOLIB_NUMERO_PIS);
  EXPECT_EQ(r.tipos, kOnze);
  // As written this has 14 characters, the length of a CNPJ, but 11 without the mask. Length is
  // counted without the mask, so the CPF answers.
  r = Valida(kTodos, "529.982.247-25");
  EXPECT_EQ(r.codigo, 0);
  EXPECT_EQ(r.tipo, FISCOLIB_NUMERO_CPF);
  EXPECT_EQ(Valida(FISCOLIB_NUMERO_PIS, "52998224725").codigo, 1);
  EXPECT_EQ(Valida(FISCOLIB_NUMERO_CPF, "12046211997").codigo, 1);
  // Neither: the first kind of that length tells why.
  r = Valida(kOnze, "12046211990");
  EXPECT_EQ(r.codigo, 1);
  EXPECT_EQ(r.tipo, FISCOLIB_NUMERO_CPF);
  EXPECT_STREQ(fiscolib_numero_motivo_identificador(r.tipos, r.motivo), "DIGITO");
  // A length none of the set has.
  r = Valida(kTodos, "1234");
  // No kind answered, so the reason can only be looked up through the set asked, kept in the other
  // field.
  EXPECT_EQ(r.tipo, 0u);
  EXPECT_STREQ(fiscolib_numero_motivo_identificador(r.tipos, r.motivo), "COMPRIMENTO");
  // Bit n stands for length n: 11 for the CPF and the PIS together, 14 for the CNPJ.
  EXPECT_EQ(r.comprimentos, (1u << 11) | (1u << 14));
  EXPECT_EQ(Mensagem(r), "comprimento errado: 4 caracteres, aceitos 11 (CPF ou PIS/PASEP/NIT) ou 14 (CNPJ)");
  EXPECT_EQ(fiscolib_numero_tipos_pelo_comprimento(kTodos, "120.46211.99-7", FISCOLIB_NUMERO_TERMINADA), kOnze);
  // Only the length counts here: the letters do not matter, and the call takes no options.
  EXPECT_EQ(fiscolib_numero_tipos_pelo_comprimento(kTodos, "12ABC34501DE35", FISCOLIB_NUMERO_TERMINADA),
            FISCOLIB_NUMERO_CNPJ);
  EXPECT_EQ(fiscolib_numero_tipos_pelo_comprimento(FISCOLIB_NUMERO_IE, "12", 2), 0u);
}

// The contiguous calls answer row for row as the single ones, for every
// kind, with rows of every shape.
TEST(NumeroContiguo, RowsAnswerAsSingleCalls) {
  // The literal with the NUL is split in two because "\03" would be read as a single octal escape,
  // and its length is given because the constructor would otherwise stop at the NUL. The euro sign
  // takes three bytes in UTF-8, so it tells apart positions counted in bytes and in characters.
  const std::vector<std::string> linhas = {"120.46211.99-7", "12046211990", "", "  529.982.247-25 ", "11111111111",
                                           "12ABC34501DE35", "0100482300112", "ISENTO", std::string("12\0" "3", 4),
                                           "120462119€7", "1204621199x"};
  std::string textos;
  // One offset more than there are rows: row i runs from offset i to offset i + 1. The first rows
  // have 14, 11 and 0 bytes, so the list begins 0, 14, 25, 25, and the repeated offset is the
  // empty row.
  std::vector<size_t> inicios{0};
  std::string ufs;
  std::vector<size_t> ufInicios{0};
  for (const std::string& l : linhas) {
    textos += l;
    inicios.push_back(textos.size());
    ufs += "AC";
    ufInicios.push_back(ufs.size());
  }
  const uint32_t conjuntos[] = {FISCOLIB_NUMERO_IE, FISCOLIB_NUMERO_CNPJ, FISCOLIB_NUMERO_CPF, FISCOLIB_NUMERO_PIS,
                                FISCOLIB_NUMERO_DOCUMENTO, FISCOLIB_NUMERO_CPF | FISCOLIB_NUMERO_PIS};
  for (const uint32_t tipos : conjuntos) {
    for (const uint32_t opcoes : {0u, FISCOLIB_NUMERO_UTF8}) {
      // Filled with -9, which is no answer, so that a row the call skipped would show.
      std::vector<int8_t> codigos(linhas.size(), -9);
      std::vector<int8_t> codigos2(linhas.size(), -9);
      std::vector<fiscolib_numero_resultado> rs(linhas.size());
      // The vector zeroes its elements and does not apply the initial value, so each must be given
      // its size before the call.
      for (auto& r : rs) r.tamanho = sizeof r;
      ASSERT_EQ(fiscolib_numero_consiste_contiguo(tipos, linhas.size(), textos.data(), inicios.data(), ufs.data(),
                                                  ufInicios.data(), opcoes, codigos.data()),
                FISCOLIB_NUMERO_OK);
      ASSERT_EQ(fiscolib_numero_valida_contiguo(tipos, linhas.size(), textos.data(), inicios.data(), ufs.data(),
                                                ufInicios.data(), opcoes, codigos2.data(), rs.data()),
                FISCOLIB_NUMERO_OK);
      for (size_t i = 0; i < linhas.size(); ++i) {
        const fiscolib_numero_resultado um = Valida(tipos, linhas[i], "AC", opcoes);
        EXPECT_EQ(codigos[i], um.codigo) << tipos << " " << linhas[i];
        EXPECT_EQ(codigos2[i], um.codigo);
        EXPECT_EQ(rs[i].motivo, um.motivo);
        EXPECT_EQ(rs[i].posicao_longa, um.posicao_longa);
        EXPECT_EQ(Mensagem(rs[i]), Mensagem(um));
      }
    }
    // Offsets that go back are refused, nothing written.
    std::vector<int8_t> codigos(2, -9);
    // The second row would run from 5 back to 3. The first, from 0 to 5, is well formed, yet its
    // code must stay -9: the offsets are checked before any answer is written.
    const size_t para_tras[] = {0, 5, 3};
    EXPECT_EQ(fiscolib_numero_consiste_contiguo(tipos, 2, textos.data(), para_tras, ufs.data(), ufInicios.data(), 0,
                                                codigos.data()),
              FISCOLIB_NUMERO_ERRO_ARGUMENTO);
    EXPECT_EQ(codigos[0], -9);
  }
  // The federal kinds need no state codes.
  std::vector<int8_t> c(linhas.size());
  EXPECT_EQ(fiscolib_numero_consiste_contiguo(FISCOLIB_NUMERO_PIS, linhas.size(), textos.data(), inicios.data(),
                                              nullptr, nullptr, 0, c.data()),
            FISCOLIB_NUMERO_OK);
  EXPECT_EQ(c[0], 0);
}

// A result filled by hand, of any kind, any bytes, gives a message that is
// valid UTF-8 with no control inside.
TEST(NumeroMensagem, AnyResultGivesValidText) {
  // A fixed seed, so that a failure comes back at the same k on each run.
  std::mt19937_64 g(12345);
  for (int k = 0; k < 20000; ++k) {
    // Left uninitialised because the loop below fills each of its bytes, padding included; writing
    // through unsigned char is allowed for any object.
    fiscolib_numero_resultado r;
    auto* b = reinterpret_cast<unsigned char*>(&r);
    for (size_t i = 0; i < sizeof r; ++i) b[i] = static_cast<unsigned char>(g());
    // The size is put back after the random fill, since a random one could get the struct refused
    // and no message would be tested.
    r.tamanho = sizeof r;
    // Pointers must point somewhere: the static texts a call would leave.
    r.aceitos = "10, 11";
    r.forma = "9 dígitos";
    r.forma_codigo = "9-digitos";
    // The four kinds, no kind and a random word take turns through k % 6, so each gets about 3333
    // of the 20000 rounds.
    const uint32_t tipos[] = {FISCOLIB_NUMERO_IE, FISCOLIB_NUMERO_CNPJ, FISCOLIB_NUMERO_CPF, FISCOLIB_NUMERO_PIS, 0u,
                              static_cast<uint32_t>(g())};
    r.tipo = tipos[k % 6];
    // From -1 to 10, so a number that is no reason is among them. The cast comes before the
    // subtraction: in unsigned arithmetic 0 - 1 would wrap to a huge value.
    r.motivo = static_cast<int32_t>(g() % 12) - 1;
    const std::string m = Mensagem(r);
    ASSERT_TRUE(fiscolib::teste::Utf8Valido(m)) << k;
    // Where char is signed, the bytes of an accented letter are negative and would pass for
    // controls below 0x20 without the cast.
    for (const char c : m) ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20) << k;
  }
}

}  // namespace
