// SPDX-License-Identifier: MIT
// The state registration as a kind of number: one call's texts read as the
// caller gave them (a length, or up to the NUL; the exported rules' cuts and
// transcoding), judged once, and the caller's result filled. Every C entry
// (fiscolib-numero's, and fiscolib-ie's, which keep their 1.x structs) hands
// its arguments here once. R is fiscolib_numero_resultado or
// fiscolib_ie_resultado: the first is the second with fields after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fiscolib/numero.h"
#include "validation/consulta.h"

namespace fiscolib::inscricao {

// A text as the caller gave it: a length, or FISCOLIB_NUMERO_TERMINADA.
struct Texto {
  const char* p = nullptr;
  std::size_t n = 0;
};

// The option bits a state registration takes.
inline constexpr std::uint32_t kOpcoes = FISCOLIB_NUMERO_EXPORTADAS | FISCOLIB_NUMERO_UTF8 | FISCOLIB_NUMERO_LATIN1;

namespace detalhe {

inline std::string_view Le(Texto t) noexcept {
  if (t.p == nullptr) return {};
  if (t.n == FISCOLIB_NUMERO_TERMINADA) return {t.p, std::strlen(t.p)};
  return {t.p, t.n};
}

inline std::string_view Le(const char* p, std::size_t n) noexcept { return Le(Texto{p, n}); }

// A batch over texts laid end to end: each offset array n + 1 entries,
// never decreasing; null texts only for rows that are all empty.
inline bool Inicios(std::size_t n, const char* textos, const std::size_t* inicios) noexcept {
  if (inicios == nullptr) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (inicios[i + 1] < inicios[i]) return false;
  }
  return textos != nullptr || inicios[n] == inicios[0];
}

// A state code under today's rules: nearly always two bytes, measured
// without a call.
inline std::string_view LeUf(Texto t) noexcept {
  if (t.p == nullptr) return {};
  if (t.n != FISCOLIB_NUMERO_TERMINADA) return {t.p, t.n};
  std::size_t n = 0;
  while (n < 3 && t.p[n] != '\0') ++n;
  return {t.p, n < 3 ? n : n + std::strlen(t.p + n)};
}

// The exported rules' texts in bytes: the registration up to its first NUL,
// the state code's first two bytes (a NUL-terminated one is not measured
// past them).
inline std::string_view InscricaoExportada(Texto t) noexcept {
  const std::string_view s = Le(t);
  return t.n == FISCOLIB_NUMERO_TERMINADA ? s : s.substr(0, s.find('\0'));
}

inline std::string_view UfExportada(Texto t) noexcept {
  if (t.p == nullptr) return {};
  if (t.n != FISCOLIB_NUMERO_TERMINADA) {
    const std::string_view s{t.p, t.n < 2 ? t.n : 2};
    return s.substr(0, s.find('\0'));
  }
  return {t.p, t.p[0] == '\0' ? 0u : t.p[1] == '\0' ? 1u : 2u};
}

// Any other option word: encodings, misuse.
std::int32_t ConsisteComOpcoes(Texto inscricao, Texto uf, std::uint32_t opcoes) noexcept;

}  // namespace detalhe

// The verdict, or FISCOLIB_NUMERO_ERRO_ARGUMENTO for an unknown option bit.
// Bytes, the usual call, go straight to the rules from every caller.
[[gnu::always_inline]] inline std::int32_t Consiste(Texto inscricao, Texto uf, std::uint32_t opcoes) noexcept {
  if (opcoes == 0) {
    return static_cast<std::int32_t>(fiscolib::Consiste(detalhe::Le(inscricao), detalhe::LeUf(uf), Regras::Atuais));
  }
  if (opcoes == FISCOLIB_NUMERO_EXPORTADAS) {
    return static_cast<std::int32_t>(fiscolib::Consiste(detalhe::InscricaoExportada(inscricao),
                                                        detalhe::UfExportada(uf), Regras::Exportadas));
  }
  return detalhe::ConsisteComOpcoes(inscricao, uf, opcoes);
}

// The verdict and *resultado (null: as Consiste); a struct smaller than
// 1.0's minimum is FISCOLIB_NUMERO_ERRO_ARGUMENTO.
template <typename R>
std::int32_t Valida(Texto inscricao, Texto uf, std::uint32_t opcoes, R* resultado) noexcept;

// Texts laid end to end (offsets checked here).
std::int32_t ConsisteContiguo(std::size_t n, const char* inscricoes, const std::size_t* inscricao_inicios,
                              const char* ufs, const std::size_t* uf_inicios, std::uint32_t opcoes,
                              std::int8_t* codigos) noexcept;
template <typename R>
std::int32_t ValidaContiguo(std::size_t n, const char* inscricoes, const std::size_t* inscricao_inicios,
                            const char* ufs, const std::size_t* uf_inicios, std::uint32_t opcoes, std::int8_t* codigos,
                            R* resultados) noexcept;

// The number valid under today's rules in its mask (mascara) or bare; the
// encoding bits of opcoes say how the result reports a character.
template <typename R>
std::int32_t Transforma(Texto inscricao, Texto uf, std::uint32_t opcoes, bool mascara, char* saida,
                        std::size_t capacidade, std::size_t* comprimento, R* resultado) noexcept;

// A valid number of the state in the form of code `forma` (null or "": the
// first).
std::int32_t Gera(Texto uf, const char* forma, std::uint64_t* semente, char* saida, std::size_t capacidade,
                  std::size_t* comprimento) noexcept;

// The length a caller's result must have at least: 1.0's `codigo`.
inline constexpr std::size_t kMinimoResultado = sizeof(std::size_t) + sizeof(std::int32_t);

// snprintf-style, as every call writes text: the length needed, and the
// text with its NUL when it fits.
std::int32_t Escreve(const char* texto, std::size_t n, char* saida, std::size_t capacidade,
                     std::size_t* comprimento) noexcept;

}  // namespace fiscolib::inscricao
