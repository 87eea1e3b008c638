// SPDX-License-Identifier: MIT
// The state registration's messages and the CNPJ's and CPF's write a
// character found the same way: the same characters given to both, each
// message's character compared with the other's and with the rule.
#include "fiscolib/documento.h"
#include "fiscolib/ie.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// What follows "posição 3: " in a message, up to a remark in brackets.
std::string Caractere(std::string_view mensagem) {
  constexpr std::string_view kAntes = "posição 3: ";
  const std::size_t i = mensagem.find(kAntes);
  if (i == std::string_view::npos) return "(sem posição 3) " + std::string(mensagem);
  const std::string_view resto = mensagem.substr(i + kAntes.size());
  return std::string(resto.substr(0, resto.find(" (")));
}

std::string NaInscricao(const std::string& c, std::uint32_t opcoes) {
  const std::string t = "01" + c + "00482300112";
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  fiscolib_ie_valida(t.data(), t.size(), "AC", 2, opcoes, &r);
  std::array<char, 512> m{};
  std::size_t n = 0;
  if (fiscolib_ie_mensagem(&r, m.data(), m.size(), &n) != FISCOLIB_IE_OK) return "(sem mensagem)";
  return Caractere({m.data(), n});
}

std::string NoDocumento(const std::string& c, std::uint32_t opcoes) {
  const std::string t = "12" + c + "345678900";
  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  fiscolib_documento_valida(t.data(), t.size(), FISCOLIB_DOCUMENTO_CPF, opcoes, &r);
  std::array<char, 256> m{};
  std::size_t n = 0;
  if (fiscolib_documento_mensagem(&r, m.data(), m.size(), &n) != FISCOLIB_DOCUMENTO_OK) return "(sem mensagem)";
  return Caractere({m.data(), n});
}

// Printable characters quoted; controls, blanks, combining marks (Mn, Mc,
// Me) and format characters by their code, four to six hex digits with no
// zero in front of more than four; a byte that is no character by its value.
TEST(Caracteres, BothMessagesWriteACharacterAlike) {
  constexpr std::uint32_t kUtf8 = FISCOLIB_IE_UTF8;
  constexpr std::uint32_t kLatin1 = FISCOLIB_IE_LATIN1;
  static_assert(kUtf8 == FISCOLIB_DOCUMENTO_UTF8 && kLatin1 == FISCOLIB_DOCUMENTO_LATIN1);
  const struct {
    std::string dado;
    std::uint32_t opcoes;
    std::string escrito;
  } kCasos[] = {
      {"ã", kUtf8, "'ã'"},
      {"€", kUtf8, "'€'"},
      {"😀", kUtf8, "'😀'"},
      {"\t", kUtf8, "U+0009"},
      {"\xC2\xA0", kUtf8, "U+00A0"},
      {"\xCC\x81", kUtf8, "U+0301"},              // combining acute accent (Mn)
      {"\xE0\xA4\x83", kUtf8, "U+0903"},          // Devanagari visarga (Mc)
      {"\xE2\x83\xA3", kUtf8, "U+20E3"},          // combining enclosing keycap (Me)
      {"\xE1\xAA\xBE", kUtf8, "U+1ABE"},          // combining parentheses overlay (Me)
      {"\xF0\x91\x84\x80", kUtf8, "U+11100"},     // Chakma candrabindu (Mn), beyond the BMP
      {"\xF3\xA0\x84\x80", kUtf8, "U+E0100"},     // variation selector 17 (Mn)
      {"\xD8\x80", kUtf8, "U+0600"},              // Arabic number sign (Cf)
      {"\xE2\x80\x8B", kUtf8, "U+200B"},          // zero width space (Cf)
      {"\xF0\x9D\x85\xB3", kUtf8, "U+1D173"},     // musical symbol begin beam (Cf)
      {"\xF4\x8F\xBF\xBF", kUtf8, "U+10FFFF"},
      {"\xC9", kUtf8, "byte 0xC9"},
      {"\xED\xA0\x80", kUtf8, "byte 0xED"},
      {"\xC9", kLatin1, "'É'"},
      {"\xAD", kLatin1, "U+00AD"},
      {"\xC9", 0, "byte 0xC9"},
  };
  for (const auto& c : kCasos) {
    const std::string ie = NaInscricao(c.dado, c.opcoes);
    EXPECT_EQ(ie, c.escrito) << "state registration, options " << c.opcoes;
    EXPECT_EQ(NoDocumento(c.dado, c.opcoes), ie) << "CPF against the state registration: " << c.escrito;
  }
}

}  // namespace
