// SPDX-License-Identifier: MIT
#include "tools/lote/progresso.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tools/sistema.h"
#include "tools/texto.h"

namespace fiscolib::cli::lote {
namespace {

// Keeps a single progress line on a terminal, redrawn in place after a carriage return. Mostra
// limits how often that happens, gets the line from TextoProgresso and pads it over the previous
// one; largura_ carries the drawn width from one redraw to the next and to Apaga. Writing
// continues after a partial write and gives up at the first failure.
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
  // No elapsed time gives a rate of 0 instead of a division by zero.
  const double porSegundo = segundos > 0 ? static_cast<double>(linhas) / segundos : 0.0;
  const double mb = segundos > 0 ? static_cast<double>(bytes) / segundos / 1e6 : 0.0;
  // The figures, fullest first: a narrow terminal gets fewer of them.
  std::array<std::array<char, 128>, 3> dados{};
  std::snprintf(dados[0].data(), dados[0].size(), "%llu linhas  %.1f M linhas/s  %.0f MB/s",
                static_cast<unsigned long long>(linhas), porSegundo / 1e6, mb);
  std::snprintf(dados[1].data(), dados[1].size(), "%llu linhas  %.1f M linhas/s",
                static_cast<unsigned long long>(linhas), porSegundo / 1e6);
  std::snprintf(dados[2].data(), dados[2].size(), "%llu linhas", static_cast<unsigned long long>(linhas));
  // The last column stays free, since filling it can wrap the line and "\r" would then return to
  // the wrong row.
  const std::size_t cabe = largura > 1 ? largura - 1 : 0;
  std::string s;
  if (total && *total > 0) {
    // Capped at 1 because a larger fraction would make cheios exceed barra, and the unsigned barra
    // - cheios would wrap around.
    const double fracao = std::min(1.0, static_cast<double>(bytes) / static_cast<double>(*total));
    char pct[16];
    std::snprintf(pct, sizeof pct, "%5.1f%%", 100.0 * fracao);
    // [####....] 42.3%  lines...; the bar takes what the figures leave.
    constexpr std::size_t kMenorBarra = 10;
    for (const auto& d : dados) {
      const std::string depois = Junta({" ", pct, "  ", d.data()});
      // The 2 is for the brackets. With cabe 79 and 40 characters of figures, the bar gets 37: at
      // half way, 18 filled and 19 dots.
      if (cabe < depois.size() + kMenorBarra + 2) continue;
      const std::size_t barra = cabe - depois.size() - 2;
      const auto cheios = static_cast<std::size_t>(fracao * static_cast<double>(barra));
      return Junta({"[", std::string(cheios, '#'), std::string(barra - cheios, '.'), "]", depois});
    }
    // No set of figures left room for a bar, so only the percentage and the line count remain.
    s = Junta({pct, "  ", dados[2].data()});
  } else {
    s = dados[0].data();
  }
  if (s.size() > cabe) s.resize(cabe);
  return s;
}

Barra::Barra(int fd, std::optional<std::uint64_t> total, std::chrono::steady_clock::duration espera)
    : fd_(fd), total_(total), espera_(espera), inicio_(std::chrono::steady_clock::now()), ultima_(inicio_) {}

void Barra::Mostra(std::uint64_t bytes, std::uint64_t linhas) {
  const auto agora = std::chrono::steady_clock::now();
  // ultima_ starts equal to inicio_, so even with no espera_ the first draw comes after 250 ms.
  if (agora - ultima_ < std::chrono::milliseconds(250) || agora - inicio_ < espera_) return;
  ultima_ = agora;
  const unsigned largura = sistema::Largura(fd_).value_or(80);
  const double segundos = std::chrono::duration<double>(agora - inicio_).count();
  std::string texto = TextoProgresso(bytes, total_, linhas, segundos, largura);
  // Over what the last redraw left, within the width as it is now.
  const std::size_t antes = std::min<std::size_t>(largura_, largura > 1 ? largura - 1 : 0);
  if (texto.size() < antes) texto.append(antes - texto.size(), ' ');
  Escreve(fd_, Junta({"\r", texto}));
  // The padding counts too, so this width covers everything the redraw touched.
  largura_ = static_cast<unsigned>(texto.size());
}

void Barra::Apaga() {
  if (largura_ == 0) return;
  Escreve(fd_, Junta({"\r", std::string(largura_, ' '), "\r"}));
  largura_ = 0;
}

}  // namespace fiscolib::cli::lote
