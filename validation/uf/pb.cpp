// PB — Paraíba.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 9 digits, digit over the first 8.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod11(t, 8), t, 8, 0, 8);
}

// Today: the same.
constexpr Forma kFormas[] = {
    {"9-digitos", "9 dígitos", 9, false, "##.###.###-#", "16.000.001-7", {}, kDigitoComum9},
};

}  // namespace

FISCOLIB_DEFINE_UF(PB, Exportada, kFormas)

}  // namespace fiscolib
