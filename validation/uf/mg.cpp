// MG — Minas Gerais.
#include "validation/texto.h"
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "PR" and seven characters that only have to form a number; or
// 13 digits whose 12th is a modulus-10 digit over the first 11 with a "0"
// inserted after the 3rd, and whose 13th is a cyclic digit up to weight 11.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  if (t.starts_with("PR")) {
    r.Forma("produtor rural (\"PR\")");
    if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
    return EhNumerico(t.substr(2, 7)) ? r.Sim() : r.Faixa(2, "7 caracteres que formem um número");
  }
  r.Forma("13 dígitos");
  if (t.size() != 13) return r.Comprimento(t.size(), Comprimentos({13}));
  const std::array comZero{t[0], t[1], t[2], '0', t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10]};
  const std::string_view textoComZero{comZero.data(), comZero.size()};
  if (const Resposta a = r.Confere(CalculaDigitoMod10(textoComZero, 12), t, 11, 0, 11); a != Resposta::Sim) return a;
  return r.Confere(CalculaDigitoMod11Ciclico(t, 11, 12), t, 12, 0, 12);
}

// Today: the 13-digit form only. The first digit over positions 1 to 11
// with a "0" after the 3rd, weights 1, 2, 1, 2, ... and the digits of the
// products added up; the second with weights 3, 2, 11 to 2 on 1 to 12.
int Digito1(std::string_view d) noexcept {
  const std::array comZero{d[0], d[1], d[2], '0', d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10]};
  int soma = 0;
  for (std::size_t i = 0; i < comZero.size(); ++i) {
    const int produto = Valor(comZero[i]) * (i % 2 == 0 ? 1 : 2);
    soma += produto / 10 + produto % 10;
  }
  return M10(soma);
}

constexpr std::array kPesos2{3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
int Digito2(std::string_view d) noexcept { return M11(Pondera(d, kPesos2)); }

constexpr DigitoVerificador kDigitos[] = {{11, Digito1}, {12, Digito2}};
constexpr Forma kFormas[] = {
    {"13-digitos", "13 dígitos", 13, false, "###.###.###/####", "062.307.904/0081", {}, kDigitos},
};

}  // namespace

FISCOLIB_DEFINE_UF(MG, Exportada, kFormas)

}  // namespace fiscolib
