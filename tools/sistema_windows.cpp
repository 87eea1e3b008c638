// SPDX-License-Identifier: MIT
// The Windows branch of the operating-system layer.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "library/cpus.h"
#include "tools/lote/codificacao.h"
#include "tools/sistema.h"

namespace fiscolib::cli::sistema {
namespace {

std::atomic<int> sinalRecebido{0};

// Whether standard output and standard error are consoles: set once, by
// Prepara, before any thread starts; read only afterwards.
bool consoleSaida = false;
bool consoleErros = false;

bool EhConsole(int fd) noexcept {
  DWORD modo = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &modo) != 0;
}

// Text for a console, which shows UTF-16 whatever its code page: UTF-8 as
// the command writes it, a byte that is no UTF-8 read as Latin-1 (a
// Latin-1 file's own fields).
std::wstring ParaConsole(const char* p, std::size_t n) {
  std::wstring w;
  w.reserve(n);
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n;) {
    const std::size_t k = s[i] < 0x80 ? 1 : lote::Utf8(s + i, n - i);
    if (k <= 1) {
      w.push_back(static_cast<wchar_t>(s[i]));
      ++i;
      continue;
    }
    unsigned v = s[i] & (0x7FU >> k);
    for (std::size_t j = 1; j < k; ++j) v = (v << 6) | (s[i + j] & 0x3FU);
    if (v >= 0x10000) {
      v -= 0x10000;
      w.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
      w.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
    } else {
      w.push_back(static_cast<wchar_t>(v));
    }
    i += k;
  }
  return w;
}

std::wstring Largo(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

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

// Standard input when it is a pipe or a console, read by a thread of its
// own into a buffer that Le hands on: a read of either blocks until input
// comes, and neither can be waited on with a timeout everywhere (wine's
// PeekNamedPipe refuses the pipes it makes of POSIX ones), while Le must
// answer within a tenth of a second.
class Antecipada {
 public:
  explicit Antecipada(int fd) noexcept : fd_(fd) {}

  // False when the thread could not be started: then read directly.
  bool Inicia() noexcept {
    const std::uintptr_t h = _beginthreadex(nullptr, 0, Corre, this, 0, nullptr);
    if (h == 0) return false;
    // Never joined: it may be blocked in a read when the process ends.
    CloseHandle(reinterpret_cast<HANDLE>(h));
    return true;
  }

  std::int64_t Le(void* destino, std::size_t n) noexcept {
    AcquireSRWLockExclusive(&trava_);
    if (posicao_ == tamanho_ && !acabou_) SleepConditionVariableSRW(&cheio_, &trava_, 100, 0);
    std::int64_t r = -EINTR;
    if (posicao_ < tamanho_) {
      const std::size_t k = n < tamanho_ - posicao_ ? n : tamanho_ - posicao_;
      std::memcpy(destino, dados_ + posicao_, k);
      posicao_ += k;
      if (posicao_ == tamanho_) WakeConditionVariable(&vazio_);
      r = static_cast<std::int64_t>(k);
    } else if (acabou_) {
      r = -static_cast<std::int64_t>(erro_);
    }
    ReleaseSRWLockExclusive(&trava_);
    return r;
  }

 private:
  static unsigned __stdcall Corre(void* p) {
    auto* a = static_cast<Antecipada*>(p);
    for (;;) {
      const int r = _read(a->fd_, a->dados_, sizeof a->dados_);
      const int erro = r < 0 ? ErroAtual() : 0;
      AcquireSRWLockExclusive(&a->trava_);
      if (r > 0) {
        a->posicao_ = 0;
        a->tamanho_ = static_cast<std::size_t>(r);
      } else {
        a->acabou_ = true;
        a->erro_ = erro;
      }
      WakeConditionVariable(&a->cheio_);
      while (!a->acabou_ && a->posicao_ < a->tamanho_) SleepConditionVariableSRW(&a->vazio_, &a->trava_, INFINITE, 0);
      const bool acabou = a->acabou_;
      ReleaseSRWLockExclusive(&a->trava_);
      if (acabou) return 0;
    }
  }

  int fd_;
  SRWLOCK trava_ = SRWLOCK_INIT;
  CONDITION_VARIABLE cheio_ = CONDITION_VARIABLE_INIT;
  CONDITION_VARIABLE vazio_ = CONDITION_VARIABLE_INIT;
  char dados_[64 * 1024]{};
  std::size_t posicao_ = 0;
  std::size_t tamanho_ = 0;
  bool acabou_ = false;
  int erro_ = 0;  // at the end: 0, or the read's errno
};

bool EsperaSemFim(int fd) noexcept {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return false;
  const DWORD tipo = GetFileType(h);
  DWORD modo = 0;
  return tipo == FILE_TYPE_PIPE || (tipo == FILE_TYPE_CHAR && GetConsoleMode(h, &modo) != 0);
}

}  // namespace

void Prepara() noexcept {
  _setmode(kEntrada, _O_BINARY);
  _setmode(kSaida, _O_BINARY);
  _setmode(kErros, _O_BINARY);
  consoleSaida = EhConsole(kSaida);
  consoleErros = EhConsole(kErros);
}

std::vector<std::string> Argumentos(int argc, char** argv) {
  // The command line as typed, in UTF-8: argv is in the ANSI code page, which
  // loses what it cannot hold.
  int n = 0;
  LPWSTR* largos = CommandLineToArgvW(GetCommandLineW(), &n);
  if (largos == nullptr || n != argc) {
    if (largos != nullptr) LocalFree(largos);
    return {argv, argv + argc};
  }
  std::vector<std::string> args;
  for (int i = 0; i < n; ++i) {
    const int k = WideCharToMultiByte(CP_UTF8, 0, largos[i], -1, nullptr, 0, nullptr, nullptr);
    std::string a(static_cast<std::size_t>(k > 0 ? k : 1), '\0');
    if (k > 0) WideCharToMultiByte(CP_UTF8, 0, largos[i], -1, a.data(), k, nullptr, nullptr);
    a.resize(a.size() - 1);
    args.push_back(std::move(a));
  }
  LocalFree(largos);
  return args;
}

std::int64_t Le(int fd, void* destino, std::size_t n) noexcept {
  // As on POSIX: a pipe or a console that has nothing for a tenth of a
  // second answers -EINTR, so that the caller writes what it has (a host
  // waits for the answer to the record it wrote) and looks at Ctrl-C.
  if (fd == kEntrada) {
    static Antecipada* const entrada = [] () noexcept -> Antecipada* {
      if (!EsperaSemFim(kEntrada)) return nullptr;
      auto* a = new (std::nothrow) Antecipada(kEntrada);
      if (a != nullptr && !a->Inicia()) {
        delete a;
        a = nullptr;
      }
      return a;
    }();
    if (entrada != nullptr) return entrada->Le(destino, n);
  }
  const unsigned pedido = n > 0x40000000U ? 0x40000000U : static_cast<unsigned>(n);
  const int r = _read(fd, destino, pedido);
  return r >= 0 ? static_cast<std::int64_t>(r) : -static_cast<std::int64_t>(ErroAtual());
}

std::int64_t Grava(int fd, const void* origem, std::size_t n) noexcept {
  if ((fd == kSaida && consoleSaida) || (fd == kErros && consoleErros)) {
    try {
      const std::size_t parte = n > 0x100000U ? 0x100000U : n;
      const std::wstring w = ParaConsole(static_cast<const char*>(origem), parte);
      const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
      for (std::size_t feito = 0; feito < w.size();) {
        DWORD escritos = 0;
        const DWORD pedidos = static_cast<DWORD>(w.size() - feito > 0x4000U ? 0x4000U : w.size() - feito);
        if (!WriteConsoleW(h, w.data() + feito, pedidos, &escritos, nullptr) || escritos == 0) return -EIO;
        feito += escritos;
      }
      return static_cast<std::int64_t>(parte);
    } catch (...) {
      return -ENOMEM;
    }
  }
  // WriteFile itself, not _write: the run-time turns the errors of a pipe
  // whose reader is gone into EINVAL, and keeps no trace of which it was.
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return -EBADF;
  const DWORD pedido = n > 0x40000000U ? 0x40000000U : static_cast<DWORD>(n);
  DWORD escritos = 0;
  if (WriteFile(h, origem, pedido, &escritos, nullptr) != 0) {
    return escritos > 0 ? static_cast<std::int64_t>(escritos) : -ENOSPC;
  }
  switch (GetLastError()) {
    // The closed pipe that POSIX calls EPIPE, and ends the same way.
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
      return -EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return -ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
      return -EBADF;
    default:
      return -EIO;
  }
}

int Abre(const std::string& caminho) noexcept {
  // The path is UTF-8 (Argumentos): opened by its UTF-16 name.
  try {
    const int fd = _wopen(Largo(caminho).c_str(), _O_RDONLY | _O_BINARY);
    return fd >= 0 ? fd : -ErroAtual();
  } catch (...) {
    return -ENOMEM;
  }
}

void Fecha(int fd) noexcept { _close(fd); }

// The batch's --saida: a file created beside its final name, renamed over
// that name once complete.
int CriaNovo(const std::string& caminho) noexcept {
  try {
    const int fd = _wopen(Largo(caminho).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return fd >= 0 ? fd : -ErroAtual();
  } catch (...) {
    return -ENOMEM;
  }
}

int Substitui(int fd, const std::string& temporario, const std::string& destino) noexcept {
  int erro = _commit(fd) != 0 ? ErroAtual() : 0;
  if (_close(fd) != 0 && erro == 0) erro = ErroAtual();
  if (erro != 0) return erro;
  try {
    if (MoveFileExW(Largo(temporario).c_str(), Largo(destino).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
      return GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    }
  } catch (...) {
    return ENOMEM;
  }
  return 0;
}

void Remove(const std::string& caminho) noexcept {
  try {
    _wunlink(Largo(caminho).c_str());
  } catch (...) {
    // Nothing more to do about a file that cannot be removed.
  }
}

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

int ErroAtual() noexcept { return errno != 0 ? errno : EIO; }

void Intercepta() noexcept { SetConsoleCtrlHandler(AoControle, TRUE); }

int Interrompido() noexcept { return sinalRecebido.load(std::memory_order_relaxed); }

int SaidaInterrompida(int sinal) noexcept { return 128 + sinal; }

void TerminaPipeFechado() noexcept { std::_Exit(141); }

unsigned Nucleos() noexcept { return paralelo::CpusPermitidas(); }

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
