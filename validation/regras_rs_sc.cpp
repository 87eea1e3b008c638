// RS, RO, RR, SC.
#include <array>
#include <string>

#include "tables/util.h"
#include "validation/estados.h"

namespace fiscolib {
namespace {

// RO's digit rule, both forms: 11 - r, less 10 when above 9.
constexpr char DigitoRO(int soma) noexcept {
  int d = 11 - soma % 11;
  if (d > 9) d -= 10;
  return CaractereDigito(d);
}

}  // namespace

// RS: 8 to 10 characters, filled to 10 with leading zeros; cyclic digit over
// the first 9 of the filled text.
Resposta ConsisteRS(std::string_view t) {
  if (t.size() < 8 || t.size() > 10) return Resposta::Nao;
  const std::string p = CompletaEsquerda(t, '0', 10);
  return Confere(CalculaDigitoMod11Ciclico(p, 9, 9), p[9]);
}

// RO, the 14-digit form, tried first.
Resposta ConsisteRO14Digitos(std::string_view t) {
  if (t.size() != 14) return Resposta::Nao;
  constexpr std::array kPesos{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  const Soma soma = SomaPonderada(t, kPesos);
  if (!soma) return Resposta::Erro;
  return Confere(DigitoRO(*soma), t[13]);
}

// RO, the 9-character form: the first three characters are never read.
Resposta ConsisteRO(std::string_view t) {
  if (t.size() != 9) return Resposta::Nao;
  constexpr std::array kPesos{6, 5, 4, 3, 2};
  const Soma soma = SomaPonderada(t.substr(3), kPesos);
  if (!soma) return Resposta::Erro;
  return Confere(DigitoRO(*soma), t[8]);
}

// RR: 9 digits, modulus 9 over the first 8, so a 9th digit "9" never matches.
Resposta ConsisteRR(std::string_view t) {
  if (t.size() != 9) return Resposta::Nao;
  return Confere(CalculaDigitoMod9(t, 8), t[8]);
}

// SC: 9 or 11 digits, cyclic digit over all but the last.
Resposta ConsisteSC(std::string_view t) {
  if (t.size() != 9 && t.size() != 11) return Resposta::Nao;
  return Confere(CalculaDigitoMod11Ciclico(t, 9, t.size() - 1), t.back());
}

}  // namespace fiscolib
