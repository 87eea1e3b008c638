// SPDX-License-Identifier: MIT
// The federal registrations: the CNPJ, numeric or alphanumeric, and the
// CPF. Both rules, their reasons and their generator live in documento.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "validation/caracteres.h"

namespace fiscolib::documento {

enum class Tipo : std::uint8_t { Qualquer = 0, Cnpj = 1, Cpf = 2 };

// Stable numbers: the public reason codes.
enum class Motivo : std::uint8_t {
  Valido = 0,
  Vazio = 1,
  Caractere = 2,
  Minuscula = 3,
  Comprimento = 4,
  Repetido = 5,
  Digito = 6,
};
inline constexpr std::size_t kQuantosMotivos = 7;

// How the text's bytes are characters, for reporting the one found: as
// for the state registrations.
using fiscolib::Codificacao;

inline constexpr std::size_t kCnpj = 14;
inline constexpr std::size_t kCpf = 11;

// The characters a number is made of, without mask.
struct Caracteres {
  std::array<char, kCnpj> c{};
  std::size_t n = 0;
  [[nodiscard]] std::string_view Texto() const noexcept { return {c.data(), n}; }
};

struct Veredito {
  std::uint8_t codigo = 0;  // 0 valid, 1 invalid, 2 error
  Motivo motivo = Motivo::Valido;
  Tipo tipo = Tipo::Qualquer;
  bool alfanumerico = false;
  std::uint64_t posicao = 0;  // 1-based in the text as given; 0 for none
  std::uint64_t comprimento = 0;
  char esperado = '\0';
  // The character found: its code point, or a byte that is no character.
  char32_t encontrado = 0;
  bool encontradoByte = false;
};

// The verdict alone, on the fastest path.
std::uint8_t Consiste(std::string_view texto, Tipo tipo) noexcept;

// The verdict and its reason; when valid, `saida` (may be null) gets the
// characters.
Veredito Valida(std::string_view texto, Tipo tipo, Codificacao codificacao, Caracteres* saida) noexcept;

// The kind a text's length says, once the mask is dropped.
Tipo TipoPeloComprimento(std::string_view texto) noexcept;

// The two check digits of the first 12 (CNPJ) or 9 (CPF) characters.
std::array<char, 2> Verificadores(std::string_view corpo, Tipo tipo) noexcept;

// A valid number drawn from `semente` (advanced).
Caracteres Gera(Tipo tipo, bool alfanumerico, std::uint64_t& semente) noexcept;

// The number in its mask: "12.ABC.345/01DE-35", "123.456.789-09".
std::size_t Mascara(const Caracteres& c, std::array<char, 18>& saida) noexcept;

// The message of a verdict, into `saida` (cut at its size, at a character's
// end); the length written.
std::size_t Mensagem(const Veredito& v, Codificacao codificacao, std::array<char, 160>& saida) noexcept;

// Each reason's identifier and name.
std::string_view Identificador(Motivo m) noexcept;
std::string_view Nome(Motivo m) noexcept;

}  // namespace fiscolib::documento
