// SPDX-License-Identifier: MIT
// The CNPJ and CPF check against its floor, in one run: best of several
// interleaved passes over the same generated texts (bare and masked,
// numeric and alphanumeric CNPJs, CPFs, a tenth of them with a wrong digit).
// The floor reads each text's length and takes one weighted sum modulo 11
// over its bytes: the least any check-digit rule must do. Prints ns per
// text and the verdict of the goal: a check within 1.5 times the floor.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fiscolib/documento.h"
#include "fiscolib/numero.h"

namespace {

std::vector<std::string> Textos(std::size_t n) {
  std::vector<std::string> t;
  std::uint64_t s = 2026;
  char g[16];
  char f[32];
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t tipo = i % 3 == 2 ? FISCOLIB_DOCUMENTO_CPF : FISCOLIB_DOCUMENTO_CNPJ;
    const std::uint32_t alfa = i % 3 == 1 ? FISCOLIB_DOCUMENTO_ALFANUMERICO : 0u;
    std::size_t k = 0;
    fiscolib_documento_gera(tipo, alfa, &s, g, sizeof g, &k);
    std::string x(g, k);
    if (i % 4 == 0) {
      fiscolib_documento_formata(g, k, tipo, 0, f, sizeof f, &k, nullptr);
      x.assign(f, k);
    }
    if (i % 10 == 0) x.back() = x.back() == '9' ? '0' : static_cast<char>(x.back() + 1);
    t.push_back(x);
  }
  return t;
}

template <typename F>
double Melhor(F&& passo, std::size_t n, int vezes) {
  double melhor = 1e300;
  for (int v = 0; v < vezes; ++v) {
    const auto a = std::chrono::steady_clock::now();
    passo();
    const auto b = std::chrono::steady_clock::now();
    melhor = std::min(melhor, std::chrono::duration<double, std::nano>(b - a).count() / static_cast<double>(n));
  }
  return melhor;
}

volatile unsigned sumidouro = 0;

}  // namespace

int main() {
  const std::vector<std::string> textos = Textos(200000);
  std::vector<const char*> ponteiros;
  ponteiros.reserve(textos.size());
  for (const std::string& t : textos) ponteiros.push_back(t.c_str());
  std::string contiguo;
  std::vector<std::size_t> inicios{0};
  for (const std::string& t : textos) {
    contiguo += t;
    inicios.push_back(contiguo.size());
  }
  std::vector<std::int8_t> codigos(textos.size());

  const auto piso = [&] {
    unsigned acumulado = 0;
    for (const char* s : ponteiros) {
      const std::size_t n = std::strlen(s);
      unsigned soma = 0;
      for (std::size_t i = 0; i < n; ++i) soma += (static_cast<unsigned>(static_cast<unsigned char>(s[i])) - '0') * static_cast<unsigned>(i + 2);
      acumulado += soma % 11;
    }
    sumidouro = sumidouro + acumulado;
  };
  const auto chamada = [&] {
    unsigned acumulado = 0;
    for (const char* s : ponteiros) {
      acumulado += static_cast<unsigned>(fiscolib_documento_consiste(s, FISCOLIB_DOCUMENTO_TERMINADA, FISCOLIB_DOCUMENTO_QUALQUER, 0));
    }
    sumidouro = sumidouro + acumulado;
  };
  // The same calls through fiscolib-numero, which fiscolib-documento's are
  // a view of: they should cost the same.
  const auto numero = [&] {
    unsigned acumulado = 0;
    for (const char* s : ponteiros) {
      acumulado += static_cast<unsigned>(
          fiscolib_numero_consiste(FISCOLIB_NUMERO_DOCUMENTO, s, FISCOLIB_NUMERO_TERMINADA, nullptr, 0, 0));
    }
    sumidouro = sumidouro + acumulado;
  };
  const auto loteNumero = [&] {
    fiscolib_numero_consiste_contiguo(FISCOLIB_NUMERO_DOCUMENTO, textos.size(), contiguo.data(), inicios.data(),
                                      nullptr, nullptr, 0, codigos.data());
    sumidouro = sumidouro + static_cast<unsigned>(codigos[0]);
  };
  const auto lote = [&] {
    fiscolib_documento_consiste_contiguo(textos.size(), contiguo.data(), inicios.data(), FISCOLIB_DOCUMENTO_QUALQUER, 0,
                                         codigos.data());
    sumidouro = sumidouro + static_cast<unsigned>(codigos[0]);
  };

  double p = 1e300;
  double c = 1e300;
  double l = 1e300;
  double cn = 1e300;
  double ln = 1e300;
  for (int volta = 0; volta < 5; ++volta) {
    p = std::min(p, Melhor(piso, textos.size(), 3));
    c = std::min(c, Melhor(chamada, textos.size(), 3));
    l = std::min(l, Melhor(lote, textos.size(), 3));
    cn = std::min(cn, Melhor(numero, textos.size(), 3));
    ln = std::min(ln, Melhor(loteNumero, textos.size(), 3));
  }
  std::printf("%-36s %8.2f ns/texto\n", "piso (comprimento e uma soma)", p);
  std::printf("%-36s %8.2f ns/texto  %.2f x o piso\n", "fiscolib_documento_consiste", c, c / p);
  std::printf("%-36s %8.2f ns/texto  %.2f x o piso\n", "fiscolib_documento_consiste_contiguo", l, l / p);
  std::printf("%-36s %8.2f ns/texto  %.2f x o piso, %.2f x fiscolib-documento\n", "fiscolib_numero_consiste", cn,
              cn / p, cn / c);
  std::printf("%-36s %8.2f ns/texto  %.2f x o piso, %.2f x fiscolib-documento\n", "fiscolib_numero_consiste_contiguo",
              ln, ln / p, ln / l);
  const bool cumprida = c <= 1.5 * p;
  std::printf("meta: consiste <= 1.5 x o piso: %s\n", cumprida ? "cumprida" : "NAO cumprida");
  // Within the noise of two runs of one call: 10 %.
  const bool igual = cn <= 1.1 * c && ln <= 1.1 * l;
  std::printf("meta: fiscolib-numero <= 1.1 x fiscolib-documento: %s\n", igual ? "cumprida" : "NAO cumprida");
  return cumprida && igual ? 0 : 3;
}
