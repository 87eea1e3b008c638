// SPDX-License-Identifier: MIT
// fiscolib-documento on arbitrary bytes. The first byte chooses the kind
// asked for and the encoding; the rest is the text, NULs and all. Whatever
// the bytes:
// - the verdict is the one worked out here from the rule as the acts write
//   it (nothing of the library's rule is used for it);
// - valida's code is consiste's and the batch's, with a reason that goes
//   with it, and its message is well-formed UTF-8;
// - a valid number formats to its mask and normalises back to itself;
// - numbers generated from a seed the bytes choose are valid.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fiscolib/documento.h"

#include "comum/utf8.h"

namespace {

[[noreturn]] void Falha(const char* propriedade, std::string_view texto) {
  std::fprintf(stderr, "property broken: %s\n  text (%zu bytes):", propriedade, texto.size());
  for (const char c : texto) std::fprintf(stderr, " %02X", static_cast<unsigned char>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

// The rule, read plainly: the characters without blanks and ". / -", then
// the verdict of their kind.
int Plano(std::string_view t, int tipo) {
  std::size_t a = 0;
  std::size_t b = t.size();
  while (a < b && static_cast<unsigned char>(t[a]) <= 0x20) ++a;
  while (b > a && static_cast<unsigned char>(t[b - 1]) <= 0x20) --b;
  std::string c;
  for (std::size_t i = a; i < b; ++i) {
    const char x = t[i];
    if (x == '.' || x == '/' || x == '-' || x == ' ') continue;
    const bool digito = x >= '0' && x <= '9';
    const bool letra = (x >= 'A' && x <= 'Z') || (x >= 'a' && x <= 'z');
    if (!digito && !letra) return 2;
    c += x;
  }
  if (c.empty()) return 1;
  if (tipo == FISCOLIB_DOCUMENTO_QUALQUER) tipo = c.size() == 14 ? FISCOLIB_DOCUMENTO_CNPJ : c.size() == 11 ? FISCOLIB_DOCUMENTO_CPF : 0;
  const std::size_t n = tipo == FISCOLIB_DOCUMENTO_CNPJ ? 14 : 11;
  if (tipo == 0 || c.size() != n) return 1;
  for (std::size_t i = 0; i < n; ++i) {
    const bool digito = c[i] >= '0' && c[i] <= '9';
    const bool maiuscula = c[i] >= 'A' && c[i] <= 'Z';
    if (!digito && !(maiuscula && tipo == FISCOLIB_DOCUMENTO_CNPJ && i < 12)) return 2;
  }
  if (c.find_first_not_of(c[0]) == std::string::npos) return 1;
  const auto dv = [&](std::size_t k, int peso0, int ciclo) {
    int soma = 0;
    int peso = peso0;
    for (std::size_t i = 0; i < k; ++i) {
      soma += (c[i] - 48) * peso;
      peso = peso == 2 ? ciclo : peso - 1;
    }
    const int r = soma % 11;
    return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
  };
  if (tipo == FISCOLIB_DOCUMENTO_CNPJ) return dv(12, 5, 9) == c[12] && dv(13, 6, 9) == c[13] ? 0 : 1;
  return dv(9, 10, 0) == c[9] && dv(10, 11, 0) == c[10] ? 0 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  const int tipo = dados[0] % 3;
  const std::uint32_t opcoes = (dados[0] >> 2) % 3 == 1 ? FISCOLIB_DOCUMENTO_UTF8
                               : (dados[0] >> 2) % 3 == 2 ? FISCOLIB_DOCUMENTO_LATIN1
                                                          : 0u;
  const std::string_view t(reinterpret_cast<const char*>(dados + 1), tamanho - 1);

  const int plano = Plano(t, tipo);
  if (fiscolib_documento_consiste(t.data(), t.size(), tipo, opcoes) != plano) Falha("consiste = plain reading", t);
  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  if (fiscolib_documento_valida(t.data(), t.size(), tipo, opcoes, &r) != plano || r.codigo != plano) {
    Falha("valida = plain reading", t);
  }
  if ((r.motivo == FISCOLIB_DOCUMENTO_MOTIVO_VALIDO) != (plano == 0)) Falha("reason goes with the verdict", t);
  const std::size_t inicios[2] = {0, t.size()};
  std::int8_t codigo = -1;
  if (fiscolib_documento_consiste_contiguo(1, t.data(), inicios, tipo, opcoes, &codigo) != 0 || codigo != plano) {
    Falha("batch = plain reading", t);
  }
  char m[256];
  std::size_t n = 0;
  if (fiscolib_documento_mensagem(&r, m, sizeof m, &n) != 0 || !fiscolib::teste::Utf8Valido({m, n})) Falha("message is UTF-8", t);

  if (plano == 0) {
    char f[32];
    char s[32];
    if (fiscolib_documento_formata(t.data(), t.size(), tipo, opcoes, f, sizeof f, &n, nullptr) != 0 ||
        fiscolib_documento_normaliza(f, n, tipo, opcoes, s, sizeof s, &n, nullptr) != 0 ||
        fiscolib_documento_consiste(s, n, tipo, 0) != 0 || std::strpbrk(s, "./- ") != nullptr) {
      Falha("a valid number formats and normalises", t);
    }
  }

  std::uint64_t semente = 0;
  std::memcpy(&semente, dados, tamanho < sizeof semente ? tamanho : sizeof semente);
  char g[16];
  const int gerar = tipo == FISCOLIB_DOCUMENTO_CPF ? FISCOLIB_DOCUMENTO_CPF : FISCOLIB_DOCUMENTO_CNPJ;
  const std::uint32_t alfa = (dados[0] & 0x80) != 0 && gerar == FISCOLIB_DOCUMENTO_CNPJ ? FISCOLIB_DOCUMENTO_ALFANUMERICO : 0u;
  if (fiscolib_documento_gera(gerar, alfa, &semente, g, sizeof g, &n) != 0 ||
      Plano({g, n}, gerar) != 0) {
    Falha("generated numbers are valid", t);
  }
  return 0;
}
