// SPDX-License-Identifier: MIT
#include "tools/lote/ordem.h"

#include <mutex>

namespace fiscolib::cli::lote {

// Hands chunks from one reader to several workers and on to one writer, each slot going from Livre
// to Lida to Julgada and back to Livre. Chunk seq lives in slot seq modulo the ring size, and one
// lock guards the states and counters. The reader pairs Livre with Lida, a worker ParaJulgar with
// Julgada, the writer ParaGravar with Gravada.
Anel::Anel(std::size_t fatias) : fatias_(fatias), estados_(fatias, Estado::Livre) {}

Fatia* Anel::Livre(std::uint64_t seq, const std::function<bool()>& interrompido) {
  Fatia& f = Slot(seq);
  const std::size_t i = static_cast<std::size_t>(seq % fatias_.size());
  std::unique_lock l(m_);
  // With 4 slots, chunk 4 waits here until chunk 0 is written. The wait is bounded so that
  // interrompido gets asked even when nobody wakes the reader.
  while (!parar_ && estados_[i] != Estado::Livre) {
    cvLeitor_.EsperaAte(m_, 50);
    if (!parar_ && interrompido()) {
      // Para takes m_ itself, so the lock is released first.
      l.unlock();
      Para();
      return nullptr;
    }
  }
  return parar_ ? nullptr : &f;
}

void Anel::Lida(Fatia& f) {
  {
    const std::lock_guard l(m_);
    estados_[static_cast<std::size_t>(f.seq % fatias_.size())] = Estado::Lida;
    lidas_ = f.seq + 1;
  }
  cvTrabalho_.AcordaUm();
}

void Anel::FimDaLeitura() {
  {
    const std::lock_guard l(m_);
    fimLeitura_ = true;
  }
  cvTrabalho_.AcordaTodos();
  cvEscritor_.AcordaTodos();
}

Fatia* Anel::ParaJulgar() {
  std::unique_lock l(m_);
  cvTrabalho_.Espera(m_, [&] { return parar_ || proxima_ < lidas_ || fimLeitura_; });
  // The end of input does not drop chunks still queued: null comes only when proxima_ has caught
  // up with lidas_.
  if (parar_ || proxima_ >= lidas_) return nullptr;
  return &Slot(proxima_++);
}

void Anel::Julgada(Fatia& f) {
  {
    const std::lock_guard l(m_);
    estados_[static_cast<std::size_t>(f.seq % fatias_.size())] = Estado::Julgada;
  }
  cvEscritor_.AcordaTodos();
}

bool Anel::EsperaVez(std::uint64_t seq) {
  std::unique_lock l(m_);
  cvVez_.Espera(m_, [&] { return parar_ || gravadas_ == seq; });
  return !parar_;
}

Fatia* Anel::ParaGravar(std::uint64_t seq) {
  Fatia& f = Slot(seq);
  const std::size_t i = static_cast<std::size_t>(seq % fatias_.size());
  std::unique_lock l(m_);
  cvEscritor_.Espera(m_, [&] {
    // After chunks 0 to 4 are read, lidas_ is 5, so asking for chunk 5 ends the wait.
    return parar_ || (estados_[i] == Estado::Julgada && f.seq == seq) || (fimLeitura_ && seq >= lidas_);
  });
  if (parar_ || estados_[i] != Estado::Julgada || f.seq != seq) return nullptr;
  return &f;
}

void Anel::Gravada(Fatia& f) {
  {
    const std::lock_guard l(m_);
    estados_[static_cast<std::size_t>(f.seq % fatias_.size())] = Estado::Livre;
    gravadas_ = f.seq + 1;
  }
  cvLeitor_.AcordaUm();
  cvVez_.AcordaTodos();
}

void Anel::EscritaTerminada() {
  {
    const std::lock_guard l(m_);
    escritaTerminada_ = true;
  }
  cvLeitor_.AcordaTodos();
}

void Anel::EsperaEscrita(const std::function<bool()>& interrompido) {
  std::unique_lock l(m_);
  // A stop does not end this loop, so the writer must call EscritaTerminada even when stopped.
  while (!escritaTerminada_) {
    cvLeitor_.EsperaAte(m_, 50);
    if (!parar_ && !escritaTerminada_ && interrompido()) {
      l.unlock();
      Para();
      l.lock();
    }
  }
}

void Anel::Para() {
  {
    const std::lock_guard l(m_);
    parar_ = true;
  }
  cvLeitor_.AcordaTodos();
  cvTrabalho_.AcordaTodos();
  cvEscritor_.AcordaTodos();
  cvVez_.AcordaTodos();
}

bool Anel::Parado() {
  const std::lock_guard l(m_);
  return parar_;
}

}  // namespace fiscolib::cli::lote
