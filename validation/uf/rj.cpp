// RJ — Rio de Janeiro.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 8 digits, cyclic digit up to weight 7 over the first 7.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("8 dígitos");
  if (t.size() != 8) return r.Comprimento(t.size(), Comprimentos({8}));
  return r.Confere(CalculaDigitoMod11Ciclico(t, 7, 7), t, 7, 0, 7);
}

// Today: the same.
constexpr std::array kPesos{2, 7, 6, 5, 4, 3, 2};
int Calcula(std::string_view d) noexcept { return M11(Pondera(d, kPesos)); }

constexpr DigitoVerificador kDigitos[] = {{7, Calcula}};
constexpr Forma kFormas[] = {
    {"8-digitos", "8 dígitos", 8, false, "##.###.##-#", "12.345.67-4", {}, kDigitos},
};

}  // namespace

FISCOLIB_DEFINE_UF(RJ, Exportada, kFormas)

}  // namespace fiscolib
