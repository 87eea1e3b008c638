// SPDX-License-Identifier: MIT
#include "conversao.h"

#include <limits>

namespace fiscolib::plataforma {
namespace {

// The -1 for a character that is no hexadecimal digit is what makes Hexadecimal refuse the whole
// text.
constexpr int ValorHexa(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Whether a lone "x" or "X" counts as a prefix: "x1F" is 31 in 32 bits, but in 64 bits it stays
// decimal text and Decimal refuses its "x".
enum class Prefixos { ComXIsolado, SemXIsolado };

// `digitos` is a view into the caller's text, so it must not outlive it.
struct Numero {
  bool negativo = false;
  bool hexadecimal = false;
  std::string_view digitos;
};

// Length of the hexadecimal prefix that `t` starts with, 0 for none.
std::size_t PrefixoHexa(std::string_view t, Prefixos prefixos) noexcept {
  if (t.starts_with('$')) return 1;
  if (t.starts_with("0x") || t.starts_with("0X")) return 2;
  if (prefixos == Prefixos::ComXIsolado && (t.starts_with('x') || t.starts_with('X'))) return 1;
  return 0;
}

// Splits blanks, sign and base prefix off; the digits still have to be checked.
std::optional<Numero> Separa(std::string_view t, Prefixos prefixos) noexcept {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  Numero n;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    n.negativo = t[i] == '-';
    ++i;
  }
  // Blanks are skipped only before the sign: in "- 5" the blank stays among the digits and is
  // refused later.
  const std::size_t prefixo = PrefixoHexa(t.substr(i), prefixos);
  n.hexadecimal = prefixo > 0;
  n.digitos = t.substr(i + prefixo);
  // Refuses an empty text, a lone sign and a bare prefix such as "$", which the digit loops would
  // otherwise take as 0.
  if (n.digitos.empty()) return std::nullopt;
  return n;
}

// Magnitude of a decimal text, refusing anything above `limite`.
std::optional<std::uint64_t> Decimal(std::string_view d, std::uint64_t limite) noexcept {
  std::uint64_t v = 0;
  for (char c : d) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digito = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so `v` cannot wrap. With limit 2147483647 and v = 214748364, a 7
    // passes (2147483640 / 10 = 214748364) and an 8 does not (214748363). `limite` must be at
    // least 9, or the subtraction wraps.
    if (v > (limite - digito) / 10) return std::nullopt;
    v = v * 10 + digito;
  }
  return v;
}

// Hexadecimal text as a bit pattern of at most `maxDigitos` significant digits.
std::optional<std::uint64_t> Hexadecimal(std::string_view d, int maxDigitos) noexcept {
  std::uint64_t v = 0;
  int significativos = 0;
  for (char c : d) {
    const int h = ValorHexa(c);
    if (h < 0) return std::nullopt;
    // Leading zeros do not count, so "$000000001" passes with a maximum of 8.
    if (significativos > 0 || h != 0) ++significativos;
    if (significativos > maxDigitos) return std::nullopt;
    v = (v << 4) | static_cast<std::uint64_t>(h);
  }
  return v;
}

}  // namespace

std::optional<std::int32_t> ConverteInteiro32(std::string_view texto) noexcept {
  const auto n = Separa(texto, Prefixos::ComXIsolado);
  if (!n) return std::nullopt;
  constexpr std::uint64_t kMaximo = std::numeric_limits<std::int32_t>::max();
  const std::uint64_t limite = n->negativo ? kMaximo + 1 : kMaximo;
  const auto magnitude = n->hexadecimal ? Hexadecimal(n->digitos, 8) : Decimal(n->digitos, limite);
  // Eight hexadecimal digits can still exceed the limit: "$80000000" is refused, while
  // "-$80000000" is the minimum.
  if (!magnitude || *magnitude > limite) return std::nullopt;
  // Widened first, because 2147483648 has no int32_t form to negate.
  const auto v = static_cast<std::int64_t>(*magnitude);
  return static_cast<std::int32_t>(n->negativo ? -v : v);
}

std::optional<std::int64_t> ConverteInteiro64(std::string_view texto) noexcept {
  const auto n = Separa(texto, Prefixos::SemXIsolado);
  if (!n) return std::nullopt;
  if (n->hexadecimal) {
    const auto padrao = Hexadecimal(n->digitos, 16);
    if (!padrao) return std::nullopt;
    const auto v = static_cast<std::int64_t>(*padrao);
    // Two's-complement negation of the bit pattern, without signed overflow.
    return n->negativo ? static_cast<std::int64_t>(0 - *padrao) : v;
  }
  constexpr std::uint64_t kMaximo = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t limite = n->negativo ? kMaximo + 1 : kMaximo;
  const auto magnitude = Decimal(n->digitos, limite);
  if (!magnitude) return std::nullopt;
  // Negated while unsigned: a magnitude of 2^63 does not fit in int64_t.
  if (n->negativo) return static_cast<std::int64_t>(0 - *magnitude);
  return static_cast<std::int64_t>(*magnitude);
}

}  // namespace fiscolib::plataforma
