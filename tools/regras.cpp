#include "tools/regras.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fiscolib/ie.h"

namespace fiscolib::cli {

// Whether the library is told the encoding (the option word's bits since
// 1.1): then its messages quote the characters given, at their positions in
// characters. Without, it reads every text as bytes.
constexpr bool kBibliotecaLeCodificacao = true;

std::uint32_t Opcoes(Regras r) noexcept { return r == Regras::Exportadas ? FISCOLIB_IE_EXPORTADAS : FISCOLIB_IE_ATUAIS; }

std::uint32_t OpcoesDeTexto(bool latin1) noexcept {
  if (!kBibliotecaLeCodificacao) return 0;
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
      return;
    }
  }
  j.formatada = {};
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

}  // namespace fiscolib::cli
