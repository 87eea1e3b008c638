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
  return Campo{0, 2, aceitos, descricao};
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
  bool antiga;  // a former form, still recognised
  std::string_view mascara;  // '#' for each character of the normalised text
  std::string_view exemplo;  // a valid number, masked
  std::span<const Campo> campos;
  std::span<const DigitoVerificador> digitos;
  // Led by SP's "P".
  bool letraP = false;
  // A number accepted although a check digit differs (a published exception).
  bool (*excecao)(std::string_view d) noexcept = nullptr;
  // Where the rule comes from, and the date it applies from.
  std::string_view fonte = "não encontrado";
  std::string_view vigencia = "não encontrado";
};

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

// The value of a digit character.
constexpr int Valor(char c) noexcept { return c - '0'; }

// Remainder rules of today's rules, over a weighted sum.
constexpr int M11(int soma) noexcept { return detalhe::Mod11(soma); }  // r < 2 gives 0, else 11 - r
constexpr int M11Menos10(int soma) noexcept {
  const int d = 11 - soma % 11;
  return d >= 10 ? d - 10 : d;
}
constexpr int M10(int soma) noexcept { return (10 - soma % 10) % 10; }

// The weighted sum of d's first pesos.size() digits (d holds only digits).
constexpr int Pondera(std::string_view d, std::span<const int> pesos, std::size_t inicio = 0) noexcept {
  int soma = 0;
  for (std::size_t i = 0; i < pesos.size(); ++i) soma += Valor(d[inicio + i]) * pesos[i];
  return soma;
}

// The common 9-digit rule: weights 9 to 2 on the first eight, M11, in the
// ninth.
inline constexpr std::array kPesosComum9{9, 8, 7, 6, 5, 4, 3, 2};
inline int DigitoComum9(std::string_view d) noexcept { return M11(Pondera(d, kPesosComum9)); }
inline constexpr DigitoVerificador kDigitoComum9[] = {{8, DigitoComum9}};

// AC's two digits, which DF's are too: cyclic weights up to 9 on the first
// 11, M11, in the 12th; on the first 12, in the 13th.
inline constexpr std::array kPesosCiclicos11{4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
inline constexpr std::array kPesosCiclicos12{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
inline int DigitoCiclico11(std::string_view d) noexcept { return M11(Pondera(d, kPesosCiclicos11)); }
inline int DigitoCiclico12(std::string_view d) noexcept { return M11(Pondera(d, kPesosCiclicos12)); }
inline constexpr DigitoVerificador kDigitosCiclicos13[] = {{11, DigitoCiclico11}, {12, DigitoCiclico12}};

// One form against the normalised text, whose length it has.
template <class R>
Resposta ConfereForma(const Forma& f, std::string_view d, R& r) noexcept {
  r.Forma(f.nome);
  for (const Campo& c : f.campos) {
    unsigned v = static_cast<unsigned>(Valor(d[c.posicao]));
    if (c.largura == 2) v = v * 10 + static_cast<unsigned>(Valor(d[c.posicao + 1u]));
    if (!c.aceitos.Tem(v)) return r.Prefixo(d, c.posicao, c.largura, c.descricao);
  }
  for (const DigitoVerificador& dv : f.digitos) {
    const int esperado = dv.calcula(d);
    if (esperado != Valor(d[dv.posicao])) {
      if (f.excecao != nullptr && f.excecao(d)) return r.Sim();
      return r.DigitoErrado(dv.posicao, CaractereDigito(esperado), d[dv.posicao]);
    }
  }
  return r.Sim();
}

// A state's forms against the normalised text: the forms of its length (and
// letter), in order, until one matches.
template <class R>
Resposta ConfereAtual(const RegrasAtuais& regras, std::string_view d, R& r) noexcept {
  const bool letraP = !d.empty() && d[0] == 'P';
  bool tentou = false;
  for (const Forma& f : regras.formas) {
    if (f.comprimento != d.size() || f.letraP != letraP) continue;
    tentou = true;
    if (ConfereForma(f, d, r) == Resposta::Sim) return Resposta::Sim;
  }
  if (tentou) return Resposta::Nao;
  return r.Comprimento(d.size(), regras.Comprimentos(letraP));
}

// The same checks over a table known at compile time: every form, field
// and check digit unrolled, and each digit computation called directly, so
// that it is inlined. Answers as ConfereAtual.
namespace detalhe {

template <const auto& kFormas, std::size_t I, class R>
Resposta ConfereFormaFixa(std::string_view d, R& r) noexcept {
  constexpr const Forma& f = kFormas[I];
  r.Forma(f.nome);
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
