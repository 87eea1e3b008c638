// SPDX-License-Identifier: MIT
// The cost of one load and unload of the library, reference tables included,
// for a host that loads it around every call; beside it, the same cycle of a
// trivial library that does nothing at load (the floor: what the loader
// alone costs). dlopen + dlclose on Linux, LoadLibrary + FreeLibrary on
// Windows (run under wine). Both are measured in alternating rounds of the
// same run, so a load that comes and goes on a shared machine hits both
// alike. Also the heap allocations of one load: counted on Linux, and on
// Windows the heap blocks the loaded library holds. Prints the figures and
// the verdict on the goal; exits 3 when it fails.
//
//   fiscolib_bench_carga [rodadas [ciclos por rodada]]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>

#include "contagem.h"
#endif

namespace {

// The goal: a load and unload costs at most this many times the trivial one.
constexpr double kVezesATrivial = 3.0;

constexpr int kRodadasPadrao = 31;
constexpr int kCiclosPadrao = 40;

#if defined(_WIN32)
constexpr const char* kFiscolib = "Fiscolib.dll";
constexpr const char* kTrivial = "fiscolib_trivial.dll";
constexpr const char* kComo = "LoadLibrary + FreeLibrary";

void* Abre(const char* caminho) { return LoadLibraryA(caminho); }
void Fecha(void* h) { FreeLibrary(static_cast<HMODULE>(h)); }
bool AindaCarregada(const char* caminho) { return GetModuleHandleA(caminho) != nullptr; }
const char* UltimoErro() {
  static std::string texto;
  texto = "error " + std::to_string(GetLastError());
  return texto.c_str();
}

// Busy blocks in every heap of the process.
long long BlocosNoHeap() {
  HANDLE heaps[64];
  const DWORD n = GetProcessHeaps(64, heaps);
  long long blocos = 0;
  for (DWORD i = 0; i < n && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entrada{};
    while (HeapWalk(heaps[i], &entrada)) {
      if ((entrada.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) ++blocos;
    }
    HeapUnlock(heaps[i]);
  }
  return blocos;
}
#else
constexpr const char* kFiscolib = FISCOLIB_SO;
constexpr const char* kTrivial = FISCOLIB_TRIVIAL_SO;
constexpr const char* kComo = "dlopen RTLD_NOW|RTLD_LOCAL + dlclose";

void* Abre(const char* caminho) { return dlopen(caminho, RTLD_NOW | RTLD_LOCAL); }
void Fecha(void* h) { dlclose(h); }
bool AindaCarregada(const char* caminho) {
  void* h = dlopen(caminho, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (h != nullptr) dlclose(h);
  return h != nullptr;
}
const char* UltimoErro() {
  const char* e = dlerror();
  return e != nullptr ? e : "?";
}
#endif

[[noreturn]] void Falha(const char* caminho, const char* oque) {
  std::fprintf(stderr, "fiscolib_bench_carga: %s: %s\n", caminho, oque);
  std::exit(1);
}

void Ciclo(const char* caminho) {
  void* h = Abre(caminho);
  if (h == nullptr) Falha(caminho, UltimoErro());
  Fecha(h);
}

// Seconds per cycle over `ciclos` cycles.
double Rodada(const char* caminho, int ciclos) {
  const auto inicio = std::chrono::steady_clock::now();
  for (int i = 0; i < ciclos; ++i) Ciclo(caminho);
  const std::chrono::duration<double> tempo = std::chrono::steady_clock::now() - inicio;
  return tempo.count() / ciclos;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Menor(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// What one load and unload allocates, the loader's own allocations included.
struct Alocacoes {
  bool medidas;
  double valor;
};

Alocacoes AlocacoesPorCiclo(const char* caminho) {
#if defined(_WIN32)
  // The blocks the loaded library holds: counted while it is loaded, then
  // after the unload, which must give every one of them back.
  void* h = Abre(caminho);
  if (h == nullptr) Falha(caminho, UltimoErro());
  const long long carregada = BlocosNoHeap();
  Fecha(h);
  return {true, static_cast<double>(carregada - BlocosNoHeap())};
#else
  const fiscolib::bench::Contagem contagem = fiscolib::bench::ContagemAtiva();
  if (!contagem.mallocs) return {false, 0};
  constexpr int kVezes = 5;
  const auto antes = fiscolib::bench::AlocacoesDaThread().mallocs;
  for (int i = 0; i < kVezes; ++i) Ciclo(caminho);
  const auto depois = fiscolib::bench::AlocacoesDaThread().mallocs;
  return {true, static_cast<double>(depois - antes) / kVezes};
#endif
}

// A count from the command line; 0 when it is not a positive number.
int Numero(const char* texto) {
  char* fim = nullptr;
  const long n = std::strtol(texto, &fim, 10);
  return fim != texto && *fim == '\0' && n > 0 && n <= 1'000'000 ? static_cast<int>(n) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rodadas = argc > 1 ? Numero(argv[1]) : kRodadasPadrao;
  const int ciclos = argc > 2 ? Numero(argv[2]) : kCiclosPadrao;
  if (rodadas < 1 || ciclos < 1) {
    std::fprintf(stderr, "uso: fiscolib_bench_carga [rodadas [ciclos por rodada]]\n");
    return 2;
  }
  for (const char* caminho : {kFiscolib, kTrivial}) {
    if (AindaCarregada(caminho)) Falha(caminho, "already loaded: a cycle would not really load it");
  }
  // Warm-up: the files in the page cache, the loader's caches filled.
  Rodada(kTrivial, ciclos);
  Rodada(kFiscolib, ciclos);
  bool descarregada = true;
  for (const char* caminho : {kFiscolib, kTrivial}) descarregada = descarregada && !AindaCarregada(caminho);

  std::vector<double> fiscolib;
  std::vector<double> trivial;
  std::vector<double> razoes;
  for (int r = 0; r < rodadas; ++r) {
    // Which goes first alternates, so neither always follows the other.
    double f = 0;
    double t = 0;
    if (r % 2 == 0) {
      f = Rodada(kFiscolib, ciclos);
      t = Rodada(kTrivial, ciclos);
    } else {
      t = Rodada(kTrivial, ciclos);
      f = Rodada(kFiscolib, ciclos);
    }
    fiscolib.push_back(f);
    trivial.push_back(t);
    razoes.push_back(f / t);
  }
  const Alocacoes alocFiscolib = AlocacoesPorCiclo(kFiscolib);
  const Alocacoes alocTrivial = AlocacoesPorCiclo(kTrivial);

  std::printf("load + unload (%s), %d rounds of %d cycles each\n", kComo, rodadas, ciclos);
  std::printf("  %-22s %12s %12s\n", "library", "best us", "median us");
  std::printf("  %-22s %12.1f %12.1f\n", "Fiscolib", Menor(fiscolib) * 1e6, Mediana(fiscolib) * 1e6);
  std::printf("  %-22s %12.1f %12.1f\n", "trivial (floor)", Menor(trivial) * 1e6, Mediana(trivial) * 1e6);
  std::printf("  ratio per round: median %.2f, best %.2f, worst %.2f\n", Mediana(razoes),
              *std::min_element(razoes.begin(), razoes.end()), *std::max_element(razoes.begin(), razoes.end()));
#if defined(_WIN32)
  const char* const kAlocacoes = "heap blocks held while loaded";
#else
  const char* const kAlocacoes = "heap allocations per load + unload";
#endif
  if (alocFiscolib.medidas && alocTrivial.medidas) {
    std::printf("  %s: Fiscolib %.0f, trivial %.0f, the library's own %.0f\n", kAlocacoes, alocFiscolib.valor,
                alocTrivial.valor, alocFiscolib.valor - alocTrivial.valor);
  } else {
    std::printf("  %s: not counted in this build\n", kAlocacoes);
  }
  if (!descarregada) std::printf("  -- a library stayed loaded after unloading: only its first load was real\n");

  const bool cumprido = descarregada && Mediana(razoes) <= kVezesATrivial;
  std::printf("\ngoals\n  %-44s %8.2f  %s\n", "load + unload <= 3 x trivial library's", Mediana(razoes),
              cumprido ? "met" : "NOT MET");
  return cumprido ? 0 : 3;
}
