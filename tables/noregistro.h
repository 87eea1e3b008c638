// SPDX-License-Identifier: MIT
// Module NoRegistro: what a tree needs of a record, an order and a line of
// text.
#pragma once

#include <cstdint>
#include <string>

namespace fiscolib {

class TNoRegistro {
 public:
  // -1 when this record orders before `outro`, 0 for the same key, +1 after.
  // Throws ErroConversaoInvalida when `outro` is of a class this record
  // cannot be ordered against.
  virtual std::int8_t Compara(const TNoRegistro& outro) const = 0;

  // The record as one line of text, without a line end.
  virtual std::string ComoTexto() const = 0;

  // Always 0; nothing depends on it.
  virtual std::int32_t Reservado() const = 0;

  // Declared after the three operations so they keep the first slots.
  virtual ~TNoRegistro() = default;

 protected:
  TNoRegistro() = default;
  TNoRegistro(const TNoRegistro&) = default;
  TNoRegistro(TNoRegistro&&) = default;
  TNoRegistro& operator=(const TNoRegistro&) = default;
  TNoRegistro& operator=(TNoRegistro&&) = default;
};

}  // namespace fiscolib
