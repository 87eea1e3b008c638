#include "validation/despacho.h"

#include <array>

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

constexpr int kLetras = 26;

constexpr int Indice(char c) noexcept { return c >= 'A' && c <= 'Z' ? c - 'A' : -1; }

// Every pair of capital letters, each pointing at its rule or at none, so
// that a lookup is one index instead of a search.
constexpr auto kPorPar = [] {
  std::array<const Regra*, kLetras * kLetras> porPar{};
  for (const Regra& regra : kRegras) {
    porPar[static_cast<std::size_t>(Indice(regra.uf[0]) * kLetras + Indice(regra.uf[1]))] = &regra;
  }
  return porPar;
}();

}  // namespace

const Regra* ProcuraRegra(char primeiro, char segundo) noexcept {
  const int a = Indice(primeiro);
  const int b = Indice(segundo);
  if (a < 0 || b < 0) return nullptr;
  return kPorPar[static_cast<std::size_t>(a * kLetras + b)];
}

Resposta Aplica(const Regra& regra, std::string_view inscricao) {
  const Resposta primeira = regra.primeiro(inscricao);
  if (primeira != Resposta::Nao || regra.segundo == nullptr) return primeira;
  return regra.segundo(inscricao);
}

}  // namespace fiscolib
