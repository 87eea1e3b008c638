// SPDX-License-Identifier: MIT
// The failures the reference-table code raises. Each is a distinct type so a
// caller can tell a bad record mix from a failed dump from a failed load.
#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace fiscolib {

// A record compared with a record of an unrelated class: a tree mixing two
// orderings has no meaningful order. Catchable as std::bad_cast, the
// language's own failed-cast error.
class ErroConversaoInvalida : public std::bad_cast {
 public:
  const char* what() const noexcept override { return "Conversão de classe inválida"; }
};

// A line that could not be written. Codigo() is the errno seen at the
// failure, 0 when the stream gave none.
class ErroEntradaSaida : public std::runtime_error {
 public:
  ErroEntradaSaida(const std::string& mensagem, int codigo)
      : std::runtime_error(mensagem), codigo_(codigo) {}

  int Codigo() const noexcept { return codigo_; }

 private:
  int codigo_;
};

// Any other failure, with a fixed message saying what could not be done
// (a table loader: "Não foi possível carregar os modelos").
class ErroGeral : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace fiscolib
