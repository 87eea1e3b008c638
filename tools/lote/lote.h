// fiscolib consiste in batch: one record per line of a file or of standard
// input, judged by the validation step it is given, written back as CSV or
// JSON Lines in input order.
#pragma once

#include "tools/lote/juiz.h"
#include "tools/lote/opcoes.h"

namespace fiscolib::cli::lote {

inline constexpr int kSaidaUso = 64;          // EX_USAGE
inline constexpr int kSaidaDados = 65;        // the data is malformed (EX_DATAERR)
inline constexpr int kSaidaSemEntrada = 66;   // the input cannot be opened (EX_NOINPUT)
inline constexpr int kSaidaSoftware = 70;     // an internal failure (EX_SOFTWARE)
inline constexpr int kSaidaES = 74;           // a read or write failed (EX_IOERR)

// Runs the batch and answers the exit code: 0 when every line was read and
// written, whatever the verdicts (unless opcoes.estrito). Output and reports
// go to the descriptors given.
int ConsisteLote(const OpcoesLote& opcoes, const Juiz& juiz, int saida, int erros);

}  // namespace fiscolib::cli::lote
