// SPDX-License-Identifier: MIT
#include "tables/elemento.h"

#include "platform/conversao.h"
#include "tables/erros.h"

namespace fiscolib {
namespace {

// Gives the table records their order and their one-line text. Each Compara first passes the other
// record through Como, which throws when its class does not fit, and then compares codes, by
// number where both convert, or names, by bytes. Both routes end in exactly -1, 0 or 1, whatever
// the size of the difference.
constexpr std::int8_t Sinal(int diferenca) noexcept {
  return diferenca < 0 ? std::int8_t{-1} : diferenca > 0 ? std::int8_t{1} : std::int8_t{0};
}

// Unsigned bytes, shorter prefix first. std::string_view::compare goes
// through char_traits<char>, which compares as unsigned char.
std::int8_t ComparaTextos(std::string_view a, std::string_view b) noexcept {
  // compare promises only a sign, so its int must not be narrowed directly: 256 cast to int8_t
  // would become 0 and read as equal.
  return Sinal(a.compare(b));
}

std::int8_t ComparaCodigos(std::string_view a, std::string_view b) noexcept {
  const auto numeroA = plataforma::ConverteInteiro32(a);
  const auto numeroB = plataforma::ConverteInteiro32(b);
  // One code that does not convert sends both to the text comparison: "10" orders before "9A"
  // because '1' is below '9'.
  if (numeroA && numeroB) {
    // Compared rather than subtracted, since the difference of two 32-bit values can overflow.
    return *numeroA < *numeroB ? std::int8_t{-1} : *numeroA > *numeroB ? std::int8_t{1} : std::int8_t{0};
  }
  return ComparaTextos(a, b);
}

// The class check: `outro` must be a T or derive from it.
template <class T>
const T& Como(const TNoRegistro& outro) {
  // The pointer form of the cast answers null instead of throwing std::bad_cast itself, which
  // leaves room for the library's own error type.
  const auto* convertido = dynamic_cast<const T*>(&outro);
  if (convertido == nullptr) throw ErroConversaoInvalida();
  return *convertido;
}

}  // namespace

std::string TElemento::ComoTexto() const {
  std::string texto;
  texto.reserve(codigo_.size() + 1 + nome_.size());
  texto.append(codigo_).append(1, ',').append(nome_);
  return texto;
}

std::int8_t TElementoCompCod::Compara(const TNoRegistro& outro) const {
  return ComparaCodigos(Codigo(), Como<TElementoCompCod>(outro).Codigo());
}

std::int32_t TElementoCompCod::Reservado() const { return 0; }

std::int8_t TElementoCompNome::Compara(const TNoRegistro& outro) const {
  return ComparaTextos(Nome(), Como<TElementoCompNome>(outro).Nome());
}

std::int32_t TElementoCompNome::Reservado() const { return 0; }

TElementoMensagem::TElementoMensagem(std::string_view codigo, std::string_view mensagem,
                                     std::string_view mensagemAlternativa) {
  DefineCodigo(codigo);
  DefineMensagem(mensagem);
  DefineMensagemAlternativa(mensagemAlternativa);
}

void TElementoMensagem::DefineCodigo(std::string_view codigo) { codigo_.assign(codigo); }

void TElementoMensagem::DefineMensagem(std::string_view mensagem) { mensagem_.assign(mensagem); }

void TElementoMensagem::DefineMensagemAlternativa(std::string_view mensagemAlternativa) {
  mensagemAlternativa_.assign(mensagemAlternativa);
}

std::int8_t TElementoMensagem::Compara(const TNoRegistro& outro) const {
  return ComparaCodigos(codigo_, Como<TElementoMensagem>(outro).codigo_);
}

std::string TElementoMensagem::ComoTexto() const {
  std::string texto;
  texto.reserve(codigo_.size() + mensagem_.size() + mensagemAlternativa_.size() + 2);
  texto.append(codigo_).append(1, ',').append(mensagem_).append(1, ',').append(mensagemAlternativa_);
  return texto;
}

std::int32_t TElementoMensagem::Reservado() const { return 0; }

}  // namespace fiscolib
