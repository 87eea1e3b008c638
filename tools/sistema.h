// SPDX-License-Identifier: MIT
// What the command needs of the operating system, in one place with a POSIX
// and a Windows branch: the standard descriptors, whether one is a terminal
// and how wide, interruption by the user, threads and their locks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fiscolib::cli::sistema {

// The standard descriptors, as the calls below take them.
inline constexpr int kEntrada = 0;
inline constexpr int kSaida = 1;
inline constexpr int kErros = 2;

// Puts the three standard descriptors in binary mode (Windows would turn LF
// into CR LF) and has a write to a closed pipe fail with EPIPE instead of
// killing the process. Call once, first.
// A console (Windows) gets UTF-16 text, so that Portuguese reads right in any
// code page; a file or a pipe gets the bytes as written.
void Prepara() noexcept;

// The arguments as UTF-8 text (on Windows, from the command line as typed;
// paths opened by Abre are UTF-8 there too).
std::vector<std::string> Argumentos(int argc, char** argv);

// Reads up to n bytes: the count read (0 at the end), or -errno. A read
// interrupted by a signal before reading anything, or that waited a tenth of
// a second for input in vain, answers -EINTR: look at Interrompido, and call
// again.
std::int64_t Le(int fd, void* destino, std::size_t n) noexcept;
// Writes up to n bytes: the count written (at least 1), or -errno.
std::int64_t Grava(int fd, const void* origem, std::size_t n) noexcept;

// Opens a file to read: the descriptor, or -errno.
int Abre(const std::string& caminho) noexcept;
void Fecha(int fd) noexcept;

// A new file to write, created only when no file has that name (mode 0666
// less the umask): the descriptor, or -errno.
int CriaNovo(const std::string& caminho) noexcept;
// Puts what was written to fd on the disk, closes it, and renames the file
// at `temporario` to `destino`, replacing a file there in one step: 0, or
// errno (fd is closed either way).
int Substitui(int fd, const std::string& temporario, const std::string& destino) noexcept;
// Removes a file; quietly when it cannot.
void Remove(const std::string& caminho) noexcept;

struct Tipo {
  bool diretorio = false;
  std::optional<std::uint64_t> tamanho;  // for a regular file
};
std::optional<Tipo> TipoDe(int fd) noexcept;

bool EhTerminal(int fd) noexcept;
// The width in columns of the terminal at fd; nullopt when it is none.
std::optional<unsigned> Largura(int fd) noexcept;

// The text of an errno value, in Portuguese.
std::string Erro(int erro);
// errno as it stands, never 0.
int ErroAtual() noexcept;

// Interruption: after Intercepta, SIGINT and SIGTERM (Ctrl-C and Ctrl-Break
// on a Windows console) only set the number that Interrompido answers; the
// code that polls it stops. Threads started with Fio never receive the
// signals, so that a blocking read of the main thread is the one cut short.
void Intercepta() noexcept;
int Interrompido() noexcept;  // 0, or the signal's number
// The exit code for an interruption by that signal: 128 + its number.
int SaidaInterrompida(int sinal) noexcept;

// A write found its reader gone: end the process as a closed pipe ends a
// program, quietly (the signal on POSIX, exit code 141 on Windows).
[[noreturn]] void TerminaPipeFechado() noexcept;

// The CPUs this process may run on (on Linux its affinity and its cgroup's
// quota), at least 1.
unsigned Nucleos() noexcept;

// A mutex and a condition variable that exist on every toolchain the command
// is built with (the Windows one has no std::thread).
class Trava {
 public:
  Trava() noexcept;
  ~Trava();
  Trava(const Trava&) = delete;
  Trava& operator=(const Trava&) = delete;
  void lock() noexcept;
  void unlock() noexcept;

 private:
  friend class Condicao;
  alignas(std::max_align_t) unsigned char estado_[64];
};

class Condicao {
 public:
  Condicao() noexcept;
  ~Condicao();
  Condicao(const Condicao&) = delete;
  Condicao& operator=(const Condicao&) = delete;
  // t is locked by the caller, as around any wait.
  void Espera(Trava& t) noexcept;
  // The same, for at most ms milliseconds.
  void EsperaAte(Trava& t, unsigned ms) noexcept;
  void AcordaUm() noexcept;
  void AcordaTodos() noexcept;

  // Waits until pronto() holds.
  template <typename F>
  void Espera(Trava& t, F pronto) {
    while (!pronto()) Espera(t);
  }

 private:
  alignas(std::max_align_t) unsigned char estado_[64];
};

// A thread that runs f; joined by Junta or by the destructor.
class Fio {
 public:
  explicit Fio(std::function<void()> f);
  ~Fio();
  Fio(const Fio&) = delete;
  Fio& operator=(const Fio&) = delete;
  void Junta() noexcept;

 private:
  struct Estado;
  Estado* estado_;
};

}  // namespace fiscolib::cli::sistema
