// SPDX-License-Identifier: MIT
// fiscolib-ie's C interface at its edges: misuse answered with a negative
// code, results written no further than the caller's struct, snprintf-style
// text out, explicit lengths (texts with no NUL, or with NULs inside), and
// the batch call.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ie/corpus.h"
#include "ie/ie.h"

namespace fiscolib::teste {
namespace {

using namespace std::string_view_literals;

// The rules' version is a month, and no form applies from a date after it:
// a rule dated later than the rules that carry it is a slip in one or the
// other. (The library's own version is checked from outside, against the
// packages' and the files' names: tests/abi/versao.cmake.)
TEST(Api, NoFormAppliesFromAfterTheRulesVersion) {
  // The view is built from the returned pointer, so its length runs to the NUL. Seven characters
  // are required before anything else because the checks below index position 4 and cut at 5, and
  // the date comparison depends on the fixed width.
  const std::string_view regras = fiscolib_ie_versao_regras();
  ASSERT_EQ(regras.size(), 7u) << regras;
  for (std::size_t i = 0; i < regras.size(); ++i) {
    // The shape is four digits, a hyphen and two digits, as in 2024-03: index 4 must be the hyphen
    // and the other six must be digits.
    EXPECT_TRUE(i == 4 ? regras[i] == '-' : regras[i] >= '0' && regras[i] <= '9') << regras;
  }
  // Comparing as text is enough for the month, because both sides are two digits with a leading
  // zero: 09 sorts before 12, and 00 or 13 falls outside.
  EXPECT_TRUE(regras.substr(5) >= "01" && regras.substr(5) <= "12") << regras;
  // Counts the forms that reach the date comparison, so that the test cannot pass merely because
  // every form was skipped.
  int datadas = 0;
  for (std::int32_t u = 0; u < fiscolib_ie_quantas_ufs(); ++u) {
    const std::string_view uf = fiscolib_ie_uf(u);
    // An error from the count would be negative and leave this loop without a pass, which the
    // final check on datadas would catch only if it happened for every state.
    for (std::int32_t k = 0; k < fiscolib_ie_quantas_formas(uf.data(), uf.size()); ++k) {
      fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
      ASSERT_EQ(fiscolib_ie_descreve_forma(uf.data(), uf.size(), k, &f), FISCOLIB_IE_OK) << uf << " " << k;
      const std::string_view vigencia = f.vigencia;
      // This text stands where a form has no start date to compare. For the others the first seven
      // characters are kept, so 2024-03-15 becomes 2024-03, and text order is date order because
      // year and month have fixed widths.
      if (vigencia == "não encontrado") continue;
      // YYYY-MM-DD or YYYY-MM: its month against the rules'.
      EXPECT_LE(vigencia.substr(0, 7), regras) << uf << " " << f.codigo << ": " << vigencia;
      ++datadas;
    }
  }
  EXPECT_GT(datadas, 0);
}

TEST(Api, UnknownOptionBitsAreMisuse) {
  // Both encodings at once are misuse too.
  for (const std::uint32_t opcoes : {0x6u, 0x7u, 0x8u, 0x80000000u, 0xFFFFFFFFu}) {
    // 0x6 joins 0x2 and 0x4, the two encoding bits that exclude each other, and 0x7 adds one more
    // to them. 0x8 and 0x80000000 each set a single bit outside the accepted ones. The
    // registration is valid for AC, so only the options can cause the refusal.
    EXPECT_EQ(fiscolib_ie_consiste("0100482300112", 13, "AC", 2, opcoes), FISCOLIB_IE_ERRO_ARGUMENTO) << opcoes;
    fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
    EXPECT_EQ(fiscolib_ie_valida("0100482300112", 13, "AC", 2, opcoes, &r), FISCOLIB_IE_ERRO_ARGUMENTO) << opcoes;
    const char* inscricoes[] = {"0100482300112"};
    const char* ufs[] = {"AC"};
    // 42 is no verdict, so finding it afterwards shows that the refused batch call wrote nothing
    // to the caller's array.
    std::int8_t codigos[] = {42};
    EXPECT_EQ(fiscolib_ie_consiste_lote(1, inscricoes, nullptr, ufs, nullptr, opcoes, codigos),
              FISCOLIB_IE_ERRO_ARGUMENTO);
    EXPECT_EQ(codigos[0], 42);
  }
}

TEST(Api, NullArguments) {
  // A null text reads as the empty one, whatever its length.
  EXPECT_EQ(fiscolib_ie_consiste(nullptr, 13, "AC", 2, kAtuais), 1);
  EXPECT_EQ(fiscolib_ie_consiste(nullptr, 13, "CE", 2, kExportadas), 0) << "CE pads the empty text";
  // A null state gives 2, the verdict for an empty state code, and not 1, although the length
  // passed with it is 2.
  EXPECT_EQ(fiscolib_ie_consiste("0100482300112", 13, nullptr, 2, kAtuais), 2);
  // With both texts missing the empty state decides: the answer is 2 even under the exported
  // rules, which accept an empty registration for CE.
  EXPECT_EQ(fiscolib_ie_consiste(nullptr, 0, nullptr, 0, kExportadas), 2);
  // No result struct: the bare verdict.
  EXPECT_EQ(fiscolib_ie_valida("0100482300113", 13, "AC", 2, kAtuais, nullptr), 1);

  // A null result is misuse even when no text is asked for, whereas the null output buffer further
  // down is a legitimate size query.
  EXPECT_EQ(fiscolib_ie_mensagem(nullptr, nullptr, 0, nullptr), FISCOLIB_IE_ERRO_ARGUMENTO);
  std::uint64_t semente = 1;
  char saida[32];
  std::size_t n = 0;
  // The state is good here and only the seed is missing, which is an argument error. The next call
  // has a seed but no state, which is a state error.
  EXPECT_EQ(fiscolib_ie_gera("AC", 2, nullptr, nullptr, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_gera(nullptr, 0, nullptr, &semente, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_descreve_forma("AC", 2, 0, nullptr), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_quantas_formas(nullptr, 0), FISCOLIB_IE_ERRO_UF);
  // No output buffer: the length needed comes out all the same.
  EXPECT_EQ(fiscolib_ie_formata("0100482300112", 13, "AC", 2, nullptr, 0, &n, nullptr), FISCOLIB_IE_ERRO_ESPACO);
  // Thirteen digits plus four separators make 17; the NUL is not counted, so a caller must
  // allocate n + 1.
  EXPECT_EQ(n, 17u);
  // The pointer that receives the length may be null too: the call still reports the lack of room.
  EXPECT_EQ(fiscolib_ie_normaliza("01.004.823/001-12", 17, "AC", 2, nullptr, 0, nullptr, nullptr),
            FISCOLIB_IE_ERRO_ESPACO);
}

// A caller built against an older, shorter struct: the library writes no
// byte past the size the caller gave, and refuses one too small to hold the
// verdict.
TEST(Api, ResultWrittenNoFurtherThanItsSize) {
  // Each size ends the struct just before a field, from one that holds nothing beyond the verdict
  // up to the whole struct. A new field does not break the test, but its boundary is covered only
  // if it is added here.
  constexpr std::size_t kCampos[] = {offsetof(fiscolib_ie_resultado, motivo),
                                     offsetof(fiscolib_ie_resultado, posicao),
                                     offsetof(fiscolib_ie_resultado, esperado),
                                     offsetof(fiscolib_ie_resultado, aceitos),
                                     offsetof(fiscolib_ie_resultado, forma_codigo),  // 1.1's
                                     sizeof(fiscolib_ie_resultado)};
  for (const std::size_t tamanho : kCampos) {
    // The 16 spare bytes catch a write past the end even when tamanho is the full size. The
    // alignment is needed because the bytes are used as a result struct through the cast below.
    alignas(fiscolib_ie_resultado) std::array<unsigned char, sizeof(fiscolib_ie_resultado) + 16> memoria{};
    // A nonzero pattern also reveals stray zeros. It must be laid down before tamanho is set,
    // since the library reads tamanho to learn how far it may write.
    memoria.fill(0xA5);
    auto* r = reinterpret_cast<fiscolib_ie_resultado*>(memoria.data());
    r->tamanho = tamanho;
    EXPECT_EQ(fiscolib_ie_valida("0100482300113", 13, "AC", 2, kAtuais, r), 1) << tamanho;
    EXPECT_EQ(r->tamanho, tamanho);
    EXPECT_EQ(r->codigo, 1);
    // With the smallest size motivo lies outside the struct the caller declared and still holds
    // the fill pattern, so it is checked only when the size goes past its offset.
    if (tamanho > offsetof(fiscolib_ie_resultado, motivo)) {
      EXPECT_EQ(r->motivo, FISCOLIB_IE_MOTIVO_DIGITO);
    }
    // Starts at the first byte the caller did not declare and runs through the spare bytes; an
    // assertion stops at the first stray write instead of reporting each one.
    for (std::size_t i = tamanho; i < memoria.size(); ++i) {
      ASSERT_EQ(memoria[i], 0xA5) << "byte " << i << " written with tamanho " << tamanho;
    }
    // The message reads no further either.
    char texto[128];
    std::size_t n = 0;
    EXPECT_EQ(fiscolib_ie_mensagem(r, texto, sizeof texto, &n), FISCOLIB_IE_OK) << tamanho;
  }
  // Neither size leaves room for a complete verdict after tamanho itself: zero, as in a struct
  // nobody initialised, and three bytes beyond the size field. Writing, formatting and reading a
  // message must all refuse them.
  for (const std::size_t pequeno : {std::size_t{0}, sizeof(std::size_t) + 3}) {
    fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
    r.tamanho = pequeno;
    EXPECT_EQ(fiscolib_ie_valida("0100482300112", 13, "AC", 2, kAtuais, &r), FISCOLIB_IE_ERRO_ARGUMENTO);
    EXPECT_EQ(fiscolib_ie_formata("0100482300112", 13, "AC", 2, nullptr, 0, nullptr, &r), FISCOLIB_IE_ERRO_ARGUMENTO);
    EXPECT_EQ(fiscolib_ie_mensagem(&r, nullptr, 0, nullptr), FISCOLIB_IE_ERRO_ARGUMENTO);
  }
  fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
  f.tamanho = 0;
  EXPECT_EQ(fiscolib_ie_descreve_forma("AC", 2, 0, &f), FISCOLIB_IE_ERRO_ARGUMENTO);
  // The same for the description of a form.
  alignas(fiscolib_ie_forma) std::array<unsigned char, sizeof(fiscolib_ie_forma) + 16> memoria{};
  memoria.fill(0xA5);
  auto* curta = reinterpret_cast<fiscolib_ie_forma*>(memoria.data());
  // The struct is cut just before nome, so codigo is still inside it and must be filled in, while
  // everything from nome on must keep the pattern.
  curta->tamanho = offsetof(fiscolib_ie_forma, nome);
  EXPECT_EQ(fiscolib_ie_descreve_forma("AC", 2, 0, curta), FISCOLIB_IE_OK);
  EXPECT_STREQ(curta->codigo, "13-digitos");
  for (std::size_t i = offsetof(fiscolib_ie_forma, nome); i < memoria.size(); ++i) {
    ASSERT_EQ(memoria[i], 0xA5) << "byte " << i << " of a short fiscolib_ie_forma written";
  }
}

// Text out, snprintf-style: the length needed always comes out; the text is
// written, with its NUL, only when capacity exceeds it.
TEST(Api, BufferTooSmallSaysWhatIsNeeded) {
  // Runs one call at each capacity from 0 to one more than the text's length. For the 17
  // characters of 01.004.823/001-12, capacities 0 to 17 must fail and 18, which has room for the
  // NUL, must succeed. The expected text has to stay well under the 128 bytes of saida, because
  // saida[capacidade] is read on each pass.
  const auto confere = [](const char* oque, auto chama, std::string_view esperado) {
    for (std::size_t capacidade = 0; capacidade <= esperado.size() + 1; ++capacidade) {
      std::array<char, 128> saida{};
      saida.fill('#');
      // 999 is no expected length, so a call that forgets to report the length is noticed at every
      // capacity, 0 included.
      std::size_t n = 999;
      const std::int32_t c = chama(saida.data(), capacidade, &n);
      EXPECT_EQ(n, esperado.size()) << oque << ", capacity " << capacidade;
      if (capacidade <= esperado.size()) {
        EXPECT_EQ(c, FISCOLIB_IE_ERRO_ESPACO) << oque << ", capacity " << capacidade;
        // Unlike snprintf, no truncated text is left behind: the first byte must still be the
        // filler.
        EXPECT_EQ(saida[0], '#') << oque << ": written although it did not fit";
      } else {
        EXPECT_EQ(c, FISCOLIB_IE_OK) << oque;
        EXPECT_EQ(std::string_view(saida.data()), esperado) << oque;
      }
      // The byte just after the declared capacity must survive on success and failure alike.
      EXPECT_EQ(saida[capacidade], '#') << oque << ": written past the capacity " << capacidade;
    }
  };
  confere("formata", [](char* s, std::size_t c, std::size_t* n) {
    return fiscolib_ie_formata("0100482300112", 13, "AC", 2, s, c, n, nullptr);
  }, "01.004.823/001-12");
  // Normalising drops the separators and raises the letter: 16 characters go in and 13 come out,
  // so 14 is the first capacity that works.
  confere("normaliza", [](char* s, std::size_t c, std::size_t* n) {
    return fiscolib_ie_normaliza("p-01100424.3/002", 16, "SP", 2, s, c, n, nullptr);
  }, "P011004243002");
  confere("gera", [](char* s, std::size_t c, std::size_t* n) {
    // The seed is set anew in each call, because a successful call advances it; a shared seed
    // would tie the result to the calls made before.
    std::uint64_t semente = 7;
    return fiscolib_ie_gera("AC", 2, "", &semente, s, c, n);
  }, [] {
    // The expected number comes from one call with ample room and the same seed, 7. The string
    // this lambda returns lives until confere returns, so the view that confere takes of it stays
    // valid.
    std::uint64_t semente = 7;
    char s[32];
    std::size_t n = 0;
    fiscolib_ie_gera("AC", 2, "", &semente, s, sizeof s, &n);
    return std::string(s, n);
  }());
  // The last digit of the valid 0100482300112 is changed from 2 to 3, hence the position and the
  // two digits in the message. Lengths are counted in bytes, so each accented letter counts as
  // more than one.
  const fiscolib_ie_resultado r = Valida("0100482300113", "AC", kAtuais);
  confere("mensagem", [&r](char* s, std::size_t c, std::size_t* n) { return fiscolib_ie_mensagem(&r, s, c, n); },
          "dígito verificador errado na posição 13: esperado 2, encontrado 3");
}

TEST(Api, FormatOfWhatIsNotValidSaysWhy) {
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  // Known contents in the buffer and in n separate two failures: an invalid registration sets n to
  // 0 and leaves the text alone, whereas a lack of space sets n to the length needed.
  char saida[32] = "intacto";
  std::size_t n = 99;
  EXPECT_EQ(fiscolib_ie_formata("0100482300113", 13, "AC", 2, saida, sizeof saida, &n, &r), FISCOLIB_IE_ERRO_INVALIDA);
  EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_DIGITO);
  EXPECT_EQ(n, 0u);
  EXPECT_STREQ(saida, "intacto");
  // An underscore is not among the separators that are dropped, so it is reported as a character
  // that is not allowed, ahead of the wrong length.
  EXPECT_EQ(fiscolib_ie_normaliza("01_004", 6, "AC", 2, saida, sizeof saida, &n, &r), FISCOLIB_IE_ERRO_INVALIDA);
  EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_CARACTERE);
  EXPECT_EQ(fiscolib_ie_formata("0100482300112", 13, "XX", 2, saida, sizeof saida, &n, &r), FISCOLIB_IE_ERRO_INVALIDA);
  EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA);
  // Under the exported rules only: still not valid today.
  EXPECT_EQ(fiscolib_ie_formata("0018763458000", 13, "AC", 2, saida, sizeof saida, &n, &r), FISCOLIB_IE_ERRO_INVALIDA);
  EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_PREFIXO);
  // The exemption marker keeps its name.
  EXPECT_EQ(Formata(" isento ", "SP").texto, "ISENTO");
  // The marker is recognised even though XX is no state, so the exemption must not be made to
  // depend on finding the state first.
  EXPECT_EQ(Normaliza("isento", "XX").texto, "ISENTO");
}

TEST(Api, StatesAndForms) {
  // An assertion, because the loop below builds a string from each of the 27 pointers, and a null
  // one would be undefined behaviour.
  ASSERT_EQ(fiscolib_ie_quantas_ufs(), 27);
  std::string anterior;
  for (std::int32_t i = 0; i < 27; ++i) {
    const std::string uf = fiscolib_ie_uf(i);
    // Strictly less, so a repeated code fails as well as one out of order. The empty starting
    // value sorts before any code.
    EXPECT_LT(anterior, uf) << "alphabetical order";
    EXPECT_GE(fiscolib_ie_quantas_formas(uf.c_str(), FISCOLIB_IE_TERMINADA), 1) << uf;
    anterior = uf;
  }
  // 27 is the first index past the end; it and negative ones give a null pointer, which callers
  // must test before use.
  EXPECT_EQ(fiscolib_ie_uf(27), nullptr);
  EXPECT_EQ(fiscolib_ie_uf(-1), nullptr);
  EXPECT_EQ(fiscolib_ie_quantas_formas("sp", 2), 2) << "state codes in either case";
  EXPECT_EQ(fiscolib_ie_quantas_formas("XX", 2), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_quantas_formas("", 0), FISCOLIB_IE_ERRO_UF);
  fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
  // SP has two forms, at indices 0 and 1, so 2 is just past the last. A bad index gives the same
  // code as an unknown state, so the code alone does not tell a caller which it was.
  EXPECT_EQ(fiscolib_ie_descreve_forma("SP", 2, 2, &f), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_descreve_forma("SP", 2, -1, &f), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_descreve_forma("SP", 2, 1, &f), FISCOLIB_IE_OK);
  EXPECT_STREQ(f.codigo, "produtor-rural");
  EXPECT_EQ(f.comprimento, 13);
  std::uint64_t semente = 1;
  char saida[32];
  std::size_t n = 0;
  EXPECT_EQ(fiscolib_ie_gera("SP", 2, "nenhuma", &semente, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_FORMA);
  EXPECT_EQ(fiscolib_ie_gera("XX", 2, nullptr, &semente, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_gera("AC", 2, "produtor-rural", &semente, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_FORMA)
      << "another state's form";
  EXPECT_EQ(fiscolib_ie_gera("SPX", 3, "produtor-rural", &semente, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_UF)
      << "a state code is two letters";
  // Four refused calls have used this seed by now, two for the form and two for the state, and
  // none may have advanced it.
  EXPECT_EQ(semente, 1u) << "a refused call leaves the seed alone";
  // Spaces around the state code and lower case are accepted here, while the three letters of SPX
  // above were not cut down to SP.
  EXPECT_EQ(fiscolib_ie_gera(" sp ", 4, "produtor-rural", &semente, saida, sizeof saida, &n), FISCOLIB_IE_OK);
  EXPECT_EQ(saida[0], 'P');
}

// Texts go in with their length: no NUL needed, and a NUL inside is a byte
// like any other for today's rules, while the exported rules read up to it,
// as ConsisteInscricaoEstadual would. The exported rules read two
// characters of the state code; today's read it whole.
TEST(Api, ExplicitLengths) {
  // There is no NUL, and the X and Y after the 13 digits would change the verdict if the library
  // read beyond the length given.
  const char semNulo[] = {'0', '1', '0', '0', '4', '8', '2', '3', '0', '0', '1', '1', '2', 'X', 'Y'};
  const char ufSemNulo[] = {'a', 'c', 'X'};
  for (const std::uint32_t opcoes : {kAtuais, kExportadas}) {
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 13, ufSemNulo, 2, opcoes), 0) << opcoes;
    // The same array with length 3 reads as acX: today's rules find no such state and answer 1,
    // while the exported rules stop after ac and answer 0.
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 13, ufSemNulo, 3, opcoes), opcoes == kAtuais ? 1 : 0)
        << "a third character: no state today, not read by the export";
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 13, ufSemNulo, 1, opcoes), 1) << "one character names no state";
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 13, ufSemNulo, 0, opcoes), 2) << "empty state code";
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 0, ufSemNulo, 2, opcoes), 1) << "empty registration";
  }

  // NULs at each place of either text, in both rule sets: tests/casos (group nul).
  // Where today's rules report the NUL.
  const fiscolib_ie_resultado r = Valida("0100482300112\0lixo"sv, "AC", kAtuais);
  // The sv suffix keeps the NUL and what follows it in the text. Positions count from 1, so the
  // byte after 13 digits is at 14. The character found is itself a NUL, so it is the reason that
  // tells this case from one with no character to report.
  EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_CARACTERE);
  EXPECT_EQ(r.posicao, 14);
  EXPECT_EQ(r.encontrado, '\0');
  EXPECT_EQ(Mensagem(r), "caractere não permitido na posição 14: byte 0x00");
}

TEST(Api, MegabyteText) {
  std::string grande(1u << 20, '1');
  for (const std::uint32_t opcoes : {kAtuais, kExportadas}) {
    EXPECT_EQ(Consiste(grande, "SP", opcoes), 1) << opcoes;
    const fiscolib_ie_resultado r = Valida(grande, "SP", opcoes);
    EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_COMPRIMENTO);
    // The length reported is the full 1,048,576, neither capped nor cut to a narrower type.
    EXPECT_EQ(r.comprimento, 1 << 20);
  }
  // Only the last character is wrong, so the right position shows that the text is examined to its
  // end and that the bad character takes precedence over the excessive length.
  grande.back() = 'x';
  EXPECT_EQ(Valida(grande, "SP", kAtuais).posicao, 1 << 20);
  std::string mascaras(1u << 20, '.');
  // Replaces 12 dots with 12 digits, so the size stays the same. However many separators surround
  // a valid number, they must not count towards its length.
  mascaras.replace(1000, 12, "110042490114");
  EXPECT_EQ(Consiste(mascaras, "SP", kAtuais), 0);
}

TEST(Lote, AnswersAsOneCallEach) {
  const std::vector<std::string_view> inscricoes = {
      "0100482300112", "01.004.823/001-12", "0100482300113", "", "ISENTO", "P-01100424.3/002", "01_004",
      "0100482300112\0lixo"sv, "110042490114", "29+10123453", "\t.110042490114.\t",
  };
  const std::vector<std::string_view> ufs = {"AC", "SP", "XX", "", "to", "A"};
  std::vector<const char*> pi;
  std::vector<std::size_t> ti;
  std::vector<const char*> pu;
  std::vector<std::size_t> tu;
  // Pairs each of the 11 registrations with each of the 6 states; the null row added afterwards
  // brings the batch to 67. The four vectors must grow together, since row k is read at index k of
  // each.
  for (const std::string_view i : inscricoes) {
    for (const std::string_view u : ufs) {
      pi.push_back(i.data());
      ti.push_back(i.size());
      pu.push_back(u.data());
      tu.push_back(u.size());
    }
  }
  // A null text inside the arrays is an ordinary empty row, even with a length of 5 beside it.
  // Null arrays are another matter and are refused further down.
  pi.push_back(nullptr);
  ti.push_back(5);
  pu.push_back(nullptr);
  tu.push_back(0);
  for (const std::uint32_t opcoes : {kAtuais, kExportadas}) {
    std::vector<std::int8_t> codigos(pi.size(), 42);
    ASSERT_EQ(fiscolib_ie_consiste_lote(pi.size(), pi.data(), ti.data(), pu.data(), tu.data(), opcoes, codigos.data()),
              FISCOLIB_IE_OK);
    for (std::size_t k = 0; k < pi.size(); ++k) {
      EXPECT_EQ(codigos[k], fiscolib_ie_consiste(pi[k], ti[k], pu[k], tu[k], opcoes))
          << k << ": " << (pi[k] ? Mostra(std::string_view(pi[k], ti[k])) : "(null)") << " options " << opcoes;
    }
    // No length arrays: every text read up to its NUL.
    std::vector<std::int8_t> terminadas(pi.size(), 42);
    // This works because each view comes from a string literal, which has a NUL after it. A row
    // with a NUL inside now ends there, so 0100482300112 followed by lixo is read as the 13 digits
    // alone.
    ASSERT_EQ(fiscolib_ie_consiste_lote(pi.size(), pi.data(), nullptr, pu.data(), nullptr, opcoes, terminadas.data()),
              FISCOLIB_IE_OK);
    for (std::size_t k = 0; k < pi.size(); ++k) {
      EXPECT_EQ(terminadas[k], Consiste(pi[k], pu[k], opcoes)) << k;
    }
  }
  std::int8_t codigo = 42;
  // With no rows every pointer may be null. With one row, each of the three required arrays is
  // removed in turn and must be refused.
  EXPECT_EQ(fiscolib_ie_consiste_lote(0, nullptr, nullptr, nullptr, nullptr, kAtuais, nullptr), FISCOLIB_IE_OK);
  EXPECT_EQ(fiscolib_ie_consiste_lote(1, nullptr, nullptr, pu.data(), nullptr, kAtuais, &codigo),
            FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_consiste_lote(1, pi.data(), nullptr, nullptr, nullptr, kAtuais, &codigo),
            FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_consiste_lote(1, pi.data(), nullptr, pu.data(), nullptr, kAtuais, nullptr),
            FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(codigo, 42);
}

}  // namespace
}  // namespace fiscolib::teste

namespace fiscolib::teste {
namespace {

TEST(Api, ReasonIdentifiers) {
  struct Par {
    std::int32_t motivo;
    const char* identificador;
  };
  constexpr Par kPares[] = {
      {FISCOLIB_IE_MOTIVO_VALIDA, "VALIDA"},          {FISCOLIB_IE_MOTIVO_ISENTA, "ISENTA"},
      {FISCOLIB_IE_MOTIVO_UF_VAZIA, "UF_VAZIA"},      {FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, "UF_DESCONHECIDA"},
      {FISCOLIB_IE_MOTIVO_VAZIA, "VAZIA"},            {FISCOLIB_IE_MOTIVO_CARACTERE, "CARACTERE"},
      {FISCOLIB_IE_MOTIVO_COMPRIMENTO, "COMPRIMENTO"}, {FISCOLIB_IE_MOTIVO_PREFIXO, "PREFIXO"},
      {FISCOLIB_IE_MOTIVO_FAIXA, "FAIXA"},            {FISCOLIB_IE_MOTIVO_DIGITO, "DIGITO"},
  };
  EXPECT_EQ(fiscolib_ie_quantos_motivos(), FISCOLIB_IE_QUANTOS_MOTIVOS);
  // Ties this table to the library's count, so a reason added there fails here until its
  // identifier is listed.
  EXPECT_EQ(static_cast<std::size_t>(fiscolib_ie_quantos_motivos()), std::size(kPares));
  for (const Par& p : kPares) {
    EXPECT_STREQ(fiscolib_ie_motivo_identificador(p.motivo), p.identificador);
    EXPECT_STRNE(fiscolib_ie_motivo_nome(p.motivo), "");
  }
  // The values are one below the first, one past the last and the two extremes. Comparing with an
  // empty string also rejects a null pointer, so callers may print the answer unchecked.
  for (const std::int32_t fora : {-1, FISCOLIB_IE_QUANTOS_MOTIVOS, INT32_MAX, INT32_MIN}) {
    EXPECT_STREQ(fiscolib_ie_motivo_identificador(fora), "");
    EXPECT_STREQ(fiscolib_ie_motivo_nome(fora), "");
  }
}

// The usual size query, then the call with room: the number of the seed as
// it was, not the next one.
TEST(Api, GeraSizeQueryLeavesTheSeed) {
  for (const char* uf : {"AC", "SP", "RO"}) {
    std::uint64_t antes = 12345;
    char saida[32];
    std::size_t n = 0;
    // The reference is a single call with room. It leaves in antes the seed advanced once, which
    // the sequence of calls below must match.
    ASSERT_EQ(fiscolib_ie_gera(uf, 2, nullptr, &antes, saida, sizeof saida, &n), FISCOLIB_IE_OK);
    const std::string primeiro(saida, n);

    std::uint64_t semente = 12345;
    std::size_t preciso = 0;
    EXPECT_EQ(fiscolib_ie_gera(uf, 2, nullptr, &semente, nullptr, 0, &preciso), FISCOLIB_IE_ERRO_ESPACO);
    EXPECT_EQ(semente, 12345u);
    EXPECT_EQ(preciso, primeiro.size());
    // The capacity equals the text's length, so the terminator does not fit; the seed must survive
    // this refusal just as it survives the size query.
    EXPECT_EQ(fiscolib_ie_gera(uf, 2, nullptr, &semente, saida, preciso, &n), FISCOLIB_IE_ERRO_ESPACO)
        << "no room for the NUL";
    EXPECT_EQ(semente, 12345u);
    std::vector<char> justo(preciso + 1);
    ASSERT_EQ(fiscolib_ie_gera(uf, 2, nullptr, &semente, justo.data(), justo.size(), &n), FISCOLIB_IE_OK);
    EXPECT_EQ(std::string(justo.data(), n), primeiro) << uf;
    EXPECT_EQ(semente, antes) << "advanced once, as one call with room";
  }
}

// Rows laid end to end, the shape bindings hold.
struct Contiguos {
  std::string inscricoes;
  std::string ufs;
  // Holds one offset more than there are rows: row k runs from ii[k] up to ii[k + 1], and iu does
  // the same for the states. The leading 0 is the start of the first row.
  std::vector<std::size_t> ii{0};
  std::vector<std::size_t> iu{0};
  std::vector<Pedido> linhas;

  // Offsets are taken after appending, so each is the end of its row and the start of the next.
  // Adding 0100482300112 and AC to an empty value gives ii = {0, 13} and iu = {0, 2}; an empty row
  // repeats the last offset.
  void Mais(const Pedido& p) {
    inscricoes += p.inscricao;
    ufs += p.uf;
    ii.push_back(inscricoes.size());
    iu.push_back(ufs.size());
    linhas.push_back(p);
  }
};

Contiguos Corpus() {
  Contiguos c;
  for (const Pedido& p : CorpusIe()) c.Mais(p);
  // These rows strain the boundaries: characters of more than one byte, a state's name in full, an
  // empty row, and NULs kept by giving the lengths 14 and 3. No separator stands between rows, so
  // a misread offset would take in a neighbour's bytes.
  for (const Pedido& p : std::vector<Pedido>{{"0100482300112€", "AC"},
                                              {"0£31338494604", "DF"},
                                              {"0100482300112", " São Paulo "},
                                              {"82591229", "ES"},
                                              {"190000007", "GO"},
                                              {"", ""},
                                              {std::string("0100482300112\0", 14), std::string("AC\0", 3)}}) {
    c.Mais(p);
  }
  return c;
}

TEST(Lote, ContiguousRowsAnswerAsOneCallEach) {
  const Contiguos c = Corpus();
  const std::size_t n = c.linhas.size();
  for (const std::uint32_t regras : {kAtuais, kExportadas}) {
    for (const std::uint32_t codificacao : {0u, 0x2u, 0x4u}) {
      const std::uint32_t opcoes = regras | codificacao;
      std::vector<std::int8_t> codigos(n, 42);
      ASSERT_EQ(fiscolib_ie_consiste_contiguo(n, c.inscricoes.data(), c.ii.data(), c.ufs.data(), c.iu.data(), opcoes,
                                              codigos.data()),
                FISCOLIB_IE_OK);
      std::vector<fiscolib_ie_resultado> resultados(n);
      // Only the first element carries its size, and the call takes the size of all of them from
      // it. The others start as zeros and must still come out equal to a single call's result,
      // tamanho included.
      resultados[0] = FISCOLIB_IE_RESULTADO_INICIAL;
      std::vector<std::int8_t> tambem(n, 42);
      ASSERT_EQ(fiscolib_ie_valida_contiguo(n, c.inscricoes.data(), c.ii.data(), c.ufs.data(), c.iu.data(), opcoes,
                                            tambem.data(), resultados.data()),
                FISCOLIB_IE_OK);
      for (std::size_t k = 0; k < n; ++k) {
        const Pedido& p = c.linhas[k];
        const std::string onde = Mostra(p.inscricao) + " / " + Mostra(p.uf) + " opções " + std::to_string(opcoes);
        // The same row is validated alone, from its own strings, which gives an answer that does
        // not depend on the offsets.
        const fiscolib_ie_resultado um = Valida(p.inscricao, p.uf, opcoes);
        EXPECT_EQ(codigos[k], Consiste(p.inscricao, p.uf, opcoes)) << onde;
        EXPECT_EQ(tambem[k], codigos[k]) << onde;
        // Byte for byte, padding included: the library writes it as zeros.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        EXPECT_EQ(std::memcmp(&resultados[k], &um, sizeof um), 0) << onde << ": " << Mensagem(resultados[k]);
      }
    }
  }
}

// A caller's array of another struct size: the stride is that size (a 1.0
// struct's, an odd one, a later and longer one), and nothing is written past
// what each element holds of this version's struct.
TEST(Lote, ContiguousResultsOfOtherStructSizes) {
  const Contiguos c = Corpus();
  const std::size_t n = c.linhas.size();
  for (const std::size_t passo : {offsetof(fiscolib_ie_resultado, posicao_longa), std::size_t{20},
                                  offsetof(fiscolib_ie_resultado, forma_codigo), sizeof(fiscolib_ie_resultado) + 8}) {
    // The part of each element that the library fills: the whole stride when it is shorter than
    // the struct, otherwise just the struct, with 8 bytes left over.
    const std::size_t escrito = std::min(passo, sizeof(fiscolib_ie_resultado));
    std::vector<unsigned char> memoria(n * passo + 64, 0xA5);
    // The size is copied as bytes into the start of the first element, where tamanho lies.
    // Elements are handled as raw bytes here because a stride of 20 can put the next ones at
    // addresses not aligned for the struct.
    std::memcpy(memoria.data(), &passo, sizeof passo);
    ASSERT_EQ(fiscolib_ie_valida_contiguo(n, c.inscricoes.data(), c.ii.data(), c.ufs.data(), c.iu.data(), kAtuais,
                                          nullptr, reinterpret_cast<fiscolib_ie_resultado*>(memoria.data())),
              FISCOLIB_IE_OK);
    for (std::size_t k = 0; k < n; ++k) {
      // Starts as zeros while memoria starts as 0xA5, so equality below also shows that the batch
      // wrote the padding. The extra 8 bytes make the largest declared size true.
      alignas(fiscolib_ie_resultado) unsigned char um[sizeof(fiscolib_ie_resultado) + 8] = {};
      std::memcpy(um, &passo, sizeof passo);
      fiscolib_ie_valida(c.linhas[k].inscricao.data(), c.linhas[k].inscricao.size(), c.linhas[k].uf.data(),
                         c.linhas[k].uf.size(), kAtuais, reinterpret_cast<fiscolib_ie_resultado*>(um));
      EXPECT_EQ(std::memcmp(memoria.data() + k * passo, um, escrito), 0) << passo << " " << k;
      // Runs only for the stride longer than the struct; those 8 trailing bytes belong to the
      // caller and must keep the pattern.
      for (std::size_t i = escrito; i < passo; ++i) EXPECT_EQ(memoria[k * passo + i], 0xA5) << passo << " " << k;
    }
    for (std::size_t i = n * passo; i < memoria.size(); ++i) EXPECT_EQ(memoria[i], 0xA5) << passo << " " << i;
  }
}

TEST(Lote, ContiguousMisuse) {
  const char textos[] = "0100482300112AC";
  // Both columns share one buffer: the registration is bytes 0 to 13 and the state 13 to 15, so a
  // column's first offset need not be 0.
  const std::size_t ii[] = {0, 13};
  const std::size_t iu[] = {13, 15};
  const std::size_t decrescente[] = {13, 0};
  std::int8_t codigo = 42;
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  // The accepted call comes first, so that each refusal below can be put down to the one argument
  // that was changed.
  ASSERT_EQ(fiscolib_ie_consiste_contiguo(1, textos, ii, textos, iu, kAtuais, &codigo), FISCOLIB_IE_OK);
  EXPECT_EQ(codigo, 0);
  codigo = 42;
  // Offsets 13 and then 0 would give a row of negative length, which as an unsigned size would be
  // enormous; it has to be refused before any text is read.
  EXPECT_EQ(fiscolib_ie_consiste_contiguo(1, textos, decrescente, textos, iu, kAtuais, &codigo),
            FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_consiste_contiguo(1, textos, ii, textos, decrescente, kAtuais, &codigo),
            FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_consiste_contiguo(1, textos, nullptr, textos, iu, kAtuais, &codigo), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_consiste_contiguo(1, nullptr, ii, textos, iu, kAtuais, &codigo), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_consiste_contiguo(1, textos, ii, textos, iu, kAtuais, nullptr), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_consiste_contiguo(1, textos, ii, textos, iu, 0x6u, &codigo), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(codigo, 42) << "nothing written on misuse";
  EXPECT_EQ(fiscolib_ie_valida_contiguo(1, textos, decrescente, textos, iu, kAtuais, &codigo, &r),
            FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_valida_contiguo(1, textos, ii, textos, iu, kAtuais, &codigo, nullptr),
            FISCOLIB_IE_ERRO_ARGUMENTO);
  // One byte less than the smallest size accepted, which ends where motivo begins.
  r.tamanho = offsetof(fiscolib_ie_resultado, motivo) - 1;
  EXPECT_EQ(fiscolib_ie_valida_contiguo(1, textos, ii, textos, iu, kAtuais, &codigo, &r), FISCOLIB_IE_ERRO_ARGUMENTO)
      << "a struct too small for the verdict";
  EXPECT_EQ(codigo, 42);
  // No rows: nothing read.
  EXPECT_EQ(fiscolib_ie_consiste_contiguo(0, nullptr, nullptr, nullptr, nullptr, kAtuais, nullptr), FISCOLIB_IE_OK);
  EXPECT_EQ(fiscolib_ie_valida_contiguo(0, nullptr, nullptr, nullptr, nullptr, kAtuais, nullptr, nullptr),
            FISCOLIB_IE_OK);
  // Null texts with offsets that never move: empty rows.
  const std::size_t zeros[] = {0, 0};
  // Null texts are allowed here because each row is empty, unlike the null text with offsets 0 and
  // 13 above. The verdict is 2, since the state is empty.
  ASSERT_EQ(fiscolib_ie_consiste_contiguo(1, nullptr, zeros, nullptr, zeros, kAtuais, &codigo), FISCOLIB_IE_OK);
  EXPECT_EQ(codigo, 2);
}

}  // namespace
}  // namespace fiscolib::teste
