// CSV fields: a line split into its fields (quoted ones with "" for a quote
// inside), and fields written back, quoted where they must be.
#pragma once

#include <cstddef>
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

bool PrecisaAspas(std::string_view v, char delimitador) noexcept;
// Writes v at p as a CSV field, quoted when it must be; p has room for
// 2 * v.size() + 2 bytes.
char* EscreveCampo(char* p, std::string_view v, char delimitador) noexcept;

}  // namespace fiscolib::cli::lote
