// Module Inscricao: the answer of a rule and the check-digit computations the
// rules share. A character that is not a digit where a rule converts one is
// an error, carried as a value (no exception per bad character: batches of
// real data are full of them).
//
// Everything here is inline and free of branches on the digits: the rules
// call it with constant lengths and weights, so each computation unrolls into
// straight-line code, and a batch that mixes valid numbers, wrong digits and
// stray letters costs no mispredicted branch in here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/conversao.h"

namespace fiscolib {

// What a rule answers: yes, no, or the conversion error; numbered as the
// public results (0 valid, 1 invalid, 2 error), so that an answer is its
// result without a table.
enum class Resposta : std::uint8_t { Sim = 0, Nao = 1, Erro = 2 };

// A computed check digit '0'..'9', or nothing when a character used was not
// a digit.
using Digito = std::optional<char>;

// A weighted sum, or nothing when a character used was not a digit.
using Soma = std::optional<int>;

constexpr char CaractereDigito(int valor) noexcept { return static_cast<char>('0' + valor); }

// Compares a computed digit with the character of the registration that
// holds it; that character is only compared, never converted.
constexpr Resposta Confere(Digito calculado, char esperado) noexcept {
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

template <typename T>
constexpr std::optional<T> Se(bool ha, T valor) noexcept {
  return ha ? std::optional<T>{valor} : std::nullopt;
}

// Weights 2, 3, ... from the n-th character leftwards.
constexpr int PesoCrescente(std::size_t n, std::size_t i) noexcept { return static_cast<int>(n - i) + 1; }

// 11 - r, or 0 for a remainder below 2: a mask, not a branch.
constexpr int Mod11(int soma) noexcept {
  const int r = soma % 11;
  return (11 - r) & -static_cast<int>(r >= 2);
}

}  // namespace detalhe

// Sum of the digits of texto[0..pesos.size()) weighted by `pesos`, listed from
// the first character rightwards.
constexpr Soma SomaPonderada(std::string_view texto, std::span<const int> pesos) noexcept {
  if (texto.size() < pesos.size()) return std::nullopt;
  const auto s = detalhe::Soma(texto, pesos.size(), [pesos](std::size_t i) { return pesos[i]; });
  return detalhe::Se(s.digitos, static_cast<int>(s.soma));
}

// Sum of the first n digits weighted 2, 3, 4, ... from the n-th leftwards.
constexpr Soma SomaPesosCrescentes(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  const auto s = detalhe::Soma(texto, n, [n](std::size_t i) { return detalhe::PesoCrescente(n, i); });
  return detalhe::Se(s.digitos, static_cast<int>(s.soma));
}

// Remainder 0 or 1 gives '0', otherwise 11 - r.
constexpr char DigitoMod11(int soma) noexcept { return CaractereDigito(detalhe::Mod11(soma)); }

// Weights 2, 3, ... from the n-th character leftwards, never restarting.
constexpr Digito CalculaDigitoMod11(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  const auto s = detalhe::Soma(texto, n, [n](std::size_t i) { return detalhe::PesoCrescente(n, i); });
  return detalhe::Se(s.digitos, DigitoMod11(static_cast<int>(s.soma)));
}

// Weights 2 to pesoMaximo from the n-th character leftwards, then 2, 3, ...
// once more for the characters left.
constexpr Digito CalculaDigitoMod11Ciclico(std::string_view texto, int pesoMaximo, std::size_t n) noexcept {
  // Calls the rules never make (too short a text, a first run longer than
  // the text) are conversion errors, like any other unusable input.
  if (texto.size() < n || pesoMaximo < 2) return std::nullopt;
  const auto primeiraRun = static_cast<std::size_t>(pesoMaximo - 1);
  if (primeiraRun > n) return std::nullopt;
  // k counts from the n-th character leftwards: 2 + k on the first run, and
  // the second run starts over at 2.
  const auto s = detalhe::Soma(texto, n, [n, primeiraRun](std::size_t i) {
    const std::size_t k = n - 1 - i;
    return static_cast<int>(k < primeiraRun ? k : k - primeiraRun) + 2;
  });
  return detalhe::Se(s.digitos, DigitoMod11(static_cast<int>(s.soma)));
}

// Weights 1, 2, ..., n from the first character; the digit is the remainder
// itself, so '9' never results.
constexpr Digito CalculaDigitoMod9(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  const auto s = detalhe::Soma(texto, n, [](std::size_t i) { return static_cast<int>(i) + 1; });
  return detalhe::Se(s.digitos, CaractereDigito(static_cast<int>(s.soma % 9)));
}

// Weights 1, 2, 1, 2, ... from the first character, products above 9 less 9.
constexpr Digito CalculaDigitoMod10(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  unsigned soma = 0;
  unsigned naoDigitos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned d = detalhe::ValorDigito(texto[i]);
    naoDigitos |= static_cast<unsigned>(d > 9);
    const unsigned produto = (i % 2 == 0 ? 1u : 2u) * d;
    soma += produto - 9 * static_cast<unsigned>(produto > 9);
  }
  // 10 - r, or 0 for remainder 0.
  const unsigned r = soma % 10;
  return detalhe::Se(naoDigitos == 0, CaractereDigito(static_cast<int>((10 - r) % 10)));
}

}  // namespace fiscolib
