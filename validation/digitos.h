// Module Inscricao: the answer of a rule and the check-digit computations the
// rules share. A character that is not a digit where a rule converts one is
// an error, carried as a value (no exception per bad character: batches of
// real data are full of them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/conversao.h"

namespace fiscolib {

// What a rule answers: no (1), yes (0), or the conversion error (2).
enum class Resposta : std::uint8_t { Nao, Sim, Erro };

// A computed check digit '0'..'9', or nothing when a character used was not
// a digit.
using Digito = std::optional<char>;

// A weighted sum, or nothing when a character used was not a digit.
using Soma = std::optional<int>;

constexpr char CaractereDigito(int valor) noexcept { return static_cast<char>('0' + valor); }

// Compares a computed digit with the character of the registration that
// holds it; that character is only compared, never converted.
constexpr Resposta Confere(Digito calculado, char esperado) noexcept {
  if (!calculado) return Resposta::Erro;
  return *calculado == esperado ? Resposta::Sim : Resposta::Nao;
}

// Sum of the digits of texto[0..pesos.size()) weighted by `pesos`, listed from
// the first character rightwards.
constexpr Soma SomaPonderada(std::string_view texto, std::span<const int> pesos) noexcept {
  if (texto.size() < pesos.size()) return std::nullopt;
  int soma = 0;
  for (std::size_t i = 0; i < pesos.size(); ++i) {
    const auto d = plataforma::ConverteDigito(texto[i]);
    if (!d) return std::nullopt;
    soma += *d * pesos[i];
  }
  return soma;
}

// Sum of the first n digits weighted 2, 3, 4, ... from the n-th leftwards.
Soma SomaPesosCrescentes(std::string_view texto, std::size_t n) noexcept;

// Remainder 0 or 1 gives '0', otherwise 11 - r.
constexpr char DigitoMod11(int soma) noexcept {
  const int r = soma % 11;
  return r < 2 ? '0' : CaractereDigito(11 - r);
}

// Weights 2, 3, ... from the n-th character leftwards, never restarting.
Digito CalculaDigitoMod11(std::string_view texto, std::size_t n) noexcept;

// Weights 2 to pesoMaximo from the n-th character leftwards, then 2, 3, ...
// once more for the characters left.
Digito CalculaDigitoMod11Ciclico(std::string_view texto, int pesoMaximo, std::size_t n) noexcept;

// Weights 1, 2, ..., n from the first character; the digit is the remainder
// itself, so '9' never results.
Digito CalculaDigitoMod9(std::string_view texto, std::size_t n) noexcept;

// Weights 1, 2, 1, 2, ... from the first character, products above 9 less 9.
Digito CalculaDigitoMod10(std::string_view texto, std::size_t n) noexcept;

}  // namespace fiscolib
