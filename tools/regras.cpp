// SPDX-License-Identifier: MIT
#include "tools/regras.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fiscolib/documento.h"
#include "fiscolib/ie.h"

namespace fiscolib::cli {

std::uint32_t Opcoes(Regras r) noexcept { return r == Regras::Exportadas ? FISCOLIB_IE_EXPORTADAS : FISCOLIB_IE_ATUAIS; }

// Told the encoding, the library quotes the characters given in its messages,
// at their positions in characters.
std::uint32_t OpcoesDeTexto(bool latin1) noexcept {
  return latin1 ? FISCOLIB_IE_LATIN1 : FISCOLIB_IE_UTF8;
}

JuizIe::JuizIe(Regras regras, bool mensagem, bool formata) noexcept
    : regras_(regras), opcoes_(Opcoes(regras)), mensagem_(mensagem), formata_(formata) {}

namespace {

// Whether a valid verdict for this text can have no reason but VALIDA: the
// only other one, ISENTA, is the marker "ISENTO", whose first character
// past the trimmed blanks is a letter.
bool SoPodeSerValida(std::string_view inscricao) noexcept {
  std::size_t i = 0;
  while (i < inscricao.size() && static_cast<unsigned char>(inscricao[i]) <= 0x20) ++i;
  return i < inscricao.size() && static_cast<unsigned>(inscricao[i] - '0') <= 9;
}

// The two letters of a state code that a valid verdict accepted, for the
// counts: past the blanks today's rules drop.
std::array<char, 2> LetrasDaUf(std::string_view uf) noexcept {
  if (uf.size() == 2) return {uf[0], uf[1]};
  std::size_t i = 0;
  while (i < uf.size() && (uf[i] == ' ' || uf[i] == '\t')) ++i;
  if (uf.size() - i < 2) return {};
  return {uf[i], uf[i + 1]};
}

}  // namespace

void JuizIe::Julga(std::string_view inscricao, std::string_view uf, lote::Julgamento& j) const noexcept {
  if (!mensagem_ && !formata_) {
    // The verdict alone costs about half of the verdict with its reason
    // (48 against 83 ns a line), and most lines of a customer file are
    // valid numbers, whose reason is known without asking: they are
    // validated once. The others are asked again, for the reason the
    // summary counts.
    const std::int32_t codigo = fiscolib_ie_consiste(inscricao.data(), inscricao.size(), uf.data(), uf.size(), opcoes_);
    if (codigo == FISCOLIB_IE_VALIDA && SoPodeSerValida(inscricao)) {
      j.codigo = codigo;
      j.motivo = FISCOLIB_IE_MOTIVO_VALIDA;
      j.uf = LetrasDaUf(uf);
      j.mensagem = {};
      j.formatada = {};
      j.ufs = {};
      j.completada = {};
      j.serieNova = false;
      return;
    }
  }
  j.formatada = {};
  j.ufs = {};
  j.completada = {};
  j.serieNova = false;
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  // One validation per record; the mask, for a valid one, is a call of its
  // own (fiscolib_ie_formata takes no option word: it checks today's rules
  // again, as bytes).
  const std::int32_t codigo = fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(), opcoes_, &r);
  if (formata_ && codigo == FISCOLIB_IE_VALIDA) {
    std::size_t n = 0;
    if (fiscolib_ie_formata(inscricao.data(), inscricao.size(), uf.data(), uf.size(), j.textoFormatada.data(),
                            j.textoFormatada.size(), &n, nullptr) == FISCOLIB_IE_OK) {
      j.formatada = {j.textoFormatada.data(), n};
    }
  }
  j.mensagem = {};
  j.posicao = 0;
  j.esperado = 0;
  j.encontrado = {};
  if (codigo < 0) {
    // Misuse the command never commits: shown as an error, with no reason.
    j.codigo = FISCOLIB_IE_ERRO;
    j.motivo = lote::kSemMotivo;
    j.uf = {};
    j.formatada = {};
    return;
  }
  j.codigo = codigo;
  j.motivo = r.motivo;
  j.uf = {r.uf[0], r.uf[1]};
  j.serieNova = (r.motivo == FISCOLIB_IE_MOTIVO_PREFIXO || r.motivo == FISCOLIB_IE_MOTIVO_FAIXA) &&
                r.serie == FISCOLIB_IE_SERIE_CONFERE;
  if (formata_ && r.zeros > 0) {
    const std::string_view c(r.completada, strnlen(r.completada, sizeof r.completada));
    j.completada = {j.textoCompletada.data(), c.copy(j.textoCompletada.data(), j.textoCompletada.size())};
  }
  if (mensagem_ && r.motivo == FISCOLIB_IE_MOTIVO_UF_VAZIA) {
    // No state given: the states whose today's rules take the number.
    std::array<fiscolib_ie_aceitacao, 32> aceitas{};
    const std::int32_t n = fiscolib_ie_ufs_que_aceitam(inscricao.data(), inscricao.size(),
                                                       opcoes_ & (FISCOLIB_IE_UTF8 | FISCOLIB_IE_LATIN1),
                                                       aceitas.data(), aceitas.size());
    std::size_t t = 0;
    for (std::int32_t i = 0; i < n && static_cast<std::size_t>(i) < aceitas.size(); ++i) {
      if (t + 3 > j.textoUfs.size()) break;
      if (t > 0) j.textoUfs[t++] = ' ';
      j.textoUfs[t++] = aceitas[static_cast<std::size_t>(i)].uf[0];
      j.textoUfs[t++] = aceitas[static_cast<std::size_t>(i)].uf[1];
    }
    j.ufs = {j.textoUfs.data(), t};
  }
  if (mensagem_) {
    std::size_t n = 0;
    if (fiscolib_ie_mensagem(&r, j.textoMensagem.data(), j.textoMensagem.size(), &n) == FISCOLIB_IE_OK) {
      j.mensagem = {j.textoMensagem.data(), n};
    }
    j.posicao = r.posicao_longa != 0 ? r.posicao_longa : r.posicao;
    j.esperado = r.esperado;
    // The character found as text; a byte that is no character is told by
    // the message alone.
    const std::string_view texto(r.encontrado_texto, strnlen(r.encontrado_texto, sizeof r.encontrado_texto));
    if (!texto.empty()) {
      j.encontrado = {j.textoEncontrado.data(), texto.copy(j.textoEncontrado.data(), j.textoEncontrado.size())};
    } else if (r.encontrado != '\0' && static_cast<unsigned char>(r.encontrado) < 0x80) {
      j.textoEncontrado[0] = r.encontrado;
      j.encontrado = {j.textoEncontrado.data(), 1};
    }
  }
}

std::vector<std::string> JuizIe::Ufs() const {
  std::vector<std::string> ufs;
  ufs.reserve(static_cast<std::size_t>(std::max(0, fiscolib_ie_quantas_ufs())));
  for (std::int32_t i = 0; i < fiscolib_ie_quantas_ufs(); ++i) ufs.emplace_back(fiscolib_ie_uf(i));
  return ufs;
}

int JuizIe::QuantosMotivos() const {
  int n = 0;
  while (*fiscolib_ie_motivo_nome(n) != '\0') ++n;
  return n;
}

std::string JuizIe::NomeMotivo(int motivo) const { return fiscolib_ie_motivo_nome(motivo); }

std::string JuizIe::IdentificadorMotivo(int motivo) const { return fiscolib_ie_motivo_identificador(motivo); }

JuizDocumento::JuizDocumento(std::int32_t tipo, bool mensagem, bool formata) noexcept
    : tipo_(tipo), mensagem_(mensagem), formata_(formata) {}

void JuizDocumento::Texto(bool latin1) noexcept {
  opcoes_ = latin1 ? FISCOLIB_DOCUMENTO_LATIN1 : FISCOLIB_DOCUMENTO_UTF8;
}

std::string JuizDocumento::Prefixo() const {
  return tipo_ == FISCOLIB_DOCUMENTO_CNPJ ? "cnpj" : tipo_ == FISCOLIB_DOCUMENTO_CPF ? "cpf" : "documento";
}

std::string JuizDocumento::Nome() const {
  return tipo_ == FISCOLIB_DOCUMENTO_CNPJ ? "CNPJ" : tipo_ == FISCOLIB_DOCUMENTO_CPF ? "CPF" : "documento (CNPJ ou CPF)";
}

void JuizDocumento::Julga(std::string_view numero, std::string_view, lote::Julgamento& j) const noexcept {
  j.uf = {};
  j.mensagem = {};
  j.formatada = {};
  j.ufs = {};
  j.completada = {};
  j.serieNova = false;
  j.posicao = 0;
  j.esperado = 0;
  j.encontrado = {};
  if (!mensagem_ && !formata_) {
    // A valid number has no reason but VALIDO: only the others are asked again.
    const std::int32_t codigo = fiscolib_documento_consiste(numero.data(), numero.size(), tipo_, opcoes_);
    if (codigo == FISCOLIB_DOCUMENTO_VALIDO) {
      j.codigo = codigo;
      j.motivo = FISCOLIB_DOCUMENTO_MOTIVO_VALIDO;
      return;
    }
  }
  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  const std::int32_t codigo = fiscolib_documento_valida(numero.data(), numero.size(), tipo_, opcoes_, &r);
  if (codigo < 0) {
    j.codigo = FISCOLIB_DOCUMENTO_ERRO;
    j.motivo = lote::kSemMotivo;
    return;
  }
  j.codigo = codigo;
  j.motivo = r.motivo;
  if (formata_ && codigo == FISCOLIB_DOCUMENTO_VALIDO) {
    std::size_t n = 0;
    if (fiscolib_documento_formata(numero.data(), numero.size(), tipo_, opcoes_, j.textoFormatada.data(),
                                   j.textoFormatada.size(), &n, nullptr) == FISCOLIB_DOCUMENTO_OK) {
      j.formatada = {j.textoFormatada.data(), n};
    }
  }
  if (mensagem_) {
    std::size_t n = 0;
    if (fiscolib_documento_mensagem(&r, j.textoMensagem.data(), j.textoMensagem.size(), &n) ==
        FISCOLIB_DOCUMENTO_OK) {
      j.mensagem = {j.textoMensagem.data(), n};
    }
    j.posicao = r.posicao;
    j.esperado = r.esperado;
    const std::string_view texto(r.encontrado, strnlen(r.encontrado, sizeof r.encontrado));
    j.encontrado = {j.textoEncontrado.data(), texto.copy(j.textoEncontrado.data(), j.textoEncontrado.size())};
  }
}

int JuizDocumento::QuantosMotivos() const { return fiscolib_documento_quantos_motivos(); }

std::string JuizDocumento::NomeMotivo(int motivo) const { return fiscolib_documento_motivo_nome(motivo); }

std::string JuizDocumento::IdentificadorMotivo(int motivo) const {
  return fiscolib_documento_motivo_identificador(motivo);
}

}  // namespace fiscolib::cli
