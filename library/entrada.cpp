#include "library/entrada.h"

#include <array>
#include <cstring>

#include "fiscolib.h"
#include "platform/maiusculas.h"
#include "validation/despacho.h"

namespace fiscolib {
namespace {

constexpr bool EhBrancoOuControle(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

constexpr char MaiusculaASCII(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string_view AparaInscricao(const char* inscricao) noexcept {
  if (inscricao == nullptr) return {};
  std::string_view t{inscricao, std::strlen(inscricao)};
  while (!t.empty() && EhBrancoOuControle(t.front())) t.remove_prefix(1);
  while (!t.empty() && EhBrancoOuControle(t.back())) t.remove_suffix(1);
  return t;
}

bool EhIsento(std::string_view inscricao) noexcept {
  constexpr std::string_view kIsento = "ISENTO";
  // Upper-casing keeps the length, so only six-character texts can match.
  if (inscricao.size() != kIsento.size()) return false;
  std::array<char, kIsento.size()> copia{};
  inscricao.copy(copia.data(), copia.size());
  plataforma::MaiusculasLocal(copia.data(), copia.size());
  return std::string_view{copia.data(), copia.size()} == kIsento;
}

std::int32_t ConsisteInscricao(const char* inscricao, const char* uf) noexcept {
  const std::string_view texto = AparaInscricao(inscricao);
  if (EhIsento(texto)) return FISCOLIB_VALIDA;
  try {
    // Only the first two characters of the state code are read; none at all
    // is an error, one matches no state.
    if (uf == nullptr || uf[0] == '\0') return FISCOLIB_ERRO;
    const char primeiro = MaiusculaASCII(uf[0]);
    const char segundo = MaiusculaASCII(uf[1]);
    const Regra* regra = ProcuraRegra(primeiro, segundo);
    if (regra == nullptr) return FISCOLIB_INVALIDA;
    switch (Aplica(*regra, texto)) {
      case Resposta::Sim: return FISCOLIB_VALIDA;
      case Resposta::Nao: return FISCOLIB_INVALIDA;
      case Resposta::Erro: return FISCOLIB_ERRO;
    }
    return FISCOLIB_ERRO;
  } catch (...) {
    // Nothing may cross into the caller's process as an exception.
    return FISCOLIB_ERRO;
  }
}

}  // namespace fiscolib
