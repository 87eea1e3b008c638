// SPDX-License-Identifier: MIT
// What this DLL's own copy of the C++ run-time takes and never gives back,
// given back when the DLL is freed: DllMain's detach calls DevolveORuntime.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "library/carga.h"

// The C++ run-time is linked into the DLL, so every load brings a fresh copy
// of it, and a host that loads the DLL around each call goes through
// thousands of copies. Two things a copy takes are never given back by the
// run-time itself, and are given back here when the DLL is freed:
//
// - libstdc++'s emergency exception pool, the block it keeps for throwing
//   when malloc fails: malloc'ed at attach (18 KB in the 32-bit DLL, 73 KB in
//   the 64-bit one). It is the only block the run-time allocates at attach;
//   its other attach-time resources (the exit-handler table, the pool's
//   mutex, the lock of mingw's TLS callbacks) go with its own detach.
// - The TLS slot that the thread layer takes for the per-thread exception
//   state the first time the copy throws (a load whose tables fail throws
//   inside the DLL). Slots run out after about a thousand copies, and the
//   run-time then aborts the host.
// - In the 32-bit DLLs, the semaphores of the unwinder's own mutexes (the
//   list of frame tables, registered at every load, and the emulated TLS's,
//   taken the first time the copy throws): made by libgcc's inline mutex
//   code and never closed, one handle or two kept per load. A 64-bit copy
//   unwinds through the system's tables and makes none. Every semaphore the
//   copy makes, and every handle it closes, goes through the two functions
//   below, which stand in for the import table's entries: what is still
//   open at the very end of the detach is closed there.
//
// All only when the DLL is freed: at process exit, other threads have been
// stopped wherever they were, and everything goes with the process.

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
// Frees the emergency pool; meant for leak checkers at process exit.
void __freeres();
}  // namespace __gnu_cxx
#endif

#if defined(__MINGW32__)
extern "C" {
// mingw's TLS callback, which runs the TLS destructors of the calling thread
// and then frees its list of them; after that it does nothing any more.
// The C calling convention, not WINAPI, as the rest of mingw's run-time.
BOOL __mingw_TLScallback(HANDLE dll, DWORD motivo, LPVOID reservado);
// mingw's list of TLS destructors, run at thread exit and at detach.
int ___w64_mingwthr_add_key_dtor(DWORD chave, void (*destrutor)(void*));
int ___w64_mingwthr_remove_key_dtor(DWORD chave);
}
#endif

namespace {

#if defined(__MINGW32__) && defined(__i386__)
#define FISCOLIB_SEMAFOROS 1
// The semaphores the copy made and has not closed; a few mutexes at a time.
constexpr int kMaximoSemaforos = 16;
HANDLE semaforos[kMaximoSemaforos];
int quantosSemaforos = 0;
// Those closed at the end: should the run-time close one after that, it is
// not closed twice (the value may be another handle's by then).
HANDLE fechados[kMaximoSemaforos];
int quantosFechados = 0;
SRWLOCK travaSemaforos = SRWLOCK_INIT;
// Set by DevolveORuntime: the DLL is being freed, not the process ending.
bool liberando = false;

using FechaManipulador = BOOL(WINAPI*)(HANDLE);
// The system's CloseHandle: the import table's entry is Fecha below.
FechaManipulador FechaDoSistema() noexcept {
  static_assert(sizeof(FARPROC) == sizeof(FechaManipulador));
  const FARPROC p = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CloseHandle");
  FechaManipulador f = nullptr;
  std::memcpy(&f, &p, sizeof f);
  return f;
}
FechaManipulador fechaDoSistema = nullptr;

HANDLE WINAPI CriaSemaforo(LPSECURITY_ATTRIBUTES seguranca, LONG inicial, LONG maximo, LPCWSTR nome) {
  // The run-time's mutexes have no name; CreateSemaphoreA is another entry.
  const HANDLE h = nome == nullptr ? CreateSemaphoreA(seguranca, inicial, maximo, nullptr)
                                   : CreateSemaphoreExW(seguranca, inicial, maximo, nome, 0, SEMAPHORE_ALL_ACCESS);
  if (h != nullptr) {
    AcquireSRWLockExclusive(&travaSemaforos);
    if (quantosSemaforos < kMaximoSemaforos) semaforos[quantosSemaforos++] = h;
    ReleaseSRWLockExclusive(&travaSemaforos);
  }
  return h;
}

BOOL WINAPI Fecha(HANDLE h) {
  AcquireSRWLockExclusive(&travaSemaforos);
  for (int i = 0; i < quantosSemaforos; ++i) {
    if (semaforos[i] == h) {
      semaforos[i] = semaforos[--quantosSemaforos];
      break;
    }
  }
  bool fechado = false;
  for (int i = 0; i < quantosFechados && !fechado; ++i) {
    fechado = fechados[i] == h;
    if (fechado) fechados[i] = fechados[--quantosFechados];
  }
  if (fechaDoSistema == nullptr) fechaDoSistema = FechaDoSistema();
  const FechaManipulador f = fechaDoSistema;
  ReleaseSRWLockExclusive(&travaSemaforos);
  if (fechado) return TRUE;
  return f != nullptr ? f(h) : FALSE;
}

// The last of the DLL's exit handlers but one (registered by the first
// constructor after the unwinder's registration; exit handlers run last
// first): the run-time's own destructors have closed their mutexes by then.
// After it only the unwinder's deregistration runs, which takes its mutex
// uncontended and so never touches the semaphore.
void FechaOsSemaforos() {
  if (!liberando) return;
  const FechaManipulador f = fechaDoSistema != nullptr ? fechaDoSistema : FechaDoSistema();
  if (f == nullptr) return;
  AcquireSRWLockExclusive(&travaSemaforos);
  for (int i = 0; i < quantosSemaforos; ++i) {
    f(semaforos[i]);
    fechados[quantosFechados++] = semaforos[i];
  }
  quantosSemaforos = 0;
  ReleaseSRWLockExclusive(&travaSemaforos);
}

__attribute__((constructor(101))) void RegistraOFechamento() { std::atexit(FechaOsSemaforos); }
#endif

#if defined(__MINGW32__)
// The TLS slots the run-time's thread layer has created in this copy.
constexpr int kMaximoChaves = 8;
DWORD chaves[kMaximoChaves];
int quantasChaves = 0;
#endif

}  // namespace

namespace fiscolib {

// After DllMain's detach, the run-time only runs this DLL's exit handlers
// (closing the pool's mutex; nothing there throws) and the image is unmapped.
void DevolveORuntime(void* dll) noexcept {
#if defined(__MINGW32__)
  // The loader ran the TLS callback before DllMain, unless the attach failed:
  // then mingw's startup code calls this detach itself and the callback never
  // comes. A second run does nothing.
  __mingw_TLScallback(static_cast<HANDLE>(dll), DLL_PROCESS_DETACH, nullptr);
  for (int i = 0; i < quantasChaves; ++i) TlsFree(chaves[i]);
  quantasChaves = 0;
#else
  (void)dll;
#endif
#if defined(FISCOLIB_SEMAFOROS)
  liberando = true;
#endif
#if defined(__GLIBCXX__)
  // It leaves the pool's free list pointing into the freed block: from here
  // on no exception may be thrown in this copy, which the above ensures.
  __gnu_cxx::__freeres();
#endif
}

}  // namespace fiscolib

#if defined(FISCOLIB_SEMAFOROS)
extern "C" {
// The import table's entries for the two, as the run-time's code reaches
// them (dllimport): defined here, the import library's are never linked in.
extern void* const fiscolibCriaSemaforo __asm__("__imp__CreateSemaphoreW@16");
void* const fiscolibCriaSemaforo = reinterpret_cast<void*>(&CriaSemaforo);
extern void* const fiscolibFecha __asm__("__imp__CloseHandle@4");
void* const fiscolibFecha = reinterpret_cast<void*>(&Fecha);
}
#endif

#if defined(__MINGW32__)
extern "C" {
// What the run-time's thread layer calls for each TLS slot it creates and
// deletes. Defined here, they stand in for mingw's own two (which only
// forward to its list), and note the slot on the way.
int __mingwthr_key_dtor(DWORD chave, void (*destrutor)(void*)) {
  if (quantasChaves < kMaximoChaves) chaves[quantasChaves++] = chave;
  return destrutor != nullptr ? ___w64_mingwthr_add_key_dtor(chave, destrutor) : 0;
}

int __mingwthr_remove_key_dtor(DWORD chave) {
  for (int i = 0; i < quantasChaves; ++i) {
    if (chaves[i] == chave) chaves[i] = chaves[--quantasChaves];
  }
  return ___w64_mingwthr_remove_key_dtor(chave);
}
}
#endif

