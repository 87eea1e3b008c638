// SPDX-License-Identifier: MIT
// The kinds of number, in the order every face lists them. A new kind is one
// line here and its rule (validation/federal/<kind>.cpp for a federal one).
//
//   X(bit, identifier, name as a message writes it, takes a state, feminine)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fiscolib/numero.h"

#define FISCOLIB_TIPOS(X)                                                  \
  X(FISCOLIB_NUMERO_IE, "ie", "inscrição estadual", true, true)            \
  X(FISCOLIB_NUMERO_CNPJ, "cnpj", "CNPJ", false, false)                    \
  X(FISCOLIB_NUMERO_CPF, "cpf", "CPF", false, false)                       \
  X(FISCOLIB_NUMERO_PIS, "pis", "PIS/PASEP/NIT", false, false)

namespace fiscolib {

struct Tipo {
  std::uint32_t bit;
  std::string_view identificador;
  std::string_view nome;
  bool comUf;
  bool feminino;
};

#define FISCOLIB_TIPO_LINHA(bit, id, nome, uf, fem) Tipo{bit, id, nome, uf, fem},
inline constexpr std::array kTipos{FISCOLIB_TIPOS(FISCOLIB_TIPO_LINHA)};
#undef FISCOLIB_TIPO_LINHA

// Every kind's bit, ORed: what a set may hold.
inline constexpr std::uint32_t kTodosOsTipos = [] {
  std::uint32_t t = 0;
  for (const Tipo& k : kTipos) t |= k.bit;
  return t;
}();

// The kinds that take no state code: the federal ones.
inline constexpr std::uint32_t kTiposFederais = [] {
  std::uint32_t t = 0;
  for (const Tipo& k : kTipos) t |= k.comUf ? 0u : k.bit;
  return t;
}();

// The entry of one kind (one bit), or null.
constexpr const Tipo* TipoDe(std::uint32_t bit) noexcept {
  for (const Tipo& k : kTipos) {
    if (k.bit == bit) return &k;
  }
  return nullptr;
}

}  // namespace fiscolib
