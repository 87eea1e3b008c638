// SPDX-License-Identifier: MIT
// fiscolib consiste in batch: one record per line of a file or of standard
// input, judged by the validation step it is given, written back as CSV or
// JSON Lines in input order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/codigos.h"
#include "tools/lote/juiz.h"
#include "tools/lote/opcoes.h"

namespace fiscolib::cli::lote {

// A kind the batch judges: its validation step, and the column of its
// numbers with the option that named it (for a step that reads a state
// code, the state's column too). With no column given to any kind, each
// line is the two-field form, judged by the first step that reads a state
// code; else only the kinds given a column are judged, in the order given.
struct Pedido {
  Juiz* juiz = nullptr;
  std::string opcao;  // "--coluna-cnpj", for the messages
  Coluna coluna;
  Coluna colunaUf;
};

// Runs the batch and answers the exit code: 0 when every line was read and
// written, whatever the verdicts (unless opcoes.estrito). Output and reports
// go to the descriptors given.
int ConsisteLote(const OpcoesLote& opcoes, const std::vector<Pedido>& todos, int saida, int erros);
inline int ConsisteLote(const OpcoesLote& opcoes, Juiz& juiz, int saida, int erros) {
  return ConsisteLote(opcoes, {Pedido{&juiz, {}, {}, {}}}, saida, erros);
}

// One registration and its state code as the batch writes a record of two
// fields (opcoes' format, reason and mask): the text into saida; answers
// the result code, or -1 for text no record can hold (a NUL).
int ConsisteRegistro(const OpcoesLote& opcoes, Juiz& juiz, std::string_view inscricao, std::string_view uf,
                     std::string& saida);

}  // namespace fiscolib::cli::lote
