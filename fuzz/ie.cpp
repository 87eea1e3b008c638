// SPDX-License-Identifier: MIT
// fiscolib-ie on arbitrary bytes, under every rule set and encoding. The
// first byte chooses where mask characters go, the second how many of the rest form the
// registration; the others are the state code. Texts go in with their
// length, NULs and all. Whatever the bytes:
// - every verdict is 0, 1 or 2, and valida's code is consiste's, in both
//   rule sets and every encoding, with a reason that goes with it and texts
//   that are valid UTF-8;
// - the exported rules answer what the entry point answers on the text up
//   to its first NUL;
// - today's verdict is the one worked out here from today's rules as they
//   are written down (nothing of the library's rules is used for it), and a
//   reason for a character names the first one not allowed, where it stands;
// - mask characters put inside the trimmed text never change today's
//   verdict, unless the text is the exemption marker;
// - a valid number formats to its state's mask and normalises back to its
//   characters;
// - the generator's numbers, for the state, form and seed the bytes choose,
//   are valid in that form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "casos/mostra.h"
#include "comum/utf8.h"
#include "fiscolib/ie.h"
#include "fiscolib/numero.h"
#include "library/entrada.h"

namespace {

[[noreturn]] void Falha(const char* propriedade, std::string_view inscricao, std::string_view uf) {
  std::fprintf(stderr, "property broken: %s\n  registration: %s\n  state code: %s\n", propriedade,
               Mostra(inscricao).c_str(), Mostra(uf).c_str());
  std::abort();
}

constexpr bool Digito(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr int Valor(char c) noexcept { return c - '0'; }
constexpr char Maiuscula(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool Mascara(char c) noexcept { return c == '.' || c == '-' || c == '/' || c == ' '; }
constexpr bool Aparado(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

// Today's rules, read plainly, on the digits alone (SP's produtor rural with
// its leading "P").
int Soma(std::string_view d, std::initializer_list<int> pesos, std::size_t de = 0) {
  int soma = 0;
  for (const int p : pesos) soma += Valor(d[de++]) * p;
  return soma;
}
int M11(int s) { return s % 11 < 2 ? 0 : 11 - s % 11; }
int M11Menos10(int s) { return 11 - s % 11 >= 10 ? 1 - s % 11 : 11 - s % 11; }
int M10(int s) { return (10 - s % 10) % 10; }
bool Comum9(std::string_view d) { return d.size() == 9 && M11(Soma(d, {9, 8, 7, 6, 5, 4, 3, 2})) == Valor(d[8]); }
bool Prefixo(std::string_view d, std::initializer_list<std::string_view> aceitos) {
  return std::ranges::any_of(aceitos, [d](std::string_view p) { return d.substr(0, 2) == p; });
}

bool Valida(std::string_view uf, std::string_view d) {
  const std::size_t n = d.size();
  if (uf == "SP" && n > 0 && d[0] == 'P') {
    return n == 13 && d[1] == '0' && Soma(d, {1, 3, 4, 5, 6, 7, 8, 10}, 1) % 11 % 10 == Valor(d[9]);
  }
  if (uf == "AC" || uf == "DF") {
    if (n != 13) return false;
    if (uf == "AC" ? !Prefixo(d, {"01"}) : !Prefixo(d, {"07", "08", "09"})) return false;
    return M11(Soma(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Valor(d[11]) &&
           M11(Soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Valor(d[12]);
  }
  if (uf == "AL") return Prefixo(d, {"24"}) && Comum9(d);
  if (uf == "MA") return Prefixo(d, {"12"}) && Comum9(d);
  if (uf == "MS") return Prefixo(d, {"28", "50"}) && Comum9(d);
  if (uf == "PA") return Prefixo(d, {"15", "75", "76", "77", "78", "79"}) && Comum9(d);
  if (uf == "AM" || uf == "CE" || uf == "ES" || uf == "PB" || uf == "PI" || uf == "SC" || uf == "SE") return Comum9(d);
  if (uf == "AP") {
    if (n != 9 || !Prefixo(d, {"03"})) return false;
    const long numero = std::stol(std::string(d.substr(0, 8)));
    int p = 0;
    int especial = 0;
    if (numero >= 3000001 && numero <= 3017000) p = 5;
    if (numero >= 3017001 && numero <= 3019022) p = 9, especial = 1;
    int x = 11 - (p + Soma(d, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
    x = x == 10 ? 0 : x == 11 ? especial : x;
    return x == Valor(d[8]);
  }
  if (uf == "BA") {
    if (n != 8 && n != 9) return false;
    const std::size_t k = n - 2;
    const int escolhe = Valor(d[n == 9 ? 1 : 0]);
    const auto regra = [escolhe](int s) { return escolhe <= 5 || escolhe == 8 ? M10(s) : M11(s); };
    int soma = 0;
    for (std::size_t i = 0; i < k; ++i) soma += Valor(d[i]) * static_cast<int>(k + 1 - i);
    const int ultimo = regra(soma);
    if (ultimo != Valor(d[n - 1])) return false;
    soma = ultimo * 2;
    for (std::size_t i = 0; i < k; ++i) soma += Valor(d[i]) * static_cast<int>(k + 2 - i);
    return regra(soma) == Valor(d[k]);
  }
  if (uf == "GO") {
    if (n != 9 || !Prefixo(d, {"10", "11", "15", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29"})) return false;
    const long numero = std::stol(std::string(d.substr(0, 8)));
    if (numero == 11094402 && (d[8] == '0' || d[8] == '1')) return true;
    const int r = Soma(d, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    const int x = r == 0 ? 0 : r == 1 ? (numero >= 10103105 && numero <= 10119997 ? 1 : 0) : 11 - r;
    return x == Valor(d[8]);
  }
  if (uf == "MG") {
    if (n != 13) return false;
    const std::string doze = std::string(d.substr(0, 3)) + "0" + std::string(d.substr(3, 8));
    int soma = 0;
    for (std::size_t i = 0; i < 12; ++i) {
      const int produto = Valor(doze[i]) * (i % 2 == 0 ? 1 : 2);
      soma += produto / 10 + produto % 10;
    }
    return M10(soma) == Valor(d[11]) && M11(Soma(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == Valor(d[12]);
  }
  if (uf == "MT") {
    if (n < 9 || n > 11) return false;
    const std::string p = std::string(11 - n, '0') + std::string(d);
    return M11(Soma(p, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Valor(p[10]);
  }
  if (uf == "PE") {
    if (n == 9) return M11(Soma(d, {8, 7, 6, 5, 4, 3, 2})) == Valor(d[7]) && Comum9(d);
    return n == 14 && Prefixo(d, {"18"}) && d[2] != '0' &&
           M11Menos10(Soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})) == Valor(d[13]);
  }
  if (uf == "PR") {
    return n == 10 && M11(Soma(d, {3, 2, 7, 6, 5, 4, 3, 2})) == Valor(d[8]) &&
           M11(Soma(d, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == Valor(d[9]);
  }
  if (uf == "RJ") return n == 8 && M11(Soma(d, {2, 7, 6, 5, 4, 3, 2})) == Valor(d[7]);
  if (uf == "RN") {
    if ((n != 9 && n != 10) || !Prefixo(d, {"20"})) return false;
    int soma = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) soma += Valor(d[i]) * static_cast<int>(n - i);
    return M11(soma) == Valor(d[n - 1]);
  }
  if (uf == "RO") {
    if (n == 14) return M11Menos10(Soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == Valor(d[13]);
    return n == 9 && M11Menos10(Soma(d, {6, 5, 4, 3, 2}, 3)) == Valor(d[8]);
  }
  if (uf == "RR") return n == 9 && Prefixo(d, {"24"}) && Soma(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == Valor(d[8]);
  if (uf == "RS") return n == 10 && M11(Soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == Valor(d[9]);
  if (uf == "SP") {
    return n == 12 && Soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == Valor(d[8]) &&
           Soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10 == Valor(d[11]);
  }
  if (uf == "TO") {
    if (n == 9) return Comum9(d);
    if (n != 11) return false;
    const std::string sem = std::string(d.substr(0, 2)) + std::string(d.substr(4, 6));
    return (d.substr(2, 2) == "01" || d.substr(2, 2) == "02" || d.substr(2, 2) == "03" ||
                       d.substr(2, 2) == "99") &&
           M11(Soma(sem, {9, 8, 7, 6, 5, 4, 3, 2})) == Valor(d[10]);
  }
  Falha("a state the plain reading does not know", d, uf);
}

constexpr std::string_view kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                     "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

std::string_view Apara(std::string_view t, std::size_t& inicio) {
  inicio = 0;
  while (!t.empty() && Aparado(t.front())) t.remove_prefix(1), ++inicio;
  while (!t.empty() && Aparado(t.back())) t.remove_suffix(1);
  return t;
}

bool EhIsento(std::string_view t) {
  std::size_t inicio = 0;
  t = Apara(t, inicio);
  if (t.size() != 6) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    if (Maiuscula(t[i]) != "ISENTO"[i]) return false;
  }
  return true;
}

// Today's verdict, and the 1-based position of the first character not
// allowed (0 when there is none).
struct Atual {
  int codigo;
  std::size_t posicao;
};

Atual Esperado(std::string_view inscricao, std::string_view uf) {
  if (EhIsento(inscricao)) return {0, 0};
  // The state code: blanks around it dropped, then two letters exactly.
  std::size_t inicioUf = 0;
  uf = Apara(uf, inicioUf);
  if (uf.empty()) return {2, 0};
  if (uf.size() != 2) return {1, 0};
  const std::string par{Maiuscula(uf[0]), Maiuscula(uf[1])};
  std::string_view estado;
  for (const std::string_view u : kUfs) {
    if (u == par) estado = u;
  }
  if (estado.empty()) return {1, 0};
  std::size_t inicio = 0;
  const std::string_view t = Apara(inscricao, inicio);
  std::string d;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (Mascara(t[i])) continue;
    if (Digito(t[i])) {
      d += t[i];
    } else if (estado == "SP" && d.empty() && (t[i] == 'P' || t[i] == 'p')) {
      d += 'P';
    } else {
      return {2, inicio + i + 1};
    }
  }
  if (d.empty() || d == "P") return {1, 0};
  return {Valida(estado, d) ? 0 : 1, 0};
}

std::int32_t Consiste(std::string_view i, std::string_view u, std::uint32_t opcoes) {
  return fiscolib_ie_consiste(i.data(), i.size(), u.data(), u.size(), opcoes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho < 2) return 0;
  const std::uint8_t escolha = dados[0];
  const std::string_view resto{reinterpret_cast<const char*>(dados + 2), tamanho - 2};
  const std::size_t corte = std::min<std::size_t>(dados[1], resto.size());
  const std::string inscricao(resto.substr(0, corte));
  const std::string uf(resto.substr(corte));

  // Both rule sets, each encoding: a verdict, the same from both calls,
  // with a reason that goes with it, its texts valid UTF-8; today's verdict
  // the same whatever the encoding, the exported one on Latin-1 the same as
  // on bytes.
  for (const std::uint32_t opcoes : {0x0u, 0x1u, 0x2u, 0x3u, 0x4u, 0x5u}) {
    const std::int32_t c = Consiste(inscricao, uf, opcoes);
    if ((opcoes & FISCOLIB_IE_EXPORTADAS) == 0 || opcoes == (FISCOLIB_IE_EXPORTADAS | FISCOLIB_IE_LATIN1)) {
      if (c != Consiste(inscricao, uf, opcoes & FISCOLIB_IE_EXPORTADAS)) {
        Falha("the encoding changed a verdict it should not", inscricao, uf);
      }
    }
    if (c < 0 || c > 2) Falha("verdict outside 0, 1, 2", inscricao, uf);
    fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
    if (fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(), opcoes, &r) != c ||
        r.codigo != c) {
      Falha("valida's code is not consiste's", inscricao, uf);
    }
    const bool aceita = r.motivo == FISCOLIB_IE_MOTIVO_VALIDA || r.motivo == FISCOLIB_IE_MOTIVO_ISENTA;
    if (aceita != (c == 0)) Falha("a reason that does not go with the verdict", inscricao, uf);
    if (r.posicao < 0 || static_cast<std::size_t>(r.posicao) > inscricao.size()) {
      Falha("a reason's position outside the text", inscricao, uf);
    }
    if (r.posicao_longa != r.posicao || r.comprimento_longo != r.comprimento || r.opcoes != opcoes) {
      Falha("the 1.1 fields disagree with the 1.0 ones", inscricao, uf);
    }
    char mensagem[512];
    std::size_t n = 0;
    if (fiscolib_ie_mensagem(&r, mensagem, sizeof mensagem, &n) != FISCOLIB_IE_OK || n == 0) {
      Falha("no message for a reason", inscricao, uf);
    }
    for (const std::string_view texto :
         {std::string_view{mensagem, n}, std::string_view{r.encontrado_texto}, std::string_view{r.prefixo_texto},
          std::string_view{r.uf_texto}, std::string_view{r.uf}, std::string_view{r.completada}}) {
      if (!fiscolib::teste::Utf8Valido(texto)) Falha("a text out is not valid UTF-8", inscricao, uf);
    }
    if (r.zeros > 0 && Consiste(r.completada, uf, opcoes & FISCOLIB_IE_EXPORTADAS) != 0) {
      Falha("a number completed with zeros is not valid", inscricao, uf);
    }
    // fiscolib-numero's state registration is fiscolib-ie's, message and all.
    fiscolib_numero_resultado nr = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    if (fiscolib_numero_valida(FISCOLIB_NUMERO_IE, inscricao.data(), inscricao.size(), uf.data(), uf.size(), opcoes,
                               &nr) != c ||
        nr.motivo != r.motivo || nr.posicao_longa != r.posicao_longa || nr.tipo != FISCOLIB_NUMERO_IE) {
      Falha("fiscolib-numero's state registration is not fiscolib-ie's", inscricao, uf);
    }
    char outra[512];
    std::size_t k = 0;
    if (fiscolib_numero_mensagem(&nr, outra, sizeof outra, &k) != 0 || std::string_view(outra, k) != std::string_view(mensagem, n)) {
      Falha("fiscolib-numero's message is not fiscolib-ie's", inscricao, uf);
    }
  }

  // The exported rules are the entry point's.
  const std::string i0 = inscricao.substr(0, inscricao.find('\0'));
  const std::string u0 = uf.substr(0, uf.find('\0'));
  if (Consiste(inscricao, uf, FISCOLIB_IE_EXPORTADAS) != fiscolib::ConsisteInscricao(i0.c_str(), u0.c_str())) {
    Falha("the exported rules answer otherwise than the entry point", inscricao, uf);
  }

  // Today's rules, read plainly.
  const Atual esperado = Esperado(inscricao, uf);
  const std::int32_t atual = Consiste(inscricao, uf, FISCOLIB_IE_ATUAIS);
  if (atual != esperado.codigo) Falha("today's verdict is not the rules'", inscricao, uf);
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(), FISCOLIB_IE_ATUAIS, &r);
  if (esperado.posicao != 0 &&
      (r.motivo != FISCOLIB_IE_MOTIVO_CARACTERE || static_cast<std::size_t>(r.posicao) != esperado.posicao ||
       r.encontrado != inscricao[esperado.posicao - 1])) {
    Falha("the reason does not name the first character not allowed", inscricao, uf);
  }

  // Mask characters inside the trimmed text change nothing.
  if (!EhIsento(inscricao)) {
    std::size_t inicio = 0;
    const std::string_view t = Apara(inscricao, inicio);
    const std::size_t onde = inicio + (t.empty() ? 0 : escolha % (t.size() + 1));
    const char mascara = ".-/ "[escolha >> 6];
    std::string mascarada = inscricao;
    mascarada.insert(onde, 1, mascara);
    if (!t.empty() && Consiste(mascarada, uf, FISCOLIB_IE_ATUAIS) != atual) {
      Falha("a mask character changed today's verdict", mascarada, uf);
    }
  }

  // A valid number's mask and its characters.
  if (atual == 0 && !EhIsento(inscricao)) {
    char formatada[64];
    char normalizada[64];
    std::size_t nf = 0;
    std::size_t nn = 0;
    if (fiscolib_ie_formata(inscricao.data(), inscricao.size(), uf.data(), uf.size(), formatada, sizeof formatada, &nf,
                            nullptr) != FISCOLIB_IE_OK ||
        fiscolib_ie_normaliza(inscricao.data(), inscricao.size(), uf.data(), uf.size(), normalizada,
                              sizeof normalizada, &nn, nullptr) != FISCOLIB_IE_OK) {
      Falha("a valid number neither formats nor normalises", inscricao, uf);
    }
    std::string digitos;
    for (const char c : inscricao) {
      if (Digito(c)) digitos += c;
      if (c == 'p' || c == 'P') digitos += 'P';
    }
    if (std::string_view(normalizada, nn) != digitos) Falha("normaliza lost or added characters", inscricao, uf);
    char volta[64];
    std::size_t nv = 0;
    if (fiscolib_ie_normaliza(formatada, nf, uf.data(), uf.size(), volta, sizeof volta, &nv, nullptr) !=
            FISCOLIB_IE_OK ||
        std::string_view(volta, nv) != digitos) {
      Falha("formata then normaliza does not give the characters back", inscricao, uf);
    }
  }

  // The generator, for a state, form and seed made of the bytes.
  const char* sigla = fiscolib_ie_uf(escolha % 27);
  const std::int32_t formas = fiscolib_ie_quantas_formas(sigla, 2);
  fiscolib_ie_forma forma = FISCOLIB_IE_FORMA_INICIAL;
  fiscolib_ie_descreve_forma(sigla, 2, (escolha / 27) % formas, &forma);
  std::uint64_t semente = 0;
  for (std::size_t k = 0; k < tamanho && k < 8; ++k) semente = semente << 8 | dados[tamanho - 1 - k];
  char gerada[32];
  std::size_t ng = 0;
  if (fiscolib_ie_gera(sigla, 2, forma.codigo, &semente, gerada, sizeof gerada, &ng) != FISCOLIB_IE_OK) {
    Falha("the generator failed", forma.codigo, sigla);
  }
  const std::string_view g{gerada, ng};
  if (ng != static_cast<std::size_t>(forma.comprimento) || Esperado(g, sigla).codigo != 0) {
    Falha("a generated number is not valid", g, sigla);
  }
  return 0;
}
