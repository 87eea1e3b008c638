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

// Both forms of a two-form state as one validator that calls them directly,
// so that every rule the lookup hands out ends in a single call and Aplica
// never branches on a second form: a branch that a batch mixing states
// would mispredict.
template <std::size_t I>
Resposta EmOrdem(std::string_view inscricao) {
  constexpr Regra kRegra = kRegras[I];
  if constexpr (kRegra.segundo == nullptr) {
    return kRegra.primeiro(inscricao);
  } else {
    const Resposta primeira = kRegra.primeiro(inscricao);
    return primeira == Resposta::Nao ? kRegra.segundo(inscricao) : primeira;
  }
}

template <std::size_t... I>
constexpr auto Despacho(std::index_sequence<I...>) {
  return std::array{Regra{kRegras[I].uf, kRegras[I].segundo == nullptr ? kRegras[I].primeiro : &EmOrdem<I>, nullptr}...};
}

// The rules as the lookup hands them out: the same answers, one validator each.
constexpr auto kDespacho = Despacho(std::make_index_sequence<kRegras.size()>{});

constexpr std::size_t kLetras = 26;

// A capital letter's place in the alphabet; kLetras or more for anything else.
constexpr std::size_t Indice(char c) noexcept {
  return static_cast<std::size_t>(static_cast<unsigned char>(c)) - static_cast<std::size_t>('A');
}

// Every pair of capital letters, each pointing at its rule or at none, so
// that a lookup is one index instead of a search.
constexpr auto kPorPar = []() {
  std::array<const Regra*, kLetras * kLetras> porPar{};
  for (const Regra& regra : kDespacho) porPar[Indice(regra.uf[0]) * kLetras + Indice(regra.uf[1])] = &regra;
  return porPar;
}();

}  // namespace

const Regra* ProcuraRegra(char primeiro, char segundo) noexcept {
  const std::size_t a = Indice(primeiro);
  const std::size_t b = Indice(segundo);
  if (a >= kLetras || b >= kLetras) return nullptr;
  return kPorPar[a * kLetras + b];
}

Resposta Aplica(const Regra& regra, std::string_view inscricao) {
  // The lookup's rules have folded their second form into the first: a
  // plain tail call.
  if (regra.segundo == nullptr) return regra.primeiro(inscricao);
  const Resposta primeira = regra.primeiro(inscricao);
  return primeira == Resposta::Nao ? regra.segundo(inscricao) : primeira;
}

}  // namespace fiscolib
