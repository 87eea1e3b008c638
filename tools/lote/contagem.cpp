// SPDX-License-Identifier: MIT
#include "tools/lote/contagem.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "tools/texto.h"

namespace fiscolib::cli::lote {
namespace {

// Width as a terminal shows it: UTF-8 continuation bytes take no column.
std::size_t Colunas(std::string_view s) noexcept {
  // "inválidas" is ten bytes but counts nine, because the second byte of "á" has the form
  // 10xxxxxx.
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Pads on the right, counting columns and not bytes. A text wider than largura goes in whole: the
// test keeps the unsigned subtraction from wrapping round.
void Alinha(std::string& s, std::string_view texto, std::size_t largura) {
  s.append(texto);
  const std::size_t w = Colunas(texto);
  if (w < largura) s.append(largura - w, ' ');
}

// Aligns to the right. A 64-bit number has at most 20 digits and the widths asked for here are 13
// to 15, so the 32 bytes hold it with its final NUL, which k leaves out.
void Numero(std::string& s, std::uint64_t n, int largura) {
  char texto[32];
  const int k = std::snprintf(texto, sizeof texto, "%*llu", largura, static_cast<unsigned long long>(n));
  s.append(texto, static_cast<std::size_t>(k));
}

}  // namespace

// Outra() is the index just past the last name. The limit is checked before the table is filled:
// at most 62, it fits a table byte and is still a row of ContagemParte's arrays, which have
// kMaxUfs + 1.
IndiceUfs::IndiceUfs(const std::vector<std::string>& ufs) : nomes_(ufs), outra_(ufs.size()) {
  if (ufs.size() > kMaxUfs) throw std::length_error("estados demais");
  tabela_.fill(static_cast<std::uint8_t>(outra_));
  for (std::size_t i = 0; i < ufs.size(); ++i) {
    const std::string& u = ufs[i];
    // A name that is not two ASCII letters keeps its index in nomes_, but no pair of characters
    // leads to it.
    if (u.size() != 2 || Letra(u[0]) < 0 || Letra(u[1]) < 0) continue;
    // "SP" and "sp" share cell 18 * 26 + 15 = 483. If a name comes twice, the later index wins.
    tabela_[static_cast<std::size_t>(Letra(u[0])) * 26 + static_cast<std::size_t>(Letra(u[1]))] =
        static_cast<std::uint8_t>(i);
  }
}

// A counter added to Contagem has to be added here and in Soma too, or it would carry over from
// one use to the next or be missing from the total.
void Contagem::Zera() noexcept {
  linhas = quebras = cabecalho = vazias = malformadas = codificacao = 0;
  partes = {};
}

// Adds row by row, so both sides must have been counted with the same states and reasons in the
// same order. The order in which chunks are added does not change the total.
void Contagem::Soma(const Contagem& o) noexcept {
  linhas += o.linhas;
  quebras += o.quebras;
  cabecalho += o.cabecalho;
  vazias += o.vazias;
  malformadas += o.malformadas;
  codificacao += o.codificacao;
  for (std::size_t k = 0; k < partes.size(); ++k) {
    ContagemParte& p = partes[k];
    const ContagemParte& q = o.partes[k];
    for (std::size_t u = 0; u < p.porUf.size(); ++u) {
      for (std::size_t r = 0; r < 3; ++r) p.porUf[u][r] += q.porUf[u][r];
      p.serieNova[u] += q.serieNova[u];
    }
    for (std::size_t m = 0; m < p.porMotivo.size(); ++m) p.porMotivo[m] += q.porMotivo[m];
  }
}

// The sum takes in the "outra" row. r is 0 for valid, 1 for invalid, 2 for error; neither index is
// checked.
std::uint64_t Contagem::Resultado(std::size_t parte, std::size_t r) const noexcept {
  std::uint64_t s = 0;
  for (const auto& u : partes[parte].porUf) s += u[r];
  return s;
}

std::string Quantos(std::uint64_t n, std::string_view singular, std::string_view plural) {
  std::string s = std::to_string(n);
  s.push_back(' ');
  s.append(n == 1 ? singular : plural);
  return s;
}

namespace {

// "4 válidas, 2 inválidas, 2 com erro" (or válidos, inválidos).
std::string Veredictos(const Contagem& c, std::size_t k, bool feminino) {
  // Codes outside 0 to 2 appear under "com erro", since Conta files them as 2.
  return Junta({Quantos(c.Resultado(k, 0), feminino ? "válida" : "válido", feminino ? "válidas" : "válidos"), ", ",
                Quantos(c.Resultado(k, 1), feminino ? "inválida" : "inválido", feminino ? "inválidas" : "inválidos"),
                ", ", std::to_string(c.Resultado(k, 2)), " com erro"});
}

void Tabelas(std::string& s, const ContagemParte& p, const ResumoParte& r) {
  bool titulo = false;
  std::string series;
  std::uint64_t totalSeries = 0;
  // A kind without states skips this loop, and with it the line on new series below.
  for (std::size_t u = 0; r.ufs != nullptr && !r.ufs->Nomes().empty() && u < p.porUf.size(); ++u) {
    const auto& n = p.porUf[u];
    if (n[0] + n[1] + n[2] == 0) continue;
    if (!titulo) {
      s += "UF            válidas     inválidas      com erro\n";
      titulo = true;
    }
    // With 27 names, row 27 is "outra".
    const std::string_view nome = u < r.ufs->Nomes().size() ? std::string_view(r.ufs->Nomes()[u]) : "outra";
    Alinha(s, nome, 6);
    Numero(s, n[0], 14);
    s += ' ';
    Numero(s, n[1], 13);
    s += ' ';
    Numero(s, n[2], 13);
    s += '\n';
    // These lines are already in the row's verdicts; they are gathered here for one line after the
    // table, as in "SP 3, RJ 1" with a total of 4.
    if (p.serieNova[u] > 0) {
      series += Junta({series.empty() ? "" : ", ", nome, " ", std::to_string(p.serieNova[u])});
      totalSeries += p.serieNova[u];
    }
  }
  if (totalSeries > 0) {
    // A state may have started a series the rules do not have yet.
    s += Junta({"possível série nova: ", Quantos(totalSeries, "linha recusada", "linhas recusadas"),
                " só pelo prefixo, com os dígitos verificadores conferindo (", series, ")\n"});
  }

  // Six is the length of the heading "motivo", so the column is never narrower than its title.
  std::size_t largura = 6;
  for (const std::string& m : r.motivos) largura = std::max(largura, Colunas(m));
  titulo = false;
  for (std::size_t m = 0; m < p.porMotivo.size(); ++m) {
    if (p.porMotivo[m] == 0) continue;
    if (!titulo) {
      Alinha(s, "motivo", largura);
      s += "         linhas\n";
      titulo = true;
    }
    // Conta adds to one slot per verdict, valid ones included, so the rows add up to the kind's
    // verdicts. A reason past the names given shows its number, as in "motivo 7".
    const std::string nome = m == kMaxMotivos        ? std::string("(sem motivo)")
                             : m < r.motivos.size() ? r.motivos[m]
                                                    : Junta({"motivo ", std::to_string(m)});
    Alinha(s, nome, largura);
    Numero(s, p.porMotivo[m], 15);
    s += '\n';
  }
}

}  // namespace

std::string Resumo(const Contagem& c, const std::vector<ResumoParte>& partes) {
  std::string s = "fiscolib consiste: ";
  s += Quantos(c.linhas, "linha lida", "linhas lidas");
  if (partes.size() == 1) s += Junta({": ", Veredictos(c, 0, partes[0].feminino)});
  // The malformed count is shown even at zero, unlike the three after it. With one kind the
  // verdicts have already taken the colon, so a comma goes here.
  s += Junta({partes.size() == 1 ? ", " : ": ", Quantos(c.malformadas, "malformada", "malformadas")});
  if (c.codificacao > 0) {
    s += Junta({", ", Quantos(c.codificacao, "não UTF-8 (lida como Latin-1)", "não UTF-8 (lidas como Latin-1)")});
  }
  if (c.vazias > 0) s += Junta({", ", Quantos(c.vazias, "vazia", "vazias")});
  if (c.cabecalho > 0) s += Junta({", ", std::to_string(c.cabecalho), " de cabeçalho"});
  s += '\n';
  // partes must follow the order of the indices given to Conta; entries past kMaxPartes have no
  // counts and are passed over.
  for (std::size_t k = 0; k < partes.size() && k < c.partes.size(); ++k) {
    if (partes.size() > 1) s += Junta({partes[k].nome, ": ", Veredictos(c, k, partes[k].feminino), "\n"});
    Tabelas(s, c.partes[k], partes[k]);
  }
  return s;
}

}  // namespace fiscolib::cli::lote
