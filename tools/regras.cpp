// SPDX-License-Identifier: MIT
#include "tools/regras.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fiscolib/ie.h"
#include "fiscolib/numero.h"

namespace fiscolib::cli {

// The single calls of the state registration read fiscolib-ie's words, the
// same bits.
static_assert(FISCOLIB_IE_EXPORTADAS == FISCOLIB_NUMERO_EXPORTADAS && FISCOLIB_IE_UTF8 == FISCOLIB_NUMERO_UTF8 &&
              FISCOLIB_IE_LATIN1 == FISCOLIB_NUMERO_LATIN1 && FISCOLIB_IE_ATUAIS == 0);

std::uint32_t Opcoes(Regras r) noexcept { return r == Regras::Exportadas ? FISCOLIB_NUMERO_EXPORTADAS : 0u; }

// Told the encoding, the library quotes the characters given in its messages,
// at their positions in characters.
std::uint32_t OpcoesDeTexto(bool latin1) noexcept { return latin1 ? FISCOLIB_NUMERO_LATIN1 : FISCOLIB_NUMERO_UTF8; }

namespace {

// Whether a valid verdict for this text can have no reason but the first,
// valid: in every kind, the only other valid one is the state registration's
// exemption, the marker "ISENTO", whose first character past the trimmed
// blanks is a letter. (A CNPJ led by a letter is merely asked again.)
bool SoPodeSerValida(std::string_view numero) noexcept {
  std::size_t i = 0;
  while (i < numero.size() && static_cast<unsigned char>(numero[i]) <= 0x20) ++i;
  return i < numero.size() && static_cast<unsigned>(numero[i] - '0') <= 9;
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

std::string_view Campo(const char* texto, std::size_t capacidade) noexcept {
  return {texto, strnlen(texto, capacidade)};
}

}  // namespace

JuizNumero::JuizNumero(const Tipo& tipo, Regras regras, bool mensagem, bool formata)
    : tipo_(tipo),
      regras_(tipo.comUf ? Opcoes(regras) : 0u),
      opcoes_(regras_),
      mensagem_(mensagem),
      formata_(formata) {}

void JuizNumero::Texto(bool latin1) noexcept { opcoes_ = regras_ | OpcoesDeTexto(latin1); }

void JuizNumero::Julga(std::string_view numero, std::string_view uf, lote::Julgamento& j) const noexcept {
  j.formatada = {};
  j.ufs = {};
  j.completada = {};
  j.serieNova = false;
  j.mensagem = {};
  j.posicao = 0;
  j.esperado = 0;
  j.encontrado = {};
  if (!tipo_.comUf) uf = {};
  if (!mensagem_ && !formata_) {
    // The verdict alone costs about half of the verdict with its reason,
    // and most lines of a customer file are valid numbers, whose reason is
    // known without asking: they are validated once. The others are asked
    // again, for the reason the summary counts.
    const std::int32_t codigo =
        fiscolib_numero_consiste(tipo_.bits, numero.data(), numero.size(), uf.data(), uf.size(), opcoes_);
    if (codigo == FISCOLIB_NUMERO_VALIDO && SoPodeSerValida(numero)) {
      j.codigo = codigo;
      j.motivo = 0;
      j.uf = LetrasDaUf(uf);
      return;
    }
  }
  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  const std::int32_t codigo =
      fiscolib_numero_valida(tipo_.bits, numero.data(), numero.size(), uf.data(), uf.size(), opcoes_, &r);
  if (codigo < 0) {
    // Misuse the command never commits: shown as an error, with no reason.
    j.codigo = FISCOLIB_NUMERO_ERRO;
    j.motivo = lote::kSemMotivo;
    j.uf = {};
    return;
  }
  j.codigo = codigo;
  j.motivo = r.motivo;
  j.uf = {r.uf[0], r.uf[1]};
  // Only a number refused for its prefix or its range has its series checked.
  j.serieNova = codigo != FISCOLIB_NUMERO_VALIDO && r.serie == FISCOLIB_NUMERO_SERIE_CONFERE;
  if (formata_ && codigo == FISCOLIB_NUMERO_VALIDO) {
    // The mask is today's rules', whatever the rule set of the verdict.
    std::size_t n = 0;
    if (fiscolib_numero_formata(tipo_.bits, numero.data(), numero.size(), uf.data(), uf.size(),
                                opcoes_ & ~FISCOLIB_NUMERO_EXPORTADAS, j.textoFormatada.data(), j.textoFormatada.size(),
                                &n, nullptr) == FISCOLIB_NUMERO_OK) {
      j.formatada = {j.textoFormatada.data(), n};
    }
  }
  if (formata_ && r.zeros > 0) {
    const std::string_view c = Campo(r.completada, sizeof r.completada);
    j.completada = {j.textoCompletada.data(), c.copy(j.textoCompletada.data(), j.textoCompletada.size())};
  }
  if (!mensagem_) return;
  if (tipo_.comUf && r.motivo == FISCOLIB_IE_MOTIVO_UF_VAZIA) {
    // No state given: the states whose today's rules take the number.
    std::array<fiscolib_ie_aceitacao, 32> aceitas{};
    const std::int32_t n = fiscolib_ie_ufs_que_aceitam(numero.data(), numero.size(),
                                                       opcoes_ & (FISCOLIB_NUMERO_UTF8 | FISCOLIB_NUMERO_LATIN1),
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
  std::size_t n = 0;
  if (fiscolib_numero_mensagem(&r, j.textoMensagem.data(), j.textoMensagem.size(), &n) == FISCOLIB_NUMERO_OK) {
    j.mensagem = {j.textoMensagem.data(), n};
  }
  j.posicao = r.posicao_longa != 0 ? r.posicao_longa : r.posicao;
  j.esperado = r.esperado;
  // The character found as text; a byte that is no character is told by
  // the message alone.
  const std::string_view texto = Campo(r.encontrado_texto, sizeof r.encontrado_texto);
  if (!texto.empty()) {
    j.encontrado = {j.textoEncontrado.data(), texto.copy(j.textoEncontrado.data(), j.textoEncontrado.size())};
  } else if (r.encontrado != '\0' && static_cast<unsigned char>(r.encontrado) < 0x80) {
    j.textoEncontrado[0] = r.encontrado;
    j.encontrado = {j.textoEncontrado.data(), 1};
  }
}

std::vector<std::string> JuizNumero::Ufs() const {
  std::vector<std::string> ufs;
  if (!tipo_.comUf) return ufs;
  ufs.reserve(static_cast<std::size_t>(std::max(0, fiscolib_ie_quantas_ufs())));
  for (std::int32_t i = 0; i < fiscolib_ie_quantas_ufs(); ++i) ufs.emplace_back(fiscolib_ie_uf(i));
  return ufs;
}

int JuizNumero::QuantosMotivos() const { return std::max(0, fiscolib_numero_quantos_motivos(tipo_.bits)); }

std::string JuizNumero::NomeMotivo(int motivo) const { return fiscolib_numero_motivo_nome(tipo_.bits, motivo); }

std::string JuizNumero::IdentificadorMotivo(int motivo) const {
  return fiscolib_numero_motivo_identificador(tipo_.bits, motivo);
}

}  // namespace fiscolib::cli
