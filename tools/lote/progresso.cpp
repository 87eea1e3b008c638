#include "tools/lote/progresso.h"

#include <algorithm>
#include <cstdio>

#include "tools/sistema.h"
#include "tools/texto.h"

namespace fiscolib::cli::lote {
namespace {

void Escreve(int fd, const std::string& s) noexcept {
  std::size_t feito = 0;
  while (feito < s.size()) {
    const std::int64_t r = sistema::Grava(fd, s.data() + feito, s.size() - feito);
    if (r <= 0) return;  // the display is a courtesy: a failure only ends it
    feito += static_cast<std::size_t>(r);
  }
}

}  // namespace

std::string TextoProgresso(std::uint64_t bytes, std::optional<std::uint64_t> total, std::uint64_t linhas,
                           double segundos, unsigned largura) {
  const double porSegundo = segundos > 0 ? static_cast<double>(linhas) / segundos : 0.0;
  const double mb = segundos > 0 ? static_cast<double>(bytes) / segundos / 1e6 : 0.0;
  char dados[128];
  std::snprintf(dados, sizeof dados, "%llu linhas  %.0f linhas/s  %.1f MB/s", static_cast<unsigned long long>(linhas),
                porSegundo, mb);
  const std::size_t cabe = largura > 1 ? largura - 1 : 0;
  std::string s;
  if (total && *total > 0) {
    const double fracao = std::min(1.0, static_cast<double>(bytes) / static_cast<double>(*total));
    char pct[16];
    std::snprintf(pct, sizeof pct, "%5.1f%%", 100.0 * fracao);
    // [####....] 42.3%  lines...; the bar takes what the figures leave.
    const std::string depois = Junta({" ", pct, "  ", dados});
    constexpr std::size_t kMenorBarra = 10;
    if (cabe >= depois.size() + kMenorBarra + 2) {
      const std::size_t barra = cabe - depois.size() - 2;
      const auto cheios = static_cast<std::size_t>(fracao * static_cast<double>(barra));
      s = Junta({"[", std::string(cheios, '#'), std::string(barra - cheios, '.'), "]", depois});
      return s;
    }
    s = Junta({pct, "  ", dados});
  } else {
    s = dados;
  }
  if (s.size() > cabe) s.resize(cabe);
  return s;
}

Barra::Barra(int fd, std::optional<std::uint64_t> total, std::chrono::steady_clock::duration espera)
    : fd_(fd), total_(total), espera_(espera), inicio_(std::chrono::steady_clock::now()), ultima_(inicio_) {}

void Barra::Mostra(std::uint64_t bytes, std::uint64_t linhas) {
  const auto agora = std::chrono::steady_clock::now();
  if (agora - ultima_ < std::chrono::milliseconds(250) || agora - inicio_ < espera_) return;
  ultima_ = agora;
  const unsigned largura = sistema::Largura(fd_).value_or(80);
  const double segundos = std::chrono::duration<double>(agora - inicio_).count();
  std::string texto = TextoProgresso(bytes, total_, linhas, segundos, largura);
  // Over what the last redraw left, within the width as it is now.
  const std::size_t antes = std::min<std::size_t>(largura_, largura > 1 ? largura - 1 : 0);
  if (texto.size() < antes) texto.append(antes - texto.size(), ' ');
  Escreve(fd_, Junta({"\r", texto}));
  largura_ = static_cast<unsigned>(texto.size());
}

void Barra::Apaga() {
  if (largura_ == 0) return;
  Escreve(fd_, Junta({"\r", std::string(largura_, ' '), "\r"}));
  largura_ = 0;
}

}  // namespace fiscolib::cli::lote
