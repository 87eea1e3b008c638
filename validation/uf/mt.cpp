// MT — Mato Grosso.
#include "validation/texto.h"
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: up to 11 characters, filled to 11 with leading zeros; cyclic
// digit over the first 10 of the filled text.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("11 dígitos");
  if (t.size() > 11) return r.Comprimento(t.size(), ComprimentosDeAte(0, 11));
  const auto p = CompletaComZeros<11>(t);
  return r.Recua(r.Confere(CalculaDigitoMod11Ciclico(Texto(p), 9, 10), Texto(p), 10, 0, 10), 11 - t.size());
}

// Today: 9 digits, or the same number in the 11-digit layout with its
// leading zeros (10 with one of them): read as the 11-digit layout.
constexpr std::array kPesos{3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
int Calcula(std::string_view d) noexcept {
  const auto p = CompletaComZeros<11>(d);
  return M11(Pondera(Texto(p), kPesos));
}

constexpr DigitoVerificador kDigito9[] = {{8, Calcula}};
constexpr DigitoVerificador kDigito10[] = {{9, Calcula}};
constexpr DigitoVerificador kDigito11[] = {{10, Calcula}};
constexpr Forma kFormas[] = {
    {"9-digitos", "9 dígitos", 9, false, "##.###.###-#", "13.000.001-9", {}, kDigito9},
    {"11-digitos", "11 dígitos", 11, false, "##########-#", "0013000001-9", {}, kDigito11},
    {"10-digitos", "10 dígitos", 10, false, "#########-#", "013000001-9", {}, kDigito10},
};

}  // namespace

FISCOLIB_DEFINE_UF(MT, Exportada, kFormas)

}  // namespace fiscolib
