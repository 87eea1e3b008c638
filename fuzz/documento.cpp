// SPDX-License-Identifier: MIT
// The federal numbers on arbitrary bytes, through fiscolib-numero and
// fiscolib-documento. The first byte chooses the kind or set asked for and
// the encoding; the rest is the text, NULs and all. Whatever the bytes:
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
#include "fiscolib/numero.h"

#include "comum/utf8.h"

namespace {

[[noreturn]] void Falha(const char* propriedade, std::string_view texto) {
  std::fprintf(stderr, "property broken: %s\n  text (%zu bytes):", propriedade, texto.size());
  for (const char c : texto) std::fprintf(stderr, " %02X", static_cast<unsigned char>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

// The rule, read plainly: the characters without blanks and ". / -", then
// the verdict of the kinds of the set with their length, the first that
// finds the number valid answering, else the first of them.
int UmTipo(const std::string& c, std::uint32_t tipo) {
  const std::size_t n = tipo == FISCOLIB_NUMERO_CNPJ ? 14 : 11;
  for (std::size_t i = 0; i < n; ++i) {
    const bool digito = c[i] >= '0' && c[i] <= '9';
    const bool maiuscula = c[i] >= 'A' && c[i] <= 'Z';
    if (!digito && !(maiuscula && tipo == FISCOLIB_NUMERO_CNPJ && i < 12)) return 2;
  }
  if (c.find_first_not_of(c[0]) == std::string::npos) return 1;
  const auto dv = [&](std::size_t k, const int* pesos) {
    int soma = 0;
    for (std::size_t i = 0; i < k; ++i) soma += (c[i] - 48) * pesos[i];
    const int r = soma % 11;
    return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
  };
  static constexpr int kCnpj1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int kCnpj2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int kCpf1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int kCpf2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int kPis[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  if (tipo == FISCOLIB_NUMERO_CNPJ) return dv(12, kCnpj1) == c[12] && dv(13, kCnpj2) == c[13] ? 0 : 1;
  if (tipo == FISCOLIB_NUMERO_CPF) return dv(9, kCpf1) == c[9] && dv(10, kCpf2) == c[10] ? 0 : 1;
  return dv(10, kPis) == c[10] ? 0 : 1;
}

int Plano(std::string_view t, std::uint32_t tipos) {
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
  int primeiro = -1;
  for (const std::uint32_t tipo : {FISCOLIB_NUMERO_CNPJ, FISCOLIB_NUMERO_CPF, FISCOLIB_NUMERO_PIS}) {
    if ((tipos & tipo) == 0 || c.size() != (tipo == FISCOLIB_NUMERO_CNPJ ? 14u : 11u)) continue;
    const int v = UmTipo(c, tipo);
    if (v == 0) return 0;
    if (primeiro < 0) primeiro = v;
  }
  return primeiro < 0 ? 1 : primeiro;
}

// The sets the first byte chooses among, and fiscolib-documento's kind for
// those it has (-1: none).
constexpr std::uint32_t kConjuntos[] = {FISCOLIB_NUMERO_DOCUMENTO, FISCOLIB_NUMERO_CNPJ, FISCOLIB_NUMERO_CPF,
                                        FISCOLIB_NUMERO_PIS, FISCOLIB_NUMERO_CPF | FISCOLIB_NUMERO_PIS,
                                        FISCOLIB_NUMERO_CNPJ | FISCOLIB_NUMERO_CPF | FISCOLIB_NUMERO_PIS};
constexpr int kDocumento[] = {FISCOLIB_DOCUMENTO_QUALQUER, FISCOLIB_DOCUMENTO_CNPJ, FISCOLIB_DOCUMENTO_CPF, -1, -1, -1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  const std::size_t escolha = dados[0] % 6;
  const std::uint32_t tipos = kConjuntos[escolha];
  const int tipo = kDocumento[escolha];
  const std::uint32_t opcoes = (dados[0] >> 3) % 3 == 1 ? FISCOLIB_NUMERO_UTF8
                               : (dados[0] >> 3) % 3 == 2 ? FISCOLIB_NUMERO_LATIN1
                                                          : 0u;
  const std::string_view t(reinterpret_cast<const char*>(dados + 1), tamanho - 1);

  const int plano = Plano(t, tipos);
  if (fiscolib_numero_consiste(tipos, t.data(), t.size(), nullptr, 0, opcoes) != plano) Falha("consiste = plain reading", t);
  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  if (fiscolib_numero_valida(tipos, t.data(), t.size(), nullptr, 0, opcoes, &r) != plano || r.codigo != plano) {
    Falha("valida = plain reading", t);
  }
  if ((r.motivo == 0) != (plano == 0)) Falha("reason goes with the verdict", t);
  if (plano == 0 && (r.tipo & tipos) != r.tipo) Falha("the kind that judged is one of the set", t);
  const std::size_t inicios[2] = {0, t.size()};
  std::int8_t codigo = -1;
  if (fiscolib_numero_consiste_contiguo(tipos, 1, t.data(), inicios, nullptr, nullptr, opcoes, &codigo) != 0 ||
      codigo != plano) {
    Falha("batch = plain reading", t);
  }
  char m[512];
  std::size_t n = 0;
  if (fiscolib_numero_mensagem(&r, m, sizeof m, &n) != 0 || !fiscolib::teste::Utf8Valido({m, n})) {
    Falha("message is UTF-8", t);
  }

  // fiscolib-documento answers as fiscolib-numero, message and all.
  if (tipo >= 0) {
    fiscolib_documento_resultado d = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
    if (fiscolib_documento_consiste(t.data(), t.size(), tipo, opcoes) != plano ||
        fiscolib_documento_valida(t.data(), t.size(), tipo, opcoes, &d) != plano || d.motivo != r.motivo ||
        d.posicao != r.posicao_longa) {
      Falha("fiscolib-documento = fiscolib-numero", t);
    }
    char md[512];
    std::size_t nd = 0;
    if (fiscolib_documento_mensagem(&d, md, sizeof md, &nd) != 0 || std::string_view(md, nd) != std::string_view(m, n)) {
      Falha("fiscolib-documento's message = fiscolib-numero's", t);
    }
  }

  if (plano == 0) {
    char f[32];
    char s[32];
    if (fiscolib_numero_formata(tipos, t.data(), t.size(), nullptr, 0, opcoes, f, sizeof f, &n, nullptr) != 0 ||
        fiscolib_numero_normaliza(tipos, f, n, nullptr, 0, opcoes, s, sizeof s, &n, nullptr) != 0 ||
        fiscolib_numero_consiste(r.tipo, s, n, nullptr, 0, 0) != 0 || std::strpbrk(s, "./- ") != nullptr) {
      Falha("a valid number formats and normalises", t);
    }
  }

  std::uint64_t semente = 0;
  std::memcpy(&semente, dados, tamanho < sizeof semente ? tamanho : sizeof semente);
  char g[16];
  const std::uint32_t gerar = tipos == FISCOLIB_NUMERO_DOCUMENTO ? FISCOLIB_NUMERO_CNPJ : tipos & (0u - tipos);
  const std::uint32_t alfa = (dados[0] & 0x80) != 0 && gerar == FISCOLIB_NUMERO_CNPJ ? FISCOLIB_NUMERO_ALFANUMERICO : 0u;
  if (fiscolib_numero_gera(gerar, nullptr, 0, nullptr, alfa, &semente, g, sizeof g, &n) != 0 ||
      Plano({g, n}, gerar) != 0) {
    Falha("generated numbers are valid", t);
  }
  return 0;
}
