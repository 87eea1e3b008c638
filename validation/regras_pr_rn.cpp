// PR, PE, PI, RJ, RN.
#include <array>

#include "validation/estados.h"

namespace fiscolib {

// PR: 10 digits, two check digits (9th, 10th), cyclic weights up to 7.
Resposta ConsistePR(std::string_view t) {
  if (t.size() != 10) return Resposta::Nao;
  if (const Resposta r = Confere(CalculaDigitoMod11Ciclico(t, 7, 8), t[8]); r != Resposta::Sim) return r;
  return Confere(CalculaDigitoMod11Ciclico(t, 7, 9), t[9]);
}

// PE: 14 digits led by "18" with a 3rd digit other than "0"; remainder 0
// gives 1 and remainder 1 gives 0.
Resposta ConsistePE(std::string_view t) {
  if (t.size() != 14) return Resposta::Nao;
  if (!t.starts_with("18")) return Resposta::Nao;
  if (t[2] == '0') return Resposta::Nao;
  constexpr std::array kPesos{5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2};
  const Soma soma = SomaPonderada(t, kPesos);
  if (!soma) return Resposta::Erro;
  int d = 11 - *soma % 11;
  if (d > 9) d -= 10;
  return Confere(CaractereDigito(d), t[13]);
}

// PI: 9 digits, digit over the first 8.
Resposta ConsistePI(std::string_view t) {
  if (t.size() != 9) return Resposta::Nao;
  return Confere(CalculaDigitoMod11(t, 8), t[8]);
}

// RJ: 8 digits, cyclic digit up to weight 7 over the first 7.
Resposta ConsisteRJ(std::string_view t) {
  if (t.size() != 8) return Resposta::Nao;
  return Confere(CalculaDigitoMod11Ciclico(t, 7, 7), t[7]);
}

// RN: "20" (before the length), 9 or 10 digits; the sum is multiplied by 10
// before the remainder, and remainder 10 gives 0.
Resposta ConsisteRN(std::string_view t) {
  if (!t.starts_with("20")) return Resposta::Nao;
  if (t.size() != 9 && t.size() != 10) return Resposta::Nao;
  const Soma soma = SomaPesosCrescentes(t, t.size() - 1);
  if (!soma) return Resposta::Erro;
  const int r = (10 * *soma) % 11;
  return Confere(r == 10 ? '0' : CaractereDigito(r), t.back());
}

}  // namespace fiscolib
