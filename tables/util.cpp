// SPDX-License-Identifier: MIT
#include "tables/util.h"

#include "platform/conversao.h"

namespace fiscolib {

std::string CompletaEsquerda(std::string_view texto, char caractere, std::size_t largura) {
  if (texto.size() >= largura) return std::string{texto};
  // Built at its final size at once: one fill and one copy, no growth.
  std::string resultado(largura, caractere);
  texto.copy(resultado.data() + (largura - texto.size()), texto.size());
  return resultado;
}

}  // namespace fiscolib
