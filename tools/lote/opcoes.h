// SPDX-License-Identifier: MIT
// What the batch is asked to do.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace fiscolib::cli::lote {

// Lines longer than this (line end not counted) are malformed: they are
// reported and marked, their text is not kept.
inline constexpr std::size_t kMaxLinha = std::size_t{64} * 1024;
inline constexpr unsigned kMaxThreads = 256;

enum class Ordem { InscricaoUf, UfInscricao };
enum class Progresso { Automatico, Sempre, Nunca };
enum class Formato { Csv, Jsonl, Codigo };  // Codigo: the result code alone, one line per record
// A text encoding: of the input (Automatico: told from its start), or of
// the output (Automatico: the input's).
enum class Codificacao { Automatico, Utf8, Latin1 };

// A column named by its number (from 1) or by its name in the header.
struct Coluna {
  std::size_t numero = 0;  // 0: by name
  std::string nome;
  bool Dada() const noexcept { return numero != 0 || !nome.empty(); }
};

struct OpcoesLote {
  std::string arquivo = "-";  // "-": standard input
  std::string delimitador = ";";  // one character, in UTF-8: its bytes are the input's and the output's encoding's
  // With no column given (lote.h's Pedido), each line holds the
  // registration and its state code, in this order, and nothing else.
  Ordem ordem = Ordem::InscricaoUf;
  bool cabecalho = false;  // the first line names the columns (implied by a column given by name)
  bool motivo = false;     // the reason's code and message after the verdict
  bool formata = false;    // the number in its mask after them
  Formato formato = Formato::Csv;
  Codificacao codificacao = Codificacao::Automatico;
  Codificacao codificacaoSaida = Codificacao::Automatico;
  unsigned threads = 0;  // 0: one per core
  Progresso progresso = Progresso::Automatico;
  bool silencioso = false;  // no report per malformed line
  bool estrito = false;     // the exit code says what the data holds
  // Called once every record is read and written, before the summary (the
  // output file put under its name); an answer other than 0 is the exit
  // code, the run then failed.
  std::function<int()> aoConcluir;
};

}  // namespace fiscolib::cli::lote
