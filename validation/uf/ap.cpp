// AP — Amapá.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

constexpr std::array kPesos{9, 8, 7, 6, 5, 4, 3, 2};

// Exported: "03" (before the length), 9 digits; the first 8 as a number
// choose an addend for the sum and the digit that remainder 0 gives.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (!t.starts_with("03")) return r.Prefixo(t, 0, 2, "03");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  const auto numero = plataforma::ConverteInteiro32(t.substr(0, 8));
  if (!numero) return r.NaoDigito(t, 0, 8);
  int p = 0;
  int d = 0;
  if (*numero <= 3017000) {
    p = 5;
  } else if (*numero <= 3019022) {
    p = 9;
    d = 1;
  }
  const Soma soma = SomaPonderada(t, kPesos);
  if (!soma) return r.NaoDigito(t, 0, 8);
  int digito = 11 - (p + *soma) % 11;
  if (digito == 10) digito = 0;
  if (digito == 11) digito = d;
  return r.Confere(CaractereDigito(digito), t, 8, 0, 8);
}

// Today: the same ranges, and the body 03000000, below the first, takes
// p = 0 and d = 0.
int Calcula(std::string_view d) noexcept {
  int numero = 0;
  for (std::size_t i = 0; i < 8; ++i) numero = numero * 10 + Valor(d[i]);
  int p = 0;
  int especial = 0;
  if (numero >= 3000001 && numero <= 3017000) {
    p = 5;
  } else if (numero >= 3017001 && numero <= 3019022) {
    p = 9;
    especial = 1;
  }
  const int digito = 11 - (p + Pondera(d, kPesos)) % 11;
  if (digito == 10) return 0;
  return digito == 11 ? especial : digito;
}

constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("03"), "03")};
constexpr DigitoVerificador kDigitos[] = {{8, Calcula}};
constexpr Forma kFormas[] = {
    {"9-digitos", "9 dígitos", 9, false, "##.###.###-#", "03.012.345-9", kCampos, kDigitos},
};

}  // namespace

FISCOLIB_DEFINE_UF(AP, Exportada, kFormas)

}  // namespace fiscolib
