// MA — Maranhão.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: "12" (before the length), 9 digits, digit over the first 8.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (!t.starts_with("12")) return r.Prefixo(t, 0, 2, "12");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  return r.Confere(CalculaDigitoMod11(t, 8), t, 8, 0, 8);
}

// Today: the same.
constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("12"), "12")};
constexpr Forma kFormas[] = {
    {"9-digitos", "9 dígitos", 9, false, "##.###.###-#", "12.000.038-5", kCampos, kDigitoComum9},
};

}  // namespace

FISCOLIB_DEFINE_UF(MA, Exportada, kFormas)

}  // namespace fiscolib
