// SPDX-License-Identifier: MIT
// Results a caller filled by hand, for either library's message: whatever
// they hold (reasons no library gives, positions out of range, any byte in
// any field, texts with no NUL), the message is valid UTF-8 with no NUL or
// control inside. A table of hostile results, then many drawn at random.
#include "fiscolib/documento.h"
#include "fiscolib/ie.h"

#include "comum/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using fiscolib::teste::Utf8Valido;

// Valid UTF-8 with neither a NUL nor a C0 control.
bool Limpa(std::string_view m) {
  return Utf8Valido(m) && std::none_of(m.begin(), m.end(), [](char c) { return c >= 0 && c < 0x20; });
}

std::string MensagemIe(const fiscolib_ie_resultado& r) {
  std::array<char, 1024> m{};
  std::size_t n = 0;
  EXPECT_EQ(fiscolib_ie_mensagem(&r, m.data(), m.size(), &n), FISCOLIB_IE_OK);
  return {m.data(), std::min(n, m.size())};
}

std::string MensagemDocumento(const fiscolib_documento_resultado& r) {
  std::array<char, 512> m{};
  std::size_t n = 0;
  EXPECT_EQ(fiscolib_documento_mensagem(&r, m.data(), m.size(), &n), FISCOLIB_DOCUMENTO_OK);
  return {m.data(), std::min(n, m.size())};
}

// A text with no NUL at all, for the pointer fields: read up to the first
// NUL past it would be the caller's fault, so it ends in one, out of reach
// of the field's own bytes.
constexpr char kInvalido[] = "10, \xC9\xFF\xC0\xAF 20\x01\x7F\xED\xA0\x80";

TEST(ResultadoAMao, StateRegistrationMessagesStayValid) {
  const struct {
    const char* nome;
    void (*preenche)(fiscolib_ie_resultado&);
  } kCasos[] = {
      {"unknown reason", [](fiscolib_ie_resultado& r) { r.motivo = 77; }},
      {"negative reason", [](fiscolib_ie_resultado& r) { r.motivo = -1; }},
      {"negative position",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_CARACTERE;
         r.posicao_longa = INT64_MIN;
         r.encontrado = '\xC9';
       }},
      {"check digit as a byte",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_DIGITO;
         r.esperado = '\xC9';
         r.encontrado = '\xE3';
       }},
      {"check digit as a NUL",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_DIGITO;
         r.esperado = '\0';
         r.encontrado = '\0';
       }},
      {"character text not UTF-8",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_CARACTERE;
         r.opcoes = FISCOLIB_IE_UTF8;
         std::memset(r.encontrado_texto, 0xC9, sizeof r.encontrado_texto);
       }},
      {"prefix text not UTF-8, unterminated",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_PREFIXO;
         std::memset(r.prefixo_texto, 0xC9, sizeof r.prefixo_texto);
         r.aceitos = kInvalido;
       }},
      {"series with a state code not UTF-8",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_PREFIXO;
         r.serie = FISCOLIB_IE_SERIE_CONFERE;
         r.posicao_longa = 3;
         std::memset(r.uf, 0xC9, sizeof r.uf);
         std::memcpy(r.prefixo_texto, "\x01\xC9", 3);
         r.aceitos = kInvalido;
       }},
      {"range with controls",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_FAIXA;
         r.aceitos = "\t\n\r";
       }},
      {"a size that ends inside a pointer",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_FAIXA;
         // A pointer nothing may follow: only its first byte is in the size.
         // NOLINTNEXTLINE(performance-no-int-to-ptr)
         r.aceitos = reinterpret_cast<const char*>(std::uintptr_t{1});
         r.tamanho = offsetof(fiscolib_ie_resultado, aceitos) + 1;
       }},
      {"unknown state code not UTF-8, unterminated",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA;
         std::memset(r.uf_texto, 0xC9, sizeof r.uf_texto);
       }},
      {"completion not UTF-8, unterminated",
       [](fiscolib_ie_resultado& r) {
         r.motivo = FISCOLIB_IE_MOTIVO_COMPRIMENTO;
         r.comprimentos = 0xFFFFFFFFu;
         r.zeros = INT32_MAX;
         std::memset(r.completada, 0xC9, sizeof r.completada);
       }},
  };
  for (const auto& c : kCasos) {
    fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
    c.preenche(r);
    const std::string m = MensagemIe(r);
    EXPECT_TRUE(Limpa(m)) << c.nome << ": " << testing::PrintToString(m);
  }
}

TEST(ResultadoAMao, DocumentMessagesStayValid) {
  const struct {
    const char* nome;
    void (*preenche)(fiscolib_documento_resultado&);
  } kCasos[] = {
      {"lower-case reason for a capital",
       [](fiscolib_documento_resultado& r) {
         r.motivo = FISCOLIB_DOCUMENTO_MOTIVO_MINUSCULA;
         std::memcpy(r.encontrado, "é", sizeof "é");
       }},
      {"lower-case reason for a byte",
       [](fiscolib_documento_resultado& r) {
         r.motivo = FISCOLIB_DOCUMENTO_MOTIVO_MINUSCULA;
         r.byte = 0xE9;
       }},
      {"lower-case reason for a character past ASCII",
       [](fiscolib_documento_resultado& r) {
         r.motivo = FISCOLIB_DOCUMENTO_MOTIVO_MINUSCULA;
         r.opcoes = FISCOLIB_DOCUMENTO_UTF8;
         std::memcpy(r.encontrado, "😀", sizeof "😀");
       }},
      {"check digit found as a character",
       [](fiscolib_documento_resultado& r) {
         r.motivo = FISCOLIB_DOCUMENTO_MOTIVO_DIGITO;
         std::memcpy(r.encontrado, "é", sizeof "é");
       }},
      {"check digit found as a byte",
       [](fiscolib_documento_resultado& r) {
         r.motivo = FISCOLIB_DOCUMENTO_MOTIVO_DIGITO;
         r.byte = 0xC9;
       }},
      {"character field not UTF-8, unterminated",
       [](fiscolib_documento_resultado& r) {
         r.motivo = FISCOLIB_DOCUMENTO_MOTIVO_CARACTERE;
         r.opcoes = FISCOLIB_DOCUMENTO_UTF8;
         std::memset(r.encontrado, 0xC9, sizeof r.encontrado);
       }},
      {"byte out of range",
       [](fiscolib_documento_resultado& r) {
         r.motivo = FISCOLIB_DOCUMENTO_MOTIVO_CARACTERE;
         r.byte = 4096;
         r.posicao = INT64_MIN;
       }},
      {"unknown reason and kind",
       [](fiscolib_documento_resultado& r) {
         r.motivo = 99;
         r.tipo = -5;
       }},
  };
  for (const auto& c : kCasos) {
    fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
    c.preenche(r);
    const std::string m = MensagemDocumento(r);
    EXPECT_TRUE(Limpa(m)) << c.nome << ": " << testing::PrintToString(m);
  }
}

// Every byte of both structs drawn at random, but for the size (this
// version's or a shorter one) and the pointers, which point at texts of
// random bytes; reasons drawn mostly among those that exist, so that each
// reason's text is reached.
TEST(ResultadoAMao, RandomResultsGiveValidMessages) {
  std::uint64_t estado = 0x5EED;
  const auto proximo = [&estado] {
    std::uint64_t z = (estado += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  };
  const auto sorteia = [&](void* p, std::size_t n) {
    auto* b = static_cast<unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t x = proximo();
      // Mostly bytes beyond ASCII and controls, where the faults are.
      b[i] = static_cast<unsigned char>(x % 4 == 0 ? '0' + x / 4 % 10 : x >> 8);
    }
  };
  std::array<char, 64> aceitos{};
  std::array<char, 64> forma{};
  for (int k = 0; k < 20000; ++k) {
    fiscolib_ie_resultado r;
    sorteia(&r, sizeof r);
    r.tamanho = proximo() % 2 == 0 ? sizeof r : offsetof(fiscolib_ie_resultado, motivo) + proximo() % sizeof r;
    r.motivo = static_cast<std::int32_t>(proximo() % 12) - 1;
    sorteia(aceitos.data(), aceitos.size() - 1);
    sorteia(forma.data(), forma.size() - 1);
    r.aceitos = aceitos.data();
    r.forma = forma.data();
    r.forma_codigo = forma.data();
    const std::string m = MensagemIe(r);
    ASSERT_TRUE(Limpa(m)) << "draw " << k << ": " << testing::PrintToString(m);

    fiscolib_documento_resultado d;
    sorteia(&d, sizeof d);
    d.tamanho = proximo() % 2 == 0 ? sizeof d : offsetof(fiscolib_documento_resultado, motivo) + proximo() % sizeof d;
    d.motivo = static_cast<std::int32_t>(proximo() % 9) - 1;
    if (proximo() % 2 == 0) d.byte = -1;
    const std::string md = MensagemDocumento(d);
    ASSERT_TRUE(Limpa(md)) << "draw " << k << ": " << testing::PrintToString(md);
  }
}

}  // namespace
