// SPDX-License-Identifier: MIT
// What the batch counts, chunk by chunk and in total, and the summary a
// person reads at the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fiscolib::cli::lote {

inline constexpr std::size_t kMaxMotivos = 32;
inline constexpr std::size_t kMaxUfs = 62;

// The state a line counts under, from its two code characters: an index into
// the states the step named, or Outra() for anything else.
class IndiceUfs {
 public:
  explicit IndiceUfs(const std::vector<std::string>& ufs);
  std::size_t Indice(char a, char b) const noexcept {
    const int i = Letra(a);
    const int j = Letra(b);
    if (i < 0 || j < 0) return outra_;
    return tabela_[static_cast<std::size_t>(i) * 26 + static_cast<std::size_t>(j)];
  }
  std::size_t Outra() const noexcept { return outra_; }
  const std::vector<std::string>& Nomes() const noexcept { return nomes_; }

 private:
  static int Letra(char c) noexcept {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a';
    return -1;
  }
  std::vector<std::string> nomes_;
  std::size_t outra_;
  std::array<std::uint8_t, std::size_t{26} * 26> tabela_{};
};

// The kinds of number one batch judges at most: every kind of the library's
// list and the sets of them, with room for the kinds to come.
inline constexpr std::size_t kMaxPartes = 8;

// One kind's verdicts.
struct ContagemParte {
  // Per state, then "outra" (IndiceUfs::Outra()): valid, invalid, error.
  std::array<std::array<std::uint64_t, 3>, kMaxUfs + 1> porUf{};
  std::array<std::uint64_t, kMaxMotivos + 1> porMotivo{};  // the last: none given
  // Refused for the prefix alone with check digits that match, per state.
  std::array<std::uint64_t, kMaxUfs + 1> serieNova{};
};

struct Contagem {
  std::uint64_t linhas = 0;  // every record read, of every kind (empty lines and the header too)
  std::uint64_t quebras = 0;  // line ends inside records: the lines read are linhas + quebras
  std::uint64_t cabecalho = 0;
  std::uint64_t vazias = 0;
  std::uint64_t malformadas = 0;
  std::uint64_t codificacao = 0;  // records of a UTF-8 input whose bytes are not UTF-8
  // Arrays in place, so that a chunk's counts share no cache line with
  // another's.
  std::array<ContagemParte, kMaxPartes> partes{};

  void Zera() noexcept;
  void Soma(const Contagem& o) noexcept;
  std::uint64_t Resultado(std::size_t parte, std::size_t r) const noexcept;
  void Conta(std::size_t parte, std::size_t uf, int codigo, int motivo, bool serieNova) noexcept {
    ContagemParte& p = partes[parte];
    const auto c = static_cast<std::size_t>(codigo >= 0 && codigo <= 2 ? codigo : 2);
    ++p.porUf[uf][c];
    const auto m = motivo >= 0 && static_cast<std::size_t>(motivo) < kMaxMotivos ? static_cast<std::size_t>(motivo)
                                                                                 : kMaxMotivos;
    ++p.porMotivo[m];
    if (serieNova) ++p.serieNova[uf];
  }
};

// "1 inválida", "2 inválidas".
std::string Quantos(std::uint64_t n, std::string_view singular, std::string_view plural);

// What the summary says of one kind.
struct ResumoParte {
  std::string nome;  // "inscrição estadual", "CNPJ"
  bool feminino = true;
  const IndiceUfs* ufs = nullptr;  // the states, for the table per state; none for a kind without
  std::vector<std::string> motivos;  // the reasons' names
};

// The summary: the totals line, and for each kind the table per state and
// the table per reason; every line ends in LF. With one kind, the totals
// line gives its verdicts; with several, each kind has a line of its own.
std::string Resumo(const Contagem& c, const std::vector<ResumoParte>& partes);

}  // namespace fiscolib::cli::lote
