// A registration and a state code in, under either rule set: the verdict,
// its reason, the normalised number, its mask, and generated numbers. The
// exported function's own entry point keeps its faster path; this one is
// for everything else, and answers the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
// only; nullptr when they name none. `uf` must not be empty.
const Uf* UfDoCodigo(std::string_view uf) noexcept;

// The verdict alone. For the exported rules the texts are what the exported
// function would read (the caller cuts them at a NUL).
Resposta Consiste(std::string_view inscricao, std::string_view uf, Regras regras) noexcept;

// The verdict and its reason; a position is an index into `inscricao`.
Veredito Explica(std::string_view inscricao, std::string_view uf, Regras regras) noexcept;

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
