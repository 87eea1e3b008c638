// SPDX-License-Identifier: MIT
// Fiscolib.dll used as a Windows caller uses it: loaded by module name, the
// export found by name and by ordinal 1, called with the standard Windows
// calling convention on every file of cases (its exported-rules rows),
// then freed. Then a DLL
// whose initialisation fails must fail to load. Prints "N passed, M failed"
// and exits non-zero on any failure.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "casos/casos.h"
#include "casos/mostra.h"
#include "fiscolib.h"
#include "windows/placar.h"

namespace {

using Funcao = std::int32_t(FISCOLIB_CALL*)(const char*, const char*);

// The case files, read once; one that cannot be read is a failure.
const std::vector<fiscolib::casos::Caso>& Casos() {
  static const std::vector<fiscolib::casos::Caso> casos = [] {
    try {
      return fiscolib::casos::TodosOsCasos();
    } catch (const std::exception& e) {
      Confere(false, e.what());
      return std::vector<fiscolib::casos::Caso>{};
    }
  }();
  Confere(!casos.empty(), "case files read");
  return casos;
}

Funcao ComoFuncao(FARPROC p) {
  // Through the parameterless function pointer type, which converts to any
  // other without a warning about the mismatch.
  return reinterpret_cast<Funcao>(reinterpret_cast<void (*)()>(p));
}

#if defined(__i386__)
// Calls the function as a caller in any language does on 32-bit Windows: both
// arguments pushed, right to left, their removal left to the callee. Answers
// in `desvio` how far the stack pointer moved across the call: 0 when the
// callee took its 8 bytes off, as __stdcall requires.
__attribute__((noinline)) std::int32_t ChamaMedindoPilha(Funcao f, const char* inscricao, const char* uf,
                                                         std::int32_t& desvio) {
  std::int32_t resultado;
  std::int32_t movido;
  __asm__ __volatile__(
      "movl %%esp, %%esi\n\t"
      "pushl %[uf]\n\t"
      "pushl %[inscricao]\n\t"
      "call *%[f]\n\t"
      "movl %%esp, %%ecx\n\t"
      "subl %%esi, %%ecx\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(resultado), "=c"(movido)
      : [f] "r"(f), [inscricao] "r"(inscricao), [uf] "r"(uf)
      : "edx", "esi", "memory", "cc");
  desvio = movido;
  return resultado;
}
#endif

void ConfereCasos(Funcao f) {
  for (const fiscolib::casos::Caso& caso : Casos()) {
    if (!caso.Exportadas()) continue;
    {
      const std::int32_t obtido = f(caso.InscricaoC(), caso.UfC());
      std::string falha;
      if (obtido != caso.codigo) falha = "answered " + std::to_string(obtido);
#if defined(__i386__)
      std::int32_t desvio = 0;
      const std::int32_t naPilha = ChamaMedindoPilha(f, caso.InscricaoC(), caso.UfC(), desvio);
      if (naPilha != obtido) falha += " answered " + std::to_string(naPilha) + " when called from the stack";
      if (desvio != 0) falha += " left the stack moved by " + std::to_string(desvio) + " bytes";
#endif
      Confere(falha.empty(), caso.Onde() + ": " + Mostra(caso.InscricaoC()) + " / " + Mostra(caso.UfC()) +
                                 " expected " + std::to_string(caso.codigo) + ", " + falha + " (" + caso.nota + ")");
    }
  }
}

void ConfereBiblioteca() {
  HMODULE dll = LoadLibraryA("Fiscolib");
  if (dll == nullptr) {
    Confere(false, "LoadLibraryA(\"Fiscolib\"): error " + std::to_string(GetLastError()));
    return;
  }
  char caminho[MAX_PATH] = "";
  GetModuleFileNameA(dll, caminho, MAX_PATH);
  std::printf("loaded %s\n", caminho);

  const FARPROC porNome = GetProcAddress(dll, "ConsisteInscricaoEstadual");
  const FARPROC porOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(1));
  Confere(porNome != nullptr, "ConsisteInscricaoEstadual exported by name");
  Confere(porOrdinal != nullptr, "ordinal 1 exported");
  Confere(porNome == porOrdinal, "ordinal 1 is ConsisteInscricaoEstadual");
  Confere(GetProcAddress(dll, "ConsisteInscricaoEstadual@8") == nullptr &&
              GetProcAddress(dll, "_ConsisteInscricaoEstadual@8") == nullptr,
          "no decorated name exported");
  Confere(GetProcAddress(dll, MAKEINTRESOURCEA(2)) == nullptr, "no ordinal 2");

  if (porNome != nullptr && porNome == porOrdinal) ConfereCasos(ComoFuncao(porNome));

  Confere(FreeLibrary(dll) != 0, "FreeLibrary");
  Confere(GetModuleHandleA("Fiscolib") == nullptr, "Fiscolib unloaded after FreeLibrary");
}

// fiscolib_falha.dll is Fiscolib.dll with Util's initialisation throwing.
void ConfereCargaQueFalha() {
  SetEnvironmentVariableA("FISCOLIB_TESTE_UTIL", nullptr);
  SetLastError(0);
  HMODULE dll = LoadLibraryA("fiscolib_falha");
  const DWORD erro = GetLastError();
  Confere(dll == nullptr, "a DLL whose initialisation fails does not load");
  if (dll != nullptr) FreeLibrary(dll);
  Confere(erro == ERROR_DLL_INIT_FAILED,
          "the failed load reports ERROR_DLL_INIT_FAILED, not error " + std::to_string(erro));
  // Finalised once by the failed initialisation itself, and not again by the
  // detach the loader sends after it.
  char passos[256] = "";
  GetEnvironmentVariableA("FISCOLIB_TESTE_UTIL", passos, sizeof passos);
  Confere(std::strcmp(passos, "inicia finaliza") == 0,
          std::string("Util initialised and finalised once each, not \"") + passos + "\"");
}

}  // namespace

int main() {
  ConfereBiblioteca();
  ConfereCargaQueFalha();
  return Encerra();
}
