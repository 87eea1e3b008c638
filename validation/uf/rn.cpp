// RN — Rio Grande do Norte.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "20" (before the length), 9 or 10 digits; the sum is multiplied
// by 10 before the remainder, and remainder 10 gives 0.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma(t.size() == 10 ? "10 dígitos" : "9 dígitos");
  if (!t.starts_with("20")) return r.Prefixo(t, 0, 2, "20");
  if (t.size() != 9 && t.size() != 10) return r.Comprimento(t.size(), Comprimentos({9, 10}));
  const Soma soma = SomaPesosCrescentes(t, t.size() - 1);
  if (!soma) return r.NaoDigito(t, 0, t.size() - 1);
  const int resto = (10 * *soma) % 11;
  return r.Confere(resto == 10 ? '0' : CaractereDigito(resto), t, t.size() - 1, 0, t.size() - 1);
}

// Today: the same; (10 x S) mod 11 is M11 of S, weights L to 2.
template <std::size_t L>
int Calcula(std::string_view d) noexcept {
  int soma = 0;
  for (std::size_t i = 0; i + 1 < L; ++i) soma += Valor(d[i]) * static_cast<int>(L - i);
  return M11(soma);
}

constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("20"), "20")};
constexpr DigitoVerificador kDigitos9[] = {{8, Calcula<9>}};
constexpr DigitoVerificador kDigitos10[] = {{9, Calcula<10>}};
constexpr Forma kFormas[] = {
    {"9-digitos", "9 dígitos", 9, false, "##.###.###-#", "20.040.040-1", kCampos, kDigitos9},
    {"10-digitos", "10 dígitos", 10, false, "##.#.###.###-#", "20.0.040.040-0", kCampos, kDigitos10},
};

}  // namespace

FISCOLIB_DEFINE_UF(RN, Exportada, kFormas)

}  // namespace fiscolib
