// SPDX-License-Identifier: MIT
// A verdict as fiscolib-ie's callers receive it: the result struct, with
// positions in characters of the text as given and every text valid UTF-8,
// and the message in Portuguese built from it. Where the state
// registration's reasons' texts are written (validation/federal.cpp writes
// the federal numbers').
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fiscolib/ie.h"
#include "fiscolib/numero.h"
#include "validation/caracteres.h"
#include "validation/consulta.h"
#include "validation/motivo.h"

namespace fiscolib {

// What a verdict was given over.
struct Origem {
  std::string_view inscricao;  // as given (for the exported rules, cut at its NUL)
  std::string_view uf;         // as given (for the exported rules, its first two characters at most)
  Codificacao codificacao = Codificacao::Bytes;
  Regras regras = Regras::Atuais;
  std::uint32_t opcoes = 0;
};

// `v` into the caller's struct, written no further than its `tamanho`;
// v.posicao is a byte offset into o.inscricao. 64-bit position and length
// kept whole, the 32-bit ones saturated at INT32_MAX.
// R: fiscolib_ie_resultado or fiscolib_numero_resultado (which also gets
// the kind).
template <typename R>
void Preenche(const Veredito& v, const Origem& o, const Completada* completada, R* saida) noexcept;

// The message of a result: its length, at most kMaximoMensagem bytes.
inline constexpr std::size_t kMaximoMensagem = 512;
std::size_t EscreveMensagem(const fiscolib_ie_resultado& r, std::span<char, kMaximoMensagem> saida) noexcept;

// A reason's fixed name ("dígito verificador errado") and identifier
// ("DIGITO"); "" for a number that is none.
inline constexpr std::size_t kQuantosMotivos = 10;
const char* NomeDoMotivo(std::int32_t motivo) noexcept;
const char* IdentificadorDoMotivo(std::int32_t motivo) noexcept;

// A text as a message shows it, into `saida`: printable characters as
// themselves; a character that does not print as U+XXXX; a byte that is no
// character (with no encoding: any byte but printable ASCII) as
// "byte 0xNN", each of these two set off by blanks. Cut at an
// element's end past `limite` bytes, with "…". NUL-terminated; the length.
std::size_t Representa(std::string_view texto, Codificacao c, bool espacoVisivel, std::size_t limite,
                       std::span<char> saida) noexcept;

}  // namespace fiscolib
