// SPDX-License-Identifier: MIT
// A host that loads Fiscolib.dll around every call: LoadLibrary, a few
// calls, FreeLibrary, thousands of times. The host's committed private memory
// must not grow with the cycles, and neither may its handles. Memory is
// measured by walking the address space with VirtualQuery and summing the
// committed private regions (wine's GetProcessMemoryInfo may report 0 on a
// machine without swap); handles by GetProcessHandleCount and by the value
// of a handle made afresh, which climbs when the lower ones are kept. The same for
// the DLL whose load fails (every LoadLibrary refused, nothing left behind)
// and for fiscolib-ie.dll, fiscolib-documento.dll and fiscolib-numero.dll.
// Prints the figures and "N passed, M failed"; exits non-zero on a failure.
//
//   fiscolib_ciclo_carga [ciclos]    (default 2000)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fiscolib.h"
#include "fiscolib/documento.h"
#include "fiscolib/numero.h"
#include "windows/placar.h"

namespace {

using Funcao = std::int32_t(FISCOLIB_CALL*)(const char*, const char*);

constexpr int kCiclosPadrao = 2000;
// The first cycles settle what the host's heaps and the loader keep for good.
constexpr int kAquecimento = 100;
constexpr std::size_t kCrescimentoMaximo = 64 * 1024;
// A handle kept per cycle would add one per cycle; a few come and go with
// the host's own heaps and threads.
constexpr long long kManipuladoresAMais = 16;

// Bytes in committed private regions of the whole address space: the heaps,
// the stacks, whatever VirtualAlloc handed out; not the mapped images.
std::size_t MemoriaPrivadaComprometida() {
  SYSTEM_INFO sistema;
  GetSystemInfo(&sistema);
  auto* endereco = static_cast<char*>(sistema.lpMinimumApplicationAddress);
  auto* const fim = static_cast<char*>(sistema.lpMaximumApplicationAddress);
  std::size_t total = 0;
  MEMORY_BASIC_INFORMATION regiao;
  while (endereco < fim && VirtualQuery(endereco, &regiao, sizeof regiao) == sizeof regiao) {
    if (regiao.State == MEM_COMMIT && regiao.Type == MEM_PRIVATE) total += regiao.RegionSize;
    endereco = static_cast<char*>(regiao.BaseAddress) + regiao.RegionSize;
  }
  return total;
}

// The process's handle count, and the value of a handle made now (handle
// values are handed out from the lowest free one up).
struct Manipuladores {
  long long quantos = 0;
  long long novo = 0;
};

Manipuladores ContaManipuladores() {
  Manipuladores m;
  DWORD n = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &n) != 0) m.quantos = n;
  const HANDLE h = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (h != nullptr) {
    m.novo = static_cast<long long>(reinterpret_cast<std::uintptr_t>(h));
    CloseHandle(h);
  }
  return m;
}

struct Amostra {
  const char* inscricao;
  const char* uf;
  std::int32_t esperado;
};

// Valid, invalid, error, the exemption marker: each path of a call once.
constexpr Amostra kAmostras[] = {
    {"0100482300112", "AC", FISCOLIB_VALIDA},
    {"123456785089", "sp", FISCOLIB_VALIDA},
    {"0100482300113", "AC", FISCOLIB_INVALIDA},
    {"01A0482300112", "AC", FISCOLIB_ERRO},
    {"IsEnTo", "RJ", FISCOLIB_VALIDA},
};

// One cycle of a host that loads the library per call. False on a failure,
// which is reported once, by the caller, with the cycle's number.
bool Ciclo(std::string& erro) {
  HMODULE dll = LoadLibraryA("Fiscolib");
  if (dll == nullptr) {
    erro = "LoadLibraryA(\"Fiscolib\"): error " + std::to_string(GetLastError());
    return false;
  }
  const FARPROC p = GetProcAddress(dll, "ConsisteInscricaoEstadual");
  bool ok = p != nullptr;
  if (!ok) erro = "ConsisteInscricaoEstadual not found";
  if (ok) {
    const auto f = reinterpret_cast<Funcao>(reinterpret_cast<void (*)()>(p));
    for (const Amostra& a : kAmostras) {
      const std::int32_t r = f(a.inscricao, a.uf);
      if (r != a.esperado) {
        erro = std::string(a.inscricao) + " / " + a.uf + " answered " + std::to_string(r);
        ok = false;
      }
    }
  }
  if (FreeLibrary(dll) == 0) {
    erro = "FreeLibrary: error " + std::to_string(GetLastError());
    ok = false;
  }
  if (GetModuleHandleA("Fiscolib") != nullptr) {
    erro = "Fiscolib still loaded after FreeLibrary";
    ok = false;
  }
  return ok;
}

// fiscolib-ie.dll, the library of today's rules, loaded the same way.
bool CicloIe(std::string& erro) {
  HMODULE dll = LoadLibraryA("fiscolib-ie");
  if (dll == nullptr) {
    erro = "LoadLibraryA(\"fiscolib-ie\"): error " + std::to_string(GetLastError());
    return false;
  }
  using Versao = const char* (*)();
  const FARPROC p = GetProcAddress(dll, "fiscolib_ie_versao");
  const char* versao = p != nullptr ? reinterpret_cast<Versao>(reinterpret_cast<void (*)()>(p))() : nullptr;
  bool ok = versao != nullptr && versao[0] != '\0';
  if (!ok) erro = "fiscolib_ie_versao missing or empty";
  if (FreeLibrary(dll) == 0 || GetModuleHandleA("fiscolib-ie") != nullptr) {
    erro = "fiscolib-ie.dll not freed";
    ok = false;
  }
  return ok;
}

template <typename F>
F Procura(HMODULE dll, const char* nome) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, nome)));
}

// fiscolib-documento.dll, CNPJ and CPF, loaded the same way: a verdict with
// its reason and its message, and a generated number, each cycle.
bool CicloDocumento(std::string& erro) {
  HMODULE dll = LoadLibraryA("fiscolib-documento");
  if (dll == nullptr) {
    erro = "LoadLibraryA(\"fiscolib-documento\"): error " + std::to_string(GetLastError());
    return false;
  }
  using Valida = std::int32_t (*)(const char*, std::size_t, std::int32_t, std::uint32_t, fiscolib_documento_resultado*);
  using Mensagem = std::int32_t (*)(const fiscolib_documento_resultado*, char*, std::size_t, std::size_t*);
  using Gera = std::int32_t (*)(std::int32_t, std::uint32_t, std::uint64_t*, char*, std::size_t, std::size_t*);
  const auto valida = Procura<Valida>(dll, "fiscolib_documento_valida");
  const auto mensagem = Procura<Mensagem>(dll, "fiscolib_documento_mensagem");
  const auto gera = Procura<Gera>(dll, "fiscolib_documento_gera");
  bool ok = valida != nullptr && mensagem != nullptr && gera != nullptr;
  if (!ok) erro = "fiscolib-documento's exports missing";
  if (ok) {
    fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
    char texto[128] = "";
    std::size_t n = 0;
    std::uint64_t semente = 1;
    ok = valida("12.ABC.345/01DE-36", FISCOLIB_DOCUMENTO_TERMINADA, FISCOLIB_DOCUMENTO_CNPJ, 0, &r) ==
             FISCOLIB_DOCUMENTO_INVALIDO &&
         mensagem(&r, texto, sizeof texto, &n) == FISCOLIB_DOCUMENTO_OK && n > 0 &&
         gera(FISCOLIB_DOCUMENTO_CNPJ, FISCOLIB_DOCUMENTO_ALFANUMERICO, &semente, texto, sizeof texto, &n) ==
             FISCOLIB_DOCUMENTO_OK &&
         valida(texto, n, FISCOLIB_DOCUMENTO_CNPJ, 0, &r) == FISCOLIB_DOCUMENTO_VALIDO;
    if (!ok) erro = "fiscolib-documento answered wrongly";
  }
  if (FreeLibrary(dll) == 0 || GetModuleHandleA("fiscolib-documento") != nullptr) {
    erro = "fiscolib-documento.dll not freed";
    ok = false;
  }
  return ok;
}

// fiscolib-numero.dll, every kind, loaded the same way: each kind of its
// list judges a text, a number is drawn and judged, each cycle.
bool CicloNumero(std::string& erro) {
  HMODULE dll = LoadLibraryA("fiscolib-numero");
  if (dll == nullptr) {
    erro = "LoadLibraryA(\"fiscolib-numero\"): error " + std::to_string(GetLastError());
    return false;
  }
  const auto quantos = Procura<decltype(fiscolib_numero_quantos_tipos)*>(dll, "fiscolib_numero_quantos_tipos");
  const auto tipo = Procura<decltype(fiscolib_numero_tipo)*>(dll, "fiscolib_numero_tipo");
  const auto valida = Procura<decltype(fiscolib_numero_valida)*>(dll, "fiscolib_numero_valida");
  const auto mensagem = Procura<decltype(fiscolib_numero_mensagem)*>(dll, "fiscolib_numero_mensagem");
  const auto gera = Procura<decltype(fiscolib_numero_gera)*>(dll, "fiscolib_numero_gera");
  bool ok = quantos != nullptr && tipo != nullptr && valida != nullptr && mensagem != nullptr && gera != nullptr;
  if (!ok) erro = "fiscolib-numero's exports missing";
  for (std::int32_t i = 0; ok && i < quantos(); ++i) {
    const std::uint32_t t = tipo(i);
    fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    char texto[128] = "";
    std::size_t n = 0;
    std::uint64_t semente = 1;
    ok = valida(t, "120.46211.99-6", FISCOLIB_NUMERO_TERMINADA, "AC", 2, 0, &r) == FISCOLIB_NUMERO_INVALIDO &&
         mensagem(&r, texto, sizeof texto, &n) == FISCOLIB_NUMERO_OK && n > 0 &&
         gera(t, "SP", 2, nullptr, 0, &semente, texto, sizeof texto, &n) == FISCOLIB_NUMERO_OK &&
         valida(t, texto, n, "SP", 2, 0, &r) == FISCOLIB_NUMERO_VALIDO;
    if (!ok) erro = "fiscolib-numero answered wrongly for its kind " + std::to_string(i);
  }
  if (FreeLibrary(dll) == 0 || GetModuleHandleA("fiscolib-numero") != nullptr) {
    erro = "fiscolib-numero.dll not freed";
    ok = false;
  }
  return ok;
}

// fiscolib_falha.dll is Fiscolib.dll with the tables' initialisation
// throwing: the load is refused every time.
bool CicloQueFalha(std::string& erro) {
  SetLastError(0);
  HMODULE dll = LoadLibraryA("fiscolib_falha");
  const DWORD codigo = GetLastError();
  if (dll != nullptr) {
    FreeLibrary(dll);
    erro = "a DLL whose initialisation fails loaded";
    return false;
  }
  if (codigo != ERROR_DLL_INIT_FAILED) {
    erro = "the failed load reported error " + std::to_string(codigo);
    return false;
  }
  return true;
}

void Mede(const char* nome, bool (*ciclo)(std::string&), int ciclos) {
  std::size_t depoisDoAquecimento = 0;
  Manipuladores antes;
  std::size_t inicio = MemoriaPrivadaComprometida();
  for (int i = 1; i <= ciclos; ++i) {
    std::string erro;
    if (!ciclo(erro)) {
      Confere(false, std::string(nome) + ", cycle " + std::to_string(i) + ": " + erro);
      return;
    }
    if (i == kAquecimento) {
      depoisDoAquecimento = MemoriaPrivadaComprometida();
      antes = ContaManipuladores();
    }
  }
  const std::size_t fim = MemoriaPrivadaComprometida();
  const Manipuladores depois = ContaManipuladores();
  const long long crescimento = static_cast<long long>(fim) - static_cast<long long>(depoisDoAquecimento);
  std::printf("%s: committed private memory %zu KB before, %zu KB after cycle %d, %zu KB after cycle %d: %+lld bytes"
              " (%+.1f per cycle)\n",
              nome, inicio / 1024, depoisDoAquecimento / 1024, kAquecimento, fim / 1024, ciclos, crescimento,
              static_cast<double>(crescimento) / (ciclos - kAquecimento));
  const long long aMais = depois.quantos - antes.quantos;
  // In units of handles: their values go up in fours.
  const long long acima = (depois.novo - antes.novo) / 4;
  std::printf("%s: a new handle %+lld handles higher after cycle %d than after cycle %d", nome, acima, ciclos,
              kAquecimento);
  // wine counts no handles (0).
  if (antes.quantos > 0) std::printf("; %lld handles, then %lld (%+lld)", antes.quantos, depois.quantos, aMais);
  std::printf("\n");
  Confere(crescimento < static_cast<long long>(kCrescimentoMaximo),
          std::string(nome) + ": committed private memory grew by " + std::to_string(crescimento) + " bytes over " +
              std::to_string(ciclos - kAquecimento) + " cycles (limit " + std::to_string(kCrescimentoMaximo) + ")");
  Confere(aMais <= kManipuladoresAMais && acima <= kManipuladoresAMais,
          std::string(nome) + ": " + std::to_string(aMais) + " handles more, a new handle " + std::to_string(acima) +
              " higher, over " + std::to_string(ciclos - kAquecimento) + " cycles (limit " +
              std::to_string(kManipuladoresAMais) + ")");
}

// A count from the command line; 0 when it is not a positive number.
int Numero(const char* texto) {
  char* fim = nullptr;
  const long n = std::strtol(texto, &fim, 10);
  return fim != texto && *fim == '\0' && n > 0 && n <= 10'000'000 ? static_cast<int>(n) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int ciclos = argc > 1 ? Numero(argv[1]) : kCiclosPadrao;
  if (ciclos <= kAquecimento) {
    std::fprintf(stderr, "uso: fiscolib_ciclo_carga [ciclos > %d]\n", kAquecimento);
    return 2;
  }
  Mede("Fiscolib.dll", Ciclo, ciclos);
  Mede("fiscolib_falha.dll", CicloQueFalha, ciclos);
  Mede("fiscolib-ie.dll", CicloIe, ciclos);
  Mede("fiscolib-documento.dll", CicloDocumento, ciclos);
  Mede("fiscolib-numero.dll", CicloNumero, ciclos);
  return Encerra();
}
