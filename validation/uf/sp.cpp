// SP — São Paulo.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// SP's digit: the remainder itself, remainder 10 giving 0.
constexpr char DigitoSP(int soma) noexcept { return CaractereDigito(soma % 11 % 10); }

constexpr std::array kPesosPrimeiro{1, 3, 4, 5, 6, 7, 8, 10};
constexpr std::array kPesosSegundo{3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2};

// Exported: 12 digits with check digits in the 9th and 12th; or "P" and 12
// more characters (rural producers) with one check digit in the 10th, the
// last three never read. The first character is looked at before any
// length, so an empty text is an error.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  if (t.empty()) return r.Vazia(Resposta::Erro);
  if (t[0] == 'P') {
    r.Forma("produtor rural");
    if (t.size() != 13) return r.Comprimento(t.size(), Comprimentos({13}));
    const Soma soma = SomaPonderada(t.substr(1), kPesosPrimeiro);
    if (!soma) return r.NaoDigito(t, 1, 9);
    return r.Confere(DigitoSP(*soma), t, 9, 1, 9);
  }
  r.Forma("12 dígitos");
  if (t.size() != 12) return r.Comprimento(t.size(), Comprimentos({12}));
  const Soma primeira = SomaPonderada(t, kPesosPrimeiro);
  if (!primeira) return r.NaoDigito(t, 0, 8);
  if (DigitoSP(*primeira) != t[8]) return r.DigitoErrado(8, DigitoSP(*primeira), t[8]);
  const Soma segunda = SomaPonderada(t, kPesosSegundo);
  if (!segunda) return r.NaoDigito(t, 0, 11);
  return r.Confere(DigitoSP(*segunda), t, 11, 0, 11);
}

// Today: the same 12-digit form; the rural form needs a "0" after the "P"
// and digits in its last three places (which every normalised text has).
int Primeiro(std::string_view d) noexcept { return Pondera(d, kPesosPrimeiro) % 11 % 10; }
int Segundo(std::string_view d) noexcept { return Pondera(d, kPesosSegundo) % 11 % 10; }
int Rural(std::string_view d) noexcept { return Pondera(d, kPesosPrimeiro, 1) % 11 % 10; }

constexpr DigitoVerificador kDigitos[] = {{8, Primeiro}, {11, Segundo}};
constexpr Campo kCamposRural[] = {{1, 1, Conjunto::De("0"), "0"}};
constexpr DigitoVerificador kDigitosRural[] = {{9, Rural}};
constexpr Forma kFormas[] = {
    {"12-digitos", "12 dígitos (indústria e comércio)", 12, false, "###.###.###.###", "110.042.490.114", {}, kDigitos},
    {"produtor-rural", "produtor rural", 13, false, "#-########.#/###", "P-01100424.3/002", kCamposRural,
     kDigitosRural, true},
};

}  // namespace

FISCOLIB_DEFINE_UF(SP, Exportada, kFormas)

}  // namespace fiscolib
