// SPDX-License-Identifier: MIT
// A host that loads and unloads the library again and again: every load
// builds the reference tables, every unload must give all of it back.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "reliability/exportada.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FISCOLIB_HEAP_DO_SANITIZADOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FISCOLIB_HEAP_DO_SANITIZADOR 1
#endif

#if defined(FISCOLIB_HEAP_DO_SANITIZADOR)
#include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fiscolib::confiabilidade {
namespace {

// Bytes the host's heap has handed out and not got back. Under a sanitizer
// its own allocator answers (freed blocks waiting in quarantine are not
// counted); otherwise glibc's.
std::optional<std::size_t> HeapEmUso() {
#if defined(FISCOLIB_HEAP_DO_SANITIZADOR)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  return mallinfo2().uordblks;
#else
  return std::nullopt;
#endif
}

// Resident set in bytes, from /proc.
std::size_t Residente() {
  std::ifstream statm("/proc/self/statm");
  std::size_t paginas = 0;
  std::size_t residentes = 0;
  statm >> paginas >> residentes;
  return residentes * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// One load and unload; answers the heap in use while the library was loaded.
std::size_t Ciclo() {
  void* handle = dlopen(FISCOLIB_SO, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    ADD_FAILURE() << dlerror();
    return 0;
  }
  auto funcao = reinterpret_cast<Funcao>(dlsym(handle, "ConsisteInscricaoEstadual"));
  if (funcao == nullptr) {
    ADD_FAILURE() << dlerror();
  } else {
    // A library whose load failed answers 2 to everything.
    for (const Amostra& a : kAmostras) EXPECT_EQ(funcao(a.inscricao, a.uf), 0) << a.uf;
  }
  const std::size_t carregada = HeapEmUso().value_or(0);
  EXPECT_EQ(dlclose(handle), 0) << dlerror();
  // Really unmapped, so that the next dlopen runs the load again.
  void* ainda = dlopen(FISCOLIB_SO, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  EXPECT_EQ(ainda, nullptr) << "the library stayed mapped after dlclose";
  if (ainda != nullptr) dlclose(ainda);
  return carregada;
}

// What a load may leave behind for good, beyond the first cycles: nothing of
// the library's own. The sanitizers' runtime keeps one at-exit entry per
// static destructor a load registers, a few dozen bytes per cycle.
#if defined(FISCOLIB_HEAP_DO_SANITIZADOR)
constexpr std::size_t kFolgaPorCiclo = 64;
#else
constexpr std::size_t kFolgaPorCiclo = 0;
#endif
constexpr std::size_t kFolgaFixa = std::size_t{2} << 10U;

TEST(CicloCarga, LoadingAndUnloadingManyTimesLeavesNothingBehind) {
  if (!HeapEmUso()) GTEST_SKIP() << "no way to read the heap in use here";
  // The first cycles settle what the loader and the C++ runtime keep for
  // good (error buffers, at-exit blocks).
  constexpr int kAquecimento = 5;
  constexpr int kCiclos = 100;
  for (int i = 0; i < kAquecimento; ++i) Ciclo();
  const std::size_t antes = *HeapEmUso();
  const std::size_t residenteAntes = Residente();

  std::size_t menorTabelas = SIZE_MAX;
  for (int i = 0; i < kCiclos && !HasFailure(); ++i) {
    const std::size_t carregada = Ciclo();
    menorTabelas = std::min(menorTabelas, carregada - std::min(carregada, antes));
  }
  const std::size_t depois = *HeapEmUso();

  // Each load built the tables: hundreds of kilobytes of records.
  EXPECT_GE(menorTabelas, std::size_t{64} << 10U) << "a load did not build the tables";
  // Each unload gave them back, and nothing piled up over the cycles.
  EXPECT_LE(depois, antes + kCiclos * kFolgaPorCiclo + kFolgaFixa)
      << "heap grew by " << depois - std::min(depois, antes) << " bytes over " << kCiclos << " cycles";
#if !defined(FISCOLIB_HEAP_DO_SANITIZADOR)
  // The sanitizers hold freed memory back on purpose; without them the
  // resident set must stay put too.
  EXPECT_LE(Residente(), residenteAntes + (std::size_t{4} << 20U)) << "resident set grew";
#else
  (void)residenteAntes;
#endif
}

// Hosts that load the library per call from several threads: each thread's
// dlopen may be the one that loads it, its dlclose the one that unloads it,
// while the others call. Every answer stays right.
TEST(CicloCarga, ThreadsThatLoadAndUnloadAtOnceGetRightAnswers) {
  constexpr int kThreads = 4;
  constexpr int kCiclos = 50;
  std::vector<int> erradas(kThreads, 0);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &erradas] {
      for (int i = 0; i < kCiclos; ++i) {
        void* handle = dlopen(FISCOLIB_SO, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
          ++erradas[static_cast<std::size_t>(t)];
          continue;
        }
        auto funcao = reinterpret_cast<Funcao>(dlsym(handle, "ConsisteInscricaoEstadual"));
        for (const Amostra& a : kAmostras) {
          if (funcao == nullptr || funcao(a.inscricao, a.uf) != 0) ++erradas[static_cast<std::size_t>(t)];
        }
        dlclose(handle);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(erradas[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace fiscolib::confiabilidade
