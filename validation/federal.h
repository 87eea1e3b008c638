// SPDX-License-Identifier: MIT
// The federal numbers (CNPJ, CPF, PIS/PASEP/NIT): one engine around the rules.
// Reading, trimming, the reasons, the messages, the masks and the generator
// live in federal.cpp, once for every kind; what makes each kind itself (its
// length, its check digits, whether it takes letters, its mask) is a Regra,
// one file each in validation/federal/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fiscolib/numero.h"
#include "validation/caracteres.h"

namespace fiscolib::federal {

// Stable numbers: the public reason codes of every federal kind.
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

inline constexpr std::size_t kMaximoComprimento = 14;

// What one kind is. Check digits are always digits and always last; every
// kind refuses a number of one repeated character.
struct Regra {
  std::uint32_t tipo;          // FISCOLIB_NUMERO_* bit
  std::size_t comprimento;     // characters without mask
  std::size_t verificadores;   // check digits at the end
  bool letras;                 // the characters before them may be capitals
  std::string_view mascara;    // '#' for each character: "###.#####.##-#"
  // The check digit over c[0, n), n from comprimento - verificadores on.
  char (*digito)(std::string_view c, std::size_t n) noexcept;
  // A bare number of exactly `comprimento` bytes on the fast path: 0 valid,
  // 1 invalid, 0xFF when it needs the long way (a character that is not
  // plainly allowed).
  std::uint8_t (*simples)(const char* c) noexcept;
};

// One per file of validation/federal/ (<kind>.h), all known to the engine
// at compile time, so that its fast path calls each rule's directly.

// The rule of one federal kind (one bit), or null.
const Regra* RegraDe(std::uint32_t tipo) noexcept;

// The characters a number is made of, without mask.
struct Caracteres {
  std::array<char, kMaximoComprimento> c{};
  std::size_t n = 0;
  [[nodiscard]] std::string_view Texto() const noexcept { return {c.data(), n}; }
};

// `tipos`: a non-empty set of federal kinds (checked by the caller). The
// kinds of the set with the text's length are tried in the order of the
// list of kinds (validation/tipos.h): the first that finds it valid
// answers, else the first of them.

// The verdict alone, on the fastest path.
std::uint8_t Consiste(std::string_view texto, std::uint32_t tipos) noexcept;

// The verdict and its reason into *r (all of it, then copied no further
// than r->tamanho; r may be null), opcoes kept in it; when valid, *saida
// (may be null) gets the characters and *regra the kind that judged.
std::uint8_t Valida(std::string_view texto, std::uint32_t tipos, std::uint32_t opcoes, fiscolib_numero_resultado* r,
                    Caracteres* saida = nullptr, const Regra** regra = nullptr) noexcept;

// The message of a federal result (any field may have been filled by hand):
// its length, at most saida.size() bytes, valid UTF-8, cut at a character.
inline constexpr std::size_t kMaximoMensagem = 256;
std::size_t Mensagem(const fiscolib_numero_resultado& r, std::span<char, kMaximoMensagem> saida) noexcept;

// The number in its kind's mask ("120.46211.99-7"): the length written.
std::size_t Mascara(const Regra& regra, const Caracteres& c, std::span<char, 24> saida) noexcept;

// A valid number of the kind drawn from `semente` (advanced); with
// `alfanumerico`, a CNPJ with at least one letter.
Caracteres Gera(const Regra& regra, bool alfanumerico, std::uint64_t& semente) noexcept;

// The kinds of the set whose length the text has (0 for none, or for a
// character none of them takes).
std::uint32_t TiposPeloComprimento(std::string_view texto, std::uint32_t tipos) noexcept;

// Each reason's identifier ("DIGITO") and name ("dígito verificador errado").
std::string_view Identificador(Motivo m) noexcept;
std::string_view Nome(Motivo m) noexcept;

}  // namespace fiscolib::federal
