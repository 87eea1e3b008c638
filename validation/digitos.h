// SPDX-License-Identifier: MIT
// Module Inscricao: the answer of a rule and the check-digit arithmetic both
// rule sets share: the weight schemes, the weighted sums and the remainder
// rules. The exported rules read the text as given, so their sums say when
// a character used is not a digit: an error, carried as a value (no
// exception per bad character: batches of real data are full of them).
// Today's rules read a normalised text of digits, so theirs need not.
//
// Everything here is inline and free of branches on the digits: the rules
// call it with constant lengths and weights, so each computation unrolls into
// straight-line code, and a batch that mixes valid numbers, wrong digits and
// stray letters costs no mispredicted branch in here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/conversao.h"

namespace fiscolib {

// What a rule answers: yes, no, or the conversion error; numbered as the
// public results (0 valid, 1 invalid, 2 error), so that an answer is its
// result without a table.
enum class Resposta : std::uint8_t { Sim = 0, Nao = 1, Erro = 2 };

// A computed check digit '0'..'9', or nothing when a character used was not
// a digit.
using DigitoCalculado = std::optional<char>;

// A weighted sum, or nothing when a character used was not a digit.
using Soma = std::optional<int>;

constexpr char CaractereDigito(int valor) noexcept { return static_cast<char>('0' + valor); }

// Compares a computed digit with the character of the registration that
// holds it; that character is only compared, never converted.
constexpr Resposta Confere(DigitoCalculado calculado, char esperado) noexcept {
  // Sim 0, Nao 1, Erro 2: the answer is a sum, not a branch.
  const int ha = calculado.has_value() ? 1 : 0;
  const int igual = calculado.value_or('\0') == esperado ? 1 : 0;
  return static_cast<Resposta>(ha * (1 - igual) + (1 - ha) * 2);
}

namespace detalhe {

// A character's digit value, or a value above 9 for anything that is not a
// digit: plataforma::ConverteDigito's test, as arithmetic.
constexpr unsigned ValorDigito(char c) noexcept {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - static_cast<unsigned>('0');
}

constexpr bool MesmoQueConverteDigito() noexcept {
  for (int c = -128; c < 128; ++c) {
    const auto convertido = plataforma::ConverteDigito(static_cast<char>(c));
    const unsigned v = ValorDigito(static_cast<char>(c));
    if (convertido.has_value() != (v <= 9)) return false;
    if (convertido && static_cast<unsigned>(*convertido) != v) return false;
  }
  return true;
}
static_assert(MesmoQueConverteDigito());

// A sum over some characters, and whether they all were digits. When one was
// not, the sum is meaningless (but defined: unsigned arithmetic).
struct SomaBruta {
  unsigned soma;
  bool digitos;
};

// Sum of peso(i) times the digit of texto[i], for i in [0, n). Every
// character is converted and a failure only noted, which answers the same as
// stopping at the first non-digit. The caller has checked the length.
template <typename Peso>
constexpr SomaBruta Soma(std::string_view texto, std::size_t n, Peso peso) noexcept {
  unsigned soma = 0;
  unsigned naoDigitos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned d = ValorDigito(texto[i]);
    naoDigitos |= static_cast<unsigned>(d > 9);
    soma += d * static_cast<unsigned>(peso(i));
  }
  return {soma, naoDigitos == 0};
}

// Weights 1, 2, 1, 2, ... from the first character, and the products above
// 9 less 9 (which adds up a product's two digits).
constexpr SomaBruta SomaAlternada(std::string_view texto, std::size_t n) noexcept {
  unsigned soma = 0;
  unsigned naoDigitos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned d = ValorDigito(texto[i]);
    naoDigitos |= static_cast<unsigned>(d > 9);
    const unsigned produto = (i % 2 == 0 ? 1u : 2u) * d;
    soma += produto - 9 * static_cast<unsigned>(produto > 9);
  }
  return {soma, naoDigitos == 0};
}

// Sum of kPesos[i] times the digit of texto[inicio + i], for every weight of
// a list known at compile time: each weight is written into the code as a
// constant, whatever the optimiser's inlining makes of the call. The caller
// has checked the length.
template <const auto& kPesos>
constexpr SomaBruta SomaDePesos(std::string_view texto, std::size_t inicio) noexcept {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    unsigned soma = 0;
    unsigned naoDigitos = 0;
    const auto parcela = [&](std::size_t i, unsigned peso) {
      const unsigned d = ValorDigito(texto[inicio + i]);
      naoDigitos |= static_cast<unsigned>(d > 9);
      soma += d * peso;
    };
    (parcela(I, static_cast<unsigned>(kPesos[I])), ...);
    return SomaBruta{soma, naoDigitos == 0};
  }(std::make_index_sequence<std::size(kPesos)>{});
}

template <typename T>
constexpr std::optional<T> Se(bool ha, T valor) noexcept {
  return ha ? std::optional<T>{valor} : std::nullopt;
}

// The weight schemes, as functions of the character's index i among the
// first n.

// Weights 2, 3, ... from the n-th character leftwards.
constexpr int PesoCrescente(std::size_t n, std::size_t i) noexcept { return static_cast<int>(n - i) + 1; }

// Weights 2 to pesoMaximo from the n-th character leftwards, then 2, 3, ...
// once more for the characters left; the caller has checked that
// 2 <= pesoMaximo <= n + 1.
constexpr int PesoCiclico(int pesoMaximo, std::size_t n, std::size_t i) noexcept {
  const auto primeiraRun = static_cast<std::size_t>(pesoMaximo - 1);
  const std::size_t k = n - 1 - i;
  return static_cast<int>(k < primeiraRun ? k : k - primeiraRun) + 2;
}

}  // namespace detalhe

// The value of a digit character.
constexpr int Valor(char c) noexcept { return c - '0'; }

// The first n digits of a text of digits read as a number.
constexpr std::int64_t Numero(std::string_view d, std::size_t n) noexcept {
  std::int64_t numero = 0;
  for (std::size_t i = 0; i < n; ++i) numero = numero * 10 + Valor(d[i]);
  return numero;
}

// Remainder rules: a check digit's value (0 to 9) from a weighted sum S,
// r being S's remainder. Both rule sets take their digits from these.

// M11: r = 0 or 1 gives 0, otherwise 11 - r (a mask, not a branch).
constexpr int Mod11(int soma) noexcept {
  const int r = soma % 11;
  return (11 - r) & -static_cast<int>(r >= 2);
}

// M11-10: 11 - r, less 10 when that is 10 or 11 (r = 0 gives 1, r = 1 gives 0).
constexpr int Mod11Menos10(int soma) noexcept {
  const int d = 11 - soma % 11;
  return d >= 10 ? d - 10 : d;
}

// M10: r = 0 gives 0, otherwise 10 - r.
constexpr int Mod10(int soma) noexcept { return (10 - soma % 10) % 10; }

// The remainder of 9 itself, so that 9 never results.
constexpr int Mod9(int soma) noexcept { return soma % 9; }

// The last digit of the remainder of 11 (r = 10 gives 0).
constexpr int Resto11(int soma) noexcept { return soma % 11 % 10; }

// Weighted sums over a text of digits alone, which today's rules have
// after normalising: nothing to check, so nothing is.

// Weights kPesos, listed from d[inicio] rightwards.
template <const auto& kPesos>
constexpr int Pondera(std::string_view d, std::size_t inicio = 0) noexcept {
  return static_cast<int>(detalhe::SomaDePesos<kPesos>(d, inicio).soma);
}

// The first n digits weighted 2, 3, 4, ... from the n-th leftwards.
constexpr int PonderaCrescente(std::string_view d, std::size_t n) noexcept {
  return static_cast<int>(detalhe::Soma(d, n, [n](std::size_t i) { return detalhe::PesoCrescente(n, i); }).soma);
}

// The first n digits weighted 2 to pesoMaximo from the n-th leftwards, then
// 2, 3, ... once more.
constexpr int PonderaCiclica(std::string_view d, int pesoMaximo, std::size_t n) noexcept {
  return static_cast<int>(
      detalhe::Soma(d, n, [pesoMaximo, n](std::size_t i) { return detalhe::PesoCiclico(pesoMaximo, n, i); }).soma);
}

// The first n digits weighted 1, 2, 1, 2, ..., products above 9 less 9.
constexpr int PonderaAlternada(std::string_view d, std::size_t n) noexcept {
  return static_cast<int>(detalhe::SomaAlternada(d, n).soma);
}

// The same sums over any text, as the exported rules read it: nothing when
// the text is too short or a character used is not a digit.

// Sum of the digits of texto[inicio, inicio + kPesos.size()) weighted by
// kPesos, listed from texto[inicio] rightwards.
template <const auto& kPesos>
constexpr Soma SomaPonderada(std::string_view texto, std::size_t inicio = 0) noexcept {
  if (texto.size() < inicio || texto.size() - inicio < std::size(kPesos)) return std::nullopt;
  const auto s = detalhe::SomaDePesos<kPesos>(texto, inicio);
  return detalhe::Se(s.digitos, static_cast<int>(s.soma));
}

// Sum of the first n digits weighted 2, 3, 4, ... from the n-th leftwards.
constexpr Soma SomaPesosCrescentes(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  const auto s = detalhe::Soma(texto, n, [n](std::size_t i) { return detalhe::PesoCrescente(n, i); });
  return detalhe::Se(s.digitos, static_cast<int>(s.soma));
}

// Check digits of the exported rules: a weight scheme and a remainder rule.

// Weights 2, 3, ... from the n-th character leftwards, never restarting; M11.
constexpr DigitoCalculado CalculaDigitoMod11(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  const auto s = detalhe::Soma(texto, n, [n](std::size_t i) { return detalhe::PesoCrescente(n, i); });
  return detalhe::Se(s.digitos, CaractereDigito(Mod11(static_cast<int>(s.soma))));
}

// Weights 2 to pesoMaximo from the n-th character leftwards, then 2, 3, ...
// once more for the characters left; M11.
constexpr DigitoCalculado CalculaDigitoMod11Ciclico(std::string_view texto, int pesoMaximo, std::size_t n) noexcept {
  // Calls the rules never make (too short a text, a first run longer than
  // the text) are conversion errors, like any other unusable input.
  if (texto.size() < n || pesoMaximo < 2) return std::nullopt;
  if (static_cast<std::size_t>(pesoMaximo - 1) > n) return std::nullopt;
  const auto s =
      detalhe::Soma(texto, n, [pesoMaximo, n](std::size_t i) { return detalhe::PesoCiclico(pesoMaximo, n, i); });
  return detalhe::Se(s.digitos, CaractereDigito(Mod11(static_cast<int>(s.soma))));
}

// Weights 1, 2, ..., n from the first character; Mod9, so '9' never results.
constexpr DigitoCalculado CalculaDigitoMod9(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  const auto s = detalhe::Soma(texto, n, [](std::size_t i) { return static_cast<int>(i) + 1; });
  return detalhe::Se(s.digitos, CaractereDigito(Mod9(static_cast<int>(s.soma))));
}

// Weights 1, 2, 1, 2, ... from the first character, products above 9 less
// 9; M10.
constexpr DigitoCalculado CalculaDigitoMod10(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  const auto s = detalhe::SomaAlternada(texto, n);
  return detalhe::Se(s.digitos, CaractereDigito(Mod10(static_cast<int>(s.soma))));
}

}  // namespace fiscolib
