// CE, DF, ES, GO, MA.
#include <string>

#include "platform/conversao.h"
#include "tables/util.h"
#include "validation/estados.h"

namespace fiscolib {
namespace {

// ES's own digit: as CalculaDigitoMod11, but remainder 1 gives '5'.
Digito CalculaDigitoMod11ES(std::string_view texto, std::size_t n) noexcept {
  const Soma soma = SomaPesosCrescentes(texto, n);
  if (!soma) return std::nullopt;
  const int r = *soma % 11;
  if (r == 0) return '0';
  if (r == 1) return '5';
  return CaractereDigito(11 - r);
}

}  // namespace

// CE: up to 9 characters, filled to 9 with leading zeros; digit over the
// first 8 of the filled text.
Resposta ConsisteCE(std::string_view t) {
  if (t.size() > 9) return Resposta::Nao;
  const std::string p = CompletaEsquerda(t, '0', 9);
  return Confere(CalculaDigitoMod11(p, 8), p[8]);
}

// DF: "07", 13 digits, two check digits (12th, 13th), cyclic weights up to 9.
Resposta ConsisteDF(std::string_view t) {
  if (!t.starts_with("07")) return Resposta::Nao;
  if (t.size() != 13) return Resposta::Nao;
  if (const Resposta r = Confere(CalculaDigitoMod11Ciclico(t, 9, 11), t[11]); r != Resposta::Sim) return r;
  return Confere(CalculaDigitoMod11Ciclico(t, 9, 12), t[12]);
}

// ES: 9 digits. Either the plain digit over the first 8, or a second form
// in which the 8th and 9th are both ES digits (remainder 1 giving '5').
Resposta ConsisteES(std::string_view t) {
  if (t.size() != 9) return Resposta::Nao;
  const Digito simples = CalculaDigitoMod11(t, 8);
  if (!simples) return Resposta::Erro;
  if (*simples == t[8]) return Resposta::Sim;
  if (const Resposta r = Confere(CalculaDigitoMod11ES(t, 7), t[7]); r != Resposta::Sim) return r;
  // The 8th character has just matched the first digit, so the first 8
  // characters are the text the second digit is computed over.
  return Confere(CalculaDigitoMod11ES(t, 8), t[8]);
}

// GO: 9 digits; remainder 1 gives '1' only for the numbers 10103105 to
// 10119997, '0' for the rest.
Resposta ConsisteGO(std::string_view t) {
  if (t.size() != 9) return Resposta::Nao;
  const Soma soma = SomaPesosCrescentes(t, 8);
  if (!soma) return Resposta::Erro;
  const int r = *soma % 11;
  char esperado = '0';
  if (r == 1) {
    // The eight characters were all digits, so this conversion succeeds.
    const auto v = plataforma::ConverteInteiro64(t.substr(0, 8));
    if (!v) return Resposta::Erro;
    esperado = *v >= 10103105 && *v <= 10119997 ? '1' : '0';
  } else if (r > 1) {
    esperado = CaractereDigito(11 - r);
  }
  return Confere(esperado, t[8]);
}

// MA: "12", 9 digits, digit over the first 8.
Resposta ConsisteMA(std::string_view t) {
  if (!t.starts_with("12")) return Resposta::Nao;
  if (t.size() != 9) return Resposta::Nao;
  return Confere(CalculaDigitoMod11(t, 8), t[8]);
}

}  // namespace fiscolib
