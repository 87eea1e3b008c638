// SPDX-License-Identifier: MIT
// RO — Rondônia.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Both rule sets, both forms: these weights, and M11-10.
constexpr std::array kPesos14{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array kPesos9{6, 5, 4, 3, 2};

// Exported, the 14-digit form, tried first.
template <class R>
Resposta Exportada14(std::string_view t, R& r) {
  r.Forma("14 dígitos");
  if (t.size() != 14) return r.Comprimento(t.size(), Comprimentos({14}));
  const Soma soma = SomaPonderada<kPesos14>(t);
  if (!soma) return r.NaoDigito(t, 0, 13);
  return r.Confere(CaractereDigito(Mod11Menos10(*soma)), t, 13, 0, 13);
}

// Exported, the 9-character form: the first three characters are never read.
template <class R>
Resposta Exportada9(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  const Soma soma = SomaPonderada<kPesos9>(t, 3);
  if (!soma) return r.NaoDigito(t, 3, 8);
  return r.Confere(CaractereDigito(Mod11Menos10(*soma)), t, 8, 3, 8);
}

template <class R>
Resposta Exportada(std::string_view t, R& r) {
  const Resposta a = Exportada14(t, r);
  return a == Resposta::Nao ? Exportada9(t, r) : a;
}

// Today: the same two forms; the 9-digit one's first three characters must
// be digits too, which every normalised text's are.
int Digito14(std::string_view d) noexcept { return Mod11Menos10(Pondera<kPesos14>(d)); }
int Digito9(std::string_view d) noexcept { return Mod11Menos10(Pondera<kPesos9>(d, 3)); }

constexpr DigitoVerificador kDigitos14[] = {{.posicao = 13, .calcula = Digito14}};
constexpr DigitoVerificador kDigitos9[] = {{.posicao = 8, .calcula = Digito9}};
constexpr Forma kFormas[] = {
    {.codigo = "14-digitos",
     .nome = "14 dígitos",
     .comprimento = 14,
     .mascara = "#############-#",
     .exemplo = "0000000062521-3",
     .digitos = kDigitos14,
     .fonte = "roteiro de crítica da inscrição estadual (RO)",
     .vigencia = "2000-08-01"},
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .antiga = true,
     .mascara = "###.#####-#",
     .exemplo = "101.62521-3",
     .digitos = kDigitos9,
     .fonte = "roteiro de crítica da inscrição estadual (RO), forma anterior a 31/07/2000",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(RO, Exportada, kFormas)

}  // namespace fiscolib
