// RO — Rondônia.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

constexpr std::array kPesos14{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array kPesos9{6, 5, 4, 3, 2};

// RO's digit rule, both forms: 11 - r, less 10 when above 9.
constexpr char DigitoRO(int soma) noexcept {
  int d = 11 - soma % 11;
  if (d > 9) d -= 10;
  return CaractereDigito(d);
}

// Exported, the 14-digit form, tried first.
template <class R>
Resposta Exportada14(std::string_view t, R& r) {
  r.Forma("14 dígitos");
  if (t.size() != 14) return r.Comprimento(t.size(), Comprimentos({14}));
  const Soma soma = SomaPonderada(t, kPesos14);
  if (!soma) return r.NaoDigito(t, 0, 13);
  return r.Confere(DigitoRO(*soma), t, 13, 0, 13);
}

// Exported, the 9-character form: the first three characters are never read.
template <class R>
Resposta Exportada9(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  const Soma soma = SomaPonderada(t.substr(3), kPesos9);
  if (!soma) return r.NaoDigito(t, 3, 8);
  return r.Confere(DigitoRO(*soma), t, 8, 3, 8);
}

template <class R>
Resposta Exportada(std::string_view t, R& r) {
  const Resposta a = Exportada14(t, r);
  return a == Resposta::Nao ? Exportada9(t, r) : a;
}

// Today: the same two forms; the 9-digit one's first three characters must
// be digits too, which every normalised text's are.
int Digito14(std::string_view d) noexcept { return M11Menos10(Pondera(d, kPesos14)); }
int Digito9(std::string_view d) noexcept { return M11Menos10(Pondera(d, kPesos9, 3)); }

constexpr DigitoVerificador kDigitos14[] = {{13, Digito14}};
constexpr DigitoVerificador kDigitos9[] = {{8, Digito9}};
constexpr Forma kFormas[] = {
    {"14-digitos", "14 dígitos", 14, false, "#############-#", "0000000062521-3", {}, kDigitos14},
    {"9-digitos", "9 dígitos", 9, true, "###.#####-#", "101.62521-3", {}, kDigitos9},
};

}  // namespace

FISCOLIB_DEFINE_UF(RO, Exportada, kFormas)

}  // namespace fiscolib
