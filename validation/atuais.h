// SPDX-License-Identifier: MIT
// Today's rules as data: each state lists the forms it issues (and the
// former ones it still recognises), each form its length, the digits it
// fixes, its check digits in the order they are computed and its display
// mask. One engine then validates, explains, formats and generates from the
// table. The rules work on the normalised text: digits only, and for SP's
// produtor rural a leading "P".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "validation/digitos.h"
#include "validation/motivo.h"

namespace fiscolib {

// A set of values of one or two digits (0 to 99).
class Conjunto {
 public:
  constexpr Conjunto() = default;

  // From a list such as "10 11 15 20-29": values and inclusive ranges,
  // separated by blanks.
  static consteval Conjunto De(std::string_view lista) {
    Conjunto c;
    std::size_t i = 0;
    while (i < lista.size()) {
      if (lista[i] == ' ') {
        ++i;
        continue;
      }
      unsigned de = Numero(lista, i);
      unsigned ate = de;
      if (i < lista.size() && lista[i] == '-') {
        ++i;
        ate = Numero(lista, i);
      }
      for (unsigned v = de; v <= ate; ++v) c.bits_[v / 64] |= std::uint64_t{1} << (v % 64);
    }
    return c;
  }

  [[nodiscard]] constexpr bool Tem(unsigned v) const noexcept {
    return v < 100 && ((bits_[v / 64] >> (v % 64)) & 1u) != 0;
  }

  [[nodiscard]] constexpr unsigned Quantos() const noexcept {
    unsigned n = 0;
    for (unsigned v = 0; v < 100; ++v) n += Tem(v) ? 1u : 0u;
    return n;
  }

  // The k-th value of the set, in increasing order (k below Quantos()).
  [[nodiscard]] constexpr unsigned Enesimo(unsigned k) const noexcept {
    for (unsigned v = 0; v < 100; ++v) {
      if (Tem(v) && k-- == 0) return v;
    }
    return 0;
  }

 private:
  static consteval unsigned Numero(std::string_view lista, std::size_t& i) {
    unsigned v = 0;
    while (i < lista.size() && lista[i] >= '0' && lista[i] <= '9') v = v * 10 + static_cast<unsigned>(lista[i++] - '0');
    return v;
  }

  std::array<std::uint64_t, 2> bits_{};
};

// Digits a form fixes: positions [posicao, posicao + largura) read as a
// number must be in `aceitos`.
struct Campo {
  std::uint8_t posicao;
  std::uint8_t largura;  // 1 or 2
  Conjunto aceitos;
  std::string_view descricao;  // how a message names what is accepted
};

// A two-digit prefix: PrefixoDe(Conjunto::De("10 11 15 20-29"), "10, 11, 15 ou 20 a 29").
constexpr Campo PrefixoDe(Conjunto aceitos, std::string_view descricao) noexcept {
  return Campo{.posicao = 0, .largura = 2, .aceitos = aceitos, .descricao = descricao};
}

// A check digit: the value (0 to 9) expected at `posicao`, computed over the
// normalised text. Check digits are computed in the order listed, and a later
// one may read an earlier one.
struct DigitoVerificador {
  std::uint8_t posicao;
  int (*calcula)(std::string_view d) noexcept;
};

struct Forma {
  std::string_view codigo;  // short ASCII name, for the generator
  std::string_view nome;    // shown to people
  std::uint8_t comprimento;
  bool antiga = false;       // a former form, still recognised
  std::string_view mascara;  // '#' for each character of the normalised text
  std::string_view exemplo;  // a valid number, masked
  std::span<const Campo> campos = {};
  std::span<const DigitoVerificador> digitos = {};
  // Led by SP's "P".
  bool letraP = false;
  // A number accepted although a check digit differs (a published exception).
  bool (*excecao)(std::string_view d) noexcept = nullptr;
  // Where the rule comes from (the act, or the state authority's page) and
  // the date it applies from (YYYY-MM-DD or YYYY-MM): one line each, and
  // kNaoEncontrado where neither could be found.
  std::string_view fonte;
  std::string_view vigencia;
};

inline constexpr std::string_view kNaoEncontrado = "não encontrado";

// A state's today's rules.
struct RegrasAtuais {
  std::span<const Forma> formas;

  // Lengths of the forms with and without the letter, for a length reason.
  [[nodiscard]] constexpr std::uint32_t Comprimentos(bool letraP) const noexcept {
    std::uint32_t bits = 0;
    for (const Forma& f : formas) {
      if (f.letraP == letraP) bits |= 1u << f.comprimento;
    }
    return bits;
  }
};

// The common 9-digit rule: weights 9 to 2 on the first eight, M11, in the
// ninth.
inline int DigitoComum9(std::string_view d) noexcept { return Mod11(PonderaCrescente(d, 8)); }
inline constexpr DigitoVerificador kDigitoComum9[] = {{.posicao = 8, .calcula = DigitoComum9}};

// AC's two digits, which DF's are too: cyclic weights up to 9 (4, 3, 2, 9,
// ..., 2) on the first 11, M11, in the 12th; on the first 12 (5, 4, 3, 2,
// 9, ..., 2), in the 13th.
inline int DigitoCiclico11(std::string_view d) noexcept { return Mod11(PonderaCiclica(d, 9, 11)); }
inline int DigitoCiclico12(std::string_view d) noexcept { return Mod11(PonderaCiclica(d, 9, 12)); }
inline constexpr DigitoVerificador kDigitosCiclicos13[] = {{.posicao = 11, .calcula = DigitoCiclico11},
                                                           {.posicao = 12, .calcula = DigitoCiclico12}};

// A state's forms are checked against the normalised text over its table
// known at compile time: the forms of the text's length (and letter), in
// order, until one matches; every form, field and check digit unrolled, and
// each digit computation called directly, so that it is inlined.
namespace detalhe {

template <const auto& kFormas, std::size_t I, class R>
Resposta ConfereFormaFixa(std::string_view d, R& r) noexcept {
  constexpr const Forma& f = kFormas[I];
  r.Forma(f.nome, &f);
  const auto campo = [&]<std::size_t C>(std::integral_constant<std::size_t, C>) {
    constexpr Campo c = f.campos[C];
    unsigned v = static_cast<unsigned>(Valor(d[c.posicao]));
    if constexpr (c.largura == 2) v = v * 10 + static_cast<unsigned>(Valor(d[c.posicao + 1u]));
    return c.aceitos.Tem(v);
  };
  const auto campos = [&]<std::size_t... C>(std::index_sequence<C...>) {
    std::size_t falhou = f.campos.size();
    static_cast<void>(((campo(std::integral_constant<std::size_t, C>{}) || (falhou = C, false)) && ...));
    return falhou;
  }(std::make_index_sequence<f.campos.size()>{});
  const auto digito = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
    constexpr DigitoVerificador dv = f.digitos[J];
    return dv.calcula(d) == Valor(d[dv.posicao]);
  };
  // The first check digit that differs, or f.digitos.size().
  const auto primeiroErrado = [&] {
    return [&]<std::size_t... J>(std::index_sequence<J...>) {
      std::size_t falhou = f.digitos.size();
      static_cast<void>(((digito(std::integral_constant<std::size_t, J>{}) || (falhou = J, false)) && ...));
      return falhou;
    }(std::make_index_sequence<f.digitos.size()>{});
  };
  if (campos < f.campos.size()) {
    // Fixed digits the rules do not take: whether the check digits, computed
    // as for the series issued, still match tells a new series from a typo.
    if constexpr (R::kAtivo && !f.digitos.empty()) {
      r.Serie(primeiroErrado() == f.digitos.size() || (f.excecao != nullptr && f.excecao(d)));
    }
    const Campo& c = f.campos[campos];
    return r.Prefixo(d, c.posicao, c.largura, c.descricao);
  }
  const std::size_t errado = primeiroErrado();
  if (errado == f.digitos.size()) return r.Sim();
  if constexpr (f.excecao != nullptr) {
    if (f.excecao(d)) return r.Sim();
  }
  const DigitoVerificador& dv = f.digitos[errado];
  return r.DigitoErrado(dv.posicao, CaractereDigito(dv.calcula(d)), d[dv.posicao]);
}

template <const auto& kFormas, std::size_t I, class R>
Resposta ConfereAtualFixa(std::string_view d, bool letraP, bool tentou, R& r) noexcept {
  if constexpr (I == std::size(kFormas)) {
    if (tentou) return Resposta::Nao;
    return r.Comprimento(d.size(), RegrasAtuais{kFormas}.Comprimentos(letraP));
  } else {
    constexpr const Forma& f = kFormas[I];
    if (f.comprimento == d.size() && f.letraP == letraP) {
      if (ConfereFormaFixa<kFormas, I>(d, r) == Resposta::Sim) return Resposta::Sim;
      tentou = true;
    }
    return ConfereAtualFixa<kFormas, I + 1>(d, letraP, tentou, r);
  }
}

}  // namespace detalhe

template <const auto& kFormas, class R>
Resposta ConfereAtualFixa(std::string_view d, R& r) noexcept {
  return detalhe::ConfereAtualFixa<kFormas, 0>(d, !d.empty() && d[0] == 'P', false, r);
}

}  // namespace fiscolib
