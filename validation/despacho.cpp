#include "validation/despacho.h"

#include <array>
#include <cstddef>
#include <utility>

namespace fiscolib {
namespace {

constexpr std::size_t kLetras = 26;

// A capital letter's place in the alphabet; kLetras or more for anything else.
constexpr std::size_t Indice(char c) noexcept {
  return static_cast<std::size_t>(static_cast<unsigned char>(c)) - static_cast<std::size_t>('A');
}

// Every pair of capital letters, each with its state or none, so that a
// lookup is one index instead of a search.
template <typename T, typename De>
constexpr auto PorPar(De de) {
  std::array<T, kLetras * kLetras> porPar{};
  for (const Uf& uf : kUfs) porPar[Indice(uf.sigla[0]) * kLetras + Indice(uf.sigla[1])] = de(uf);
  return porPar;
}

constexpr auto kValidadores = PorPar<Validador>([](const Uf& uf) { return uf.exportada; });
constexpr auto kEstados = PorPar<const Uf*>([](const Uf& uf) { return &uf; });

constexpr std::size_t Par(char primeiro, char segundo) noexcept {
  const std::size_t a = Indice(primeiro);
  const std::size_t b = Indice(segundo);
  if (a >= kLetras || b >= kLetras) return kLetras * kLetras;
  return a * kLetras + b;
}

}  // namespace

Validador ProcuraValidador(char primeiro, char segundo) noexcept {
  const std::size_t i = Par(primeiro, segundo);
  return i < kValidadores.size() ? kValidadores[i] : nullptr;
}

const Uf* ProcuraUf(char primeiro, char segundo) noexcept {
  const std::size_t i = Par(primeiro, segundo);
  return i < kEstados.size() ? kEstados[i] : nullptr;
}

}  // namespace fiscolib
