// PR — Paraná.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 10 digits, two check digits (9th, 10th), cyclic weights up to 7.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("10 dígitos");
  if (t.size() != 10) return r.Comprimento(t.size(), Comprimentos({10}));
  if (const Resposta a = r.Confere(CalculaDigitoMod11Ciclico(t, 7, 8), t, 8, 0, 8); a != Resposta::Sim) return a;
  return r.Confere(CalculaDigitoMod11Ciclico(t, 7, 9), t, 9, 0, 9);
}

// Today: the same.
constexpr std::array kPesos1{3, 2, 7, 6, 5, 4, 3, 2};
constexpr std::array kPesos2{4, 3, 2, 7, 6, 5, 4, 3, 2};
int Digito1(std::string_view d) noexcept { return M11(Pondera(d, kPesos1)); }
int Digito2(std::string_view d) noexcept { return M11(Pondera(d, kPesos2)); }

constexpr DigitoVerificador kDigitos[] = {{8, Digito1}, {9, Digito2}};
constexpr Forma kFormas[] = {
    {"10-digitos", "10 dígitos", 10, false, "###.#####-##", "123.45678-50", {}, kDigitos},
};

}  // namespace

FISCOLIB_DEFINE_UF(PR, Exportada, kFormas)

}  // namespace fiscolib
