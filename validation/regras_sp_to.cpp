// SP, SE, TO.
#include <array>

#include "platform/conversao.h"
#include "validation/estados.h"

namespace fiscolib {
namespace {

// SP's digit: the remainder itself, remainder 10 giving 0.
constexpr char DigitoSP(int soma) noexcept { return CaractereDigito(soma % 11 % 10); }

constexpr std::array kPesosPrimeiroSP{1, 3, 4, 5, 6, 7, 8, 10};
constexpr std::array kPesosSegundoSP{3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2};

}  // namespace

// SP: 12 digits with check digits in the 9th and 12th; or "P" and 12 more
// characters (rural producers) with one check digit in the 10th, the last
// three never read. The first character is looked at before any length, so
// an empty text is an error.
Resposta ConsisteSP(std::string_view t) {
  if (t.empty()) return Resposta::Erro;
  if (t[0] == 'P') {
    if (t.size() != 13) return Resposta::Nao;
    const Soma soma = SomaPonderada(t.substr(1), kPesosPrimeiroSP);
    if (!soma) return Resposta::Erro;
    return Confere(DigitoSP(*soma), t[9]);
  }
  if (t.size() != 12) return Resposta::Nao;
  const Soma primeira = SomaPonderada(t, kPesosPrimeiroSP);
  if (!primeira) return Resposta::Erro;
  if (DigitoSP(*primeira) != t[8]) return Resposta::Nao;
  const Soma segunda = SomaPonderada(t, kPesosSegundoSP);
  if (!segunda) return Resposta::Erro;
  return Confere(DigitoSP(*segunda), t[11]);
}

// SE, the 9-digit form, tried first.
Resposta ConsisteSE9Digitos(std::string_view t) {
  if (t.size() != 9) return Resposta::Nao;
  return Confere(CalculaDigitoMod11(t, 8), t[8]);
}

// SE, the 10-character form: a leading "1", "5", "8" or "9", compared only,
// then the 9-digit number.
Resposta ConsisteSE(std::string_view t) {
  if (t.size() != 10) return Resposta::Nao;
  if (t[0] != '1' && t[0] != '5' && t[0] != '8' && t[0] != '9') return Resposta::Nao;
  return Confere(CalculaDigitoMod11(t.substr(1), 8), t[9]);
}

// TO, the 9-digit form, tried first.
Resposta ConsisteTO9Digitos(std::string_view t) {
  if (t.size() != 9) return Resposta::Nao;
  return Confere(CalculaDigitoMod11(t, 8), t[8]);
}

// TO, the 11-character form: characters 3 and 4 are a type code, read as one
// 32-bit number before anything else is converted, so "+1", "$3" or "x2"
// count as 1, 3, 2 and a pair that is no number is an error. Only 1 to 3
// (3rd character not a blank) and 99 go on; the code is left out of the
// check digit.
Resposta ConsisteTO(std::string_view t) {
  if (t.size() != 11) return Resposta::Nao;
  const auto tipo = plataforma::ConverteInteiro32(t.substr(2, 2));
  if (!tipo) return Resposta::Erro;
  if (*tipo >= 1 && *tipo <= 3) {
    if (t[2] == ' ') return Resposta::Nao;
  } else if (*tipo != 99) {
    return Resposta::Nao;
  }
  const std::array semTipo{t[0], t[1], t[4], t[5], t[6], t[7], t[8], t[9]};
  return Confere(CalculaDigitoMod11({semTipo.data(), semTipo.size()}, 8), t[10]);
}

}  // namespace fiscolib
