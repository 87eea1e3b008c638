// SPDX-License-Identifier: MIT
// The validation step the batch is given: it judges one registration for one
// state. The batch knows nothing of the rules; the command passes in the one
// for the rule set asked, and the tests their own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fiscolib::cli::lote {

inline constexpr int kSemMotivo = -1;

struct Julgamento {
  int codigo = 2;           // 0 valid, 1 invalid, 2 error
  int motivo = kSemMotivo;  // the reason's code, when the step gives one
  std::array<char, 2> uf{};  // the state code as read, upper-cased, for the counts
  std::string_view mensagem;   // the reason's message, when asked for
  std::string_view formatada;  // the number in its mask, when asked for and valid
  // With the message: where the reason points (1-based, in characters; 0
  // for nowhere), the check digit expected and the character found there.
  std::int64_t posicao = 0;
  char esperado = 0;
  std::string_view encontrado;
  // A state registration's help for fixing it: with the message, the
  // states that take a number given without its state; with the mask, the
  // number with its lost leading zeros back; and whether a number refused
  // for its prefix alone has check digits that match (a series not issued
  // yet), for the counts.
  std::string_view ufs;
  std::string_view completada;
  bool serieNova = false;
  // Room for the texts above, the worker's own.
  std::array<char, 256> textoMensagem{};
  std::array<char, 64> textoFormatada{};
  std::array<char, 8> textoEncontrado{};
  std::array<char, 96> textoUfs{};
  std::array<char, 32> textoCompletada{};
};

class Juiz {
 public:
  virtual ~Juiz() = default;
  // The texts are not NUL-terminated. Fills every field of j; called by many
  // threads at once.
  virtual void Julga(std::string_view inscricao, std::string_view uf, Julgamento& j) const noexcept = 0;
  // The texts Julga gets are Latin-1 (else UTF-8). Called once, before the
  // first Julga.
  virtual void Texto(bool latin1) noexcept { static_cast<void>(latin1); }
  // The state codes, for the counts per state.
  virtual std::vector<std::string> Ufs() const = 0;
  // The reasons' codes run from 0 to QuantosMotivos() - 1.
  virtual int QuantosMotivos() const = 0;
  virtual std::string NomeMotivo(int motivo) const = 0;
  // Its identifier, as every face names it ("DIGITO").
  virtual std::string IdentificadorMotivo(int motivo) const { return std::to_string(motivo); }
  // The prefix of its result columns ("ie", "cnpj"), and whether its words
  // are feminine (a inscrição válida, o CNPJ válido).
  virtual std::string Prefixo() const { return "ie"; }
  // Its name in the summary.
  virtual std::string Nome() const { return "inscrição estadual"; }
  virtual bool Feminino() const { return true; }
  // Whether it reads a state code beside the number.
  virtual bool ComUf() const { return true; }
  // Whether it fills ufs (a column with the message) and completada (one
  // with the mask).
  virtual bool Sugere() const { return false; }
};

}  // namespace fiscolib::cli::lote
