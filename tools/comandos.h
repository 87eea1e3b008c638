// The fiscolib command's subcommands, each answering its exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/regras.h"

namespace fiscolib::cli {

// One registration: the code, the word and the reason; when valid, the
// number in its mask and the form. Exit code: the result code.
int ConsisteUma(std::string_view inscricao, std::string_view uf, Regras regras);

// The number in its state's mask (mascara), or its characters alone; exit 1
// with the reason when not valid.
int Formata(std::string_view inscricao, std::string_view uf, Regras regras, bool mascara);

struct OpcoesGera {
  std::string uf;
  std::string forma;  // empty: the state's current form
  std::uint64_t quantidade = 1;
  std::optional<std::uint64_t> semente;  // none: a new one each run
  bool formata = false;
};
int Gera(const OpcoesGera& o);

// Each state's forms, lengths, masks and prefixes; only those of uf when given.
int Ufs(std::string_view uf);

struct OpcoesTabelas {
  std::optional<std::string> carregador;
  std::optional<std::string> tipo;
  std::string prefixo;
};
int Tabelas(const OpcoesTabelas& o);

}  // namespace fiscolib::cli
