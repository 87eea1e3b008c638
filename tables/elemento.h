// SPDX-License-Identifier: MIT
// Module Elemento: the code/name record with its two orderings and the
// message record. Texts are Latin-1 bytes, kept as given except where the
// code/name constructor trims.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/noregistro.h"

namespace fiscolib {

namespace detalhe {

// Blanks and control characters only; Latin-1 letters from 128 up are kept,
// which a signed-char comparison would lose.
constexpr std::string_view Apara(std::string_view texto) noexcept {
  std::size_t inicio = 0;
  std::size_t fim = texto.size();
  while (inicio < fim && static_cast<unsigned char>(texto[inicio]) <= 32) ++inicio;
  while (fim > inicio && static_cast<unsigned char>(texto[fim - 1]) <= 32) --fim;
  return texto.substr(inicio, fim - inicio);
}

// An empty text as the empty string, without the library's general copy.
inline std::string Texto(std::string_view texto) { return texto.empty() ? std::string() : std::string(texto); }

}  // namespace detalhe

// Code and name. Abstract: a tree always holds one of the two orderings.
class TElemento : public TNoRegistro {
 public:
  // Drops bytes 0 to 32 from both ends of each text; bytes from 128 up stay.
  // Inline: the reference tables build thousands of records at every load.
  TElemento(std::string_view codigo, std::string_view nome)
      : codigo_(detalhe::Texto(detalhe::Apara(codigo))), nome_(detalhe::Texto(detalhe::Apara(nome))) {}

  const std::string& Codigo() const noexcept { return codigo_; }
  const std::string& Nome() const noexcept { return nome_; }

  // Codigo + "," + Nome, nothing quoted or escaped.
  std::string ComoTexto() const override;

 private:
  std::string codigo_;
  std::string nome_;
};

// Ordered by code: as numbers when both codes convert to 32-bit integers,
// otherwise byte by byte ("01" equals "1", "9" before "10", "" before "0").
class TElementoCompCod : public TElemento {
 public:
  using TElemento::TElemento;

  std::int8_t Compara(const TNoRegistro& outro) const override;
  std::int32_t Reservado() const override;
};

// Ordered by name, byte by byte: no numbers, no case folding, no locale.
class TElementoCompNome : public TElemento {
 public:
  using TElemento::TElemento;

  std::int8_t Compara(const TNoRegistro& outro) const override;
  std::int32_t Reservado() const override;
};

// A coded message with an alternative wording, ordered by code like
// TElementoCompCod but with the code untrimmed: "1 " is text, not a number.
class TElementoMensagem : public TNoRegistro {
 public:
  TElementoMensagem(std::string_view codigo, std::string_view mensagem,
                    std::string_view mensagemAlternativa);

  void DefineCodigo(std::string_view codigo);
  void DefineMensagem(std::string_view mensagem);
  void DefineMensagemAlternativa(std::string_view mensagemAlternativa);

  const std::string& Codigo() const noexcept { return codigo_; }
  const std::string& Mensagem() const noexcept { return mensagem_; }
  const std::string& MensagemAlternativa() const noexcept { return mensagemAlternativa_; }

  std::int8_t Compara(const TNoRegistro& outro) const override;
  // Codigo + "," + Mensagem + "," + MensagemAlternativa.
  std::string ComoTexto() const override;
  std::int32_t Reservado() const override;

 private:
  std::string codigo_;
  std::string mensagem_;
  std::string mensagemAlternativa_;
};

}  // namespace fiscolib
