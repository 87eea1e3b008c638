// SPDX-License-Identifier: MIT
// The fiscolib command's subcommands, each answering its exit code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/lote/opcoes.h"
#include "tools/regras.h"
#include "tools/tipos.h"

namespace fiscolib::cli {

// How the single calls read what was typed: as `codificacao` says, or
// (Automatico) as UTF-8 when the arguments are valid UTF-8, else as Latin-1.

// One registration: the code, the word and the reason; when valid, the
// number in its mask and the form. Exit code: the result code.
int ConsisteUma(std::string_view inscricao, std::string_view uf, Regras regras, lote::Codificacao codificacao);

// A number with no state: every state whose today's rules take it, with
// the form matched (exit 0), or none (exit 1, with the states that would
// take it with its lost zeros back or in a series not issued yet).
int ConsisteSemUf(std::string_view inscricao, lote::Codificacao codificacao);

// The number in its state's mask (mascara), or its characters alone; exit 1
// with the reason when not valid.
int Formata(std::string_view inscricao, std::string_view uf, Regras regras, bool mascara,
            lote::Codificacao codificacao);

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

// fiscolib cnpj, cpf, pis, documento: a kind without a state, or a set.
struct OpcoesDocumento {
  std::string nome;  // the command's
  const Tipo* tipo = nullptr;
  std::string numero;
  bool motivo = false;
  bool formata = false;
  bool normaliza = false;
  bool registro = false;  // written as the batch writes a record (--motivo, --formato)
  lote::Formato formato = lote::Formato::Csv;
  bool gera = false;
  bool alfanumerico = false;
  std::uint64_t quantidade = 1;
  std::optional<std::uint64_t> semente;
};
// The verdict and the library's message (exit code: the verdict); the mask
// or the characters alone (exit 1 with the reason when not valid); or
// generated numbers.
int Documento(const OpcoesDocumento& o);

struct OpcoesTabelas {
  std::optional<std::string> carregador;
  std::optional<std::string> tipo;
  std::string prefixo;
};
int Tabelas(const OpcoesTabelas& o);

}  // namespace fiscolib::cli
