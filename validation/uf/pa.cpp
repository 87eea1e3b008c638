// PA — Pará.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "15" (before the length), 9 digits, digit over the first 8.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (!t.starts_with("15")) return r.Prefixo(t, 0, 2, "15");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod11(t, 8), t, 8, 0, 8);
}

// Today: also 75 to 79, the series opened in 2024.
constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("15 75-79"), "15 ou 75 a 79")};
constexpr Forma kFormas[] = {
    {"9-digitos", "9 dígitos", 9, false, "##.###.###-#", "15.999.999-5", kCampos, kDigitoComum9},
};

}  // namespace

FISCOLIB_DEFINE_UF(PA, Exportada, kFormas)

}  // namespace fiscolib
