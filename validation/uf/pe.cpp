// PE — Pernambuco.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

constexpr std::array kPesos14{5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2};

// Exported: 14 digits led by "18" with a 3rd digit other than "0";
// remainder 0 gives 1 and remainder 1 gives 0.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("14 dígitos");
  if (t.size() != 14) return r.Comprimento(t.size(), Comprimentos({14}));
  if (!t.starts_with("18")) return r.Prefixo(t, 0, 2, "18");
  if (t[2] == '0') return r.Prefixo(t, 2, 1, "1 a 9");
  const Soma soma = SomaPonderada(t, kPesos14);
  if (!soma) return r.NaoDigito(t, 0, 13);
  int d = 11 - *soma % 11;
  if (d > 9) d -= 10;
  return r.Confere(CaractereDigito(d), t, 13, 0, 13);
}

// Today: the 9-digit eFisco number, two M11 digits; and the former 14-digit
// number as above.
constexpr std::array kPesos1{8, 7, 6, 5, 4, 3, 2};
int Digito1(std::string_view d) noexcept { return M11(Pondera(d, kPesos1)); }
int Digito14(std::string_view d) noexcept { return M11Menos10(Pondera(d, kPesos14)); }

constexpr DigitoVerificador kDigitos9[] = {{7, Digito1}, {8, DigitoComum9}};
constexpr Campo kCampos14[] = {PrefixoDe(Conjunto::De("18"), "18"), {2, 1, Conjunto::De("1-9"), "1 a 9"}};
constexpr DigitoVerificador kDigitos14[] = {{13, Digito14}};
constexpr Forma kFormas[] = {
    {"9-digitos", "9 dígitos (eFisco)", 9, false, "#######-##", "0321418-40", {}, kDigitos9},
    {"14-digitos", "14 dígitos (CACEPE)", 14, true, "##.#.###.#######-#", "18.1.001.0000004-9", kCampos14, kDigitos14},
};

}  // namespace

FISCOLIB_DEFINE_UF(PE, Exportada, kFormas)

}  // namespace fiscolib
