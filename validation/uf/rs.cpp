// RS — Rio Grande do Sul.
#include "validation/texto.h"
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 8 to 10 characters, filled to 10 with leading zeros; cyclic
// digit over the first 9 of the filled text.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("10 dígitos");
  if (t.size() < 8 || t.size() > 10) return r.Comprimento(t.size(), ComprimentosDeAte(8, 10));
  const auto p = CompletaComZeros<10>(t);
  return r.Recua(r.Confere(CalculaDigitoMod11Ciclico(Texto(p), 9, 9), Texto(p), 9, 0, 9), 10 - t.size());
}

// Today: exactly 10 digits. The first three are a municipality code or a
// reserved block, not tested.
constexpr std::array kPesos{2, 9, 8, 7, 6, 5, 4, 3, 2};
int Calcula(std::string_view d) noexcept { return M11(Pondera(d, kPesos)); }

constexpr DigitoVerificador kDigitos[] = {{9, Calcula}};
constexpr Forma kFormas[] = {
    {"10-digitos", "10 dígitos", 10, false, "###/#######", "224/3658792", {}, kDigitos},
};

}  // namespace

FISCOLIB_DEFINE_UF(RS, Exportada, kFormas)

}  // namespace fiscolib
