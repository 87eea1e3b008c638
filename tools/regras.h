// SPDX-License-Identifier: MIT
// The rule sets, and the batch's validation step for every kind of number,
// through fiscolib-numero's public interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lote/juiz.h"
#include "tools/tipos.h"

namespace fiscolib::cli {

enum class Regras { Atuais, Exportadas };

std::uint32_t Opcoes(Regras r) noexcept;
// The option bits that tell the library how a text is encoded.
std::uint32_t OpcoesDeTexto(bool latin1) noexcept;

// One kind, or a set of kinds each by its length: the state registration
// under the rule set given (the other kinds have one), the federal numbers.
class JuizNumero : public lote::Juiz {
 public:
  // mensagem, formata: fill in the reason's message, the masked number.
  JuizNumero(const Tipo& tipo, Regras regras, bool mensagem, bool formata);
  void Julga(std::string_view numero, std::string_view uf, lote::Julgamento& j) const noexcept override;
  void Texto(bool latin1) noexcept override;
  std::vector<std::string> Ufs() const override;
  int QuantosMotivos() const override;
  std::string NomeMotivo(int motivo) const override;
  std::string IdentificadorMotivo(int motivo) const override;
  std::string Prefixo() const override { return tipo_.identificador; }
  std::string Nome() const override { return tipo_.nome; }
  bool Feminino() const override { return tipo_.feminino; }
  bool ComUf() const override { return tipo_.comUf; }
  // The state registration's help for fixing a number: the states that
  // take it, the number with its lost zeros back.
  bool Sugere() const override { return tipo_.comUf; }

 private:
  const Tipo& tipo_;
  const std::uint32_t regras_;  // the rule set's bit, for the kind that has two
  std::uint32_t opcoes_;
  const bool mensagem_;
  const bool formata_;
};

}  // namespace fiscolib::cli
