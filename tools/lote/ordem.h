// SPDX-License-Identifier: MIT
// Ordering: the ring of chunks in flight and whose turn it is. The reader
// fills free slots in input order, any worker takes the next chunk read, and
// the writer takes them back in input order, so that the output keeps the
// input's order whatever the thread count; memory is the ring's.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/lote/fatia.h"
#include "tools/sistema.h"

namespace fiscolib::cli::lote {

class Anel {
 public:
  explicit Anel(std::size_t fatias);

  // Reader: the slot for chunk seq once free; null once stopped. Looks at
  // interrompido now and then while it waits.
  Fatia* Livre(std::uint64_t seq, const std::function<bool()>& interrompido);
  void Lida(Fatia& f);  // f.seq set: handed to the workers
  void FimDaLeitura();

  // Worker: the next chunk read; null when none is left, or once stopped.
  Fatia* ParaJulgar();
  void Julgada(Fatia& f);
  // Worker: waits for the turn of chunk seq, every chunk before it written;
  // false once stopped.
  bool EsperaVez(std::uint64_t seq);

  // Writer: chunk seq once judged; null at the end, or once stopped.
  Fatia* ParaGravar(std::uint64_t seq);
  void Gravada(Fatia& f);

  // Writer: done, at the end or stopped.
  void EscritaTerminada();
  // Waits for the writer to be done; looks at interrompido now and then,
  // and stops everyone when it holds.
  void EsperaEscrita(const std::function<bool()>& interrompido);

  // Everyone stops waiting: on failure, interruption, or a closed output.
  void Para();
  bool Parado();

 private:
  enum class Estado : std::uint8_t { Livre, Lida, Julgada };
  Fatia& Slot(std::uint64_t seq) noexcept { return fatias_[static_cast<std::size_t>(seq % fatias_.size())]; }

  std::vector<Fatia> fatias_;
  std::vector<Estado> estados_;
  sistema::Trava m_;
  sistema::Condicao cvLeitor_;    // a slot was handed back
  sistema::Condicao cvTrabalho_;  // a chunk was read, or the input ended
  sistema::Condicao cvEscritor_;  // a chunk was judged, or the input ended
  sistema::Condicao cvVez_;       // a chunk was written
  std::uint64_t lidas_ = 0;
  std::uint64_t proxima_ = 0;  // the next chunk for a worker
  std::uint64_t gravadas_ = 0;
  bool fimLeitura_ = false;
  bool escritaTerminada_ = false;
  bool parar_ = false;
};

}  // namespace fiscolib::cli::lote
