#include "library/entrada.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "fiscolib.h"
#include "validation/consulta.h"
#include "validation/despacho.h"

namespace fiscolib {
namespace {

constexpr bool EhBrancoOuControle(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

constexpr char MaiusculaASCII(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The padding around a registration, eight bytes at a time: blanks and
// controls are counted without a branch per character, so that the number
// of them does not make the loops mispredict.
constexpr std::uint64_t kAltos = 0x8080808080808080u;

std::uint64_t OitoBytes(const char* p) noexcept {
  std::uint64_t x = 0;
  std::memcpy(&x, p, sizeof x);
  return x;
}

// The high bit of every byte above 0x20: bytes from 0x80 have it already;
// for the others, adding 0x5F sets it from 0x21 on, carrying into no other
// byte.
constexpr std::uint64_t NaoBrancos(std::uint64_t x) noexcept {
  return (((x & ~kAltos) + 0x5F5F5F5F5F5F5F5Fu) | x) & kAltos;
}

// How many of the eight bytes are blanks or controls before any other byte,
// counting from the first in memory (or from the last): 8 when all are.
constexpr std::size_t BrancosNaFrente(std::uint64_t x) noexcept {
  const std::uint64_t m = NaoBrancos(x);
  const int bits = std::endian::native == std::endian::little ? std::countr_zero(m) : std::countl_zero(m);
  return static_cast<std::size_t>(bits / 8);
}

constexpr std::size_t BrancosAtras(std::uint64_t x) noexcept {
  const std::uint64_t m = NaoBrancos(x);
  const int bits = std::endian::native == std::endian::little ? std::countl_zero(m) : std::countr_zero(m);
  return static_cast<std::size_t>(bits / 8);
}

// A rule's answer is its result.
static_assert(static_cast<std::int32_t>(Resposta::Sim) == FISCOLIB_VALIDA);
static_assert(static_cast<std::int32_t>(Resposta::Nao) == FISCOLIB_INVALIDA);
static_assert(static_cast<std::int32_t>(Resposta::Erro) == FISCOLIB_ERRO);

constexpr std::string_view kIsento = "ISENTO";

// AparaInscricao's work, here where ConsisteInscricao can have it inline.
std::string_view Apara(const char* inscricao) noexcept {
  if (inscricao == nullptr) return {};
  const std::size_t n = std::strlen(inscricao);
  // Most texts have no padding at all: a branch the processor predicts, and
  // through which it runs ahead into the rule.
  if (n == 0 || (!EhBrancoOuControle(inscricao[0]) && !EhBrancoOuControle(inscricao[n - 1]))) return {inscricao, n};
  // Eight bytes from each end settle the usual padding; the loops take what
  // they leave: short texts and longer runs.
  std::size_t inicio = n >= 8 ? BrancosNaFrente(OitoBytes(inscricao)) : 0;
  while (inicio < n && EhBrancoOuControle(inscricao[inicio])) ++inicio;
  std::size_t fim = n;
  // The character at `inicio` stays, so when eight or more are left the
  // last eight all lie after it, and the loop below stops at it.
  if (fim - inicio >= 8) fim -= BrancosAtras(OitoBytes(inscricao + n - 8));
  while (fim > inicio && EhBrancoOuControle(inscricao[fim - 1])) --fim;
  return {inscricao + inicio, fim - inicio};
}

}  // namespace

std::string_view AparaInscricao(const char* inscricao) noexcept { return Apara(inscricao); }

bool EhIsento(std::string_view inscricao) noexcept { return EhIsentoLocal(inscricao); }

std::int32_t ConsisteInscricao(const char* inscricao, const char* uf) noexcept {
  const std::string_view texto = Apara(inscricao);
  // The length here as well: nearly every text fails it without a call.
  if (texto.size() == kIsento.size() && EhIsento(texto)) return FISCOLIB_VALIDA;
  try {
    // Only the first two characters of the state code are read; none at all
    // is an error, one matches no state.
    if (uf == nullptr || uf[0] == '\0') return FISCOLIB_ERRO;
    const char primeiro = MaiusculaASCII(uf[0]);
    const char segundo = MaiusculaASCII(uf[1]);
    const Validador validador = ProcuraValidador(primeiro, segundo);
    if (validador == nullptr) return FISCOLIB_INVALIDA;
    return static_cast<std::int32_t>(validador(texto));
  } catch (...) {
    // Nothing may cross into the caller's process as an exception.
    return FISCOLIB_ERRO;
  }
}

std::int32_t ConsisteAtualC(const char* inscricao, const char* uf) noexcept {
  const std::string_view texto = inscricao == nullptr ? std::string_view{} : std::string_view{inscricao};
  const std::string_view codigo = uf == nullptr ? std::string_view{} : std::string_view{uf};
  return static_cast<std::int32_t>(Consiste(texto, codigo, Regras::Atuais));
}

}  // namespace fiscolib
