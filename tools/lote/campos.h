// SPDX-License-Identifier: MIT
// CSV fields: a line split into its fields (quoted ones with "" for a quote
// inside), and fields written back, quoted where they must be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fiscolib::cli::lote {

// Why a line cannot be read as a record.
enum class Malformacao : unsigned char {
  SemDelimitador,  // one field where two are needed
  CamposDemais,    // more than the two of the two-field form
  FaltamCampos,    // fewer fields than the columns asked for
  AlemDoCabecalho, // more fields than the header names
  AspasAbertas,
  TextoAposAspas,
  ByteNulo,
  Longa,
};

std::string_view TextoMalformacao(Malformacao m) noexcept;

// The fields of a line. The views point into the line, or into the object's
// own storage for a quoted field: valid until the next Separa.
class Campos {
 public:
  // A quote opens a quoted field only at the field's start; elsewhere it is
  // an ordinary character. A NUL anywhere makes the line malformed.
  std::optional<Malformacao> Separa(std::string_view linha, char delimitador);
  // The fast reading of a line with neither quotes nor NULs.
  void SeparaSimples(std::string_view linha, char delimitador);

  std::size_t Quantos() const noexcept { return campos_.size(); }
  std::string_view operator[](std::size_t i) const noexcept { return campos_[i]; }

 private:
  std::vector<std::string_view> campos_;
  std::string sem_aspas_;
};

// Where the record that starts at p ends. It is its first line (primeiroFim,
// that line's end, or fim) unless that line ends inside a quoted field: then
// it runs on to the first line end after the quote's close, as long as it
// reads well (nothing but a delimiter or a line end after a closing quote,
// as many fields as the layout takes) and stays within kMaxLinha bytes; otherwise it is its first line after
// all, malformed on its own, so that one stray quote costs one line.
// maisDados: [p, fim) is not the end of the input; a record still open at fim
// then answers incompleto.
struct FimRegistro {
  const char* fim;  // the line end that ends it, or fim
  bool incompleto;
};
// The fields a record must have to be read across lines (else its first
// line alone is the record).
struct Largura {
  std::size_t minimo = 1;
  std::size_t maximo = SIZE_MAX;
};
FimRegistro FimDoRegistro(const char* p, const char* primeiroFim, const char* fim, char d, char fl, Largura largura,
                          bool maisDados) noexcept;

bool PrecisaAspas(std::string_view v, char delimitador) noexcept;
// Writes v at p as a CSV field, quoted when it must be; p has room for
// 2 * v.size() + 2 bytes.
char* EscreveCampo(char* p, std::string_view v, char delimitador) noexcept;

}  // namespace fiscolib::cli::lote
