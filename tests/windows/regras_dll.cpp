// SPDX-License-Identifier: MIT
// The rules Fiscolib.dll answers with, chosen when it is loaded: by the
// environment variable FISCOLIB_REGRAS, which the CI script sets for the
// whole run (unset, "atuais", "exportadas" or another value) or the program
// sets for itself before a load, and by
// Regras= in the [Fiscolib] section of a Fiscolib.ini beside the DLL, which
// this program writes beside a copy of it. The variable wins over the file;
// a value neither recognises leaves the other's choice. Then fiscolib-ie.dll
// with both rule sets: the exported ones against every shared table of
// cases, today's on a few numbers, and the generator's numbers for fixed
// seeds, the same on every platform. Prints "N passed, M failed".
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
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

using Exportada = std::int32_t(FISCOLIB_CALL*)(const char*, const char*);
using ConsisteIe = std::int32_t (*)(const char*, std::size_t, const char*, std::size_t, std::uint32_t);
using GeraIe = std::int32_t (*)(const char*, std::size_t, const char*, std::uint64_t*, char*, std::size_t,
                                std::size_t*);

template <typename F>
F Funcao(HMODULE dll, const char* nome) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, nome)));
}

enum class Regras { Exportadas, Atuais, Nenhuma };

const char* Nome(Regras r) { return r == Regras::Atuais ? "atuais" : "exportadas"; }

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

// What the variable chooses: a recognised value, or nothing.
Regras DoAmbiente() {
  char valor[64] = "";
  const DWORD n = GetEnvironmentVariableA("FISCOLIB_REGRAS", valor, sizeof valor);
  if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return Regras::Nenhuma;
  // In any case, as the library reads it.
  if (_stricmp(valor, "atuais") == 0) return Regras::Atuais;
  if (_stricmp(valor, "exportadas") == 0 || valor[0] == '\0') return Regras::Exportadas;
  return Regras::Nenhuma;
}

// Answers that tell the two rule sets apart.
struct Contraste {
  const char* inscricao;
  const char* uf;
  int exportada;
  int atual;
};
constexpr Contraste kContrastes[] = {
    {"01.004.823/001-12", "AC", 1, 0}, {"110.042.490.114", "SP", 1, 0}, {"0018763458000", "AC", 0, 1},
    {"PR1234567", "MG", 0, 2},         {"", "SP", 2, 1},                {"0100482300113", "AC", 1, 1},
    {"ISENTO", "XX", 0, 0},            {"01A0482300112", "AC", 2, 2},
};

void ConfereCarga(const char* caminho, Regras esperadas, const std::string& como) {
  HMODULE dll = LoadLibraryA(caminho);
  Confere(dll != nullptr, como + ": LoadLibraryA(\"" + caminho + "\")");
  if (dll == nullptr) return;
  const auto f = Funcao<Exportada>(dll, "ConsisteInscricaoEstadual");
  Confere(f != nullptr, como + ": the export");
  if (f != nullptr) {
    for (const Contraste& c : kContrastes) {
      const int esperado = esperadas == Regras::Atuais ? c.atual : c.exportada;
      const int obtido = f(c.inscricao, c.uf);
      Confere(obtido == esperado, como + ": " + Mostra(c.inscricao) + " / " + c.uf + " answered " +
                                      std::to_string(obtido) + ", expected " + std::to_string(esperado) + " (" +
                                      Nome(esperadas) + ")");
    }
  }
  Confere(FreeLibrary(dll) != 0, como + ": FreeLibrary");
}

std::string PastaDoPrograma() {
  char caminho[MAX_PATH] = "";
  const DWORD n = GetModuleFileNameA(nullptr, caminho, MAX_PATH);
  std::string pasta(caminho, n);
  return pasta.substr(0, pasta.find_last_of("\\/") + 1);
}

bool Escreve(const std::string& arquivo, const char* texto) {
  FILE* f = std::fopen(arquivo.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fputs(texto, f) >= 0;
  return std::fclose(f) == 0 && ok;
}

void ConfereRegras() {
  const Regras ambiente = DoAmbiente();
  const auto ou = [ambiente](Regras doArquivo) { return ambiente == Regras::Nenhuma ? doArquivo : ambiente; };
  ConfereCarga("Fiscolib.dll", ou(Regras::Exportadas), "no Fiscolib.ini");

  // A copy of the DLL in a folder of its own, with the file beside it.
  const std::string bin = PastaDoPrograma();
  const std::string pasta = bin + "regras-ini\\";
  CreateDirectoryA(pasta.c_str(), nullptr);
  const std::string dll = pasta + "Fiscolib.dll";
  const std::string ini = pasta + "Fiscolib.ini";
  Confere(CopyFileA((bin + "Fiscolib.dll").c_str(), dll.c_str(), FALSE) != 0, "copy of Fiscolib.dll");
  Confere(Escreve(ini, "; written by fiscolib_regras\r\n[Outra]\r\nRegras=atuais\r\n[Fiscolib]\r\nRegras=atuais\r\n"),
          "Fiscolib.ini written");
  ConfereCarga(dll.c_str(), ou(Regras::Atuais), "Fiscolib.ini with Regras=atuais");
  Confere(Escreve(ini, "[Fiscolib]\r\nRegras=Atuais\r\n"), "Fiscolib.ini rewritten");
  ConfereCarga(dll.c_str(), ou(Regras::Atuais), "Fiscolib.ini with Regras=Atuais (any case)");
  Confere(Escreve(ini, "[Fiscolib]\r\nRegras=atual\r\n"), "Fiscolib.ini rewritten");
  ConfereCarga(dll.c_str(), ou(Regras::Exportadas), "Fiscolib.ini with Regras=atual");
  Confere(Escreve(ini, "[Outra]\r\nRegras=atuais\r\n"), "Fiscolib.ini rewritten");
  ConfereCarga(dll.c_str(), ou(Regras::Exportadas), "Fiscolib.ini without a [Fiscolib] section");
  DeleteFileA(ini.c_str());
  DeleteFileA(dll.c_str());
  RemoveDirectoryA(pasta.c_str());
}

// A host that sets the variable itself before it loads the DLL: the
// process's environment is what counts, not a copy taken when it started.
void ConfereAmbienteDoProcesso() {
  SetEnvironmentVariableA("FISCOLIB_REGRAS", "atuais");
  ConfereCarga("Fiscolib.dll", Regras::Atuais, "FISCOLIB_REGRAS=atuais set by the host");
  SetEnvironmentVariableA("FISCOLIB_REGRAS", "exportadas");
  ConfereCarga("Fiscolib.dll", Regras::Exportadas, "FISCOLIB_REGRAS=exportadas set by the host");
}

void ConfereIe() {
  HMODULE dll = LoadLibraryA("fiscolib-ie.dll");
  Confere(dll != nullptr, "LoadLibraryA(\"fiscolib-ie.dll\")");
  if (dll == nullptr) return;
  const auto consiste = Funcao<ConsisteIe>(dll, "fiscolib_ie_consiste");
  const auto gera = Funcao<GeraIe>(dll, "fiscolib_ie_gera");
  Confere(consiste != nullptr && gera != nullptr, "fiscolib-ie's exports");
  if (consiste == nullptr || gera == nullptr) return;

  // The exported rules, whatever FISCOLIB_REGRAS says: it switches only
  // Fiscolib.dll.
  for (const fiscolib::casos::Caso& c : Casos()) {
    if (!c.Exportadas()) continue;
    const int obtido = consiste(c.InscricaoC(), SIZE_MAX, c.UfC(), SIZE_MAX, 1);
    Confere(obtido == c.codigo, "fiscolib-ie, exported rules, " + c.Onde() + ": " + Mostra(c.InscricaoC()) + " / " +
                                    Mostra(c.UfC()) + " answered " + std::to_string(obtido));
  }
  for (const Contraste& c : kContrastes) {
    const int obtido = consiste(c.inscricao, std::strlen(c.inscricao), c.uf, 2, 0);
    Confere(obtido == c.atual, std::string("fiscolib-ie, today's rules: ") + Mostra(c.inscricao) + " / " + c.uf +
                                   " answered " + std::to_string(obtido));
  }
  struct Fixo {
    const char* uf;
    const char* forma;
    const char* numero;
  };
  constexpr Fixo kFixos[] = {
      {"AC", nullptr, "0105185300755"},
      {"SP", "produtor-rural", "P005185300704"},
      {"BA", "8-digitos", "59051802"},
      {"TO", "11-digitos", "59031853000"},
  };
  for (const Fixo& f : kFixos) {
    std::uint64_t semente = 1;
    char saida[32] = "";
    std::size_t n = 0;
    const int c = gera(f.uf, 2, f.forma, &semente, saida, sizeof saida, &n);
    Confere(c == 0 && std::string(saida, n) == f.numero,
            std::string("fiscolib_ie_gera ") + f.uf + " seed 1: " + saida + ", expected " + f.numero);
  }
  Confere(FreeLibrary(dll) != 0, "FreeLibrary(fiscolib-ie.dll)");
}

}  // namespace

int main() {
  char valor[64] = "(unset)";
  GetEnvironmentVariableA("FISCOLIB_REGRAS", valor, sizeof valor);
  std::printf("FISCOLIB_REGRAS=%s\n", valor);
  ConfereRegras();
  ConfereIe();
  ConfereAmbienteDoProcesso();
  return Encerra();
}
