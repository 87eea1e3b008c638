// SPDX-License-Identifier: MIT
// Why a rule answered as it did. A rule is written once, as a template over
// its reporter: with SemMotivo every report is a constant and the rule
// compiles to the bare check; with Relato the same steps record the reason.
// Positions are indexes into the text the rule was given; the caller maps
// them back into the text as the user typed it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "validation/digitos.h"

namespace fiscolib {

struct Forma;  // a form of today's rules (validation/atuais.h)

// Stable numbers: the public reason codes.
enum class Motivo : std::uint8_t {
  Valida = 0,
  Isenta = 1,
  UfVazia = 2,
  UfDesconhecida = 3,
  Vazia = 4,
  Caractere = 5,
  Comprimento = 6,
  Prefixo = 7,
  Faixa = 8,
  Digito = 9,
};

// Bit n set for each accepted length n.
constexpr std::uint32_t Comprimentos(std::initializer_list<unsigned> ns) noexcept {
  std::uint32_t bits = 0;
  for (const unsigned n : ns) bits |= 1u << n;
  return bits;
}

// Bits for every length from `de` to `ate`.
constexpr std::uint32_t ComprimentosDeAte(unsigned de, unsigned ate) noexcept {
  std::uint32_t bits = 0;
  for (unsigned n = de; n <= ate; ++n) bits |= 1u << n;
  return bits;
}

// A reason as a rule reports it.
struct Veredito {
  Resposta resposta = Resposta::Nao;
  Motivo motivo = Motivo::Valida;
  std::size_t posicao = kSemPosicao;  // index into the rule's text
  std::size_t comprimento = 0;        // the length the rule saw
  std::uint32_t comprimentos = 0;     // lengths accepted, for Comprimento
  char esperado = '\0';
  char encontrado = '\0';
  std::array<char, 4> prefixo{};  // found, for Prefixo; NUL-padded
  std::string_view aceitos;       // static text
  std::string_view forma;         // static text
  // Today's rules: the row of the form named by `forma`, the one that
  // matched or that judged; null under the exported rules.
  const Forma* formaAtual = nullptr;
  // For Prefixo and Faixa: whether the form's check digits match the number
  // (the public FISCOLIB_IE_SERIE_* values; 0 when not computed).
  std::uint8_t serie = 0;

  static constexpr std::size_t kSemPosicao = static_cast<std::size_t>(-1);
};

// A fresh verdict, copied rather than built: a copy of a constant is a few
// vector moves, where building one in place compiles to a slow string store.
inline constexpr Veredito kVereditoNovo{};

// The no-op reporter: every report is the answer it stands for.
struct SemMotivo {
  static constexpr bool kAtivo = false;
  constexpr void Forma(std::string_view, const fiscolib::Forma* = nullptr) noexcept {}
  constexpr Resposta Comprimento(std::size_t, std::uint32_t) noexcept { return Resposta::Nao; }
  constexpr Resposta Prefixo(std::string_view, std::size_t, std::size_t, std::string_view) noexcept {
    return Resposta::Nao;
  }
  constexpr Resposta Faixa(std::size_t, std::string_view) noexcept { return Resposta::Nao; }
  constexpr Resposta NaoDigito(std::string_view, std::size_t, std::size_t) noexcept { return Resposta::Erro; }
  constexpr Resposta Caractere(std::string_view, std::size_t) noexcept { return Resposta::Erro; }
  constexpr Resposta DigitoErrado(std::size_t, char, char) noexcept { return Resposta::Nao; }
  constexpr Resposta Vazia(Resposta a) noexcept { return a; }
  constexpr Resposta Recua(Resposta a, std::size_t) noexcept { return a; }
  // The check digit computed over t[inicio, fim) against the one at
  // `posicao`: the bare comparison.
  constexpr Resposta Confere(DigitoCalculado calculado, std::string_view t, std::size_t posicao, std::size_t,
                             std::size_t) noexcept {
    return fiscolib::Confere(calculado, t[posicao]);
  }
  constexpr Resposta Sim() noexcept { return Resposta::Sim; }
};

// The recording reporter. For a state with two forms tried in order, the
// second form's report replaces the first's unless the first said more
// than a wrong length; the accepted lengths of both are kept.
class Relato {
 public:
  static constexpr bool kAtivo = true;

  // Records into `v`, which must be fresh (as Veredito{} or kVereditoNovo
  // leave it): the caller's own, so that nothing is copied out.
  explicit Relato(Veredito& v) noexcept : v_(v) {}

  // The form about to judge: its name, and its row under today's rules.
  void Forma(std::string_view nome, const fiscolib::Forma* linha = nullptr) noexcept {
    v_.forma = nome;
    v_.formaAtual = linha;
  }

  // Whether the check digits of the form about to report fixed digits
  // match: recorded with that report (1 they do, 2 they do not).
  void Serie(bool conferem) noexcept { serie_ = conferem ? 1 : 2; }

  Resposta Comprimento(std::size_t encontrado, std::uint32_t aceitos) noexcept {
    mexido_ = true;
    v_.comprimentos |= aceitos;
    if (Especifico()) return Resposta::Nao;
    Novo(Resposta::Nao, Motivo::Comprimento);
    v_.comprimento = encontrado;
    return Resposta::Nao;
  }

  // t[posicao, posicao + n) are not what the form fixes there.
  Resposta Prefixo(std::string_view t, std::size_t posicao, std::size_t n, std::string_view aceitos) noexcept {
    if (!Substitui()) {
      serie_ = 0;
      return Resposta::Nao;
    }
    Novo(Resposta::Nao, Motivo::Prefixo);
    v_.posicao = posicao;
    v_.aceitos = aceitos;
    const std::string_view achado = t.substr(std::min(posicao, t.size()), std::min<std::size_t>(n, 4));
    std::copy(achado.begin(), achado.end(), v_.prefixo.begin());
    v_.serie = serie_;
    serie_ = 0;
    return Resposta::Nao;
  }

  Resposta Faixa(std::size_t posicao, std::string_view aceitos) noexcept {
    if (!Substitui()) return Resposta::Nao;
    Novo(Resposta::Nao, Motivo::Faixa);
    v_.posicao = posicao;
    v_.aceitos = aceitos;
    return Resposta::Nao;
  }

  // A conversion over t[inicio, fim) failed: the first non-digit there.
  Resposta NaoDigito(std::string_view t, std::size_t inicio, std::size_t fim) noexcept {
    fim = std::min(fim, t.size());
    std::size_t i = inicio;
    while (i < fim && detalhe::ValorDigito(t[i]) <= 9) ++i;
    return Caractere(t, i < fim ? i : inicio);
  }

  Resposta Caractere(std::string_view t, std::size_t posicao) noexcept {
    Novo(Resposta::Erro, Motivo::Caractere);
    v_.posicao = posicao;
    v_.encontrado = posicao < t.size() ? t[posicao] : '\0';
    return Resposta::Erro;
  }

  Resposta DigitoErrado(std::size_t posicao, char esperado, char encontrado) noexcept {
    if (!Substitui()) return Resposta::Nao;
    Novo(Resposta::Nao, Motivo::Digito);
    v_.posicao = posicao;
    v_.esperado = esperado;
    v_.encontrado = encontrado;
    return Resposta::Nao;
  }

  // An empty registration, answered `a`.
  Resposta Vazia(Resposta a) noexcept {
    Novo(a, Motivo::Vazia);
    return a;
  }

  // The rule judged a copy of the text with `n` characters put in front:
  // the position recorded goes back into the text itself.
  Resposta Recua(Resposta a, std::size_t n) noexcept {
    if (v_.posicao != Veredito::kSemPosicao && v_.posicao >= n) v_.posicao -= n;
    return a;
  }

  Resposta Confere(DigitoCalculado calculado, std::string_view t, std::size_t posicao, std::size_t inicio,
                   std::size_t fim) noexcept {
    if (!calculado) return NaoDigito(t, inicio, fim);
    if (*calculado == t[posicao]) return Sim();
    return DigitoErrado(posicao, *calculado, t[posicao]);
  }

  Resposta Sim() noexcept {
    // A verdict nothing was recorded into is already a valid one's.
    if (!mexido_) {
      v_.resposta = Resposta::Sim;
      return Resposta::Sim;
    }
    mexido_ = false;
    const std::string_view forma = v_.forma;
    const fiscolib::Forma* formaAtual = v_.formaAtual;
    v_ = kVereditoNovo;
    v_.resposta = Resposta::Sim;
    v_.motivo = Motivo::Valida;
    v_.forma = forma;
    v_.formaAtual = formaAtual;
    return Resposta::Sim;
  }

  // The verdict as the rule ended it. A rule's final answer wins over what
  // was recorded (an answer no report stood for says only that).
  [[nodiscard]] const Veredito& Resultado() const noexcept { return v_; }
  Veredito& Resultado() noexcept { return v_; }

 private:
  // A reason beyond a wrong length, which a later form's length does not
  // replace.
  bool Especifico() const noexcept { return v_.motivo != Motivo::Valida && v_.motivo != Motivo::Comprimento; }
  bool Substitui() const noexcept { return !Especifico(); }

  void Novo(Resposta r, Motivo m) noexcept {
    mexido_ = true;
    const std::uint32_t comprimentos = v_.comprimentos;
    const std::string_view forma = v_.forma;
    const fiscolib::Forma* formaAtual = v_.formaAtual;
    const std::size_t comprimento = v_.comprimento;
    v_ = kVereditoNovo;
    v_.resposta = r;
    v_.motivo = m;
    v_.comprimentos = comprimentos;
    v_.forma = forma;
    v_.formaAtual = formaAtual;
    v_.comprimento = comprimento;
  }

  Veredito& v_;
  std::uint8_t serie_ = 0;
  // Whether anything but the form was recorded since v_ was last fresh.
  bool mexido_ = false;
};

}  // namespace fiscolib
