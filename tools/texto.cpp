// SPDX-License-Identifier: MIT
#include "tools/texto.h"

#include <span>

#include "validation/mensagem.h"

namespace fiscolib::cli {

std::string Mostra(std::string_view texto) {
  // " byte 0xNN" or " U+10FFFF", at most eleven bytes an input byte, and
  // room for the cut's mark and the NUL.
  std::string s(11 * texto.size() + 8, '\0');
  s.resize(Representa(texto, Codificacao::Utf8, true, s.size(), std::span<char>(s.data(), s.size())));
  return s;
}

}  // namespace fiscolib::cli
