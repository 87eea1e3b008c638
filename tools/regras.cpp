#include "tools/regras.h"

#include <algorithm>
#include <array>

#include "fiscolib/ie.h"

namespace fiscolib::cli {

std::uint32_t Opcoes(Regras r) noexcept { return r == Regras::Exportadas ? FISCOLIB_IE_EXPORTADAS : FISCOLIB_IE_ATUAIS; }

JuizIe::JuizIe(Regras regras, bool mensagem, bool formata) noexcept
    : opcoes_(Opcoes(regras)), mensagem_(mensagem), formata_(formata) {}

namespace {


// Whether a valid verdict for this text can have no reason but VALIDA: the
// only other one, ISENTA, is the marker "ISENTO", whose first character
// past the trimmed blanks is a letter.
bool SoPodeSerValida(std::string_view inscricao) noexcept {
  std::size_t i = 0;
  while (i < inscricao.size() && static_cast<unsigned char>(inscricao[i]) <= 0x20) ++i;
  return i < inscricao.size() && static_cast<unsigned>(inscricao[i] - '0') <= 9;
}

}  // namespace

void JuizIe::Julga(std::string_view inscricao, std::string_view uf, lote::Julgamento& j) const noexcept {
  if (!mensagem_ && !formata_) {
    // The verdict alone costs less than the verdict and its reason, and
    // most lines of a customer file are valid numbers: their reason is
    // known without asking. The others ask again, for it.
    const std::int32_t codigo = fiscolib_ie_consiste(inscricao.data(), inscricao.size(), uf.data(), uf.size(), opcoes_);
    if (codigo == FISCOLIB_IE_VALIDA && uf.size() >= 2 && SoPodeSerValida(inscricao)) {
      j.codigo = codigo;
      j.motivo = FISCOLIB_IE_MOTIVO_VALIDA;
      // A valid verdict's state code is its first two characters (the counts
      // take either case).
      j.uf = {uf[0], uf[1]};
      j.mensagem = {};
      j.formatada = {};
      return;
    }
  }
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  const std::int32_t codigo = fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(), opcoes_, &r);
  if (codigo < 0) {
    // Misuse the command never commits: shown as an error, with no reason.
    j.codigo = FISCOLIB_IE_ERRO;
    j.motivo = lote::kSemMotivo;
    j.uf = {};
    j.mensagem = {};
    j.formatada = {};
    return;
  }
  j.codigo = codigo;
  j.motivo = r.motivo;
  j.uf = {r.uf[0], r.uf[1]};
  j.mensagem = {};
  if (mensagem_) {
    std::size_t n = 0;
    if (fiscolib_ie_mensagem(&r, j.textoMensagem.data(), j.textoMensagem.size(), &n) == FISCOLIB_IE_OK) {
      j.mensagem = {j.textoMensagem.data(), n};
    }
  }
  j.formatada = {};
  if (formata_ && codigo == FISCOLIB_IE_VALIDA) {
    std::size_t n = 0;
    if (fiscolib_ie_formata(inscricao.data(), inscricao.size(), uf.data(), uf.size(), j.textoFormatada.data(),
                            j.textoFormatada.size(), &n, nullptr) == FISCOLIB_IE_OK) {
      j.formatada = {j.textoFormatada.data(), n};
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

}  // namespace fiscolib::cli
