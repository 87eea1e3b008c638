// SPDX-License-Identifier: MIT
// fiscolib consiste in batch: one record per line of a file or of standard
// input, judged by the validation step it is given, written back as CSV or
// JSON Lines in input order.
#pragma once

#include <string>
#include <string_view>

#include "tools/codigos.h"
#include "tools/lote/juiz.h"
#include "tools/lote/opcoes.h"

namespace fiscolib::cli::lote {

// Runs the batch and answers the exit code: 0 when every line was read and
// written, whatever the verdicts (unless opcoes.estrito). Output and reports
// go to the descriptors given.
// The validation steps, by kind: the state registration's (its columns, or
// the two-field form) and the federal ones' (their columns); a kind without
// its columns is not judged.
struct Juizes {
  Juiz* ie = nullptr;
  Juiz* cnpj = nullptr;
  Juiz* cpf = nullptr;
  Juiz* documento = nullptr;
};
int ConsisteLote(const OpcoesLote& opcoes, const Juizes& juizes, int saida, int erros);
inline int ConsisteLote(const OpcoesLote& opcoes, Juiz& juiz, int saida, int erros) {
  Juizes j;
  j.ie = &juiz;
  return ConsisteLote(opcoes, j, saida, erros);
}

// One registration and its state code as the batch writes a record of two
// fields (opcoes' format, reason and mask): the text into saida; answers
// the result code, or -1 for text no record can hold (a NUL).
int ConsisteRegistro(const OpcoesLote& opcoes, Juiz& juiz, std::string_view inscricao, std::string_view uf,
                     std::string& saida);

}  // namespace fiscolib::cli::lote
