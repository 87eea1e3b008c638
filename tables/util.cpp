#include "tables/util.h"

#include "platform/conversao.h"

namespace fiscolib {

bool EhNumerico(std::string_view texto) noexcept {
  if (texto.empty() || texto.front() == ' ' || texto.front() == '-') return false;
  return plataforma::ConverteInteiro64(texto).has_value();
}

std::string CompletaEsquerda(std::string_view texto, char caractere, std::size_t largura) {
  std::string resultado;
  if (texto.size() < largura) resultado.assign(largura - texto.size(), caractere);
  resultado.append(texto);
  return resultado;
}

}  // namespace fiscolib
