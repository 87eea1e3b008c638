// SPDX-License-Identifier: MIT
// CSV fields: a line split into its fields (quoted ones with "" for a quote
// inside), and fields written back, quoted where they must be.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fiscolib::cli::lote {

// The delimiter in one encoding: one byte, or the two to four of a UTF-8
// character. UTF-8 is self-synchronising: in UTF-8 text those bytes stand
// only where that character does, so fields split at them as at one byte.
class Delimitador {
 public:
  constexpr Delimitador() noexcept = default;  // ;
  constexpr explicit Delimitador(char c) noexcept : bytes_{c} {}
  // The one character utf8 holds, in Latin-1 (its byte; nullopt for one
  // Latin-1 lacks) or in UTF-8 (its bytes as they are).
  static std::optional<Delimitador> De(std::string_view utf8, bool latin1) noexcept;

  std::string_view Bytes() const noexcept { return {bytes_.data(), tamanho_}; }
  std::size_t Tamanho() const noexcept { return tamanho_; }
  char Primeiro() const noexcept { return bytes_[0]; }
  // Whether it starts at p, within [p, fim) (p < fim).
  bool Em(const char* p, const char* fim) const noexcept {
    return *p == bytes_[0] &&
           (tamanho_ == 1 || (static_cast<std::size_t>(fim - p) >= tamanho_ &&
                              std::memcmp(p + 1, bytes_.data() + 1, tamanho_ - 1) == 0));
  }
  // Writes it at p; answers the end.
  char* Escreve(char* p) const noexcept {
    if (tamanho_ == 1) {
      *p = bytes_[0];
      return p + 1;
    }
    std::memcpy(p, bytes_.data(), tamanho_);
    return p + tamanho_;
  }

 private:
  std::array<char, 4> bytes_{';'};
  std::size_t tamanho_ = 1;
};

// How the readings below find a delimiter, one for each kind: the one-byte
// one compiles to the plain byte compares and memchr it always was.
struct UmByte {
  char d;
  static constexpr std::size_t Tamanho() noexcept { return 1; }
  bool Em(const char* p, const char* /*fim*/) const noexcept { return *p == d; }
  // The first in [p, fim), or nullptr.
  const char* Procura(const char* p, const char* fim) const noexcept {
    return static_cast<const char*>(std::memchr(p, d, static_cast<std::size_t>(fim - p)));
  }
};
struct VariosBytes {
  const Delimitador* d;
  std::size_t Tamanho() const noexcept { return d->Tamanho(); }
  bool Em(const char* p, const char* fim) const noexcept { return d->Em(p, fim); }
  const char* Procura(const char* p, const char* fim) const noexcept {
    for (;;) {
      const auto* c = static_cast<const char*>(std::memchr(p, d->Primeiro(), static_cast<std::size_t>(fim - p)));
      if (c == nullptr || d->Em(c, fim)) return c;
      p = c + 1;
    }
  }
};
// f called with the way to find d.
template <typename F>
decltype(auto) ComDelimitador(const Delimitador& d, F&& f) {
  if (d.Tamanho() == 1) return f(UmByte{d.Primeiro()});
  return f(VariosBytes{&d});
}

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
  std::optional<Malformacao> Separa(std::string_view linha, const Delimitador& delimitador);
  // The fast reading of a line with neither quotes nor NULs.
  void SeparaSimples(std::string_view linha, const Delimitador& delimitador);

  std::size_t Quantos() const noexcept { return campos_.size(); }
  std::string_view operator[](std::size_t i) const noexcept { return campos_[i]; }

 private:
  template <typename D>
  std::optional<Malformacao> SeparaCom(std::string_view linha, D d);
  template <typename D>
  void SeparaSimplesCom(std::string_view linha, D d);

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
FimRegistro FimDoRegistro(const char* p, const char* primeiroFim, const char* fim, const Delimitador& d, char fl,
                          Largura largura, bool maisDados) noexcept;

bool PrecisaAspas(std::string_view v, const Delimitador& delimitador) noexcept;
// Writes v at p as a CSV field, quoted when it must be; p has room for
// 2 * v.size() + 2 bytes.
char* EscreveCampo(char* p, std::string_view v, const Delimitador& delimitador) noexcept;

}  // namespace fiscolib::cli::lote
