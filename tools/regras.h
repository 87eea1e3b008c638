// SPDX-License-Identifier: MIT
// The rule sets through fiscolib-ie's public interface: the batch's
// validation step, and the words the commands use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lote/juiz.h"

namespace fiscolib::cli {

enum class Regras { Atuais, Exportadas };

std::uint32_t Opcoes(Regras r) noexcept;
// The option bits that tell the library how a text is encoded.
std::uint32_t OpcoesDeTexto(bool latin1) noexcept;

class JuizIe : public lote::Juiz {
 public:
  // mensagem, formata: fill in the reason's message, the masked number.
  JuizIe(Regras regras, bool mensagem, bool formata) noexcept;
  void Julga(std::string_view inscricao, std::string_view uf, lote::Julgamento& j) const noexcept override;
  void Texto(bool latin1) noexcept override { opcoes_ = Opcoes(regras_) | OpcoesDeTexto(latin1); }
  std::vector<std::string> Ufs() const override;
  int QuantosMotivos() const override;
  std::string NomeMotivo(int motivo) const override;
  std::string IdentificadorMotivo(int motivo) const override;
  bool Sugere() const override { return true; }

 private:
  const Regras regras_;
  std::uint32_t opcoes_;
  const bool mensagem_;
  const bool formata_;
};

// A CNPJ, a CPF or either (FISCOLIB_DOCUMENTO_*), through fiscolib-documento.
class JuizDocumento : public lote::Juiz {
 public:
  JuizDocumento(std::int32_t tipo, bool mensagem, bool formata) noexcept;
  void Julga(std::string_view numero, std::string_view, lote::Julgamento& j) const noexcept override;
  void Texto(bool latin1) noexcept override;
  std::vector<std::string> Ufs() const override { return {}; }
  int QuantosMotivos() const override;
  std::string NomeMotivo(int motivo) const override;
  std::string IdentificadorMotivo(int motivo) const override;
  std::string Prefixo() const override;
  std::string Nome() const override;
  bool Feminino() const override { return false; }
  bool ComUf() const override { return false; }

 private:
  const std::int32_t tipo_;
  std::uint32_t opcoes_ = 0;
  const bool mensagem_;
  const bool formata_;
};

}  // namespace fiscolib::cli
