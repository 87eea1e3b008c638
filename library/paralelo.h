// SPDX-License-Identifier: MIT
// Threads for a batch, in one place: how many threads a batch gets, and the
// batch split into contiguous slices over them. Header only, so that the
// Python extension builds it in without a library of its own; the command
// sizes its own threads from library/cpus.h alone.
#ifndef FISCOLIB_PARALELO_H
#define FISCOLIB_PARALELO_H

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "library/cpus.h"


namespace fiscolib::paralelo {

// Rows per thread below which another thread costs more than it saves.
inline constexpr std::size_t kLinhasPorThread = 50000;

// Threads for a batch of `linhas` rows: `pedidas` when it is above 0 (at most
// 256), else one per kLinhasPorThread rows, no more than the CPUs allowed.
inline unsigned Threads(std::size_t linhas, long long pedidas) noexcept {
  if (pedidas > 0) return static_cast<unsigned>(std::min(pedidas, 256LL));
  const std::size_t uteis = std::max<std::size_t>(1, linhas / kLinhasPorThread);
  return static_cast<unsigned>(std::min<std::size_t>(uteis, CpusPermitidas()));
}

// A few threads for the length of one batch call, which hands them work in
// rounds: Executa splits [0, n) into partes() contiguous slices, slice k
// being [Inicio(k), Inicio(k + 1)), the calling thread taking slice 0, and
// returns once every slice is done. Threads that cannot be started are done
// without. The calling thread may hold a lock between rounds (the GIL) that
// the helpers never take.
class Equipe {
 public:
  explicit Equipe(unsigned threads) noexcept {
    try {
      ajudantes_.reserve(threads > 1 ? threads - 1 : 0);
      for (unsigned k = 1; k < threads; ++k) ajudantes_.emplace_back([this, k] { Trabalha(k); });
    } catch (...) {
      // Fewer helpers.
    }
  }
  Equipe(const Equipe&) = delete;
  Equipe& operator=(const Equipe&) = delete;
  ~Equipe() {
    {
      std::lock_guard<std::mutex> trava(mutex_);
      parar_ = true;
    }
    acorda_.notify_all();
    for (std::thread& t : ajudantes_) t.join();
  }

  std::size_t partes() const noexcept { return ajudantes_.size() + 1; }
  std::size_t Inicio(std::size_t k) const noexcept { return n_ * k / partes(); }

  // f(k, inicio, fim) on every slice; false when f threw on any (it should not).
  template <typename F>
  bool Executa(std::size_t n, F& f) noexcept {
    {
      std::lock_guard<std::mutex> trava(mutex_);
      tarefa_ = [](void* contexto, std::size_t k, std::size_t inicio, std::size_t fim) {
        (*static_cast<F*>(contexto))(k, inicio, fim);
      };
      contexto_ = &f;
      n_ = n;
      pendentes_ = ajudantes_.size();
      falhou_ = false;
      ++rodada_;
    }
    if (!ajudantes_.empty()) acorda_.notify_all();
    const bool ok = Protegida(0);
    std::unique_lock<std::mutex> trava(mutex_);
    feito_.wait(trava, [this] { return pendentes_ == 0; });
    return ok && !falhou_;
  }

 private:
  using Tarefa = void (*)(void*, std::size_t, std::size_t, std::size_t);

  bool Protegida(std::size_t k) noexcept {
    try {
      tarefa_(contexto_, k, Inicio(k), Inicio(k + 1));
      return true;
    } catch (...) {
      return false;
    }
  }

  void Trabalha(std::size_t k) {
    std::uint64_t vista = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> trava(mutex_);
        acorda_.wait(trava, [&] { return parar_ || rodada_ != vista; });
        if (parar_) return;
        vista = rodada_;
      }
      // The round's fields stay as they are until every helper is done.
      const bool ok = Protegida(k);
      std::lock_guard<std::mutex> trava(mutex_);
      if (!ok) falhou_ = true;
      if (--pendentes_ == 0) feito_.notify_one();
    }
  }

  std::vector<std::thread> ajudantes_;
  std::mutex mutex_;
  std::condition_variable acorda_;
  std::condition_variable feito_;
  bool parar_ = false;
  bool falhou_ = false;
  std::uint64_t rodada_ = 0;
  Tarefa tarefa_ = nullptr;
  void* contexto_ = nullptr;
  std::size_t n_ = 0;
  std::size_t pendentes_ = 0;
};

}  // namespace fiscolib::paralelo

#endif  // FISCOLIB_PARALELO_H
