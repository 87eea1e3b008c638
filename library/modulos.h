// SPDX-License-Identifier: MIT
// The modules' load-time and unload-time work, in the order each module
// follows the modules it uses.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fiscolib {

struct Modulo {
  std::string_view nome;
  void (*inicializa)();  // nullptr: nothing to do at load
  void (*finaliza)();    // nullptr: nothing to do at unload
};

// NoRegistro, Elemento, ArqTexto, AVL, Util, Inscricao and the library's main
// module. Only Util has work: it builds the reference tables and frees them.
std::span<const Modulo> ModulosDaBiblioteca() noexcept;

// Initialises the modules in order. When one fails, the ones already
// initialised are finalised in reverse order and the failure's message is
// answered; nothing is answered on success.
std::optional<std::string> InicializaModulos(std::span<const Modulo> modulos) noexcept;

// Finalises the modules in reverse order.
void FinalizaModulos(std::span<const Modulo> modulos) noexcept;

}  // namespace fiscolib
