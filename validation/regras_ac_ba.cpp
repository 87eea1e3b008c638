// AC, AL, AP, AM, BA.
#include <array>
#include <string>

#include "platform/conversao.h"
#include "tables/util.h"
#include "validation/estados.h"

namespace fiscolib {

using plataforma::ConverteDigito;

// AC: 13 digits, two check digits (12th, 13th), cyclic weights up to 9.
Resposta ConsisteAC(std::string_view t) {
  if (t.size() != 13) return Resposta::Nao;
  if (const Resposta r = Confere(CalculaDigitoMod11Ciclico(t, 9, 11), t[11]); r != Resposta::Sim) return r;
  return Confere(CalculaDigitoMod11Ciclico(t, 9, 12), t[12]);
}

// AL: "24" (before the length), 9 digits; the sum is multiplied by 10 before
// the remainder, and remainder 10 gives 0.
Resposta ConsisteAL(std::string_view t) {
  if (!t.starts_with("24")) return Resposta::Nao;
  if (t.size() != 9) return Resposta::Nao;
  constexpr std::array kPesos{9, 8, 7, 6, 5, 4, 3, 2};
  const Soma soma = SomaPonderada(t, kPesos);
  if (!soma) return Resposta::Erro;
  const int r = (*soma * 10) % 11;
  return Confere(r == 10 ? '0' : CaractereDigito(r), t[8]);
}

// AP: "03" (before the length), 9 digits; the first 8 as a number choose an
// addend for the sum and the digit that remainder 0 gives.
Resposta ConsisteAP(std::string_view t) {
  if (!t.starts_with("03")) return Resposta::Nao;
  if (t.size() != 9) return Resposta::Nao;
  const auto numero = plataforma::ConverteInteiro32(t.substr(0, 8));
  if (!numero) return Resposta::Erro;
  int p = 0;
  int d = 0;
  if (*numero <= 3017000) {
    p = 5;
  } else if (*numero <= 3019022) {
    p = 9;
    d = 1;
  }
  constexpr std::array kPesos{9, 8, 7, 6, 5, 4, 3, 2};
  const Soma soma = SomaPonderada(t, kPesos);
  if (!soma) return Resposta::Erro;
  int digito = 11 - (p + *soma) % 11;
  if (digito == 10) digito = 0;
  if (digito == 11) digito = d;
  return Confere(CaractereDigito(digito), t[8]);
}

// AM: anything led by "99" is accepted as it is; otherwise 8 or 9 digits,
// filled to 9 with a leading zero, digit over the first 8.
Resposta ConsisteAM(std::string_view t) {
  if (t.starts_with("99")) return Resposta::Sim;
  if (t.size() != 8 && t.size() != 9) return Resposta::Nao;
  const std::string p = CompletaEsquerda(t, '0', 9);
  return Confere(CalculaDigitoMod11(p, 8), p[8]);
}

// BA: 8 digits; the first digit chooses modulus 10 (0-5, 8) or 11 (6, 7, 9).
// The 8th digit is computed first, over the first six; the 7th over those six
// followed by the 8th.
Resposta ConsisteBA(std::string_view t) {
  if (t.size() != 8) return Resposta::Nao;
  const auto primeiro = ConverteDigito(t[0]);
  if (!primeiro) return Resposta::Erro;
  const bool modulo10 = *primeiro <= 5 || *primeiro == 8;
  const auto digito = [modulo10](int soma) {
    if (!modulo10) return DigitoMod11(soma);
    const int r = soma % 10;
    return r == 0 ? '0' : CaractereDigito(10 - r);
  };

  constexpr std::array kPesosOitavo{7, 6, 5, 4, 3, 2};
  const Soma soma8 = SomaPonderada(t, kPesosOitavo);
  if (!soma8) return Resposta::Erro;
  const char oitavo = digito(*soma8);
  if (oitavo != t[7]) return Resposta::Nao;

  const std::array base{t[0], t[1], t[2], t[3], t[4], t[5], oitavo};
  constexpr std::array kPesosSetimo{8, 7, 6, 5, 4, 3, 2};
  const Soma soma7 = SomaPonderada({base.data(), base.size()}, kPesosSetimo);
  if (!soma7) return Resposta::Erro;
  return Confere(digito(*soma7), t[6]);
}

}  // namespace fiscolib
