// The Windows branch of the operating-system layer.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "tools/sistema.h"

namespace fiscolib::cli::sistema {
namespace {

std::atomic<int> sinalRecebido{0};

// Ctrl-C and Ctrl-Break, and the console closing, as SIGINT and SIGTERM.
BOOL WINAPI AoControle(DWORD tipo) {
  int nada = 0;
  sinalRecebido.compare_exchange_strong(nada, tipo == CTRL_C_EVENT ? 2 : 15);
  return TRUE;
}

PSRWLOCK Srw(unsigned char* p) noexcept { return reinterpret_cast<PSRWLOCK>(p); }
PCONDITION_VARIABLE Cv(unsigned char* p) noexcept { return reinterpret_cast<PCONDITION_VARIABLE>(p); }

unsigned __stdcall Corre(void* p) {
  auto* f = static_cast<std::function<void()>*>(p);
  (*f)();
  return 0;
}

}  // namespace

void Prepara() noexcept {
  _setmode(kEntrada, _O_BINARY);
  _setmode(kSaida, _O_BINARY);
  _setmode(kErros, _O_BINARY);
}

std::int64_t Le(int fd, void* destino, std::size_t n) noexcept {
  const unsigned pedido = n > 0x40000000U ? 0x40000000U : static_cast<unsigned>(n);
  const int r = _read(fd, destino, pedido);
  return r >= 0 ? static_cast<std::int64_t>(r) : -static_cast<std::int64_t>(ErroAtual());
}

std::int64_t Grava(int fd, const void* origem, std::size_t n) noexcept {
  const unsigned pedido = n > 0x40000000U ? 0x40000000U : static_cast<unsigned>(n);
  const int r = _write(fd, origem, pedido);
  if (r > 0) return r;
  return -static_cast<std::int64_t>(r == 0 ? ENOSPC : ErroAtual());
}

int Abre(const std::string& caminho) noexcept {
  const int fd = _open(caminho.c_str(), _O_RDONLY | _O_BINARY);
  return fd >= 0 ? fd : -ErroAtual();
}

void Fecha(int fd) noexcept { _close(fd); }

std::optional<Tipo> TipoDe(int fd) noexcept {
  struct _stat64 info {};
  if (_fstat64(fd, &info) != 0) return std::nullopt;
  Tipo t;
  t.diretorio = (info.st_mode & _S_IFMT) == _S_IFDIR;
  if ((info.st_mode & _S_IFMT) == _S_IFREG) t.tamanho = static_cast<std::uint64_t>(info.st_size);
  return t;
}

bool EhTerminal(int fd) noexcept { return _isatty(fd) != 0; }

std::optional<unsigned> Largura(int fd) noexcept {
  if (!EhTerminal(fd)) return std::nullopt;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const HANDLE h = GetStdHandle(fd == kSaida ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (!GetConsoleScreenBufferInfo(h, &info)) return 80U;
  const int colunas = info.srWindow.Right - info.srWindow.Left + 1;
  return colunas > 0 ? static_cast<unsigned>(colunas) : 80U;
}

std::string Erro(int erro) { return std::strerror(erro); }

int ErroAtual() noexcept { return errno != 0 ? errno : EIO; }

void Intercepta() noexcept { SetConsoleCtrlHandler(AoControle, TRUE); }

int Interrompido() noexcept { return sinalRecebido.load(std::memory_order_relaxed); }

int SaidaInterrompida(int sinal) noexcept { return 128 + sinal; }

void TerminaPipeFechado() noexcept { std::_Exit(141); }

unsigned Nucleos() noexcept {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1U;
}

Trava::Trava() noexcept { InitializeSRWLock(Srw(estado_)); }
Trava::~Trava() = default;
void Trava::lock() noexcept { AcquireSRWLockExclusive(Srw(estado_)); }
void Trava::unlock() noexcept { ReleaseSRWLockExclusive(Srw(estado_)); }

Condicao::Condicao() noexcept { InitializeConditionVariable(Cv(estado_)); }
Condicao::~Condicao() = default;
void Condicao::Espera(Trava& t) noexcept { SleepConditionVariableSRW(Cv(estado_), Srw(t.estado_), INFINITE, 0); }
void Condicao::EsperaAte(Trava& t, unsigned ms) noexcept {
  SleepConditionVariableSRW(Cv(estado_), Srw(t.estado_), ms, 0);
}
void Condicao::AcordaUm() noexcept { WakeConditionVariable(Cv(estado_)); }
void Condicao::AcordaTodos() noexcept { WakeAllConditionVariable(Cv(estado_)); }

struct Fio::Estado {
  std::function<void()> f;
  HANDLE h = nullptr;
};

Fio::Fio(std::function<void()> f) : estado_(new Estado{std::move(f), nullptr}) {
  const std::uintptr_t h = _beginthreadex(nullptr, 0, Corre, &estado_->f, 0, nullptr);
  if (h == 0) {
    delete estado_;
    throw std::runtime_error("não foi possível criar uma thread");
  }
  estado_->h = reinterpret_cast<HANDLE>(h);
}

Fio::~Fio() {
  Junta();
  delete estado_;
}

void Fio::Junta() noexcept {
  if (estado_->h == nullptr) return;
  WaitForSingleObject(estado_->h, INFINITE);
  CloseHandle(estado_->h);
  estado_->h = nullptr;
}

}  // namespace fiscolib::cli::sistema
#endif
