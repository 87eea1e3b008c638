// SPDX-License-Identifier: MIT
// The shape of a reference tree, worked out at compile time: which node each
// row's node has on its left and on its right, and its balance, once every
// row has been inserted in table order as TAVL::Insere inserts it (the same
// comparisons, the same rotations, the same refused duplicates). A load then
// links the nodes without comparing anything.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "tables/dados.h"

namespace fiscolib::forma {

// The key of a record as its class compares it, known at compile time for
// the forms the tables hold: a number for a code of one to nine decimal
// digits (what the 32-bit conversion answers for it), otherwise the text,
// compared byte by byte. A code that the conversion might take in another
// form (blanks, a sign, a hexadecimal prefix, ten digits or more) is not
// worked out here: `suportada` is then false, and the build stops.
struct Chave {
  std::string_view texto;
  std::int64_t numero = 0;
  bool numerica = false;
  bool suportada = true;
};

constexpr bool EhDigito(char c) noexcept { return c >= '0' && c <= '9'; }

constexpr std::string_view Apara(std::string_view texto) noexcept {
  std::size_t inicio = 0;
  std::size_t fim = texto.size();
  while (inicio < fim && static_cast<unsigned char>(texto[inicio]) <= 32) ++inicio;
  while (fim > inicio && static_cast<unsigned char>(texto[fim - 1]) <= 32) --fim;
  return texto.substr(inicio, fim - inicio);
}

// A code compared by number when it converts. `antes` precedes `texto` in
// the code (a composite code: column 2 followed by column 1); it must then
// be all digits, as must `texto`.
constexpr Chave ChaveDeCodigo(std::string_view texto, std::string_view antes = {}) noexcept {
  Chave chave{texto};
  std::size_t digitos = 0;
  bool todos = true;
  for (const std::string_view parte : {antes, texto}) {
    for (const char c : parte) {
      if (EhDigito(c)) {
        chave.numero = chave.numero * 10 + (c - '0');
        ++digitos;
      } else {
        todos = false;
      }
    }
  }
  if (todos && digitos >= 1 && digitos <= 9) {
    chave.numerica = true;
    return chave;
  }
  // Text it is, when the conversion cannot read it either: empty, or a first
  // character that starts none of its forms.
  const char primeiro = texto.empty() ? '\0' : texto.front();
  const bool talvezNumero = EhDigito(primeiro) || primeiro == ' ' || primeiro == '+' || primeiro == '-' ||
                            primeiro == '$' || primeiro == 'x' || primeiro == 'X';
  chave.suportada = antes.empty() && !talvezNumero;
  return chave;
}

// A name, compared byte by byte.
constexpr Chave ChaveDeNome(std::string_view texto) noexcept { return Chave{texto}; }

// -1, 0 or +1, as Compara of the record with key `a` answers for the record
// with key `b`: by number when both are numbers, otherwise by bytes.
constexpr int Compara(const Chave& a, const Chave& b) noexcept {
  if (a.numerica && b.numerica) return a.numero < b.numero ? -1 : a.numero > b.numero ? 1 : 0;
  const int c = a.texto.compare(b.texto);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Row indices; -1 for none.
template <std::size_t N>
struct Forma {
  std::array<std::int16_t, N> esquerda{};
  std::array<std::int16_t, N> direita{};
  std::array<std::int8_t, N> balanco{};
  // False for a row whose key an earlier row already holds: Insere refuses it.
  std::array<bool, N> aceita{};
  std::int16_t raiz = -1;
  std::int32_t aceitas = 0;
};

// The shape, as indices and balances, without the types of the arrays'
// sizes: what a loader reads.
struct Vista {
  std::span<const std::int16_t> esquerda;
  std::span<const std::int16_t> direita;
  std::span<const std::int8_t> balanco;
  std::span<const bool> aceita;
  std::int16_t raiz;
  std::int32_t aceitas;
};

template <std::size_t N>
constexpr Vista VistaDe(const Forma<N>& f) noexcept {
  return {f.esquerda, f.direita, f.balanco, f.aceita, f.raiz, f.aceitas};
}

namespace detalhe {

template <std::size_t N>
struct Simulacao {
  Forma<N>& f;
  const std::array<Chave, N>& chaves;

  // TAVL::BalanceiaEsquerda and BalanceiaDireita on indices.
  constexpr void BalanceiaEsquerda(std::int16_t& no) {
    const std::int16_t p1 = f.esquerda[Idx(no)];
    if (f.balanco[Idx(p1)] == -1) {
      f.esquerda[Idx(no)] = f.direita[Idx(p1)];
      f.balanco[Idx(no)] = 0;
      f.direita[Idx(p1)] = no;
      no = p1;
    } else {
      const std::int16_t p2 = f.direita[Idx(p1)];
      f.direita[Idx(p1)] = f.esquerda[Idx(p2)];
      f.esquerda[Idx(no)] = f.direita[Idx(p2)];
      f.balanco[Idx(no)] = f.balanco[Idx(p2)] == -1 ? 1 : 0;
      f.balanco[Idx(p1)] = f.balanco[Idx(p2)] == 1 ? -1 : 0;
      f.esquerda[Idx(p2)] = p1;
      f.direita[Idx(p2)] = no;
      no = p2;
    }
    f.balanco[Idx(no)] = 0;
  }

  constexpr void BalanceiaDireita(std::int16_t& no) {
    const std::int16_t p1 = f.direita[Idx(no)];
    if (f.balanco[Idx(p1)] == 1) {
      f.direita[Idx(no)] = f.esquerda[Idx(p1)];
      f.balanco[Idx(no)] = 0;
      f.esquerda[Idx(p1)] = no;
      no = p1;
    } else {
      const std::int16_t p2 = f.esquerda[Idx(p1)];
      f.esquerda[Idx(p1)] = f.direita[Idx(p2)];
      f.direita[Idx(no)] = f.esquerda[Idx(p2)];
      f.balanco[Idx(no)] = f.balanco[Idx(p2)] == 1 ? -1 : 0;
      f.balanco[Idx(p1)] = f.balanco[Idx(p2)] == -1 ? 1 : 0;
      f.direita[Idx(p2)] = p1;
      f.esquerda[Idx(p2)] = no;
      no = p2;
    }
    f.balanco[Idx(no)] = 0;
  }

  // TAVL::InsereNo on indices: the link `no` may come back holding another
  // row after a rotation.
  constexpr bool Insere(std::int16_t novo, std::int16_t& no, bool& cresceu) {
    if (no < 0) {
      no = novo;
      cresceu = true;
      return true;
    }
    const int c = Compara(chaves[Idx(no)], chaves[Idx(novo)]);
    if (c == 1) {
      const bool criado = Insere(novo, f.esquerda[Idx(no)], cresceu);
      if (cresceu) {
        switch (f.balanco[Idx(no)]) {
          case -1: BalanceiaEsquerda(no); cresceu = false; break;
          case 0: f.balanco[Idx(no)] = -1; break;
          default: f.balanco[Idx(no)] = 0; cresceu = false; break;
        }
      }
      return criado;
    }
    if (c == -1) {
      const bool criado = Insere(novo, f.direita[Idx(no)], cresceu);
      if (cresceu) {
        switch (f.balanco[Idx(no)]) {
          case -1: f.balanco[Idx(no)] = 0; cresceu = false; break;
          case 0: f.balanco[Idx(no)] = 1; break;
          default: BalanceiaDireita(no); cresceu = false; break;
        }
      }
      return criado;
    }
    return false;
  }

  static constexpr std::size_t Idx(std::int16_t i) noexcept { return static_cast<std::size_t>(i); }
};

}  // namespace detalhe

// The shape the rows get inserted one by one in table order, each with the
// key `chave(linha)` answers.
template <std::size_t N, class FazChave>
constexpr Forma<N> Calcula(const dados::Linha (&linhas)[N], FazChave chave) {
  static_assert(N < 32768, "row indices are 16-bit");
  std::array<Chave, N> chaves{};
  Forma<N> f{};
  for (std::size_t i = 0; i < N; ++i) {
    chaves[i] = chave(linhas[i]);
    // Reached only while compiling, and then the build stops here.
    if (!chaves[i].suportada) throw std::invalid_argument("a code of a form not worked out at compile time");
    f.esquerda[i] = -1;
    f.direita[i] = -1;
  }
  detalhe::Simulacao<N> s{f, chaves};
  for (std::size_t i = 0; i < N; ++i) {
    bool cresceu = false;
    f.aceita[i] = s.Insere(static_cast<std::int16_t>(i), f.raiz, cresceu);
    if (f.aceita[i]) ++f.aceitas;
  }
  return f;
}

}  // namespace fiscolib::forma
