// SPDX-License-Identifier: MIT
// How many CPUs this process may run on, for every face that sizes its
// threads (the Python extension, the command on Linux and Windows).
#ifndef FISCOLIB_CPUS_H
#define FISCOLIB_CPUS_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <thread>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

namespace fiscolib::paralelo {

// The first one or two whole numbers of a file's first line; false when it
// cannot be read. A word that is no number ("max") reads as 0.
inline bool LeNumeros(const char* caminho, long long& a, long long* b) noexcept {
  std::FILE* f = std::fopen(caminho, "r");
  if (f == nullptr) return false;
  char linha[128] = {};
  const bool lida = std::fgets(linha, sizeof linha, f) != nullptr;
  std::fclose(f);
  char* resto = linha;
  a = std::strtoll(linha, &resto, 10);
  if (b != nullptr) *b = std::strtoll(resto, nullptr, 10);
  return lida;
}

// The CPUs this process may use: its affinity mask and, under a Linux
// cgroup CPU quota, no more than the quota rounded up. Read on each call, so
// that a change of affinity is seen at once; at least 1.
inline unsigned CpusPermitidas() noexcept {
#if defined(_WIN32)
  // The win32 thread model has no std::thread: the processors, then the
  // process's affinity within its processor group (start /affinity, a job
  // object's limit).
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  unsigned cpus = std::max<unsigned>(1u, info.dwNumberOfProcessors);
#else
  unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
#endif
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
  if (!LeNumeros("/sys/fs/cgroup/cpu.max", cota, &periodo)) {
    LeNumeros("/sys/fs/cgroup/cpu/cpu.cfs_quota_us", cota, nullptr);
    LeNumeros("/sys/fs/cgroup/cpu/cpu.cfs_period_us", periodo, nullptr);
  }
  if (cota > 0 && periodo > 0) {
    const long long teto = std::max(1LL, (cota + periodo - 1) / periodo);
    if (teto < static_cast<long long>(cpus)) cpus = static_cast<unsigned>(teto);
  }
#elif defined(_WIN32)
  DWORD_PTR processo = 0;
  DWORD_PTR sistema = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &processo, &sistema) != 0 && processo != 0) {
    unsigned n = 0;
    for (DWORD_PTR m = processo; m != 0; m &= m - 1) ++n;
    cpus = n;
  }
#endif
  return cpus;
}

}  // namespace fiscolib::paralelo

#endif
