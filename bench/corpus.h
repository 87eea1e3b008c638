// SPDX-License-Identifier: MIT
// The inputs the benchmark calls the library with: a fixed, generated mix of
// every state and every kind of input a batch of fiscal documents holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fiscolib::bench {

using Funcao = std::int32_t (*)(const char*, const char*);

enum class Classe : std::uint8_t {
  Valida,         // valid, in the state's first form
  DigitoErrado,   // one check digit wrong
  FormatoErrado,  // a character missing or extra, or a wrong fixed prefix
  NaoDigito,      // a non-digit where the rule converts one: the error answer
  Isento,         // the exemption marker in mixed case
  ComBrancos,     // valid, padded with blanks and control characters
  SegundaForma,   // valid in the second form: RO 9, SE 10, TO 11 characters
};

inline constexpr std::size_t kClasses = 7;

inline constexpr std::array<std::string_view, kClasses> kNomesClasses{
    "valida", "digito_errado", "formato_errado", "nao_digito", "isento", "com_brancos", "segunda_forma"};

// Share of each class in the mix, in percent.
inline constexpr std::array<int, kClasses> kPesosClasses{35, 15, 10, 10, 5, 15, 10};

struct Entrada {
  const char* inscricao;
  const char* uf;
};

class Corpus {
 public:
  // `quantas` inputs, shuffled, all from `semente`. Every candidate is judged
  // by `consiste` and kept only when it answers as its class must, so the
  // corpus follows the rules as they are. Throws std::runtime_error when a
  // class cannot be built for a state.
  Corpus(Funcao consiste, std::size_t quantas, std::uint64_t semente);

  std::span<const Entrada> Mistura() const noexcept { return mistura_; }
  std::span<const Entrada> DaClasse(Classe c) const noexcept { return porClasse_[static_cast<std::size_t>(c)]; }

 private:
  std::vector<char> textos_;  // every text, NUL-terminated, in mix order
  std::vector<Entrada> mistura_;
  std::array<std::vector<Entrada>, kClasses> porClasse_;
};

}  // namespace fiscolib::bench
