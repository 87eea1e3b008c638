// MT, MS, MG, PA, PB.
#include <array>
#include <string>

#include "tables/util.h"
#include "validation/estados.h"

namespace fiscolib {

// MT: up to 11 characters, filled to 11 with leading zeros; cyclic digit
// over the first 10 of the filled text.
Resposta ConsisteMT(std::string_view t) {
  if (t.size() > 11) return Resposta::Nao;
  const std::string p = CompletaEsquerda(t, '0', 11);
  return Confere(CalculaDigitoMod11Ciclico(p, 9, 10), p[10]);
}

// MS: "28", 9 digits, digit over the first 8.
Resposta ConsisteMS(std::string_view t) {
  if (!t.starts_with("28")) return Resposta::Nao;
  if (t.size() != 9) return Resposta::Nao;
  return Confere(CalculaDigitoMod11(t, 8), t[8]);
}

// MG: "PR" and seven characters that only have to form a number; or 13
// digits whose 12th is a modulus-10 digit over the first 11 with a "0"
// inserted after the 3rd, and whose 13th is a cyclic digit up to weight 11.
Resposta ConsisteMG(std::string_view t) {
  if (t.starts_with("PR")) {
    if (t.size() != 9) return Resposta::Nao;
    return EhNumerico(t.substr(2, 7)) ? Resposta::Sim : Resposta::Nao;
  }
  if (t.size() != 13) return Resposta::Nao;
  const std::array comZero{t[0], t[1], t[2], '0', t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10]};
  const std::string_view textoComZero{comZero.data(), comZero.size()};
  if (const Resposta r = Confere(CalculaDigitoMod10(textoComZero, 12), t[11]); r != Resposta::Sim) return r;
  return Confere(CalculaDigitoMod11Ciclico(t, 11, 12), t[12]);
}

// PA: "15", 9 digits, digit over the first 8.
Resposta ConsistePA(std::string_view t) {
  if (!t.starts_with("15")) return Resposta::Nao;
  if (t.size() != 9) return Resposta::Nao;
  return Confere(CalculaDigitoMod11(t, 8), t[8]);
}

// PB: 9 digits, digit over the first 8.
Resposta ConsistePB(std::string_view t) {
  if (t.size() != 9) return Resposta::Nao;
  return Confere(CalculaDigitoMod11(t, 8), t[8]);
}

}  // namespace fiscolib
