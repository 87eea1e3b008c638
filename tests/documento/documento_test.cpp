// SPDX-License-Identifier: MIT
// The federal numbers: the cases of tests/casos/documentos.tsv through
// fiscolib-numero and, for the CNPJ and the CPF, fiscolib-documento; then
// fiscolib-documento's messages, generator and misuse.
#include "fiscolib/documento.h"
#include "fiscolib/numero.h"

#include "comum/utf8.h"

#include "casos/casos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Turns each row of a case table into a Caso and pushes it through every entry point that can
// judge it: validation, message, normalising, formatting, the quick check and the batch check,
// which must all give one verdict. Casos() reads the table while GoogleTest registers the
// parameterised tests, so the rows exist before a test body runs. An empty cell means the row
// makes no claim about that output and the check is left out. The remaining tests need no table
// row for their inputs, apart from the generator's fixed draws, which come from a second table.
// Generator tests pass a seed that the library advances on each draw, so the order and number of
// calls decide the numbers they see.
struct Caso {
  std::string nome;   // the row's kind: cnpj, cpf, pis, documento
  // A set of bits, one per kind: a row may name a single kind or several at once. Zero means the
  // lookup did not know the name, which PeloNumero refuses.
  uint32_t tipos;     // as fiscolib-numero names it
  int32_t tipo;       // as fiscolib-documento does; -1 for a kind it does not have
  std::string texto;
  // Zero for a valid number. Normalising reports any other value as ERRO_INVALIDO, while the quick
  // and batch checks must return this same value.
  int32_t codigo;
  std::string motivo;
  int64_t posicao;
  std::string esperado;
  std::string mensagem;
  std::string normalizada;
  std::string formatada;
  std::string nota;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Caso; elsewhere a failing row would print as raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome << " " << c.texto << " (" << c.nota << ")"; }

std::vector<Caso> Casos() {
  const fiscolib::casos::Tabela t = fiscolib::casos::LeTabela(fiscolib::casos::Caminho("documentos"));
  // A column the table lacks and a cell with no value both read as an empty string, so optional
  // columns can be left out without touching this code.
  const auto celula = [&](const fiscolib::casos::Tabela::Linha& l, const char* nome) {
    const int i = t.Coluna(nome);
    // The sign is tested before the cast, because -1 turned into size_t would index far past the
    // row.
    return i < 0 ? std::string() : l.celulas[static_cast<std::size_t>(i)].value_or("");
  };
  std::vector<Caso> lidos;
  for (const auto& l : t.linhas) {
    const std::string nome = celula(l, "tipo");
    // A kind that fiscolib-documento lacks, such as pis, becomes -1 and PeloDocumento skips it. A
    // misspelt kind also becomes -1 here, but its lookup in fiscolib-numero gives 0 and PeloNumero
    // fails on it.
    const int32_t tipo = nome == "cnpj"        ? FISCOLIB_DOCUMENTO_CNPJ
                         : nome == "cpf"       ? FISCOLIB_DOCUMENTO_CPF
                         : nome == "documento" ? FISCOLIB_DOCUMENTO_QUALQUER
                                               : -1;
    // The values follow the order in which Caso declares its fields, so a field added or moved
    // there must be added or moved here. stoi and stoll throw on an empty cell, which makes codigo
    // and posicao obligatory in each row.
    lidos.push_back({nome, fiscolib_numero_tipo_procura(nome.data(), nome.size()), tipo, celula(l, "numero"),
                     std::stoi(celula(l, "codigo")), celula(l, "motivo"), std::stoll(celula(l, "posicao")),
                     celula(l, "esperado"), celula(l, "mensagem"), celula(l, "normalizada"), celula(l, "formatada"),
                     celula(l, "nota")});
  }
  return lidos;
}

// EXPECT rather than ASSERT, since ASSERT returns with no value and so compiles only in functions
// returning void. The text is cut by the length reported, not by a search for the NUL.
std::string Mensagem(const fiscolib_documento_resultado& r) {
  std::array<char, 256> m{};
  size_t n = 0;
  EXPECT_EQ(fiscolib_documento_mensagem(&r, m.data(), m.size(), &n), FISCOLIB_DOCUMENTO_OK);
  return {m.data(), n};
}

std::string Mensagem(const fiscolib_numero_resultado& r) {
  std::array<char, 256> m{};
  size_t n = 0;
  EXPECT_EQ(fiscolib_numero_mensagem(&r, m.data(), m.size(), &n), FISCOLIB_NUMERO_OK);
  return {m.data(), n};
}

// The call's own return value is dropped because callers read r.codigo. Starting from the INICIAL
// value matters: it sets up tamanho, and a result whose tamanho is too small is refused (see
// ArgumentosErrados).
fiscolib_documento_resultado Valida(const std::string& t, int32_t tipo, uint32_t opcoes = 0) {
  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  fiscolib_documento_valida(t.data(), t.size(), tipo, opcoes, &r);
  return r;
}

// Holds no state of its own; it exists so that both TEST_P bodies below run over the same rows.
class Documento : public testing::TestWithParam<Caso> {};

// Every row through fiscolib-numero, with the row's kind.
TEST_P(Documento, PeloNumero) {
  const Caso& c = GetParam();
  ASSERT_NE(c.tipos, 0u) << "unknown kind " << c.nome;
  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  EXPECT_EQ(fiscolib_numero_valida(c.tipos, c.texto.data(), c.texto.size(), nullptr, 0, 0, &r), c.codigo);
  EXPECT_EQ(r.codigo, c.codigo);
  EXPECT_EQ(fiscolib_numero_motivo_identificador(c.tipos, r.motivo), c.motivo);
  EXPECT_EQ(r.posicao, c.posicao);
  EXPECT_EQ(r.posicao_longa, c.posicao);
  EXPECT_EQ(r.tipos, c.tipos);
  // The kind that judged: the one asked, or of the set the one the length says.
  if ((c.tipos & (c.tipos - 1)) == 0) {
    // Clearing the lowest set bit leaves zero only when one bit was set: 4 & 3 is 0, while 6 & 5
    // is 4. Zero would pass too, but the ASSERT at the top has ruled it out.
    EXPECT_EQ(r.tipo, c.tipos);
  } else if (c.codigo == 0) {
    // With several kinds asked, only a valid row promises that the kind reported belongs to the
    // set; an invalid one is left unchecked.
    EXPECT_NE(r.tipo & c.tipos, 0u);
  }
  if (!c.esperado.empty()) {
    EXPECT_EQ(std::string(1, r.esperado), c.esperado);
  }
  if (!c.mensagem.empty()) {
    EXPECT_EQ(Mensagem(r), c.mensagem);
  }
  std::array<char, 32> s{};
  size_t n = 0;
  // The nonzero codes collapse into one error here. The last argument, the detailed result, is
  // optional and passed as null.
  const int32_t normaliza =
      fiscolib_numero_normaliza(c.tipos, c.texto.data(), c.texto.size(), nullptr, 0, 0, s.data(), s.size(), &n, nullptr);
  EXPECT_EQ(normaliza, c.codigo == 0 ? FISCOLIB_NUMERO_OK : FISCOLIB_NUMERO_ERRO_INVALIDO);
  if (!c.normalizada.empty()) {
    EXPECT_EQ(std::string(s.data(), n), c.normalizada);
  }
  if (!c.formatada.empty()) {
    // A row with a formatted text must therefore be a valid one, since anything but OK ends the
    // test.
    ASSERT_EQ(fiscolib_numero_formata(c.tipos, c.texto.data(), c.texto.size(), nullptr, 0, 0, s.data(), s.size(), &n,
                                      nullptr),
              FISCOLIB_NUMERO_OK);
    EXPECT_EQ(std::string(s.data(), n), c.formatada);
    // The mask read back is the same number.
    std::array<char, 32> de_volta{};
    // n serves twice: its value, the length of the masked text, is passed as the input length, and
    // the call then overwrites it with the length of the bare number.
    ASSERT_EQ(fiscolib_numero_normaliza(c.tipos, s.data(), n, nullptr, 0, 0, de_volta.data(), de_volta.size(), &n,
                                        nullptr),
              FISCOLIB_NUMERO_OK);
    if (!c.normalizada.empty()) {
      EXPECT_EQ(std::string(de_volta.data(), n), c.normalizada);
    }
  }
  // The fast path and the batch agree with the reason's verdict.
  EXPECT_EQ(fiscolib_numero_consiste(c.tipos, c.texto.data(), c.texto.size(), nullptr, 0, 0), c.codigo);
  // One more offset than there are texts: text i runs from inicios[i] to inicios[i + 1], so a
  // single text needs 0 and its own length.
  const std::array<size_t, 2> inicios{0, c.texto.size()};
  // Starts at something other than 0, so an output left unwritten cannot pass for a valid verdict.
  int8_t codigo = -1;
  ASSERT_EQ(fiscolib_numero_consiste_contiguo(c.tipos, 1, c.texto.data(), inicios.data(), nullptr, nullptr, 0, &codigo),
            FISCOLIB_NUMERO_OK);
  EXPECT_EQ(codigo, c.codigo);
}

// The rows fiscolib-documento can ask (CNPJ, CPF, either) through it too.
TEST_P(Documento, PeloDocumento) {
  const Caso& c = GetParam();
  // GTEST_SKIP returns from the body, so -1 is not handed to the library as a kind, and the row is
  // reported as skipped instead of passed.
  if (c.tipo < 0) GTEST_SKIP() << c.nome << " is fiscolib-numero's alone";
  const fiscolib_documento_resultado r = Valida(c.texto, c.tipo);
  EXPECT_EQ(r.codigo, c.codigo);
  EXPECT_EQ(fiscolib_documento_motivo_identificador(r.motivo), c.motivo);
  EXPECT_EQ(r.posicao, c.posicao);
  if (!c.esperado.empty()) {
    EXPECT_EQ(std::string(1, r.esperado), c.esperado);
  }
  if (!c.mensagem.empty()) {
    EXPECT_EQ(Mensagem(r), c.mensagem);
  }
  std::array<char, 32> s{};
  size_t n = 0;
  if (!c.normalizada.empty()) {
    // Only rows that give a normalised text are normalised here, so unlike PeloNumero this test
    // does not look at the error for invalid rows.
    ASSERT_EQ(fiscolib_documento_normaliza(c.texto.data(), c.texto.size(), c.tipo, 0, s.data(), s.size(), &n, nullptr), 0);
    EXPECT_EQ(std::string(s.data(), n), c.normalizada);
  }
  if (!c.formatada.empty()) {
    ASSERT_EQ(fiscolib_documento_formata(c.texto.data(), c.texto.size(), c.tipo, 0, s.data(), s.size(), &n, nullptr), 0);
    EXPECT_EQ(std::string(s.data(), n), c.formatada);
  }
  EXPECT_EQ(fiscolib_documento_consiste(c.texto.data(), c.texto.size(), c.tipo, 0), c.codigo);
  const std::array<size_t, 2> inicios{0, c.texto.size()};
  int8_t codigo = -1;
  ASSERT_EQ(fiscolib_documento_consiste_contiguo(1, c.texto.data(), inicios.data(), c.tipo, 0, &codigo),
            FISCOLIB_DOCUMENTO_OK);
  EXPECT_EQ(codigo, c.codigo);
}

// GoogleTest accepts only ASCII letters, digits and underscores in these names, which rules out
// the numbers with their dots and slashes. The first row runs as caso0; a row inserted in the
// middle of the table renames those after it.
INSTANTIATE_TEST_SUITE_P(Casos, Documento, testing::ValuesIn(Casos()),
                         [](const testing::TestParamInfo<Caso>& i) { return "caso" + std::to_string(i.index); });

// A truncated table would merely give fewer parameterised cases, with no failure among them; this
// lower bound makes the loss visible.
TEST(DocumentoCasos, OArquivoFoiLido) { EXPECT_GE(Casos().size(), 30u); }

// The character found as each encoding reads it (the bytes-mode messages
// are in the case file).
TEST(DocumentoMensagem, CaractereEmCadaCodificacao) {
  // Positions count from 1, so a fault after four digits is at 5. The message is UTF-8 whatever
  // the input: Latin-1 byte 0xE3 comes out as 'ã'. With no encoding chosen, '€' (E2 82 AC) is
  // reported by its first byte. One literal is split before "34" because a hex escape takes every
  // hex digit that follows it.
  const struct {
    std::string texto;
    int32_t tipo;
    uint32_t opcoes;
    std::string mensagem;
  } casos[] = {
      {"1234€", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_UTF8, "caractere não permitido na posição 5: '€'"},
      {"1234€", FISCOLIB_DOCUMENTO_CPF, 0, "caractere não permitido na posição 5: byte 0xE2"},
      {"1234\xE3", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_LATIN1, "caractere não permitido na posição 5: 'ã'"},
      {"1234\xE3", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_UTF8, "caractere não permitido na posição 5: byte 0xE3"},
      {"12\t34", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_UTF8, "caractere não permitido na posição 3: U+0009"},
      {"12\xC2\xA0""34", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_UTF8, "caractere não permitido na posição 3: U+00A0"},
      {"12😀", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_UTF8, "caractere não permitido na posição 3: '😀'"},
  };
  for (const auto& c : casos) {
    const fiscolib_documento_resultado r = Valida(c.texto, c.tipo, c.opcoes);
    EXPECT_EQ(Mensagem(r), c.mensagem) << c.texto;
  }
}

// The two fields exclude each other: a decoded character fills encontrado and leaves byte at -1,
// while a byte that decodes to nothing leaves encontrado empty and goes into byte. 0xFF cannot
// occur in UTF-8, so it takes the second path.
TEST(DocumentoMensagem, UmCaractereEhUmCaractereEmUtf8) {
  const fiscolib_documento_resultado r = Valida("12€", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_UTF8);
  EXPECT_EQ(r.posicao, 3);
  EXPECT_STREQ(r.encontrado, "€");
  EXPECT_EQ(r.byte, -1);
  const fiscolib_documento_resultado b = Valida("12\xFF", FISCOLIB_DOCUMENTO_CPF, FISCOLIB_DOCUMENTO_UTF8);
  EXPECT_STREQ(b.encontrado, "");
  EXPECT_EQ(b.byte, 0xFF);
}

TEST(DocumentoFormata, MascaraENormalizacao) {
  std::array<char, 32> s{};
  size_t n = 0;
  // TERMINADA in place of a length says the text ends at its NUL. With QUALQUER the kind follows
  // from the length: 14 characters give the CNPJ mask, 11 the CPF mask.
  ASSERT_EQ(fiscolib_documento_formata("12ABC34501DE35", FISCOLIB_DOCUMENTO_TERMINADA, FISCOLIB_DOCUMENTO_QUALQUER, 0,
                                       s.data(), s.size(), &n, nullptr),
            FISCOLIB_DOCUMENTO_OK);
  EXPECT_STREQ(s.data(), "12.ABC.345/01DE-35");
  // The leading blank is accepted and does not count towards the 11 digits.
  ASSERT_EQ(fiscolib_documento_formata(" 12345678909", FISCOLIB_DOCUMENTO_TERMINADA, FISCOLIB_DOCUMENTO_QUALQUER, 0,
                                       s.data(), s.size(), &n, nullptr),
            FISCOLIB_DOCUMENTO_OK);
  EXPECT_STREQ(s.data(), "123.456.789-09");
  ASSERT_EQ(fiscolib_documento_normaliza("12.ABC.345/01DE-35", FISCOLIB_DOCUMENTO_TERMINADA, FISCOLIB_DOCUMENTO_CNPJ,
                                         0, s.data(), s.size(), &n, nullptr),
            FISCOLIB_DOCUMENTO_OK);
  EXPECT_STREQ(s.data(), "12ABC34501DE35");
  // Too small: the length needed, nothing written.
  std::array<char, 4> pouco{'x', 'x', 'x', 'x'};
  EXPECT_EQ(fiscolib_documento_formata("12345678909", FISCOLIB_DOCUMENTO_TERMINADA, FISCOLIB_DOCUMENTO_CPF, 0,
                                       pouco.data(), pouco.size(), &n, nullptr),
            FISCOLIB_DOCUMENTO_ERRO_ESPACO);
  // Eleven digits, two dots and a hyphen make 14; the terminating NUL is not counted.
  EXPECT_EQ(n, 14u);
  EXPECT_EQ(pouco[0], 'x');
  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  // The check digits for 123456789 are 0 and 9, so the text ending in 00 has the right length and
  // characters and fails on its last digit alone.
  EXPECT_EQ(fiscolib_documento_formata("12345678900", FISCOLIB_DOCUMENTO_TERMINADA, FISCOLIB_DOCUMENTO_CPF, 0,
                                       s.data(), s.size(), &n, &r),
            FISCOLIB_DOCUMENTO_ERRO_INVALIDO);
  EXPECT_EQ(r.motivo, FISCOLIB_DOCUMENTO_MOTIVO_DIGITO);
}

// Mask characters do not count: 18 characters with 14 significant ones are a CNPJ, and 14 with 11
// are a CPF. QUALQUER is also the answer when no kind fits, including a null text that claims a
// length.
TEST(DocumentoTipo, PeloComprimento) {
  EXPECT_EQ(fiscolib_documento_tipo("12.ABC.345/01DE-35", FISCOLIB_DOCUMENTO_TERMINADA, 0), FISCOLIB_DOCUMENTO_CNPJ);
  EXPECT_EQ(fiscolib_documento_tipo("123.456.789-09", FISCOLIB_DOCUMENTO_TERMINADA, 0), FISCOLIB_DOCUMENTO_CPF);
  EXPECT_EQ(fiscolib_documento_tipo("123", FISCOLIB_DOCUMENTO_TERMINADA, 0), FISCOLIB_DOCUMENTO_QUALQUER);
  EXPECT_EQ(fiscolib_documento_tipo(nullptr, 5, 0), FISCOLIB_DOCUMENTO_QUALQUER);
}

// Every number drawn is valid, of its kind, and the same for the same seed.
TEST(DocumentoGera, ValidosERepetiveis) {
  const struct {
    int32_t tipo;
    uint32_t opcoes;
    size_t comprimento;
  } tipos[] = {{FISCOLIB_DOCUMENTO_CNPJ, 0, 14}, {FISCOLIB_DOCUMENTO_CNPJ, FISCOLIB_DOCUMENTO_ALFANUMERICO, 14},
               {FISCOLIB_DOCUMENTO_CPF, 0, 11}};
  for (const auto& t : tipos) {
    // Declared outside the draw loop because each call advances it; reset on each turn, it would
    // test one number 2000 times. Starting from a fixed value makes the run, and the alphabet
    // check below, repeatable.
    uint64_t semente = 1;
    std::array<bool, 26> letras{};
    for (int i = 0; i < 2000; ++i) {
      std::array<char, 16> s{};
      size_t n = 0;
      ASSERT_EQ(fiscolib_documento_gera(t.tipo, t.opcoes, &semente, s.data(), s.size(), &n), FISCOLIB_DOCUMENTO_OK);
      ASSERT_EQ(n, t.comprimento);
      fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
      ASSERT_EQ(fiscolib_documento_valida(s.data(), n, t.tipo, 0, &r), 0) << s.data();
      // Asking for ALFANUMERICO binds each draw: all 2000 must be judged alphanumeric, not just
      // some of them.
      EXPECT_EQ(r.alfanumerico, t.opcoes != 0 ? 1 : 0) << s.data();
      // The last two of a CNPJ's 14 characters are check digits, so letters are looked for in the
      // first twelve. The bound on n covers the CPF's eleven.
      for (size_t k = 0; k < 12 && k < n; ++k) {
        if (s[k] >= 'A' && s[k] <= 'Z') letras[static_cast<size_t>(s[k] - 'A')] = true;
      }
    }
    // The whole alphabet is drawn, none left out.
    if (t.opcoes != 0) {
      EXPECT_THAT(letras, testing::Each(true));
    }
  }
  std::array<char, 16> a{};
  std::array<char, 16> b{};
  uint64_t s1 = 42;
  uint64_t s2 = 42;
  fiscolib_documento_gera(FISCOLIB_DOCUMENTO_CPF, 0, &s1, a.data(), a.size(), nullptr);
  fiscolib_documento_gera(FISCOLIB_DOCUMENTO_CPF, 0, &s2, b.data(), b.size(), nullptr);
  EXPECT_STREQ(a.data(), b.data());
  // The seeds must also end equal, or the draws that follow would part ways even though the first
  // ones matched.
  EXPECT_EQ(s1, s2);
}

// The numbers of tests/casos/documentos-gera.tsv, which the Windows DLLs
// draw too: the same on every platform and width, through fiscolib-numero
// and, for the CNPJ and the CPF, fiscolib-documento.
TEST(DocumentoGera, OsMesmosNumerosEmTodaParte) {
  const fiscolib::casos::Tabela t = fiscolib::casos::LeTabela(fiscolib::casos::Caminho("documentos-gera"));
  ASSERT_FALSE(t.linhas.empty());
  const auto celula = [&](const fiscolib::casos::Tabela::Linha& l, const char* nome) {
    return l.celulas[static_cast<std::size_t>(t.Coluna(nome))].value_or("");
  };
  std::set<std::string> tipos;
  for (const auto& l : t.linhas) {
    const std::string nome = celula(l, "tipo");
    // Recorded before the continue below can leave the turn, since the closing loop needs the
    // kinds that only fiscolib-numero has.
    tipos.insert(nome);
    const bool alfanumerico = celula(l, "opcoes") == "alfanumerico";
    const unsigned long vezes = std::stoul(celula(l, "sorteio"));
    const uint32_t bit = fiscolib_numero_tipo_procura(nome.data(), nome.size());
    uint64_t semente = std::stoull(celula(l, "semente"));
    std::array<char, 16> s{};
    size_t n = 0;
    // Only the last draw is compared: a row with sorteio 3 draws three times from its seed and
    // checks the third number, so the seed's progress is tested as well.
    for (unsigned long k = vezes; k > 0; --k) {
      ASSERT_EQ(fiscolib_numero_gera(bit, nullptr, 0, nullptr, alfanumerico ? FISCOLIB_NUMERO_ALFANUMERICO : 0u,
                                     &semente, s.data(), s.size(), &n),
                FISCOLIB_NUMERO_OK)
          << "line " << l.numero;
    }
    EXPECT_EQ(std::string(s.data(), n), celula(l, "numero")) << "line " << l.numero;
    if (nome != "cnpj" && nome != "cpf") continue;
    // The first loop has advanced the seed, so it goes back to the row's value before the second
    // library draws the same sequence.
    semente = std::stoull(celula(l, "semente"));
    for (unsigned long k = vezes; k > 0; --k) {
      ASSERT_EQ(fiscolib_documento_gera(nome == "cpf" ? FISCOLIB_DOCUMENTO_CPF : FISCOLIB_DOCUMENTO_CNPJ,
                                        alfanumerico ? FISCOLIB_DOCUMENTO_ALFANUMERICO : 0u, &semente, s.data(),
                                        s.size(), &n),
                FISCOLIB_DOCUMENTO_OK);
    }
    EXPECT_EQ(std::string(s.data(), n), celula(l, "numero")) << "line " << l.numero << ", fiscolib-documento";
  }
  // Every federal kind has its numbers there.
  for (int32_t i = 0; i < fiscolib_numero_quantos_tipos(); ++i) {
    // Walks the kinds the library itself lists and keeps those that need no state, so a new
    // federal kind without rows in the table fails here.
    const uint32_t bit = fiscolib_numero_tipo(i);
    if (fiscolib_numero_tipo_com_uf(bit) == 0) {
      EXPECT_TRUE(tipos.contains(fiscolib_numero_tipo_identificador(bit))) << fiscolib_numero_tipo_identificador(bit);
    }
  }
}

TEST(DocumentoGera, ConsultaDeTamanhoNaoAvancaASemente) {
  uint64_t semente = 7;
  size_t n = 0;
  // A null buffer of size 0 asks for the length needed: the answer is the space error with n set
  // to 14.
  EXPECT_EQ(fiscolib_documento_gera(FISCOLIB_DOCUMENTO_CNPJ, 0, &semente, nullptr, 0, &n), FISCOLIB_DOCUMENTO_ERRO_ESPACO);
  EXPECT_EQ(n, 14u);
  EXPECT_EQ(semente, 7u);
  std::array<char, 16> depois{};
  ASSERT_EQ(fiscolib_documento_gera(FISCOLIB_DOCUMENTO_CNPJ, 0, &semente, depois.data(), depois.size(), &n), 0);
  // A second seed with the same start, drawn without the query first, shows that the query
  // consumed nothing.
  uint64_t direto = 7;
  std::array<char, 16> primeiro{};
  ASSERT_EQ(fiscolib_documento_gera(FISCOLIB_DOCUMENTO_CNPJ, 0, &direto, primeiro.data(), primeiro.size(), &n), 0);
  EXPECT_STREQ(depois.data(), primeiro.data());
}

TEST(DocumentoUso, ArgumentosErrados) {
  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  // Kinds above and below the known range, then an option bit that is not defined, then two
  // encodings at once: each is a misuse error, not a verdict on the text.
  EXPECT_EQ(fiscolib_documento_consiste("1", 1, 7, 0), FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_documento_consiste("1", 1, -1, 0), FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_documento_consiste("1", 1, 0, 0x80u), FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_documento_valida("1", 1, 0, FISCOLIB_DOCUMENTO_UTF8 | FISCOLIB_DOCUMENTO_LATIN1, &r),
            FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO);
  // Too small a size for the result struct, so the call refuses it instead of filling part of it.
  r.tamanho = 4;
  EXPECT_EQ(fiscolib_documento_valida("1", 1, 0, 0, &r), FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO);
  uint64_t s = 0;
  // The generator needs a definite kind; QUALQUER, which the validator accepts, is an error here.
  EXPECT_EQ(fiscolib_documento_gera(FISCOLIB_DOCUMENTO_QUALQUER, 0, &s, nullptr, 0, nullptr),
            FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_documento_gera(FISCOLIB_DOCUMENTO_CPF, 0, nullptr, nullptr, 0, nullptr),
            FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO);
  // A null text is the empty one, whatever length it claims.
  EXPECT_EQ(fiscolib_documento_consiste(nullptr, 1000, 0, 0), 1);
  // Offsets that go back are refused, nothing written.
  const std::array<size_t, 3> inicios{0, 5, 2};
  std::array<int8_t, 2> codigos{9, 9};
  EXPECT_EQ(fiscolib_documento_consiste_contiguo(2, "12345678909", inicios.data(), 0, 0, codigos.data()),
            FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO);
  EXPECT_EQ(codigos[0], 9);
  // One past the last reason gives an empty string rather than null, so a caller may print it
  // directly.
  EXPECT_STREQ(fiscolib_documento_motivo_identificador(FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS), "");
  // Compares the count the library returns at run time with the constant compiled in from the
  // header.
  EXPECT_EQ(fiscolib_documento_quantos_motivos(), FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS);
}

// A struct of the 1.0 minimum size gets its first fields and nothing past.
TEST(DocumentoUso, ResultadoCurto) {
  struct {
    fiscolib_documento_resultado r;
  } grande{};
  // The fill comes before tamanho is set, or it would overwrite the size. Any field the library
  // leaves alone keeps 0x5A in each byte.
  std::memset(&grande, 0x5A, sizeof grande);
  // The size ends exactly where tipo begins, which makes tipo the first field the library must not
  // touch.
  grande.r.tamanho = offsetof(fiscolib_documento_resultado, tipo);
  EXPECT_EQ(fiscolib_documento_valida("12345678900", 11, 0, 0, &grande.r), 1);
  EXPECT_EQ(grande.r.motivo, FISCOLIB_DOCUMENTO_MOTIVO_DIGITO);
  EXPECT_EQ(grande.r.tipo, 0x5A5A5A5A);
}

// Texts of any size and any byte: an answer, never a crash.
TEST(DocumentoHostil, TextosGrandesEQualquerByte) {
  // 10u << 20 is 10,485,760 characters. The length reported must be the whole of it, even though
  // the text is far too long to be a number.
  std::string grande(10u << 20, '1');
  EXPECT_EQ(fiscolib_documento_consiste(grande.data(), grande.size(), 0, 0), 1);
  EXPECT_EQ(Valida(grande, 0).comprimento, static_cast<int64_t>(grande.size()));
  for (int b = 0; b < 256; ++b) {
    // The first character, one in the middle and the last check digit, each replaced by all 256
    // byte values under the three encoding choices.
    for (size_t pos : {0u, 5u, 13u}) {
      std::string t = "12ABC34501DE35";
      t[pos] = static_cast<char>(b);
      for (uint32_t opcoes : {0u, FISCOLIB_DOCUMENTO_UTF8, FISCOLIB_DOCUMENTO_LATIN1}) {
        const fiscolib_documento_resultado r = Valida(t, 0, opcoes);
        // The quick check and the full validation must agree on malformed input too, not only on
        // the rows of the table.
        EXPECT_EQ(fiscolib_documento_consiste(t.data(), t.size(), 0, opcoes), r.codigo);
        const std::string m = Mensagem(r);
        EXPECT_TRUE(fiscolib::teste::Utf8Valido(m)) << m;
      }
    }
  }
}

}  // namespace
