// SPDX-License-Identifier: MIT
#include "library/regras.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace fiscolib {
namespace {

void Avisa(std::string_view onde, std::string_view valor) noexcept {
  std::string aviso = "Fiscolib: ";
  aviso.append(onde).append(" = \"").append(valor).append("\" não é reconhecido (aceitos: atuais, exportadas); ");
  // The rules already chosen stay: on Windows, the file's may be today's.
  aviso.append("a biblioteca segue com as regras ").append(detalhe::gRegrasAtuais ? "atuais" : "exportadas").append("\n");
#ifdef _WIN32
  OutputDebugStringA(aviso.c_str());
#else
  std::fputs(aviso.c_str(), stderr);
#endif
}

// One setting: applies it when recognised, reports it otherwise.
void Aplica(std::string_view onde, std::string_view valor) noexcept {
  switch (LeEscolha(valor)) {
    case Escolha::Atuais:
      detalhe::gRegrasAtuais = true;
      break;
    case Escolha::Exportadas:
      detalhe::gRegrasAtuais = false;
      break;
    case Escolha::Desconhecida:
      Avisa(onde, valor);
      break;
  }
}

#ifdef _WIN32
// `Regras` in the [Fiscolib] section of Fiscolib.ini in the DLL's folder.
void LeIni(void* modulo) noexcept {
  std::array<char, MAX_PATH + 16> caminho{};
  const DWORD n = GetModuleFileNameA(static_cast<HMODULE>(modulo), caminho.data(), MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  std::string ini(caminho.data(), n);
  const std::size_t barra = ini.find_last_of("\\/");
  ini.resize(barra == std::string::npos ? 0 : barra + 1);
  ini += "Fiscolib.ini";
  std::array<char, 64> valor{};
  const DWORD lidos = GetPrivateProfileStringA("Fiscolib", "Regras", "", valor.data(),
                                               static_cast<DWORD>(valor.size()), ini.c_str());
  if (lidos > 0) Aplica("Fiscolib.ini [Fiscolib] Regras", {valor.data(), lidos});
}
#endif

}  // namespace

Escolha LeEscolha(std::string_view valor) noexcept {
  // Written by people in environments and .ini files: "Atuais" is as meant
  // as "atuais".
  const auto igual = [valor](std::string_view nome) {
    if (valor.size() != nome.size()) return false;
    std::size_t i = 0;
    for (const char v : valor) {
      const char c = v >= 'A' && v <= 'Z' ? static_cast<char>(v - 'A' + 'a') : v;
      if (c != nome[i++]) return false;
    }
    return true;
  };
  if (igual("atuais")) return Escolha::Atuais;
  if (igual("exportadas") || valor.empty()) return Escolha::Exportadas;
  return Escolha::Desconhecida;
}

void LeRegras(void* modulo) noexcept {
  try {
    detalhe::gRegrasAtuais = false;
#ifdef _WIN32
    LeIni(modulo);
#else
    static_cast<void>(modulo);
#endif
    // The environment, set for one run, wins over the file beside the DLL.
#ifdef _WIN32
    // The process's own environment: the C run-time's copy is taken when it
    // starts, and misses what a host sets before it loads the DLL.
    std::string ambiente(64, '\0');
    SetLastError(0);
    DWORD n = GetEnvironmentVariableA("FISCOLIB_REGRAS", ambiente.data(), static_cast<DWORD>(ambiente.size()));
    if (n >= ambiente.size()) {
      ambiente.resize(n);
      n = GetEnvironmentVariableA("FISCOLIB_REGRAS", ambiente.data(), n);
    }
    if (n > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND) Aplica("FISCOLIB_REGRAS", {ambiente.data(), n});
#else
    if (const char* ambiente = std::getenv("FISCOLIB_REGRAS")) Aplica("FISCOLIB_REGRAS", ambiente);
#endif
  } catch (...) {
    // Out of memory for a message: the exported rules stay.
  }
}


}  // namespace fiscolib
