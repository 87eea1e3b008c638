#include "validation/despacho.h"

#include <array>
#include <cstddef>
#include <utility>

#include "validation/estados.h"

namespace fiscolib {
namespace {

constexpr std::array kRegras{
    Regra{"AC", ConsisteAC, nullptr},
    Regra{"AL", ConsisteAL, nullptr},
    Regra{"AM", ConsisteAM, nullptr},
    Regra{"AP", ConsisteAP, nullptr},
    Regra{"BA", ConsisteBA, nullptr},
    Regra{"CE", ConsisteCE, nullptr},
    Regra{"DF", ConsisteDF, nullptr},
    Regra{"ES", ConsisteES, nullptr},
    Regra{"GO", ConsisteGO, nullptr},
    Regra{"MA", ConsisteMA, nullptr},
    Regra{"MG", ConsisteMG, nullptr},
    Regra{"MS", ConsisteMS, nullptr},
    Regra{"MT", ConsisteMT, nullptr},
    Regra{"PA", ConsistePA, nullptr},
    Regra{"PB", ConsistePB, nullptr},
    Regra{"PE", ConsistePE, nullptr},
    Regra{"PI", ConsistePI, nullptr},
    Regra{"PR", ConsistePR, nullptr},
    Regra{"RJ", ConsisteRJ, nullptr},
    Regra{"RN", ConsisteRN, nullptr},
    Regra{"RO", ConsisteRO14Digitos, ConsisteRO},
    Regra{"RR", ConsisteRR, nullptr},
    Regra{"RS", ConsisteRS, nullptr},
    Regra{"SC", ConsisteSC, nullptr},
    Regra{"SE", ConsisteSE9Digitos, ConsisteSE},
    Regra{"SP", ConsisteSP, nullptr},
    Regra{"TO", ConsisteTO9Digitos, ConsisteTO},
};

// A state's rule as one validator: both forms, in order, for the states
// that have two, so that every lookup ends in a single call with no branch
// on a second form, which a batch mixing states would mispredict.
template <std::size_t I>
Resposta EmOrdem(std::string_view inscricao) {
  constexpr Regra kRegra = kRegras[I];
  const Resposta primeira = kRegra.primeiro(inscricao);
  return primeira == Resposta::Nao ? kRegra.segundo(inscricao) : primeira;
}

template <std::size_t I>
constexpr Validador ValidadorDe() noexcept {
  if constexpr (kRegras[I].segundo == nullptr) {
    return kRegras[I].primeiro;
  } else {
    return &EmOrdem<I>;
  }
}

constexpr std::size_t kLetras = 26;

// A capital letter's place in the alphabet; kLetras or more for anything else.
constexpr std::size_t Indice(char c) noexcept {
  return static_cast<std::size_t>(static_cast<unsigned char>(c)) - static_cast<std::size_t>('A');
}

// Every pair of capital letters, each with its validator or none, so that a
// lookup is one index instead of a search.
template <std::size_t... I>
constexpr auto PorPar(std::index_sequence<I...>) {
  std::array<Validador, kLetras * kLetras> porPar{};
  ((porPar[Indice(kRegras[I].uf[0]) * kLetras + Indice(kRegras[I].uf[1])] = ValidadorDe<I>()), ...);
  return porPar;
}

constexpr auto kPorPar = PorPar(std::make_index_sequence<kRegras.size()>{});

}  // namespace

Validador ProcuraValidador(char primeiro, char segundo) noexcept {
  const std::size_t a = Indice(primeiro);
  const std::size_t b = Indice(segundo);
  if (a >= kLetras || b >= kLetras) return nullptr;
  return kPorPar[a * kLetras + b];
}

}  // namespace fiscolib
