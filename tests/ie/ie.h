// SPDX-License-Identifier: MIT
// fiscolib-ie as its callers use it: texts with explicit lengths, a result
// struct, messages. Helpers shared by the tests of this area.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "casos/mostra.h"
#include "fiscolib/ie.h"

namespace fiscolib::teste {

inline constexpr std::uint32_t kAtuais = FISCOLIB_IE_ATUAIS;
inline constexpr std::uint32_t kExportadas = FISCOLIB_IE_EXPORTADAS;

// A null pointer stays null; anything else goes with its exact length.
inline std::int32_t Consiste(const char* inscricao, const char* uf, std::uint32_t opcoes) {
  return fiscolib_ie_consiste(inscricao, FISCOLIB_IE_TERMINADA, uf, FISCOLIB_IE_TERMINADA, opcoes);
}
inline std::int32_t Consiste(std::string_view inscricao, std::string_view uf, std::uint32_t opcoes) {
  return fiscolib_ie_consiste(inscricao.data(), inscricao.size(), uf.data(), uf.size(), opcoes);
}

inline fiscolib_ie_resultado Valida(std::string_view inscricao, std::string_view uf, std::uint32_t opcoes) {
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  const std::int32_t codigo = fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(), opcoes, &r);
  EXPECT_EQ(codigo, r.codigo) << Mostra(inscricao) << " / " << Mostra(uf);
  return r;
}

inline std::string Mensagem(const fiscolib_ie_resultado& r) {
  char texto[512];
  std::size_t n = 0;
  if (fiscolib_ie_mensagem(&r, texto, sizeof texto, &n) != FISCOLIB_IE_OK) return "(sem mensagem)";
  return {texto, n};
}

// A text out of one of the snprintf-style calls, or the negative code.
struct Saida {
  std::int32_t codigo;
  std::string texto;
};

inline Saida Formata(std::string_view inscricao, std::string_view uf) {
  char texto[64];
  std::size_t n = 0;
  const std::int32_t c = fiscolib_ie_formata(inscricao.data(), inscricao.size(), uf.data(), uf.size(), texto,
                                             sizeof texto, &n, nullptr);
  return {c, c == FISCOLIB_IE_OK ? std::string(texto, n) : std::string()};
}

inline Saida Normaliza(std::string_view inscricao, std::string_view uf) {
  char texto[64];
  std::size_t n = 0;
  const std::int32_t c = fiscolib_ie_normaliza(inscricao.data(), inscricao.size(), uf.data(), uf.size(), texto,
                                               sizeof texto, &n, nullptr);
  return {c, c == FISCOLIB_IE_OK ? std::string(texto, n) : std::string()};
}

// Every state code and form the library lists.
struct FormaDe {
  std::string uf;
  fiscolib_ie_forma forma;
};

inline std::vector<FormaDe> TodasAsFormas() {
  std::vector<FormaDe> formas;
  for (std::int32_t i = 0; i < fiscolib_ie_quantas_ufs(); ++i) {
    const char* uf = fiscolib_ie_uf(i);
    const std::int32_t n = fiscolib_ie_quantas_formas(uf, FISCOLIB_IE_TERMINADA);
    for (std::int32_t k = 0; k < n; ++k) {
      FormaDe f{uf, FISCOLIB_IE_FORMA_INICIAL};
      EXPECT_EQ(fiscolib_ie_descreve_forma(uf, FISCOLIB_IE_TERMINADA, k, &f.forma), FISCOLIB_IE_OK) << uf << " " << k;
      formas.push_back(f);
    }
  }
  return formas;
}

}  // namespace fiscolib::teste
