// SPDX-License-Identifier: MIT
// The entry point on arbitrary bytes. The first byte says how many of the
// rest form the registration; the others are the state code; a NUL ends
// either, as it would a C string. Whatever the bytes:
// - the answer is 0, 1 or 2, and the same when asked again;
// - blanks and control characters around the registration change nothing;
// - the state code is read by its first two characters, letters in either
//   case, and a null one is an error;
// - a null registration reads as the empty one;
// - "ISENTO" in any letter case, trimmed, is valid for any state code;
// - and the answer is the one worked out here, from the rules as they are
//   written down, state by state: lengths and fixed characters first, then
//   the characters each rule converts (a non-digit there is an error), then
//   the check digits with their own weights. Nothing of the library's rules
//   is used for it, so a wrong weight or a check in the wrong order shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "casos/mostra.h"
#include "library/entrada.h"

namespace {

// Aborts, so that libFuzzer keeps the input that broke a property.
[[noreturn]] void Falha(const char* propriedade, std::string_view inscricao, std::string_view uf) {
  std::fprintf(stderr, "property broken: %s\n  registration: \"%s\"\n  state code: \"%s\"\n", propriedade,
               Mostra(inscricao).c_str(), Mostra(uf).c_str());
  std::abort();
}

std::int32_t Consiste(const std::string& inscricao, const std::string& uf) {
  return fiscolib::ConsisteInscricao(inscricao.c_str(), uf.c_str());
}

constexpr char Maiuscula(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char Minuscula(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool Aparado(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

// A blank or control character, 1 to 0x20, made of any byte.
constexpr char Controle(std::uint8_t b) noexcept { return static_cast<char>(1 + b % 0x20); }

// What a C string made of these bytes would hold.
std::string AteONulo(std::string_view t) { return std::string(t.substr(0, t.find('\0'))); }

std::string_view Apara(std::string_view inscricao) {
  while (!inscricao.empty() && Aparado(inscricao.front())) inscricao.remove_prefix(1);
  while (!inscricao.empty() && Aparado(inscricao.back())) inscricao.remove_suffix(1);
  return inscricao;
}

bool EhIsento(std::string_view inscricao) {
  std::string maiusculas(Apara(inscricao));
  std::transform(maiusculas.begin(), maiusculas.end(), maiusculas.begin(), Maiuscula);
  return maiusculas == "ISENTO";
}

// The rules, read plainly. A rule answers 0 (yes), 1 (no) or 2 (a character
// it converts is not a digit).
constexpr bool Digito(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr int Valor(char c) noexcept { return c - '0'; }

// Characters [de, ate) (0-based) are all digits.
bool Digitos(std::string_view t, std::size_t de, std::size_t ate) {
  for (std::size_t i = de; i < ate; ++i) {
    if (!Digito(t[i])) return false;
  }
  return true;
}

// The sum of t's first pesos.size() digits, each times its weight.
int Soma(std::string_view t, std::initializer_list<int> pesos) {
  int soma = 0;
  std::size_t i = 0;
  for (const int p : pesos) soma += Valor(t[i++]) * p;
  return soma;
}

char Mod11(int soma) { return soma % 11 < 2 ? '0' : static_cast<char>('0' + 11 - soma % 11); }
char Mod11Menos10(int soma) {
  const int d = 11 - soma % 11;
  return static_cast<char>('0' + (d > 9 ? d - 10 : d));
}
char Mod10(int soma) { return static_cast<char>('0' + (10 - soma % 10) % 10); }

// Nine characters, the last the M11 digit of the first eight weighted 9 to 2.
int Comum9(std::string_view t) {
  if (t.size() != 9) return 1;
  if (!Digitos(t, 0, 8)) return 2;
  return Mod11(Soma(t, {9, 8, 7, 6, 5, 4, 3, 2})) == t[8] ? 0 : 1;
}

std::string Zeros(std::string_view t, std::size_t largura) {
  return std::string(largura > t.size() ? largura - t.size() : 0, '0') + std::string(t);
}

// AC and DF: two M11 digits, weights 4 3 2 9 ... 2 and 5 4 3 2 9 ... 2.
int Ciclico13(std::string_view t) {
  if (t.size() != 13) return 1;
  if (!Digitos(t, 0, 11)) return 2;
  if (Mod11(Soma(t, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) != t[11]) return 1;
  return Mod11(Soma(t, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == t[12] ? 0 : 1;
}

// What the platform's conversion makes of a two-character text: digits, a
// blank and a digit, a sign and a digit, "$", "x" or "X" and a hexadecimal
// digit. Anything else fails.
bool Par(std::string_view p, int& n) {
  const auto hexa = [](char c) {
    if (Digito(c)) return Valor(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (Digito(p[0]) && Digito(p[1])) {
    n = Valor(p[0]) * 10 + Valor(p[1]);
    return true;
  }
  if ((p[0] == ' ' || p[0] == '+' || p[0] == '-') && Digito(p[1])) {
    n = p[0] == '-' ? -Valor(p[1]) : Valor(p[1]);
    return true;
  }
  if ((p[0] == '$' || p[0] == 'x' || p[0] == 'X') && hexa(p[1]) >= 0) {
    n = hexa(p[1]);
    return true;
  }
  return false;
}

// MG's seven characters after "PR": a whole number as the platform reads one
// (no leading blank or "-"; an optional "+", then decimal digits, or
// hexadecimal ones after "$" or "0x").
bool Numero7(std::string_view t) {
  if (t.empty() || t[0] == ' ' || t[0] == '-') return false;
  if (t[0] == '+') t.remove_prefix(1);
  const auto todos = [](std::string_view s, bool hexa) {
    return !s.empty() && std::ranges::all_of(s, [hexa](char c) {
      return Digito(c) || (hexa && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    });
  };
  if (!t.empty() && t[0] == '$') return todos(t.substr(1), true);
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return todos(t.substr(2), true);
  return todos(t, false);
}

int Regra(std::string_view uf, std::string_view t) {
  const auto prefixo = [&t](std::string_view p) { return t.substr(0, 2) == p; };
  if (uf == "AC") return Ciclico13(t);
  if (uf == "DF") return prefixo("07") ? Ciclico13(t) : 1;
  if (uf == "AL" || uf == "RN") {
    if (!prefixo(uf == "AL" ? "24" : "20")) return 1;
    if (t.size() != 9 && (uf == "AL" || t.size() != 10)) return 1;
    const std::size_t n = t.size() - 1;
    if (!Digitos(t, 0, n)) return 2;
    int soma = 0;
    for (std::size_t i = 0; i < n; ++i) soma += Valor(t[i]) * static_cast<int>(n + 1 - i);
    const int r = soma * 10 % 11;
    return static_cast<char>('0' + (r == 10 ? 0 : r)) == t[n] ? 0 : 1;
  }
  if (uf == "AP") {
    if (!prefixo("03") || t.size() != 9) return 1;
    if (!Digitos(t, 2, 8)) return 2;
    const int numero = std::stoi(std::string(t.substr(0, 8)));
    int p = 0;
    int d = 0;
    if (numero <= 3017000) {
      p = 5;
    } else if (numero <= 3019022) {
      p = 9;
      d = 1;
    }
    int digito = 11 - (p + Soma(t, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
    if (digito == 10) digito = 0;
    if (digito == 11) digito = d;
    return static_cast<char>('0' + digito) == t[8] ? 0 : 1;
  }
  if (uf == "AM") {
    if (prefixo("99")) return 0;
    if (t.size() != 8 && t.size() != 9) return 1;
    return Comum9(Zeros(t, 9));
  }
  if (uf == "BA") {
    if (t.size() != 8) return 1;
    if (!Digitos(t, 0, 6)) return 2;
    const int f = Valor(t[0]);
    const bool m10 = f <= 5 || f == 8;
    const auto regra = [m10](int soma) { return m10 ? Mod10(soma) : Mod11(soma); };
    const char oitavo = regra(Soma(t, {7, 6, 5, 4, 3, 2}));
    if (oitavo != t[7]) return 1;
    return regra(Soma(t, {8, 7, 6, 5, 4, 3}) + Valor(oitavo) * 2) == t[6] ? 0 : 1;
  }
  if (uf == "CE") return t.size() > 9 ? 1 : Comum9(Zeros(t, 9));
  if (uf == "ES") {
    if (t.size() != 9) return 1;
    if (!Digitos(t, 0, 8)) return 2;
    const int soma = Soma(t, {9, 8, 7, 6, 5, 4, 3, 2});
    if (Mod11(soma) == t[8]) return 0;
    // The second form: remainder 1 gives 5, on the 8th over the first 7
    // and on the 9th over the first 8.
    const auto es = [](int s) { return s % 11 == 0 ? '0' : s % 11 == 1 ? '5' : static_cast<char>('0' + 11 - s % 11); };
    if (es(Soma(t, {8, 7, 6, 5, 4, 3, 2})) != t[7]) return 1;
    return es(soma) == t[8] ? 0 : 1;
  }
  if (uf == "GO") {
    if (t.size() != 9) return 1;
    if (!Digitos(t, 0, 8)) return 2;
    const int r = Soma(t, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    char esperado = static_cast<char>('0' + 11 - r);
    if (r == 0) esperado = '0';
    if (r == 1) {
      const long numero = std::stol(std::string(t.substr(0, 8)));
      esperado = numero >= 10103105 && numero <= 10119997 ? '1' : '0';
    }
    return esperado == t[8] ? 0 : 1;
  }
  if (uf == "MA") return prefixo("12") ? Comum9(t) : 1;
  if (uf == "MS") return prefixo("28") ? Comum9(t) : 1;
  if (uf == "PA") return prefixo("15") ? Comum9(t) : 1;
  if (uf == "PB" || uf == "PI") return Comum9(t);
  if (uf == "MG") {
    if (prefixo("PR")) return t.size() == 9 && Numero7(t.substr(2)) ? 0 : 1;
    if (t.size() != 13) return 1;
    if (!Digitos(t, 0, 11)) return 2;
    const std::string doze = std::string(t.substr(0, 3)) + "0" + std::string(t.substr(3, 8));
    int soma = 0;
    for (std::size_t i = 0; i < 12; ++i) {
      const int produto = Valor(doze[i]) * (i % 2 == 0 ? 1 : 2);
      soma += produto > 9 ? produto - 9 : produto;
    }
    if (Mod10(soma) != t[11]) return 1;
    return Mod11(Soma(t, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == t[12] ? 0 : 1;
  }
  if (uf == "MT") {
    if (t.size() > 11) return 1;
    const std::string p = Zeros(t, 11);
    if (!Digitos(p, 0, 10)) return 2;
    return Mod11(Soma(p, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == p[10] ? 0 : 1;
  }
  if (uf == "PE") {
    if (t.size() != 14 || !prefixo("18") || t[2] == '0') return 1;
    if (!Digitos(t, 0, 13)) return 2;
    return Mod11Menos10(Soma(t, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})) == t[13] ? 0 : 1;
  }
  if (uf == "PR") {
    if (t.size() != 10) return 1;
    if (!Digitos(t, 0, 8)) return 2;
    if (Mod11(Soma(t, {3, 2, 7, 6, 5, 4, 3, 2})) != t[8]) return 1;
    return Mod11(Soma(t, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == t[9] ? 0 : 1;
  }
  if (uf == "RJ") {
    if (t.size() != 8) return 1;
    if (!Digitos(t, 0, 7)) return 2;
    return Mod11(Soma(t, {2, 7, 6, 5, 4, 3, 2})) == t[7] ? 0 : 1;
  }
  if (uf == "RO") {
    if (t.size() == 14) {
      if (!Digitos(t, 0, 13)) return 2;
      if (Mod11Menos10(Soma(t, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == t[13]) return 0;
      return 1;
    }
    if (t.size() != 9) return 1;
    if (!Digitos(t, 3, 8)) return 2;
    return Mod11Menos10(Soma(t.substr(3), {6, 5, 4, 3, 2})) == t[8] ? 0 : 1;
  }
  if (uf == "RR") {
    if (t.size() != 9) return 1;
    if (!Digitos(t, 0, 8)) return 2;
    return static_cast<char>('0' + Soma(t, {1, 2, 3, 4, 5, 6, 7, 8}) % 9) == t[8] ? 0 : 1;
  }
  if (uf == "RS") {
    if (t.size() < 8 || t.size() > 10) return 1;
    const std::string p = Zeros(t, 10);
    if (!Digitos(p, 0, 9)) return 2;
    return Mod11(Soma(p, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == p[9] ? 0 : 1;
  }
  if (uf == "SC") {
    if (t.size() == 9) return Comum9(t);
    if (t.size() != 11) return 1;
    if (!Digitos(t, 0, 10)) return 2;
    return Mod11(Soma(t, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == t[10] ? 0 : 1;
  }
  if (uf == "SE") {
    const int nove = Comum9(t);
    if (nove != 1) return nove;
    if (t.size() != 10 || (t[0] != '1' && t[0] != '5' && t[0] != '8' && t[0] != '9')) return 1;
    return Comum9(t.substr(1));
  }
  if (uf == "SP") {
    if (t.empty()) return 2;
    // The digit is the remainder's last digit.
    const auto sp = [](int soma) { return static_cast<char>('0' + soma % 11 % 10); };
    if (t[0] == 'P') {
      if (t.size() != 13) return 1;
      if (!Digitos(t, 1, 9)) return 2;
      return sp(Soma(t.substr(1), {1, 3, 4, 5, 6, 7, 8, 10})) == t[9] ? 0 : 1;
    }
    if (t.size() != 12) return 1;
    if (!Digitos(t, 0, 8)) return 2;
    if (sp(Soma(t, {1, 3, 4, 5, 6, 7, 8, 10})) != t[8]) return 1;
    if (!Digitos(t, 9, 11)) return 2;
    return sp(Soma(t, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == t[11] ? 0 : 1;
  }
  if (uf == "TO") {
    const int nove = Comum9(t);
    if (nove != 1) return nove;
    if (t.size() != 11) return 1;
    int tipo = 0;
    if (!Par(t.substr(2, 2), tipo)) return 2;
    if (!((tipo >= 1 && tipo <= 3 && t[2] != ' ') || tipo == 99)) return 1;
    const std::string oito = std::string(t.substr(0, 2)) + std::string(t.substr(4, 6));
    if (!Digitos(oito, 0, 8)) return 2;
    return Mod11(Soma(oito, {9, 8, 7, 6, 5, 4, 3, 2})) == t[10] ? 0 : 1;
  }
  return -1;
}

constexpr std::string_view kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                     "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// The entry point's answer.
std::int32_t Esperado(std::string_view inscricao, std::string_view uf) {
  if (EhIsento(inscricao)) return 0;
  if (uf.empty()) return 2;
  if (uf.size() < 2) return 1;
  const std::string par{Maiuscula(uf[0]), Maiuscula(uf[1])};
  for (const std::string_view u : kUfs) {
    if (u == par) return Regra(u, Apara(inscricao));
  }
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  const std::string_view resto{reinterpret_cast<const char*>(dados + 1), tamanho - 1};
  const std::size_t corte = std::min<std::size_t>(dados[0], resto.size());
  const std::string inscricao = AteONulo(resto.substr(0, corte));
  const std::string uf = AteONulo(resto.substr(corte));

  const std::int32_t r = Consiste(inscricao, uf);
  if (r < 0 || r > 2) Falha("answer outside 0, 1, 2", inscricao, uf);
  if (Consiste(inscricao, uf) != r) Falha("a second call answered otherwise", inscricao, uf);
  if (r != Esperado(inscricao, uf)) Falha("the answer is not the rule's", inscricao, uf);

  // Blanks and control characters made from the input's own bytes.
  std::string antes;
  std::string depois;
  for (std::size_t i = 0; i < 3 && i < tamanho; ++i) {
    antes += Controle(dados[i]);
    depois += Controle(dados[tamanho - 1 - i]);
  }
  if (Consiste(antes + inscricao + depois, uf) != r) Falha("blanks around changed the answer", inscricao, uf);

  // Only the first two characters of the state code, in either case.
  if (uf.size() > 2 && Consiste(inscricao, uf.substr(0, 2)) != r) {
    Falha("characters after the second of the state code were read", inscricao, uf);
  }
  std::string ufMinuscula = uf;
  std::transform(ufMinuscula.begin(), ufMinuscula.end(), ufMinuscula.begin(), Minuscula);
  if (Consiste(inscricao, ufMinuscula) != r) Falha("the state code's letter case mattered", inscricao, uf);

  // Null pointers.
  if (fiscolib::ConsisteInscricao(nullptr, uf.c_str()) != Consiste("", uf)) {
    Falha("a null registration is not the empty one", inscricao, uf);
  }
  if (fiscolib::ConsisteInscricao(inscricao.c_str(), nullptr) != (EhIsento(inscricao) ? 0 : 2)) {
    Falha("a null state code is not an error", inscricao, uf);
  }

  // The exemption marker in the letter case the first byte's bits choose.
  std::string isento = "ISENTO";
  for (std::size_t i = 0; i < isento.size(); ++i) {
    if ((dados[0] >> i & 1U) != 0) isento[i] = Minuscula(isento[i]);
  }
  if (Consiste(antes + isento + depois, uf) != 0) Falha("the exemption marker is not valid", isento, uf);
  return 0;
}
