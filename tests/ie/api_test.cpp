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

#include "ie/ie.h"

namespace fiscolib::teste {
namespace {

using namespace std::string_view_literals;

TEST(Api, Versions) {
  EXPECT_STREQ(fiscolib_ie_versao(), FISCOLIB_IE_VERSION_STRING);
  EXPECT_EQ(fiscolib_ie_versao_numero(), static_cast<std::uint32_t>(FISCOLIB_IE_VERNUM));
  EXPECT_STRNE(fiscolib_ie_versao_regras(), "");
}

TEST(Api, UnknownOptionBitsAreMisuse) {
  for (const std::uint32_t opcoes : {0x2u, 0x3u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(fiscolib_ie_consiste("0100482300112", 13, "AC", 2, opcoes), FISCOLIB_IE_ERRO_ARGUMENTO) << opcoes;
    fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
    EXPECT_EQ(fiscolib_ie_valida("0100482300112", 13, "AC", 2, opcoes, &r), FISCOLIB_IE_ERRO_ARGUMENTO) << opcoes;
    const char* inscricoes[] = {"0100482300112"};
    const char* ufs[] = {"AC"};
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
  EXPECT_EQ(fiscolib_ie_consiste("0100482300112", 13, nullptr, 2, kAtuais), 2);
  EXPECT_EQ(fiscolib_ie_consiste(nullptr, 0, nullptr, 0, kExportadas), 2);
  // No result struct: the bare verdict.
  EXPECT_EQ(fiscolib_ie_valida("0100482300113", 13, "AC", 2, kAtuais, nullptr), 1);

  EXPECT_EQ(fiscolib_ie_mensagem(nullptr, nullptr, 0, nullptr), FISCOLIB_IE_ERRO_ARGUMENTO);
  std::uint64_t semente = 1;
  char saida[32];
  std::size_t n = 0;
  EXPECT_EQ(fiscolib_ie_gera("AC", 2, nullptr, nullptr, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_gera(nullptr, 0, nullptr, &semente, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_descreve_forma("AC", 2, 0, nullptr), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_quantas_formas(nullptr, 0), FISCOLIB_IE_ERRO_UF);
  // No output buffer: the length needed comes out all the same.
  EXPECT_EQ(fiscolib_ie_formata("0100482300112", 13, "AC", 2, nullptr, 0, &n, nullptr), FISCOLIB_IE_ERRO_ESPACO);
  EXPECT_EQ(n, 17u);
  EXPECT_EQ(fiscolib_ie_normaliza("01.004.823/001-12", 17, "AC", 2, nullptr, 0, nullptr, nullptr),
            FISCOLIB_IE_ERRO_ESPACO);
}

// A caller built against an older, shorter struct: the library writes no
// byte past the size the caller gave, and refuses one too small to hold the
// verdict.
TEST(Api, ResultWrittenNoFurtherThanItsSize) {
  constexpr std::size_t kCampos[] = {offsetof(fiscolib_ie_resultado, motivo),
                                     offsetof(fiscolib_ie_resultado, posicao),
                                     offsetof(fiscolib_ie_resultado, esperado),
                                     offsetof(fiscolib_ie_resultado, aceitos),
                                     sizeof(fiscolib_ie_resultado)};
  for (const std::size_t tamanho : kCampos) {
    alignas(fiscolib_ie_resultado) std::array<unsigned char, sizeof(fiscolib_ie_resultado) + 16> memoria{};
    memoria.fill(0xA5);
    auto* r = reinterpret_cast<fiscolib_ie_resultado*>(memoria.data());
    r->tamanho = tamanho;
    EXPECT_EQ(fiscolib_ie_valida("0100482300113", 13, "AC", 2, kAtuais, r), 1) << tamanho;
    EXPECT_EQ(r->tamanho, tamanho);
    EXPECT_EQ(r->codigo, 1);
    if (tamanho > offsetof(fiscolib_ie_resultado, motivo)) {
      EXPECT_EQ(r->motivo, FISCOLIB_IE_MOTIVO_DIGITO);
    }
    for (std::size_t i = tamanho; i < memoria.size(); ++i) {
      ASSERT_EQ(memoria[i], 0xA5) << "byte " << i << " written with tamanho " << tamanho;
    }
    // The message reads no further either.
    char texto[128];
    std::size_t n = 0;
    EXPECT_EQ(fiscolib_ie_mensagem(r, texto, sizeof texto, &n), FISCOLIB_IE_OK) << tamanho;
  }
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
  const auto confere = [](const char* oque, auto chama, std::string_view esperado) {
    for (std::size_t capacidade = 0; capacidade <= esperado.size() + 1; ++capacidade) {
      std::array<char, 128> saida{};
      saida.fill('#');
      std::size_t n = 999;
      const std::int32_t c = chama(saida.data(), capacidade, &n);
      EXPECT_EQ(n, esperado.size()) << oque << ", capacity " << capacidade;
      if (capacidade <= esperado.size()) {
        EXPECT_EQ(c, FISCOLIB_IE_ERRO_ESPACO) << oque << ", capacity " << capacidade;
        EXPECT_EQ(saida[0], '#') << oque << ": written although it did not fit";
      } else {
        EXPECT_EQ(c, FISCOLIB_IE_OK) << oque;
        EXPECT_EQ(std::string_view(saida.data()), esperado) << oque;
      }
      EXPECT_EQ(saida[capacidade], '#') << oque << ": written past the capacity " << capacidade;
    }
  };
  confere("formata", [](char* s, std::size_t c, std::size_t* n) {
    return fiscolib_ie_formata("0100482300112", 13, "AC", 2, s, c, n, nullptr);
  }, "01.004.823/001-12");
  confere("normaliza", [](char* s, std::size_t c, std::size_t* n) {
    return fiscolib_ie_normaliza("p-01100424.3/002", 16, "SP", 2, s, c, n, nullptr);
  }, "P011004243002");
  confere("gera", [](char* s, std::size_t c, std::size_t* n) {
    std::uint64_t semente = 7;
    return fiscolib_ie_gera("AC", 2, "", &semente, s, c, n);
  }, [] {
    std::uint64_t semente = 7;
    char s[32];
    std::size_t n = 0;
    fiscolib_ie_gera("AC", 2, "", &semente, s, sizeof s, &n);
    return std::string(s, n);
  }());
  const fiscolib_ie_resultado r = Valida("0100482300113", "AC", kAtuais);
  confere("mensagem", [&r](char* s, std::size_t c, std::size_t* n) { return fiscolib_ie_mensagem(&r, s, c, n); },
          "dígito verificador errado na posição 13: esperado 2, encontrado 3");
}

TEST(Api, FormatOfWhatIsNotValidSaysWhy) {
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  char saida[32] = "intacto";
  std::size_t n = 99;
  EXPECT_EQ(fiscolib_ie_formata("0100482300113", 13, "AC", 2, saida, sizeof saida, &n, &r), FISCOLIB_IE_ERRO_INVALIDA);
  EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_DIGITO);
  EXPECT_EQ(n, 0u);
  EXPECT_STREQ(saida, "intacto");
  EXPECT_EQ(fiscolib_ie_normaliza("01_004", 6, "AC", 2, saida, sizeof saida, &n, &r), FISCOLIB_IE_ERRO_INVALIDA);
  EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_CARACTERE);
  EXPECT_EQ(fiscolib_ie_formata("0100482300112", 13, "XX", 2, saida, sizeof saida, &n, &r), FISCOLIB_IE_ERRO_INVALIDA);
  EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA);
  // Under the exported rules only: still not valid today.
  EXPECT_EQ(fiscolib_ie_formata("0018763458000", 13, "AC", 2, saida, sizeof saida, &n, &r), FISCOLIB_IE_ERRO_INVALIDA);
  EXPECT_EQ(r.motivo, FISCOLIB_IE_MOTIVO_PREFIXO);
  // The exemption marker keeps its name.
  EXPECT_EQ(Formata(" isento ", "SP").texto, "ISENTO");
  EXPECT_EQ(Normaliza("isento", "XX").texto, "ISENTO");
}

TEST(Api, StatesAndForms) {
  ASSERT_EQ(fiscolib_ie_quantas_ufs(), 27);
  std::string anterior;
  for (std::int32_t i = 0; i < 27; ++i) {
    const std::string uf = fiscolib_ie_uf(i);
    EXPECT_LT(anterior, uf) << "alphabetical order";
    EXPECT_GE(fiscolib_ie_quantas_formas(uf.c_str(), FISCOLIB_IE_TERMINADA), 1) << uf;
    anterior = uf;
  }
  EXPECT_EQ(fiscolib_ie_uf(27), nullptr);
  EXPECT_EQ(fiscolib_ie_uf(-1), nullptr);
  EXPECT_EQ(fiscolib_ie_quantas_formas("sp", 2), 2) << "state codes in either case";
  EXPECT_EQ(fiscolib_ie_quantas_formas("XX", 2), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_quantas_formas("", 0), FISCOLIB_IE_ERRO_UF);
  fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
  EXPECT_EQ(fiscolib_ie_descreve_forma("SP", 2, 2, &f), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_descreve_forma("SP", 2, -1, &f), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_descreve_forma("SP", 2, 1, &f), FISCOLIB_IE_OK);
  EXPECT_STREQ(f.codigo, "produtor-rural");
  EXPECT_EQ(f.comprimento, 13);
  std::uint64_t semente = 1;
  char saida[32];
  std::size_t n = 0;
  EXPECT_EQ(fiscolib_ie_gera("SP", 2, "nenhuma", &semente, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_gera("XX", 2, nullptr, &semente, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_UF);
  EXPECT_EQ(fiscolib_ie_gera("AC", 2, "produtor-rural", &semente, saida, sizeof saida, &n), FISCOLIB_IE_ERRO_UF)
      << "another state's form";
  EXPECT_EQ(semente, 1u) << "a refused call leaves the seed alone";
  EXPECT_EQ(fiscolib_ie_gera("SPX", 3, "produtor-rural", &semente, saida, sizeof saida, &n), FISCOLIB_IE_OK);
  EXPECT_EQ(saida[0], 'P');
}

// Texts go in with their length: no NUL needed, and a NUL inside is a byte
// like any other for today's rules, while the exported rules read up to it,
// as ConsisteInscricaoEstadual would.
TEST(Api, ExplicitLengths) {
  const char semNulo[] = {'0', '1', '0', '0', '4', '8', '2', '3', '0', '0', '1', '1', '2', 'X', 'Y'};
  const char ufSemNulo[] = {'a', 'c', 'X'};
  for (const std::uint32_t opcoes : {kAtuais, kExportadas}) {
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 13, ufSemNulo, 2, opcoes), 0) << opcoes;
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 13, ufSemNulo, 3, opcoes), 0) << "third character not read";
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 13, ufSemNulo, 1, opcoes), 1) << "one character names no state";
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 13, ufSemNulo, 0, opcoes), 2) << "empty state code";
    EXPECT_EQ(fiscolib_ie_consiste(semNulo, 0, ufSemNulo, 2, opcoes), 1) << "empty registration";
  }

  // NULs at each place of either text, in both rule sets: tests/casos (group nul).
  // Where today's rules report the NUL.
  const fiscolib_ie_resultado r = Valida("0100482300112\0lixo"sv, "AC", kAtuais);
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
    EXPECT_EQ(r.comprimento, 1 << 20);
  }
  grande.back() = 'x';
  EXPECT_EQ(Valida(grande, "SP", kAtuais).posicao, 1 << 20);
  std::string mascaras(1u << 20, '.');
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
  for (const std::string_view i : inscricoes) {
    for (const std::string_view u : ufs) {
      pi.push_back(i.data());
      ti.push_back(i.size());
      pu.push_back(u.data());
      tu.push_back(u.size());
    }
  }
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
    ASSERT_EQ(fiscolib_ie_consiste_lote(pi.size(), pi.data(), nullptr, pu.data(), nullptr, opcoes, terminadas.data()),
              FISCOLIB_IE_OK);
    for (std::size_t k = 0; k < pi.size(); ++k) {
      EXPECT_EQ(terminadas[k], Consiste(pi[k], pu[k], opcoes)) << k;
    }
  }
  std::int8_t codigo = 42;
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
