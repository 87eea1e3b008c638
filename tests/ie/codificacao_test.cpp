// SPDX-License-Identifier: MIT
// fiscolib-ie's texts: registrations and state codes read as bytes, UTF-8
// or Latin-1, reasons pointing at the character given, every text written
// valid UTF-8 whatever came in, and positions that do not overflow.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ie/corpus.h"
#include "comum/utf8.h"
#include "ie/ie.h"
#include "validation/mensagem.h"

namespace fiscolib::teste {
namespace {

using namespace std::string_view_literals;

// The encoding bits are ORed with a rule set to make the option word. Alone, as in the first
// table, they ask for today's rules; a rule set with neither bit has its text read as plain bytes.
constexpr std::uint32_t kUtf8 = FISCOLIB_IE_UTF8;
constexpr std::uint32_t kLatin1 = FISCOLIB_IE_LATIN1;

// strnlen stops at the end of the array, so a text that fills its field with no NUL is still read
// within bounds.
std::string Campo(const char* c, std::size_t n) { return {c, ::strnlen(c, n)}; }

// Every text of a result, and its message, valid UTF-8; the verdict alone
// the same as with the reason.
void ConfereTextos(std::string_view inscricao, std::string_view uf, std::uint32_t opcoes) {
  const fiscolib_ie_resultado r = Valida(inscricao, uf, opcoes);
  const std::string onde = Mostra(inscricao) + " / " + Mostra(uf) + " opções " + std::to_string(opcoes);
  // The short call and the one that fills a struct must agree on the verdict for the same input.
  EXPECT_EQ(Consiste(inscricao, uf, opcoes), r.codigo) << onde;
  // Mensagem is given nothing but the struct, so the option word must come back in it whole, rule
  // set and encoding bits together.
  EXPECT_EQ(r.opcoes, opcoes) << onde;
  const std::string m = Mensagem(r);
  EXPECT_TRUE(Utf8Valido(m)) << onde << ": " << Mostra(m);
  // The fixed arrays go through Campo, while aceitos and forma are read up to their NUL. The raw
  // fields encontrado and prefixo stay out: they may hold a lone byte such as 0xE9, which is not
  // valid UTF-8.
  for (const std::string& t : {Campo(r.encontrado_texto, sizeof r.encontrado_texto), Campo(r.uf, sizeof r.uf),
                               Campo(r.prefixo_texto, sizeof r.prefixo_texto), Campo(r.uf_texto, sizeof r.uf_texto),
                               Campo(r.completada, sizeof r.completada), std::string(r.aceitos), std::string(r.forma)}) {
    EXPECT_TRUE(Utf8Valido(t)) << onde << ": " << Mostra(t);
  }
  // This holds only while positions and lengths fit in 32 bits, as they do for the short texts
  // given here. Past INT32_MAX the short field saturates and the two differ, so the huge text
  // further down must not come through this function.
  EXPECT_EQ(r.posicao_longa, r.posicao) << onde;
  EXPECT_EQ(r.comprimento_longo, r.comprimento) << onde;
}

struct Texto {
  // A view, so that a NUL inside the text can count. The row with "11004\0" needs its sv suffix:
  // without it the text would end after five characters and the NUL would never be judged.
  std::string_view inscricao;
  std::string_view uf;
  std::uint32_t opcoes;
  int motivo;
  // Counted from 1 in the text as given, before any trimming, and in characters of the chosen
  // encoding. It is 0 where the reason points at no single place: an unknown state, a wrong
  // length, a valid number.
  int posicao;
  const char* encontrado;  // encontrado_texto, or the state code / prefix text for those reasons
  const char* mensagem;
};

// One table per rule set: the same input as bytes, UTF-8 and Latin-1.
constexpr Texto kAtuaisPorCodificacao[] = {
    {"0100482300112€", "AC", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 14, "€", "caractere não permitido na posição 14: '€'"},
    {"0100482300112€", "AC", kAtuais, FISCOLIB_IE_MOTIVO_CARACTERE, 14, "", "caractere não permitido na posição 14: byte 0xE2"},
    {"01004823001ã2", "AC", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 12, "ã", "caractere não permitido na posição 12: 'ã'"},
    {"01004823001\xe3" "2", "AC", kLatin1, FISCOLIB_IE_MOTIVO_CARACTERE, 12, "ã", "caractere não permitido na posição 12: 'ã'"},
    {"01004823001\xe3" "2", "AC", kAtuais, FISCOLIB_IE_MOTIVO_CARACTERE, 12, "", "caractere não permitido na posição 12: byte 0xE3"},
    {"01004823001\xe3" "2", "AC", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 12, "", "caractere não permitido na posição 12: byte 0xE3"},
    {"0100482300112\xe2\x82", "AC", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 14, "", "caractere não permitido na posição 14: byte 0xE2"},
    {"0100482300112\xc2\xa0", "AC", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 14, "\u00a0", "caractere não permitido na posição 14: U+00A0"},
    {"0100482300112\xa0", "AC", kLatin1, FISCOLIB_IE_MOTIVO_CARACTERE, 14, "\u00a0", "caractere não permitido na posição 14: U+00A0"},
    {"0100482300112\x85", "AC", kLatin1, FISCOLIB_IE_MOTIVO_CARACTERE, 14, "\u0085", "caractere não permitido na posição 14: U+0085"},
    {".\t110042490114", "SP", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 2, "\t", "caractere não permitido na posição 2: U+0009"},
    {".\t110042490114", "SP", kAtuais, FISCOLIB_IE_MOTIVO_CARACTERE, 2, "\t", "caractere não permitido na posição 2: byte 0x09"},
    {"11004\0" "2490114"sv, "SP", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 6, "", "caractere não permitido na posição 6: U+0000"},
    {"11004\xcc\x81" "2490114", "SP", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 6, "\u0301", "caractere não permitido na posição 6: U+0301"},
    {"110042490114😀", "SP", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 13, "😀", "caractere não permitido na posição 13: '😀'"},
    {"110042490114\xed\xa0\x80", "SP", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 13, "", "caractere não permitido na posição 13: byte 0xED"},
    {"110042490114\xc0\xaf", "SP", kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 13, "", "caractere não permitido na posição 13: byte 0xC0"},
    // The state code as given, whole.
    {"0100482300112", "São Paulo", kUtf8, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0, "São Paulo", "UF desconhecida: São Paulo"},
    {"0100482300112", "S\xe3o Paulo", kLatin1, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0, "São Paulo", "UF desconhecida: São Paulo"},
    {"0100482300112", "São Paulo", kAtuais, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0, "S byte 0xC3 byte 0xA3 o Paulo",
     "UF desconhecida: S byte 0xC3 byte 0xA3 o Paulo"},
    {"0100482300112", " SPX ", kUtf8, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0, "SPX", "UF desconhecida: SPX"},
    {"0100482300112", "sp.", kAtuais, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0, "sp.", "UF desconhecida: sp."},
    {"0100482300112", "S\tP", kUtf8, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0, "S U+0009 P", "UF desconhecida: S U+0009 P"},
    {"0100482300112", "Estado de São Paulo, Brasil, América do Sul", kUtf8, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0,
     "Estado de São Paulo, Brasil, Am…", "UF desconhecida: Estado de São Paulo, Brasil, Am…"},
    {"0100482300112", "Estado de Sao Paulo, Brasil, Ame\xcc\x81rica", kUtf8, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0,
     "Estado de Sao Paulo, Brasil, Ame…", "UF desconhecida: Estado de Sao Paulo, Brasil, Ame…"},
};

// The encoding decides how many characters the exported rules count. 010048230011€ is 12 digits
// and one sign: as UTF-8 that makes 13 characters and fails at the check digit in place 13, while
// as bytes it makes 12 + 3 = 15 and fails on length. Literals are split after an escape such as
// \xa3 because a hex escape takes in every hex digit that follows it.
constexpr Texto kExportadasPorCodificacao[] = {
    // Judged as Latin-1: '€' is one '?', compared where a check digit stands.
    {"010048230011€", "AC", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_DIGITO, 13, "€",
     "dígito verificador errado na posição 13: esperado 2, encontrado '€'"},
    {"010048230011€", "AC", kExportadas, FISCOLIB_IE_MOTIVO_COMPRIMENTO, 0, "",
     "comprimento errado: 15 caracteres, aceitos 13"},
    {"20123456😀", "RN", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_DIGITO, 9, "😀",
     "dígito verificador errado na posição 9: esperado 4, encontrado '😀'"},
    {"01004823001\xff" "2", "AC", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_DIGITO, 12, "",
     "dígito verificador errado na posição 12: esperado 1, encontrado byte 0xFF"},
    {"01004823001\xe3" "2", "AC", kExportadas | kLatin1, FISCOLIB_IE_MOTIVO_DIGITO, 12, "ã",
     "dígito verificador errado na posição 12: esperado 1, encontrado 'ã'"},
    {"010048230\xc3\xa3" "112", "AC", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_CARACTERE, 10, "ã",
     "caractere não permitido na posição 10: 'ã'"},
    // A wrong prefix as text, never its raw bytes.
    {"0\xa3" "31338494604", "DF", kExportadas, FISCOLIB_IE_MOTIVO_PREFIXO, 1, "0 byte 0xA3",
     "prefixo errado: encontrado 0 byte 0xA3, aceitos 07"},
    {"0\xa3" "31338494604", "DF", kExportadas | kLatin1, FISCOLIB_IE_MOTIVO_PREFIXO, 1, "0£",
     "prefixo errado: encontrado 0£, aceitos 07"},
    {"0£31338494604", "DF", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_PREFIXO, 1, "0£",
     "prefixo errado: encontrado 0£, aceitos 07"},
    {"0\xa3" "31338494604", "DF", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_PREFIXO, 1, "0 byte 0xA3",
     "prefixo errado: encontrado 0 byte 0xA3, aceitos 07"},
    {"\x7f\x80" "31338494604", "DF", kExportadas, FISCOLIB_IE_MOTIVO_PREFIXO, 1, "byte 0x7F byte 0x80",
     "prefixo errado: encontrado byte 0x7F byte 0x80, aceitos 07"},
    {"\x7f\xc2\x80" "31338494604", "DF", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_PREFIXO, 1, "U+007F U+0080",
     "prefixo errado: encontrado U+007F U+0080, aceitos 07"},
    {"  €€31338494604", "DF", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_PREFIXO, 3, "€€",
     "prefixo errado na posição 3: encontrado €€, aceitos 07"},
    // The exported rules read the state code's first two characters.
    {"0100482300112", "São Paulo", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0, "Sã",
     "UF desconhecida: Sã"},
    {"0100482300112", "São Paulo", kExportadas, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA, 0, "S byte 0xC3",
     "UF desconhecida: S byte 0xC3"},
    {"0100482300112", "ACX", kExportadas | kUtf8, FISCOLIB_IE_MOTIVO_VALIDA, 0, "", "válida"},
};

// Each row is checked against its own expected values, then goes through ConfereTextos, which
// covers the text fields the row does not name.
void ConfereTabela(std::span<const Texto> tabela) {
  for (const Texto& t : tabela) {
    const fiscolib_ie_resultado r = Valida(t.inscricao, t.uf, t.opcoes);
    const std::string onde = Mostra(t.inscricao) + " / " + Mostra(t.uf) + " opções " + std::to_string(t.opcoes);
    EXPECT_EQ(r.motivo, t.motivo) << onde;
    EXPECT_EQ(r.posicao, t.posicao) << onde;
    EXPECT_EQ(Mensagem(r), t.mensagem) << onde;
    // The reason decides which field holds the offending text. Reasons with nothing to show, and
    // bytes that do not decode, expect encontrado_texto empty; in the second case the message
    // alone names the byte, as in "byte 0xE2".
    const std::string encontrado = t.motivo == FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA ? Campo(r.uf_texto, sizeof r.uf_texto)
                                   : t.motivo == FISCOLIB_IE_MOTIVO_PREFIXO
                                       ? Campo(r.prefixo_texto, sizeof r.prefixo_texto)
                                       : Campo(r.encontrado_texto, sizeof r.encontrado_texto);
    EXPECT_EQ(encontrado, t.encontrado) << onde;
    ConfereTextos(t.inscricao, t.uf, t.opcoes);
  }
}

TEST(Codificacao, TodaysRulesPointAtTheCharacterGiven) { ConfereTabela(kAtuaisPorCodificacao); }

TEST(Codificacao, ExportedRulesJudgeLatin1AndShowWhatWasGiven) { ConfereTabela(kExportadasPorCodificacao); }

// The encoding changes where a reason points and what it shows, never
// today's verdict; the exported verdict on UTF-8 is the one on its Latin-1
// transcoding.
TEST(Codificacao, VerdictsAgreeAcrossEncodings) {
  // The standard fixes the sequence of mt19937 for a seed, and the draws below use % instead of a
  // library distribution, whose results may vary between implementations. A failure therefore
  // comes back with the same texts.
  std::mt19937 gerador(7);
  // A mix of digits, mask signs, blanks, code points that fit in Latin-1 (ã, £, U+00A0, U+0085),
  // others that do not (€, 😀), and a whole word.
  const std::vector<std::u32string_view> pedacos = {U"0", U"1", U"9", U"P", U".", U"-", U" ", U"\t", U"ã", U"€",
                                                    U"😀", U"\u00a0", U"\u0085", U"£", U"ISENTO"};
  // Four bytes hold any code point in UTF-8; EmUtf8 returns how many it wrote, and only those are
  // appended.
  const auto utf8 = [](std::u32string_view s) {
    std::string t;
    for (const char32_t c : s) {
      char u[4];
      t.append(u, EmUtf8(c, u));
    }
    return t;
  };
  // One byte for each code point, with '?' for those above 0xFF. This keeps lengths and positions
  // the same as in the UTF-8 text when that is counted in characters.
  const auto latin1 = [](std::u32string_view s) {
    std::string t;
    for (const char32_t c : s) t += c <= 0xFF ? static_cast<char>(c) : '?';
    return t;
  };
  for (const Pedido& p : CorpusIe()) {
    for (const std::uint32_t codificacao : {kUtf8, kLatin1}) {
      EXPECT_EQ(Consiste(p.inscricao, p.uf, kAtuais | codificacao), Consiste(p.inscricao, p.uf, kAtuais))
          << Mostra(p.inscricao) << " / " << p.uf;
    }
    // Only Latin-1 is compared with plain bytes here, since both count one character for each
    // byte. UTF-8 joins bytes into characters, which can change the length these rules see.
    EXPECT_EQ(Consiste(p.inscricao, p.uf, kExportadas | kLatin1), Consiste(p.inscricao, p.uf, kExportadas))
        << Mostra(p.inscricao) << " / " << p.uf;
  }
  for (int k = 0; k < 20000; ++k) {
    std::u32string s;
    // From 0 to 19 pieces, so the empty text comes up too.
    const int n = static_cast<int>(gerador() % 20);
    for (int i = 0; i < n; ++i) s += pedacos[gerador() % pedacos.size()];
    // Long texts too: past the characters the exported rules look at.
    if (k % 50 == 0) s += std::u32string(70 + gerador() % 10, U'€');
    // The index runs from 0 to 26, one for each state code.
    const char* uf = fiscolib_ie_uf(static_cast<std::int32_t>(gerador() % 27));
    const std::string u = utf8(s);
    const std::string l = latin1(s);
    // The two sides get different bytes: u is read as UTF-8, l is its transcoding read as it
    // stands.
    EXPECT_EQ(Consiste(u, uf, kExportadas | kUtf8), Consiste(l, uf, kExportadas)) << Mostra(u) << " / " << uf;
    const fiscolib_ie_resultado a = Valida(u, uf, kExportadas | kUtf8);
    const fiscolib_ie_resultado b = Valida(l, uf, kExportadas);
    EXPECT_EQ(a.motivo, b.motivo) << Mostra(u) << " / " << uf;
    EXPECT_EQ(a.posicao, b.posicao) << Mostra(u) << " / " << uf;
    // Lengths agree only if counted in characters: "ã€1" takes 6 bytes in u and 3 in l, and both
    // must report 3.
    EXPECT_EQ(a.comprimento, b.comprimento) << Mostra(u) << " / " << uf;
    // Here both sides get the same bytes and only the verdict is compared, because what the reason
    // shows may differ: '€' in one, byte 0xE2 in the other.
    EXPECT_EQ(Consiste(u, uf, kAtuais | kUtf8), Consiste(u, uf, kAtuais)) << Mostra(u) << " / " << uf;
    ConfereTextos(u, uf, kAtuais | kUtf8);
    ConfereTextos(u, uf, kExportadas | kUtf8);
  }
}

// Every byte at every place of a few numbers, and as a state code, under
// every option word: each text written is valid UTF-8.
TEST(Codificacao, EveryByteEverywhereGivesValidText) {
  // Different shapes, so that a changed byte meets different rules: the 07 that DF requires as its
  // prefix, the leading P of SP's rural producers, and a shorter number for RN.
  const std::vector<std::pair<std::string, std::string>> numeros = {
      {"0100482300112", "AC"}, {"0731338494604", "DF"}, {"P011004243002", "SP"}, {"201234567", "RN"}};
  for (const std::uint32_t regras : {kAtuais, kExportadas}) {
    for (const std::uint32_t codificacao : {0u, kUtf8, kLatin1}) {
      const std::uint32_t opcoes = regras | codificacao;
      for (const auto& [numero, uf] : numeros) {
        // The position just past the end is included, because inserting there appends. Replacing
        // has no character to change at that place, hence the check below. RN's 9 characters give
        // 10 × 256 insertions and 9 × 256 replacements for each option word.
        for (std::size_t pos = 0; pos <= numero.size(); ++pos) {
          // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop
          // would never end.
          for (int b = 0; b < 256; ++b) {
            std::string t = numero;
            t.insert(pos, 1, static_cast<char>(b));
            ConfereTextos(t, uf, opcoes);
            if (pos < numero.size()) {
              t = numero;
              t[pos] = static_cast<char>(b);
              ConfereTextos(t, uf, opcoes);
            }
          }
        }
        for (int b = 0; b < 256; ++b) {
          // The byte goes before the code, after it, and in place of its second letter: with 'X',
          // AC becomes XAC, ACX and AX. The last string needs braces, since parentheses would read
          // the first letter as a repeat count.
          for (const std::string& codigo : {std::string(1, static_cast<char>(b)) + uf, uf + static_cast<char>(b),
                                            std::string{uf[0], static_cast<char>(b)}}) {
            ConfereTextos(numero, codigo, opcoes);
          }
        }
      }
    }
  }
}

// A text of more than 2^31 characters: the 64-bit position is whole, the
// 32-bit one saturates, and the message says the whole one. The text is
// a sparse mapping of zero pages, the number written at its end.
TEST(Codificacao, PositionsPast2To31) {
#if defined(__SANITIZE_ADDRESS__)
  // GTEST_SKIP returns from the test, so nothing is mapped. LengthsPast2To31Saturate still checks
  // saturation in this build, without a large text.
  GTEST_SKIP() << "2 GiB lidos byte a byte sob o sanitizador: a saturação é testada à parte";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  // The same skip for compilers that report the sanitizer through __has_feature. The test is
  // nested because a preprocessor that lacks __has_feature could not parse it on the same line as
  // defined().
  GTEST_SKIP() << "2 GiB lidos byte a byte sob o sanitizador: a saturação é testada à parte";
#endif
#endif
  // 2^31 + 5 is 2147483653. Starting from std::size_t keeps the shift from overflowing an int.
  constexpr std::size_t kZeros = (std::size_t{1} << 31) + 5;
  // The X is the 12th character, so it stands at 2147483653 + 12 = 2147483665, past INT32_MAX
  // (2147483647).
  const std::string_view numero = "01004823001X2";
  const std::size_t tamanho = kZeros + numero.size();
  // Anonymous pages read as zeros and take memory of their own only once written, so just the end
  // of the text costs any. MAP_NORESERVE asks the system not to set swap aside for the whole
  // range.
  void* mapa = ::mmap(nullptr, tamanho, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapa == MAP_FAILED) GTEST_SKIP() << "sem memória virtual para 2 GiB";
  char* texto = static_cast<char*>(mapa);
  // copy adds no terminator; the view made next carries the exact length.
  numero.copy(texto + kZeros, numero.size());
  const std::string_view t{texto, tamanho};
  // Leading NULs are trimmed, so the reason points past them.
  for (const std::uint32_t opcoes : {kAtuais, kAtuais | kUtf8}) {
    const fiscolib_ie_resultado r = Valida(t, "AC", opcoes);
    // These are EXPECTs and not ASSERTs, so that a failure still goes on to the munmap.
    EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_CARACTERE);
    EXPECT_EQ(r.posicao_longa, static_cast<std::int64_t>(kZeros + 12));
    EXPECT_EQ(r.posicao, INT32_MAX);
    EXPECT_EQ(Mensagem(r), "caractere não permitido na posição " + std::to_string(kZeros + 12) + ": 'X'");
  }
  ::munmap(mapa, tamanho);
}

// The 32-bit fields saturate, the 64-bit ones stay whole, and the message
// uses them: through the step that fills the caller's struct.
TEST(Codificacao, LengthsPast2To31Saturate) {
  // The verdict is built by hand and given straight to Preenche, so a length past 32 bits needs no
  // text of that size.
  Veredito v;
  v.resposta = Resposta::Nao;
  v.motivo = Motivo::Comprimento;
  // 4294967303. Cut to its low 32 bits it would be 7, so the check for INT32_MAX below tells
  // saturation from truncation.
  v.comprimento = (std::size_t{1} << 32) + 7;
  // Bit n stands for an accepted length of n, so this is 13 alone, as the message then says.
  v.comprimentos = 1u << 13;
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  Preenche(v, Origem{"", "AC", Codificacao::Bytes, Regras::Atuais, 0}, nullptr, &r);
  EXPECT_EQ(r.comprimento, INT32_MAX);
  EXPECT_EQ(r.comprimento_longo, static_cast<std::int64_t>(v.comprimento));
  EXPECT_EQ(Mensagem(r), "comprimento errado: 4294967303 caracteres, aceitos 13");
  // A 1.0 caller's struct has no 64-bit field: its message says the 32-bit one.
  fiscolib_ie_resultado antigo = r;
  // tamanho says how much of the struct the caller has. The 64-bit values are still in this copy,
  // but they lie past that size, so Mensagem must use the saturated field.
  antigo.tamanho = offsetof(fiscolib_ie_resultado, posicao_longa);
  EXPECT_EQ(Mensagem(antigo), "comprimento errado: 2147483647 caracteres, aceitos 13");
}

// A caller built against 1.0 gets 1.0's messages from 1.0's fields: bytes,
// and its raw prefix shown as text.
TEST(Codificacao, OldStructsGetValidText) {
  // The buffer has the size of today's struct, while tamanho will declare only the older, shorter
  // part. The zeroed bytes after it show whether anything was written there.
  alignas(fiscolib_ie_resultado) unsigned char memoria[sizeof(fiscolib_ie_resultado)] = {};
  auto* r = reinterpret_cast<fiscolib_ie_resultado*>(memoria);
  // This has to be set before the call, which learns from it how far it may write.
  r->tamanho = offsetof(fiscolib_ie_resultado, posicao_longa);
  // An ASSERT, because the checks below read what this call fills in. The registration is passed
  // as NUL-terminated and the state code with its length, so both ways of giving a text are used.
  ASSERT_EQ(fiscolib_ie_valida("0\xa3" "31338494604", FISCOLIB_IE_TERMINADA, "DF", 2, kExportadas, r), 1);
  EXPECT_EQ(Mensagem(*r), "prefixo errado: encontrado 0 byte 0xA3, aceitos 07");
  // Each byte from tamanho on must still be zero: in a real 1.0 caller that memory lies outside
  // the struct, and a write there would damage something else.
  for (std::size_t i = r->tamanho; i < sizeof memoria; ++i) EXPECT_EQ(memoria[i], 0u) << i;
}

}  // namespace
}  // namespace fiscolib::teste
