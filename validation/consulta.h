// SPDX-License-Identifier: MIT
// A registration and a state code in, under either rule set: the verdict,
// its reason, the normalised number, its mask, and generated numbers. The
// exported function's own entry point keeps its faster path; this one is
// for everything else, and answers the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/maiusculas.h"
#include "validation/atuais.h"
#include "validation/motivo.h"
#include "validation/ufs.h"

namespace fiscolib {

enum class Regras : std::uint8_t { Atuais, Exportadas };

// The text without the characters of code 0x20 or lower at both ends, and
// where it starts in the text given.
struct Aparada {
  std::string_view texto;
  std::size_t inicio;
};
Aparada Apara(std::string_view texto) noexcept;

// "ISENTO" once upper-cased by the platform's 8-bit rules: the exported
// function's test, inline for its fast path.
inline bool EhIsentoLocal(std::string_view texto) noexcept {
  constexpr std::string_view kIsento = "ISENTO";
  // Upper-casing keeps the length, so only six-character texts can match.
  if (texto.size() != kIsento.size()) return false;
  std::array<char, kIsento.size()> copia{};
  texto.copy(copia.data(), copia.size());
  plataforma::MaiusculasLocal(copia.data(), copia.size());
  return std::string_view{copia.data(), copia.size()} == kIsento;
}

// The same with "a"-"z" alone upper-cased: today's rules' test.
bool EhIsentoAscii(std::string_view texto) noexcept;

// The state of a state code's first two characters, upper-cased "a"-"z"
// only; nullptr when they name none. `uf` must not be empty. The exported
// rules' reading.
const Uf* UfDoCodigo(std::string_view uf) noexcept;

// A state code as today's rules read it: the characters of code 0x20 or
// lower around it dropped, then exactly two ASCII letters, in either case.
struct CodigoUf {
  std::string_view aparado;    // the code without the blanks around it
  const Uf* estado = nullptr;  // nullptr: empty, or no state
};
inline CodigoUf LeCodigoUf(std::string_view uf) noexcept {
  // Nearly every code comes as two letters alone.
  const auto branco = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  if (uf.size() != 2 || branco(uf[0]) || branco(uf[1])) uf = Apara(uf).texto;
  if (uf.size() != 2) return {uf, nullptr};
  return {uf, UfDasLetras(uf[0], uf[1])};
}

// The verdict alone. For the exported rules the texts are what the exported
// function would read (the caller cuts them at a NUL).
Resposta Consiste(std::string_view inscricao, std::string_view uf, Regras regras) noexcept;

// A number refused for its length that leading zeros would make valid:
// the text the rule set judged with them in front (today's rules: the
// normalised digits), and how many.
struct Completada {
  static constexpr std::size_t kMaximo = 27;
  // Only the first n are ever read: left uninitialised, since nearly every
  // call has none to fill.
  std::array<char, kMaximo> d;
  std::size_t n = 0;
  std::size_t zeros = 0;

  [[nodiscard]] std::string_view Texto() const noexcept { return {d.data(), n}; }
};

// The verdict and its reason; a position is an index into `inscricao`. For
// a wrong length, `completada` (when given) gets the leading zeros that
// would make the number valid under the same rules, if any do.
Veredito Explica(std::string_view inscricao, std::string_view uf, Regras regras,
                 Completada* completada = nullptr) noexcept;

// The states whose today's rules take the number, in alphabetical order,
// with the form each matched: how many (at most kQuantasUfs), the first
// ones into `saida`.
struct Aceitacao {
  const Uf* estado;
  const Forma* forma;
};
std::size_t UfsQueAceitam(std::string_view inscricao, std::span<Aceitacao> saida) noexcept;

// The longest normalised text any form has, and room for the masks.
inline constexpr std::size_t kMaximoNormalizada = 16;
inline constexpr std::size_t kMaximoMascara = 24;

// A number valid under today's rules, normalised (digits, and SP's "P"),
// with the form that matched.
struct Normalizada {
  std::array<char, kMaximoNormalizada> d{};
  std::size_t n = 0;
  const Forma* forma = nullptr;

  [[nodiscard]] std::string_view Texto() const noexcept { return {d.data(), n}; }
};

// Today's verdict with its reason; when valid (and not "ISENTO"), `saida`
// holds the normalised number and its form.
Veredito Normaliza(std::string_view inscricao, std::string_view uf, Normalizada& saida) noexcept;

// The normalised number in its form's mask; the length written (at most
// kMaximoMascara).
std::size_t Mascara(const Normalizada& n, std::array<char, kMaximoMascara>& saida) noexcept;

// A valid number of a form, drawn from the generator state `semente`
// (advanced); the same state gives the same number everywhere.
Normalizada Gera(const Forma& forma, std::uint64_t& semente) noexcept;

}  // namespace fiscolib
