// BA — Bahia.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

// Exported: 8 digits; the first digit chooses modulus 10 (0-5, 8) or 11
// (6, 7, 9). The 8th digit is computed first, over the first six; the 7th
// over those six followed by the 8th.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("8 dígitos");
  if (t.size() != 8) return r.Comprimento(t.size(), Comprimentos({8}));
  const auto primeiro = plataforma::ConverteDigito(t[0]);
  if (!primeiro) return r.Caractere(t, 0);
  const bool modulo10 = *primeiro <= 5 || *primeiro == 8;
  const auto digito = [modulo10](int soma) {
    if (!modulo10) return DigitoMod11(soma);
    const int resto = soma % 10;
    return resto == 0 ? '0' : CaractereDigito(10 - resto);
  };

  constexpr std::array kPesosOitavo{7, 6, 5, 4, 3, 2};
  const Soma soma8 = SomaPonderada(t, kPesosOitavo);
  if (!soma8) return r.NaoDigito(t, 0, 6);
  const char oitavo = digito(*soma8);
  if (oitavo != t[7]) return r.DigitoErrado(7, oitavo, t[7]);

  const std::array base{t[0], t[1], t[2], t[3], t[4], t[5], oitavo};
  constexpr std::array kPesosSetimo{8, 7, 6, 5, 4, 3, 2};
  const Soma soma7 = SomaPonderada({base.data(), base.size()}, kPesosSetimo);
  if (!soma7) return r.NaoDigito(t, 0, 6);
  return r.Confere(digito(*soma7), t, 6, 0, 6);
}

// Today: 9 digits (the 2nd digit chooses the modulus), or the former 8
// (the 1st does). The last digit is computed first, over the number part
// of k digits weighted k + 1 to 2; the one before it over the number part
// followed by the last, weighted k + 2 to 2.
template <std::size_t k>
int Modulo(std::string_view d, int soma) noexcept {
  const int escolhe = Valor(d[k == 7 ? 1 : 0]);
  const bool modulo10 = escolhe <= 5 || escolhe == 8;
  return modulo10 ? M10(soma) : M11(soma);
}

template <std::size_t k>
int Ultimo(std::string_view d) noexcept {
  int soma = 0;
  for (std::size_t i = 0; i < k; ++i) soma += Valor(d[i]) * static_cast<int>(k + 1 - i);
  return Modulo<k>(d, soma);
}

template <std::size_t k>
int Penultimo(std::string_view d) noexcept {
  int soma = 0;
  for (std::size_t i = 0; i < k; ++i) soma += Valor(d[i]) * static_cast<int>(k + 2 - i);
  soma += Valor(d[k + 1]) * 2;
  return Modulo<k>(d, soma);
}

constexpr DigitoVerificador kDigitos9[] = {{8, Ultimo<7>}, {7, Penultimo<7>}};
constexpr DigitoVerificador kDigitos8[] = {{7, Ultimo<6>}, {6, Penultimo<6>}};
constexpr Forma kFormas[] = {
    {"9-digitos", "9 dígitos", 9, false, "#######-##", "1234567-48", {}, kDigitos9},
    {"8-digitos", "8 dígitos", 8, true, "######-##", "123456-63", {}, kDigitos8},
};

}  // namespace

FISCOLIB_DEFINE_UF(BA, Exportada, kFormas)

}  // namespace fiscolib
