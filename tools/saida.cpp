// SPDX-License-Identifier: MIT
#include "tools/saida.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "tools/sistema.h"

namespace fiscolib::cli {
// Turns failed output into an exit code: Publica's direct writes and ConcluiStdio's flush both
// report here, where EPIPE ends the process and any other error goes through Avisa.
int FalhouGravacao(int erro, std::string_view comando) {
  if (erro == EPIPE) sistema::TerminaPipeFechado();
  Avisa(comando, "erro ao gravar a saída: " + sistema::Erro(erro));
  return kSaidaES;
}

void Avisa(std::string_view comando, std::string_view texto) {
  std::string linha = "fiscolib";
  if (!comando.empty()) (linha += ' ') += comando;
  linha += ": ";
  linha += texto;
  linha += '\n';
  std::size_t feito = 0;
  while (feito < linha.size()) {
    const std::int64_t r = sistema::Grava(sistema::kErros, linha.data() + feito, linha.size() - feito);
    // A failed write to standard error has nowhere left to be reported, so the rest of the line is
    // dropped.
    if (r <= 0) return;
    feito += static_cast<std::size_t>(r);
  }
}

int Publica(std::string_view texto, int codigo, std::string_view comando) {
  std::size_t feito = 0;
  while (feito < texto.size()) {
    const std::int64_t r = sistema::Grava(sistema::kSaida, texto.data() + feito, texto.size() - feito);
    // Grava answers -errno, so the sign is flipped back: -EPIPE must arrive as EPIPE to match.
    if (r < 0) return FalhouGravacao(static_cast<int>(-r), comando);
    feito += static_cast<std::size_t>(r);
  }
  return codigo;
}

int ConcluiStdio(int codigo, std::string_view comando) {
  // ferror can recall an earlier failure while fflush succeeds; with errno cleared, ErroAtual then
  // answers EIO, not a stale value.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return FalhouGravacao(sistema::ErroAtual(), comando);
  return codigo;
}

}  // namespace fiscolib::cli
