// SPDX-License-Identifier: MIT
// The POSIX branch of the operating-system layer.
#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "library/cpus.h"
#include "tools/sistema.h"

namespace fiscolib::cli::sistema {
namespace {

std::atomic<int> sinalRecebido{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void AoSinal(int sinal) {
  int nada = 0;
  sinalRecebido.compare_exchange_strong(nada, sinal);
}

sigset_t Sinais() noexcept {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGINT);
  sigaddset(&s, SIGTERM);
  return s;
}

std::mutex& Mutex(unsigned char* p) noexcept { return *std::launder(reinterpret_cast<std::mutex*>(p)); }
std::condition_variable& Cv(unsigned char* p) noexcept {
  return *std::launder(reinterpret_cast<std::condition_variable*>(p));
}

}  // namespace

void Prepara() noexcept {
  std::signal(SIGPIPE, SIG_IGN);
}

std::vector<std::string> Argumentos(int argc, char** argv) { return {argv, argv + argc}; }

std::int64_t Le(int fd, void* destino, std::size_t n) noexcept {
  // A signal that comes between a look at the flag and a blocking read
  // would go unseen until more input came: wait in slices instead, each
  // answered as an interruption for the caller to look again.
  struct pollfd p {};
  p.fd = fd;
  p.events = POLLIN;
  const int pronto = ::poll(&p, 1, 100);
  if (pronto == 0) return -EINTR;
  if (pronto < 0 && errno == EINTR) return -EINTR;
  const ssize_t r = ::read(fd, destino, n);
  return r >= 0 ? static_cast<std::int64_t>(r) : -static_cast<std::int64_t>(ErroAtual());
}

std::int64_t Grava(int fd, const void* origem, std::size_t n) noexcept {
  for (;;) {
    const ssize_t r = ::write(fd, origem, n);
    if (r > 0) return static_cast<std::int64_t>(r);
    if (r < 0 && errno == EINTR) continue;
    return -static_cast<std::int64_t>(r == 0 ? EIO : ErroAtual());
  }
}

int Abre(const std::string& caminho) noexcept {
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
  return fd >= 0 ? fd : -ErroAtual();
}

void Fecha(int fd) noexcept { ::close(fd); }

int CriaNovo(const std::string& caminho) noexcept {
  const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd >= 0 ? fd : -ErroAtual();
}

int Substitui(int fd, const std::string& temporario, const std::string& destino) noexcept {
  // Data first, then the name: a crash after the rename never leaves the
  // new name on a file whose blocks are not written yet.
  int erro = ::fsync(fd) != 0 && errno != EINVAL ? ErroAtual() : 0;
  if (::close(fd) != 0 && erro == 0 && errno != EINTR) erro = ErroAtual();
  if (erro == 0 && ::rename(temporario.c_str(), destino.c_str()) != 0) erro = ErroAtual();
  return erro;
}

void Remove(const std::string& caminho) noexcept { ::unlink(caminho.c_str()); }

std::optional<Tipo> TipoDe(int fd) noexcept {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  Tipo t;
  t.diretorio = S_ISDIR(info.st_mode);
  if (S_ISREG(info.st_mode)) t.tamanho = static_cast<std::uint64_t>(info.st_size);
  return t;
}

bool EhTerminal(int fd) noexcept { return ::isatty(fd) == 1; }

std::optional<unsigned> Largura(int fd) noexcept {
  if (!EhTerminal(fd)) return std::nullopt;
  struct winsize w {};
  if (::ioctl(fd, TIOCGWINSZ, &w) != 0 || w.ws_col == 0) return 80U;
  return static_cast<unsigned>(w.ws_col);
}

int ErroAtual() noexcept { return errno != 0 ? errno : EIO; }

void Intercepta() noexcept {
  struct sigaction acao {};
  acao.sa_handler = AoSinal;
  sigemptyset(&acao.sa_mask);
  acao.sa_flags = 0;  // no SA_RESTART: a blocking read returns, and the reader looks
  sigaction(SIGINT, &acao, nullptr);
  sigaction(SIGTERM, &acao, nullptr);
}

int Interrompido() noexcept { return sinalRecebido.load(std::memory_order_relaxed); }

int SaidaInterrompida(int sinal) noexcept { return 128 + sinal; }

void TerminaPipeFechado() noexcept {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
  std::raise(SIGPIPE);
  _exit(128 + SIGPIPE);
}

// The same count every face sizes its threads by: the affinity mask and
// the cgroup's CPU quota, not the machine's cores.
unsigned Nucleos() noexcept { return paralelo::CpusPermitidas(); }

Trava::Trava() noexcept {
  static_assert(sizeof(std::mutex) <= sizeof(estado_));
  new (estado_) std::mutex;
}
Trava::~Trava() { Mutex(estado_).~mutex(); }
void Trava::lock() noexcept { Mutex(estado_).lock(); }
void Trava::unlock() noexcept { Mutex(estado_).unlock(); }

Condicao::Condicao() noexcept {
  static_assert(sizeof(std::condition_variable) <= sizeof(estado_));
  new (estado_) std::condition_variable;
}
Condicao::~Condicao() { Cv(estado_).~condition_variable(); }

void Condicao::Espera(Trava& t) noexcept {
  std::unique_lock l(Mutex(t.estado_), std::adopt_lock);
  Cv(estado_).wait(l);
  l.release();
}

void Condicao::EsperaAte(Trava& t, unsigned ms) noexcept {
  std::unique_lock l(Mutex(t.estado_), std::adopt_lock);
  Cv(estado_).wait_for(l, std::chrono::milliseconds(ms));
  l.release();
}

void Condicao::AcordaUm() noexcept { Cv(estado_).notify_one(); }
void Condicao::AcordaTodos() noexcept { Cv(estado_).notify_all(); }

struct Fio::Estado {
  std::thread t;
};

Fio::Fio(std::function<void()> f) : estado_(new Estado) {
  // The new thread starts with the signals blocked, and keeps them so.
  const sigset_t bloquear = Sinais();
  sigset_t antes;
  pthread_sigmask(SIG_BLOCK, &bloquear, &antes);
  try {
    estado_->t = std::thread(std::move(f));
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    delete estado_;
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &antes, nullptr);
}

Fio::~Fio() {
  Junta();
  delete estado_;
}

void Fio::Junta() noexcept {
  if (estado_->t.joinable()) estado_->t.join();
}

}  // namespace fiscolib::cli::sistema
#endif
