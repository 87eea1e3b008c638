// AL — Alagoas.
#include "validation/ufs.h"

namespace fiscolib {
namespace {

constexpr std::array kPesos{9, 8, 7, 6, 5, 4, 3, 2};

// Exported: "24" (before the length), 9 digits; the sum is multiplied by 10
// before the remainder, and remainder 10 gives 0.
template <class R>
Resposta Exportada(std::string_view t, R& r) {
  r.Forma("9 dígitos");
  if (!t.starts_with("24")) return r.Prefixo(t, 0, 2, "24");
  if (t.size() != 9) return r.Comprimento(t.size(), Comprimentos({9}));
  const Soma soma = SomaPonderada(t, kPesos);
  if (!soma) return r.NaoDigito(t, 0, 8);
  const int resto = (*soma * 10) % 11;
  return r.Confere(resto == 10 ? '0' : CaractereDigito(resto), t, 8, 0, 8);
}

// Today: the same; (10 x S) mod 11 is the common rule's digit. The third
// digit is not tested.
constexpr Campo kCampos[] = {PrefixoDe(Conjunto::De("24"), "24")};
constexpr Forma kFormas[] = {
    {.codigo = "9-digitos",
     .nome = "9 dígitos",
     .comprimento = 9,
     .mascara = "##.###.###-#",
     .exemplo = "24.000.004-8",
     .campos = kCampos,
     .digitos = kDigitoComum9,
     .fonte = "roteiro de crítica da inscrição estadual da SEFAZ-AL",
     .vigencia = kNaoEncontrado},
};

}  // namespace

FISCOLIB_DEFINE_UF(AL, Exportada, kFormas)

}  // namespace fiscolib
