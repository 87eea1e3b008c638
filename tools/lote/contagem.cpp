#include "tools/lote/contagem.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "tools/texto.h"

namespace fiscolib::cli::lote {
namespace {

// Width as a terminal shows it: UTF-8 continuation bytes take no column.
std::size_t Colunas(std::string_view s) noexcept {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void Alinha(std::string& s, std::string_view texto, std::size_t largura) {
  s.append(texto);
  const std::size_t w = Colunas(texto);
  if (w < largura) s.append(largura - w, ' ');
}

void Numero(std::string& s, std::uint64_t n, int largura) {
  char texto[32];
  const int k = std::snprintf(texto, sizeof texto, "%*llu", largura, static_cast<unsigned long long>(n));
  s.append(texto, static_cast<std::size_t>(k));
}

}  // namespace

IndiceUfs::IndiceUfs(const std::vector<std::string>& ufs) : nomes_(ufs), outra_(ufs.size()) {
  if (ufs.size() > kMaxUfs) throw std::length_error("estados demais");
  tabela_.fill(static_cast<std::uint8_t>(outra_));
  for (std::size_t i = 0; i < ufs.size(); ++i) {
    const std::string& u = ufs[i];
    if (u.size() != 2 || Letra(u[0]) < 0 || Letra(u[1]) < 0) continue;
    tabela_[static_cast<std::size_t>(Letra(u[0])) * 26 + static_cast<std::size_t>(Letra(u[1]))] =
        static_cast<std::uint8_t>(i);
  }
}

void Contagem::Zera() noexcept {
  linhas = quebras = cabecalho = vazias = malformadas = 0;
  porUf = {};
  porMotivo = {};
}

void Contagem::Soma(const Contagem& o) noexcept {
  linhas += o.linhas;
  quebras += o.quebras;
  cabecalho += o.cabecalho;
  vazias += o.vazias;
  malformadas += o.malformadas;
  for (std::size_t u = 0; u < porUf.size(); ++u) {
    for (std::size_t r = 0; r < 3; ++r) porUf[u][r] += o.porUf[u][r];
  }
  for (std::size_t m = 0; m < porMotivo.size(); ++m) porMotivo[m] += o.porMotivo[m];
}

std::uint64_t Contagem::Resultado(std::size_t r) const noexcept {
  std::uint64_t s = 0;
  for (const auto& u : porUf) s += u[r];
  return s;
}

std::string Quantos(std::uint64_t n, std::string_view singular, std::string_view plural) {
  std::string s = std::to_string(n);
  s.push_back(' ');
  s.append(n == 1 ? singular : plural);
  return s;
}

std::string Resumo(const Contagem& c, const IndiceUfs& ufs, const std::vector<std::string>& motivos) {
  std::string s = "fiscolib consiste: ";
  s += Quantos(c.linhas, "linha lida", "linhas lidas");
  s += Junta({": ", Quantos(c.Resultado(0), "válida", "válidas")});
  s += Junta({", ", Quantos(c.Resultado(1), "inválida", "inválidas")});
  s += Junta({", ", std::to_string(c.Resultado(2)), " com erro"});
  s += Junta({", ", Quantos(c.malformadas, "malformada", "malformadas")});
  if (c.vazias > 0) s += Junta({", ", Quantos(c.vazias, "vazia", "vazias")});
  if (c.cabecalho > 0) s += Junta({", ", std::to_string(c.cabecalho), " de cabeçalho"});
  s += '\n';

  bool titulo = false;
  for (std::size_t u = 0; u < c.porUf.size(); ++u) {
    const auto& n = c.porUf[u];
    if (n[0] + n[1] + n[2] == 0) continue;
    if (!titulo) {
      s += "UF            válidas     inválidas      com erro\n";
      titulo = true;
    }
    Alinha(s, u < ufs.Nomes().size() ? std::string_view(ufs.Nomes()[u]) : "outra", 6);
    Numero(s, n[0], 14);
    s += ' ';
    Numero(s, n[1], 13);
    s += ' ';
    Numero(s, n[2], 13);
    s += '\n';
  }

  std::size_t largura = 6;
  for (const std::string& m : motivos) largura = std::max(largura, Colunas(m));
  titulo = false;
  for (std::size_t m = 0; m < c.porMotivo.size(); ++m) {
    if (c.porMotivo[m] == 0) continue;
    if (!titulo) {
      Alinha(s, "motivo", largura);
      s += "         linhas\n";
      titulo = true;
    }
    const std::string nome = m == kMaxMotivos      ? std::string("(sem motivo)")
                             : m < motivos.size() ? motivos[m]
                                                  : Junta({"motivo ", std::to_string(m)});
    Alinha(s, nome, largura);
    Numero(s, c.porMotivo[m], 15);
    s += '\n';
  }
  return s;
}

}  // namespace fiscolib::cli::lote
