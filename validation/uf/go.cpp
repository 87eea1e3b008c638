// GO — Goiás.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

constexpr std::int64_t kFaixaDe = 10103105;
constexpr std::int64_t kFaixaAte = 10119997;

// Exported: 9 digits; remainder 1 gives '1' only for the numbers 10103105
// to 10119997, '0' for the rest. No prefix.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  const Soma soma = SomaPesosCrescentes(t, 8);
  if (!soma) return r.NaoDigito(t, 0, 8);
  const int resto = *soma % 11;
  char esperado = '0';
  if (resto == 1) {
    // The eight characters were all digits, so this conversion succeeds.
    const auto v = plataforma::ConverteInteiro64(t.substr(0, 8));
    if (!v) return r.NaoDigito(t, 0, 8);
    esperado = *v >= kFaixaDe && *v <= kFaixaAte ? '1' : '0';
  } else if (resto > 1) {
    esperado = CaractereDigito(11 - resto);
  }
  return r.Confere(esperado, t, 8, 0, 8);
}

// Today: led by 10, 11, 15 or 20 to 29; the same range; and the published
// exception 11094402, which takes 0 or 1.
constexpr std::int64_t Numero(std::string_view d) noexcept {
  std::int64_t n = 0;
  for (std::size_t i = 0; i < 8; ++i) n = n * 10 + Valor(d[i]);
  return n;
}

int Calcula(std::string_view d) noexcept {
  const int resto = Pondera(d, kPesosComum9) % 11;
  if (resto == 0) return 0;
  if (resto == 1) return Numero(d) >= kFaixaDe && Numero(d) <= kFaixaAte ? 1 : 0;
  return 11 - resto;
}

bool Excecao(std::string_view d) noexcept { return Numero(d) == 11094402 && (d[8] == '0' || d[8] == '1'); }

constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("10 11 15 20-29"), "10, 11, 15 ou 20 a 29")};
constexpr DigitoVerificador kDigitos[] = {{8, Calcula}};
constexpr Forma kFormas[] = {
    {"9-digitos", "9 dígitos", 9, false, "##.###.###-#", "10.987.654-7", kCampos, kDigitos, false, Excecao},
};

}  // namespace

FISCOLIB_DEFINE_UF(GO, Exportada, kFormas)

}  // namespace fiscolib
