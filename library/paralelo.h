// Threads for a batch, in one place: how many CPUs this process may run on,
// and a batch split into contiguous slices over that many threads. Header
// only, so that every face that hands a batch over (the Python extension, the
// command) shares it without a library of its own.
#ifndef FISCOLIB_PARALELO_H
#define FISCOLIB_PARALELO_H

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace fiscolib::paralelo {

// Rows per thread below which another thread costs more than it saves.
inline constexpr std::size_t kLinhasPorThread = 50000;

// The CPUs this process may use: its affinity mask and, under a cgroup CPU
// quota, no more than the quota rounded up. Read on each call, so
// that a change of affinity is seen at once; at least 1.
inline unsigned CpusPermitidas() noexcept {
  unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
#if defined(__linux__)
  cpu_set_t mascara;
  CPU_ZERO(&mascara);
  if (sched_getaffinity(0, sizeof mascara, &mascara) == 0) {
    const int n = CPU_COUNT(&mascara);
    if (n > 0) cpus = static_cast<unsigned>(n);
  }
  // The process's own cgroup is the root of what it sees in a container:
  // v2's "cpu.max" ("max" when unlimited), or v1's quota and period (-1).
  long long cota = 0;
  long long periodo = 0;
  if (std::FILE* f = std::fopen("/sys/fs/cgroup/cpu.max", "r")) {
    if (std::fscanf(f, "%lld %lld", &cota, &periodo) != 2) cota = 0;
    std::fclose(f);
  } else if (std::FILE* q = std::fopen("/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "r")) {
    if (std::fscanf(q, "%lld", &cota) != 1) cota = 0;
    std::fclose(q);
    if (std::FILE* p = std::fopen("/sys/fs/cgroup/cpu/cpu.cfs_period_us", "r")) {
      if (std::fscanf(p, "%lld", &periodo) != 1) periodo = 0;
      std::fclose(p);
    }
  }
  if (cota > 0 && periodo > 0) {
    const long long teto = std::max(1LL, (cota + periodo - 1) / periodo);
    if (teto < static_cast<long long>(cpus)) cpus = static_cast<unsigned>(teto);
  }
#endif
  return cpus;
}

// Threads for a batch of `linhas` rows: `pedidas` when it is above 0 (at most
// 256), else one per kLinhasPorThread rows, no more than the CPUs allowed.
inline unsigned Threads(std::size_t linhas, long long pedidas) noexcept {
  if (pedidas > 0) return static_cast<unsigned>(std::min(pedidas, 256LL));
  const std::size_t uteis = std::max<std::size_t>(1, linhas / kLinhasPorThread);
  return static_cast<unsigned>(std::min<std::size_t>(uteis, CpusPermitidas()));
}

// Runs f(inicio, fim) over [0, n) split into `threads` contiguous slices, the
// calling thread taking the first, and returns when all are done. A thread
// that cannot be started leaves its slice to the calling thread. False when
// f threw on any slice (f should not).
template <typename F>
bool EmFatias(std::size_t n, unsigned threads, F&& f) noexcept {
  const std::size_t partes = std::max<std::size_t>(1, std::min<std::size_t>(threads, n));
  auto fim = [&](std::size_t k) { return n * (k + 1) / partes; };
  auto protegida = [&](std::size_t inicio, std::size_t ate) noexcept {
    try {
      f(inicio, ate);
      return true;
    } catch (...) {
      return false;
    }
  };
  std::vector<std::thread> ajudantes;
  std::vector<char> ok;
  std::size_t proprias = 1;  // slices from here on are the calling thread's
  try {
    ok.assign(partes, 1);
    ajudantes.reserve(partes - 1);
    for (std::size_t k = 1; k < partes; ++k) {
      ajudantes.emplace_back([&, k] { ok[k] = protegida(fim(k - 1), fim(k)) ? 1 : 0; });
      proprias = k + 1;
    }
  } catch (...) {
    // Fewer helpers (or none, and no room to note failures: one slice then).
    if (ok.size() != partes) return protegida(0, n);
  }
  ok[0] = protegida(0, fim(0)) ? 1 : 0;
  for (std::size_t k = proprias; k < partes; ++k) ok[k] = protegida(fim(k - 1), fim(k)) ? 1 : 0;
  for (std::thread& t : ajudantes) t.join();
  return std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; });
}

}  // namespace fiscolib::paralelo

#endif  // FISCOLIB_PARALELO_H
