// SPDX-License-Identifier: MIT
// A text as a message shows it, apart from the messages themselves, so that
// what echoes text (the command) takes this without the rules.
#include <algorithm>
#include <array>

#include "validation/construtor.h"
#include "validation/mensagem.h"
#include "validation/visivel.h"

namespace fiscolib {

std::size_t Representa(std::string_view texto, Codificacao c, bool espacoVisivel, std::size_t limite,
                       std::span<char> saida) noexcept {
  if (saida.empty()) return 0;
  // Most texts are printable ASCII, written as they are.
  if (texto.size() <= limite && texto.size() < saida.size() &&
      std::all_of(texto.begin(), texto.end(), [&](char k) { return (k > 0x20 || (espacoVisivel && k == ' ')) && k < 0x7F; })) {
    texto.copy(saida.data(), texto.size());
    saida[texto.size()] = '\0';
    return texto.size();
  }
  Construtor m(saida.first(saida.size() - 1));
  bool simbolo = false;  // the last element was written by its code or value
  std::size_t i = 0;
  while (i < texto.size()) {
    const Elemento e = LeElemento(texto, i, c);
    const std::size_t antes = m.Tamanho();
    const bool literal = e.caractere && (EhVisivel(e.codigo) || (espacoVisivel && e.codigo == U' '));
    if (literal) {
      if (simbolo) m << " ";
      std::array<char, 4> u{};
      m << std::string_view{u.data(), EmUtf8(e.codigo, u.data())};
    } else {
      if (antes > 0) m << " ";
      // Bytes are shown as bytes; characters by their code.
      if (e.caractere && c != Codificacao::Bytes) {
        m.Codigo(e.codigo);
      } else {
        m.Byte(static_cast<unsigned char>(e.codigo));
      }
    }
    simbolo = !literal;
    if (m.Cheio() || m.Tamanho() > limite) {
      m.Volta(antes);
      m << "…";
      break;
    }
    i += e.bytes;
  }
  saida[m.Tamanho()] = '\0';
  return m.Tamanho();
}

}  // namespace fiscolib
