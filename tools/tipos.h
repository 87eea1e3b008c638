// SPDX-License-Identifier: MIT
// The kinds of number the command judges, read from fiscolib-numero's list
// at start: a kind the library adds gets its command, its batch column and
// its words here without new code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fiscolib::cli {

struct Tipo {
  std::uint32_t bits = 0;     // one kind's bit, or a set's
  std::string identificador;  // its command and its result columns' prefix: "cnpj", "documento"
  std::string nome;           // as the summary names it: "CNPJ", "documento (CNPJ ou CPF)"
  std::string numero;         // what is typed, for the usage lines: "CNPJ", "CNPJ ou CPF"
  bool comUf = false;         // it reads a state code beside the number
  bool feminino = false;      // a inscrição válida, o CNPJ válido
  bool conjunto = false;      // several kinds, each by its length
  bool alfanumerico = false;  // its generator draws letters too, when asked
  std::vector<std::uint32_t> membros;  // a set's kinds, in the list's order; a kind alone: itself

  // "um CNPJ", "uma inscrição estadual".
  std::string ComArtigo() const;
};

// Every kind of the library's list, in its order, then the sets every face
// names ("documento").
const std::vector<Tipo>& Tipos();
// The one of that identifier, or null.
const Tipo* TipoDe(std::string_view identificador);
// The kinds without a state code and the sets: the ones with a command of
// their own and a --coluna-<identifier> beside the state registration's.
std::vector<const Tipo*> TiposFederais();
// The lengths each kind of a set takes, for a person: "11 um CPF, 14 um CNPJ".
std::string Comprimentos(const Tipo& t);
// A list for a person: "a, b ou c".
std::string Enumera(const std::vector<std::string>& itens, std::string_view conjuncao = " ou ");

}  // namespace fiscolib::cli
