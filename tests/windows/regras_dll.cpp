// SPDX-License-Identifier: MIT
// The rules Fiscolib.dll answers with, chosen when it is loaded: by the
// environment variable FISCOLIB_REGRAS, which the CI script sets for the
// whole run (unset, "atuais", "exportadas" or another value) or the program
// sets for itself before a load, and by
// Regras= in the [Fiscolib] section of a Fiscolib.ini beside the DLL, which
// this program writes beside a copy of it. The variable wins over the file;
// a value neither recognises leaves the other's choice, and is reported on
// the debugger output, which this program reads. Look-alike letters, a
// UTF-16 file, a NUL in it, a file of gigabytes: reported, never today's
// rules; a folder named outside the ANSI code page, or past MAX_PATH, is
// read all the same. Then fiscolib-ie.dll
// with both rule sets: the exported ones against every shared table of
// cases, today's on a few numbers, and the generator's numbers for fixed
// seeds, the same on every platform. Prints "N passed, M failed".
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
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

// What the DLL wrote to the debugger output: OutputDebugString raises an
// exception that a vectored handler sees first, and passes on.
std::string relatos;

LONG CALLBACK Relato(EXCEPTION_POINTERS* e) {
  const EXCEPTION_RECORD& r = *e->ExceptionRecord;
  if (r.ExceptionCode == DBG_PRINTEXCEPTION_C && r.NumberParameters >= 2 && r.ExceptionInformation[1] != 0) {
    relatos += reinterpret_cast<const char*>(r.ExceptionInformation[1]);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

std::string Utf8(const std::wstring& w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
  s.resize(s.size() - 1);
  return s;
}

// Loads the DLL at caminho and checks the rules it answers with, and that
// its load reported `relato` (or nothing about Fiscolib.ini, when null).
void ConfereCarga(const std::wstring& caminho, Regras esperadas, const std::string& como,
                  const char* relato = nullptr) {
  relatos.clear();
  HMODULE dll = LoadLibraryW(caminho.c_str());
  Confere(dll != nullptr, como + ": LoadLibraryW(\"" + Utf8(caminho) + "\"): error " + std::to_string(GetLastError()));
  if (dll == nullptr) return;
  if (relato != nullptr) {
    Confere(relatos.find(relato) != std::string::npos, como + ": not reported as " + relato + ": " + relatos);
  } else {
    Confere(relatos.find("Fiscolib.ini") == std::string::npos, como + ": reported: " + relatos);
  }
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

std::wstring PastaDoPrograma() {
  wchar_t caminho[MAX_PATH] = L"";
  const DWORD n = GetModuleFileNameW(nullptr, caminho, MAX_PATH);
  std::wstring pasta(caminho, n);
  return pasta.substr(0, pasta.find_last_of(L"\\/") + 1);
}

// Writes the bytes; with `tamanho` past them, the file is extended to that
// size, sparse where the file system allows, without writing the rest.
bool Escreve(const std::wstring& arquivo, std::string_view bytes, LONGLONG tamanho = 0) {
  const HANDLE h = CreateFileW(arquivo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD escritos = 0;
  bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &escritos, nullptr) != 0 &&
            escritos == bytes.size();
  if (ok && tamanho > 0) {
    DWORD nada = 0;
    DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &nada, nullptr);
    LARGE_INTEGER fim{};
    fim.QuadPart = tamanho;
    ok = SetFilePointerEx(h, fim, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(h) != 0;
  }
  return CloseHandle(h) != 0 && ok;
}

// A copy of the DLL in a folder of its own, with the files beside it.
struct Copia {
  std::wstring pasta;
  std::wstring dll;
  std::wstring ini;
  explicit Copia(std::wstring p) : pasta(std::move(p)), dll(pasta + L"Fiscolib.dll"), ini(pasta + L"Fiscolib.ini") {
    CreateDirectoryW(pasta.c_str(), nullptr);
    Confere(CopyFileW((PastaDoPrograma() + L"Fiscolib.dll").c_str(), dll.c_str(), FALSE) != 0,
            "copy of Fiscolib.dll in " + Utf8(pasta));
  }
  ~Copia() {
    DeleteFileW(ini.c_str());
    DeleteFileW(dll.c_str());
    RemoveDirectoryW(pasta.c_str());
  }
  Copia(const Copia&) = delete;
  Copia& operator=(const Copia&) = delete;
};

void ConfereRegras() {
  const Regras ambiente = DoAmbiente();
  const auto ou = [ambiente](Regras doArquivo) { return ambiente == Regras::Nenhuma ? doArquivo : ambiente; };
  ConfereCarga(L"Fiscolib.dll", ou(Regras::Exportadas), "no Fiscolib.ini");

  const Copia c(PastaDoPrograma() + L"regras-ini\\");
  struct Arquivo {
    std::string_view bytes;
    Regras regras;
    const char* relato;
    const char* como;
  };
  using namespace std::string_view_literals;
  const Arquivo arquivos[] = {
      {"; written by fiscolib_regras\r\n[Outra]\r\nRegras=atuais\r\n[Fiscolib]\r\nRegras=atuais\r\n", Regras::Atuais,
       nullptr, "Regras=atuais"},
      {"[Fiscolib]\r\nRegras=Atuais\r\n", Regras::Atuais, nullptr, "Regras=Atuais (any case)"},
      {"\xEF\xBB\xBF[fiscolib]\nregras = exportadas\n[Fiscolib]\nRegras=atuais\n", Regras::Exportadas, nullptr,
       "a UTF-8 mark, LF line ends, the first Regras"},
      {"\xEF\xBB\xBF[Fiscolib]\r\n  Regras = \"atuais\"  \r\n", Regras::Atuais, nullptr, "a UTF-8 mark, quotes, blanks"},
      {"[Fiscolib]\r\nRegras=atual\r\n", Regras::Exportadas, "Regras = \"atual\" não é reconhecido",
       "Regras=atual"},
      {"[Outra]\r\nRegras=atuais\r\n", Regras::Exportadas, nullptr, "without a [Fiscolib] section"},
      {"[Fiscolib]\r\nRegras=\xEF\xBD\x81\xEF\xBD\x94\xEF\xBD\x95\xEF\xBD\x81\xEF\xBD\x89\xEF\xBD\x93\r\n",
       Regras::Exportadas, "Regras = \"\xEF\xBD\x81\xEF\xBD\x94", "Regras in fullwidth letters"},
      {"[Fiscolib]\r\nRegras=atua\xC4\xB1s\r\n", Regras::Exportadas, "Regras = \"atua\xC4\xB1s\"",
       "Regras with a dotless i"},
      {"[Fiscolib]\r\nRegras=ATUA\xC4\xB0S\r\n", Regras::Exportadas, "Regras = \"ATUA\xC4\xB0S\"",
       "Regras with a dotted capital I"},
      {"[Fiscolib]\r\nRegras=atuais\0junk\r\n"sv, Regras::Exportadas, "tem bytes 0", "a NUL after the value"},
      {"\xFF\xFE[\0F\0i\0s\0c\0o\0l\0i\0b\0]\0\r\0\n\0R\0e\0g\0r\0a\0s\0=\0a\0t\0u\0a\0i\0s\0\r\0\n\0"sv,
       Regras::Exportadas, "UTF-16", "in UTF-16"},
  };
  for (const Arquivo& a : arquivos) {
    Confere(Escreve(c.ini, a.bytes), std::string("Fiscolib.ini written: ") + a.como);
    ConfereCarga(c.dll, ou(a.regras), std::string("Fiscolib.ini ") + a.como, a.relato);
  }
  // Gigabytes, the setting in the first line: not read, and said so.
  Confere(Escreve(c.ini, "[Fiscolib]\r\nRegras=atuais\r\n", LONGLONG{3} << 30), "a sparse Fiscolib.ini of 3 GiB");
  ConfereCarga(c.dll, ou(Regras::Exportadas), "Fiscolib.ini of 3 GiB", "mais que os 65536 lidos");

  // Folders named outside the ANSI code page, and one past MAX_PATH.
  std::wstring longa = L"\\\\?\\" + PastaDoPrograma();
  for (int i = 0; longa.size() < MAX_PATH + 40; ++i) {
    longa += L"pasta-de-nome-comprido-" + std::to_wstring(i) + L"\\";
    CreateDirectoryW(longa.c_str(), nullptr);
  }
  for (const std::wstring& pasta : {PastaDoPrograma() + L"\u03A9mega\\", PastaDoPrograma() + L"\u65E5\u672C\\", longa}) {
    const Copia d(pasta);
    Confere(Escreve(d.ini, "[Fiscolib]\r\nRegras=atuais\r\n"), "Fiscolib.ini written in " + Utf8(pasta));
    ConfereCarga(d.dll, ou(Regras::Atuais), "Fiscolib.ini in " + Utf8(pasta));
  }
  while (longa.size() > 4 + PastaDoPrograma().size()) {
    RemoveDirectoryW(longa.c_str());
    longa.resize(longa.find_last_of(L'\\', longa.size() - 2) + 1);
  }
}

// A host that sets the variable itself before it loads the DLL: the
// process's environment is what counts, not a copy taken when it started.
void ConfereAmbienteDoProcesso() {
  SetEnvironmentVariableA("FISCOLIB_REGRAS", "atuais");
  ConfereCarga(L"Fiscolib.dll", Regras::Atuais, "FISCOLIB_REGRAS=atuais set by the host");
  SetEnvironmentVariableA("FISCOLIB_REGRAS", "exportadas");
  ConfereCarga(L"Fiscolib.dll", Regras::Exportadas, "FISCOLIB_REGRAS=exportadas set by the host");
  // Look-alikes of "atuais", which only an ANSI reading turns into it.
  for (const wchar_t* valor : {L"\uFF41\uFF54\uFF55\uFF41\uFF49\uFF53", L"atua\u0131s", L"ATUA\u0130S", L"atuais\u00A0"}) {
    SetEnvironmentVariableW(L"FISCOLIB_REGRAS", valor);
    const std::string texto = Utf8(valor);
    ConfereCarga(L"Fiscolib.dll", Regras::Exportadas, "FISCOLIB_REGRAS=" + texto + " set by the host");
    Confere(relatos.find("FISCOLIB_REGRAS = \"" + texto + "\" não é reconhecido") != std::string::npos,
            "FISCOLIB_REGRAS=" + texto + " not reported: " + relatos);
  }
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
  AddVectoredExceptionHandler(1, Relato);
  char valor[64] = "(unset)";
  GetEnvironmentVariableA("FISCOLIB_REGRAS", valor, sizeof valor);
  std::printf("FISCOLIB_REGRAS=%s\n", valor);
  ConfereRegras();
  ConfereIe();
  ConfereAmbienteDoProcesso();
  return Encerra();
}
