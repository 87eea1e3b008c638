// SPDX-License-Identifier: MIT
#include "library/entrada.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "fiscolib.h"
#include "validation/brancos.h"
#include "validation/consulta.h"
#include "validation/despacho.h"

namespace fiscolib {
namespace {

// A rule's answer is its result.
static_assert(static_cast<std::int32_t>(Resposta::Sim) == FISCOLIB_VALIDA);
static_assert(static_cast<std::int32_t>(Resposta::Nao) == FISCOLIB_INVALIDA);
static_assert(static_cast<std::int32_t>(Resposta::Erro) == FISCOLIB_ERRO);

constexpr std::string_view kIsento = "ISENTO";

// AparaInscricao's work, here where ConsisteInscricao can have it inline.
std::string_view Apara(const char* inscricao) noexcept {
  if (inscricao == nullptr) return {};
  const Aparo a = AparaBrancos(inscricao, std::strlen(inscricao));
  return {inscricao + a.inicio, a.fim - a.inicio};
}

}  // namespace

std::string_view AparaInscricao(const char* inscricao) noexcept { return Apara(inscricao); }

bool EhIsento(std::string_view inscricao) noexcept { return EhIsentoLocal(inscricao); }

std::int32_t ConsisteInscricao(const char* inscricao, const char* uf) noexcept {
  const std::string_view texto = Apara(inscricao);
  // The length here as well: nearly every text fails it without a call.
  if (texto.size() == kIsento.size() && EhIsento(texto)) return FISCOLIB_VALIDA;
  try {
    // Only the first two characters of the state code are read; none at all
    // is an error, one matches no state.
    if (uf == nullptr || uf[0] == '\0') return FISCOLIB_ERRO;
    const Validador validador = ProcuraValidador(uf[0], uf[1]);
    if (validador == nullptr) return FISCOLIB_INVALIDA;
    return static_cast<std::int32_t>(validador(texto));
  } catch (...) {
    // Nothing may cross into the caller's process as an exception.
    return FISCOLIB_ERRO;
  }
}

std::int32_t ConsisteAtualC(const char* inscricao, const char* uf) noexcept {
  const std::string_view texto = inscricao == nullptr ? std::string_view{} : std::string_view{inscricao};
  const std::string_view codigo = uf == nullptr ? std::string_view{} : std::string_view{uf};
  return static_cast<std::int32_t>(Consiste(texto, codigo, Regras::Atuais));
}

}  // namespace fiscolib
