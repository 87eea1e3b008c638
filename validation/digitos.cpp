#include "validation/digitos.h"

namespace fiscolib {

using plataforma::ConverteDigito;

Soma SomaPesosCrescentes(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  int soma = 0;
  int peso = 2;
  for (std::size_t p = n; p > 0; --p, ++peso) {
    const auto d = ConverteDigito(texto[p - 1]);
    if (!d) return std::nullopt;
    soma += peso * *d;
  }
  return soma;
}

Digito CalculaDigitoMod11(std::string_view texto, std::size_t n) noexcept {
  const Soma soma = SomaPesosCrescentes(texto, n);
  if (!soma) return std::nullopt;
  return DigitoMod11(*soma);
}

Digito CalculaDigitoMod11Ciclico(std::string_view texto, int pesoMaximo, std::size_t n) noexcept {
  // Calls the rules never make (too short a text, a first run longer than
  // the text) are conversion errors, like any other unusable input.
  if (texto.size() < n || pesoMaximo < 2) return std::nullopt;
  const auto primeiraRun = static_cast<std::size_t>(pesoMaximo - 1);
  if (primeiraRun > n) return std::nullopt;
  int soma = 0;
  int peso = 2;
  for (std::size_t p = n; p > 0; --p, ++peso) {
    if (p == n - primeiraRun) peso = 2;  // the second run starts over, once
    const auto d = ConverteDigito(texto[p - 1]);
    if (!d) return std::nullopt;
    soma += peso * *d;
  }
  return DigitoMod11(soma);
}

Digito CalculaDigitoMod9(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  int soma = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const auto d = ConverteDigito(texto[i - 1]);
    if (!d) return std::nullopt;
    soma += static_cast<int>(i) * *d;
  }
  return CaractereDigito(soma % 9);
}

Digito CalculaDigitoMod10(std::string_view texto, std::size_t n) noexcept {
  if (texto.size() < n) return std::nullopt;
  int soma = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const auto d = ConverteDigito(texto[i - 1]);
    if (!d) return std::nullopt;
    const int produto = (i % 2 == 1 ? 1 : 2) * *d;
    soma += produto > 9 ? produto - 9 : produto;
  }
  const int r = soma % 10;
  return r == 0 ? '0' : CaractereDigito(10 - r);
}

}  // namespace fiscolib
