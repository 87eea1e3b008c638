// fiscolib consiste in batch: one registration per line of a file or of
// standard input, judged by the library's export, written back as CSV.
#pragma once

#include <cstddef>
#include <string>

namespace fiscolib::cli {

inline constexpr int kSaidaSemEntrada = 66;  // the input cannot be opened (EX_NOINPUT)
inline constexpr int kSaidaSoftware = 70;    // an internal failure (EX_SOFTWARE)
inline constexpr int kSaidaES = 74;          // a read or write failed (EX_IOERR)

inline constexpr std::size_t kKiB = 1024;

// Lines longer than this (line end not counted) are malformed: they are
// reported and marked, their text is not kept.
inline constexpr std::size_t kMaxLinha = 64 * kKiB;

inline constexpr unsigned kMaxThreads = 256;

enum class Ordem { InscricaoUf, UfInscricao };
enum class Progresso { Automatico, Sempre, Nunca };

struct OpcoesLote {
  std::string arquivo = "-";  // "-": standard input
  char delimitador = ';';
  Ordem ordem = Ordem::InscricaoUf;
  bool cabecalho = false;  // the first line names the columns
  unsigned threads = 0;    // 0: one per core
  Progresso progresso = Progresso::Automatico;
};

// Runs the batch and answers the exit code: 0 when every line was read and
// written, whatever the verdicts.
int ConsisteLote(const OpcoesLote& opcoes);

}  // namespace fiscolib::cli
