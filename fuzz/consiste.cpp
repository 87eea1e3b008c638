// The entry point on arbitrary bytes. The first byte says how many of the
// rest form the registration; the others are the state code; a NUL ends
// either, as it would a C string. Whatever the bytes:
// - the answer is 0, 1 or 2, and the same when asked again;
// - blanks and control characters around the registration change nothing;
// - the state code is read by its first two characters, letters in either
//   case, and a null one is an error;
// - a null registration reads as the empty one;
// - "ISENTO" in any letter case, trimmed, is valid for any state code;
// - and the answer is the one worked out here the plain way: trim byte by
//   byte, compare with the marker, pick the state's rule and run it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "casos/mostra.h"
#include "library/entrada.h"
#include "validation/despacho.h"

namespace {

// Aborts, so that libFuzzer keeps the input that broke a property.
[[noreturn]] void Falha(const char* propriedade, std::string_view inscricao, std::string_view uf) {
  std::fprintf(stderr, "property broken: %s\n  registration: \"%s\"\n  state code: \"%s\"\n", propriedade,
               Mostra(inscricao).c_str(), Mostra(uf).c_str());
  std::abort();
}

std::int32_t Consiste(const std::string& inscricao, const std::string& uf) {
  return fiscolib::ConsisteInscricao(inscricao.c_str(), uf.c_str());
}

constexpr char Maiuscula(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char Minuscula(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool Aparado(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

// A blank or control character, 1 to 0x20, made of any byte.
constexpr char Controle(std::uint8_t b) noexcept { return static_cast<char>(1 + b % 0x20); }

// What a C string made of these bytes would hold.
std::string AteONulo(std::string_view t) { return std::string(t.substr(0, t.find('\0'))); }

std::string_view Apara(std::string_view inscricao) {
  while (!inscricao.empty() && Aparado(inscricao.front())) inscricao.remove_prefix(1);
  while (!inscricao.empty() && Aparado(inscricao.back())) inscricao.remove_suffix(1);
  return inscricao;
}

bool EhIsento(std::string_view inscricao) {
  std::string maiusculas(Apara(inscricao));
  std::transform(maiusculas.begin(), maiusculas.end(), maiusculas.begin(), Maiuscula);
  return maiusculas == "ISENTO";
}

// The entry point's answer, without its shortcuts.
std::int32_t Esperado(std::string_view inscricao, std::string_view uf) {
  if (EhIsento(inscricao)) return 0;
  if (uf.empty()) return 2;
  if (uf.size() < 2) return 1;
  const fiscolib::Validador validador = fiscolib::ProcuraValidador(Maiuscula(uf[0]), Maiuscula(uf[1]));
  if (validador == nullptr) return 1;
  switch (validador(Apara(inscricao))) {
    case fiscolib::Resposta::Sim: return 0;
    case fiscolib::Resposta::Nao: return 1;
    case fiscolib::Resposta::Erro: return 2;
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0) return 0;
  const std::string_view resto{reinterpret_cast<const char*>(dados + 1), tamanho - 1};
  const std::size_t corte = std::min<std::size_t>(dados[0], resto.size());
  const std::string inscricao = AteONulo(resto.substr(0, corte));
  const std::string uf = AteONulo(resto.substr(corte));

  const std::int32_t r = Consiste(inscricao, uf);
  if (r < 0 || r > 2) Falha("answer outside 0, 1, 2", inscricao, uf);
  if (Consiste(inscricao, uf) != r) Falha("a second call answered otherwise", inscricao, uf);
  if (r != Esperado(inscricao, uf)) Falha("the answer is not the rule's", inscricao, uf);

  // Blanks and control characters made from the input's own bytes.
  std::string antes;
  std::string depois;
  for (std::size_t i = 0; i < 3 && i < tamanho; ++i) {
    antes += Controle(dados[i]);
    depois += Controle(dados[tamanho - 1 - i]);
  }
  if (Consiste(antes + inscricao + depois, uf) != r) Falha("blanks around changed the answer", inscricao, uf);

  // Only the first two characters of the state code, in either case.
  if (uf.size() > 2 && Consiste(inscricao, uf.substr(0, 2)) != r) {
    Falha("characters after the second of the state code were read", inscricao, uf);
  }
  std::string ufMinuscula = uf;
  std::transform(ufMinuscula.begin(), ufMinuscula.end(), ufMinuscula.begin(), Minuscula);
  if (Consiste(inscricao, ufMinuscula) != r) Falha("the state code's letter case mattered", inscricao, uf);

  // Null pointers.
  if (fiscolib::ConsisteInscricao(nullptr, uf.c_str()) != Consiste("", uf)) {
    Falha("a null registration is not the empty one", inscricao, uf);
  }
  if (fiscolib::ConsisteInscricao(inscricao.c_str(), nullptr) != (EhIsento(inscricao) ? 0 : 2)) {
    Falha("a null state code is not an error", inscricao, uf);
  }

  // The exemption marker in the letter case the first byte's bits choose.
  std::string isento = "ISENTO";
  for (std::size_t i = 0; i < isento.size(); ++i) {
    if ((dados[0] >> i & 1U) != 0) isento[i] = Minuscula(isento[i]);
  }
  if (Consiste(antes + isento + depois, uf) != 0) Falha("the exemption marker is not valid", isento, uf);
  return 0;
}
