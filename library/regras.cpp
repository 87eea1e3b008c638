// SPDX-License-Identifier: MIT
#include "library/regras.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace fiscolib {
namespace {

#ifdef _WIN32
// Fiscolib.ini holds a few lines: a larger file is reported, not read.
constexpr std::size_t kTamanhoMaximoIni = 64 * 1024;
#endif

// A value as a message shows it: the characters that do not print as
// U+XXXX, so that a NUL or a line end inside is seen.
std::string Mostra(std::string_view valor) {
  std::string s;
  for (const char c : valor) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      std::array<char, 8> codigo{};
      std::snprintf(codigo.data(), codigo.size(), "U+%04X", u);
      s += codigo.data();
    } else {
      s += c;
    }
  }
  return s;
}

// A setting that is not applied, and why; the rules already chosen stay.
void Relata(std::string_view texto) {
  std::string aviso = "Fiscolib: ";
  aviso.append(texto).append("; a biblioteca segue com as regras ");
  // On Windows, the file's may be today's.
  aviso.append(detalhe::gRegrasAtuais ? "atuais" : "exportadas").append("\n");
#ifdef _WIN32
  OutputDebugStringA(aviso.c_str());
#else
  std::fputs(aviso.c_str(), stderr);
#endif
}

// One setting: applies it when recognised, reports it otherwise.
void Aplica(std::string_view onde, std::string_view valor) {
  switch (LeEscolha(valor)) {
    case Escolha::Atuais:
      detalhe::gRegrasAtuais = true;
      break;
    case Escolha::Exportadas:
      detalhe::gRegrasAtuais = false;
      break;
    case Escolha::Desconhecida:
      Relata(std::string(onde) + " = \"" + Mostra(valor) + "\" não é reconhecido (aceitos: atuais, exportadas)");
      break;
  }
}

#ifdef _WIN32
std::string Utf8(std::wstring_view w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// The DLL's own path, whatever its length and its characters; empty when it
// cannot be had (reported).
std::wstring CaminhoDoModulo(void* modulo) {
  std::wstring caminho(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(modulo), caminho.data(), static_cast<DWORD>(caminho.size()));
    if (n == 0) break;
    if (n < caminho.size()) {
      caminho.resize(n);
      return caminho;
    }
    // Truncated: Windows paths end at 32,767 characters.
    if (caminho.size() > 32'767) break;
    caminho.resize(caminho.size() * 2);
  }
  Relata("o caminho da DLL não pôde ser lido (erro " + std::to_string(GetLastError()) + "), Fiscolib.ini não foi lido");
  return {};
}

// A path past MAX_PATH opened all the same: in its \\?\ form.
std::wstring Longo(const std::wstring& caminho) {
  if (caminho.size() < MAX_PATH || caminho.starts_with(L"\\\\?\\")) return caminho;
  if (caminho.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + caminho.substr(2);
  return L"\\\\?\\" + caminho;
}

// The text of the ini file: nullopt when there is none, or it is not read
// (reported).
std::optional<std::string> LeArquivo(const std::wstring& caminho, const std::string& nome) {
  const HANDLE h = CreateFileW(Longo(caminho).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) {
      Relata(nome + " não pôde ser aberto (erro " + std::to_string(e) + ")");
    }
    return std::nullopt;
  }
  std::optional<std::string> texto;
  LARGE_INTEGER tamanho{};
  if (GetFileSizeEx(h, &tamanho) == 0) {
    Relata(nome + " não pôde ser lido (erro " + std::to_string(GetLastError()) + ")");
  } else if (tamanho.QuadPart > static_cast<LONGLONG>(kTamanhoMaximoIni)) {
    Relata(nome + " tem " + std::to_string(tamanho.QuadPart) + " bytes, mais que os " +
           std::to_string(kTamanhoMaximoIni) + " lidos, e foi ignorado");
  } else {
    std::string s(static_cast<std::size_t>(tamanho.QuadPart), '\0');
    DWORD lidos = 0;
    if (ReadFile(h, s.data(), static_cast<DWORD>(s.size()), &lidos, nullptr) == 0) {
      Relata(nome + " não pôde ser lido (erro " + std::to_string(GetLastError()) + ")");
    } else {
      s.resize(lidos);
      texto = std::move(s);
    }
  }
  CloseHandle(h);
  return texto;
}

std::string_view Apara(std::string_view s) {
  const std::size_t inicio = s.find_first_not_of(" \t");
  if (inicio == std::string_view::npos) return {};
  return s.substr(inicio, s.find_last_not_of(" \t") - inicio + 1);
}

bool IgualAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto minuscula = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (minuscula(a[i]) != minuscula(b[i])) return false;
  }
  return true;
}

// `Regras` in the [Fiscolib] section of Fiscolib.ini in the DLL's folder,
// read as bytes: a text in ASCII or UTF-8, as the value is on Linux. (The
// profile API reads through the ANSI code page, whose best fit turns
// look-alike letters into "atuais".)
void LeIni(void* modulo) {
  std::wstring caminho = CaminhoDoModulo(modulo);
  if (caminho.empty()) return;
  const std::size_t barra = caminho.find_last_of(L"\\/");
  caminho.resize(barra == std::wstring::npos ? 0 : barra + 1);
  caminho += L"Fiscolib.ini";
  const std::string nome = Utf8(caminho);
  const std::optional<std::string> texto = LeArquivo(caminho, nome);
  if (!texto) return;
  std::string_view resto = *texto;
  if (resto.starts_with("\xEF\xBB\xBF")) resto.remove_prefix(3);
  if (resto.find('\0') != std::string_view::npos) {
    // UTF-16 (every other byte a 0) or not text at all.
    Relata(nome + " não é um texto em ASCII ou UTF-8 (tem bytes 0; UTF-16?) e foi ignorado");
    return;
  }
  bool naSecao = false;
  while (!resto.empty()) {
    const std::size_t fim = resto.find('\n');
    std::string_view linha = resto.substr(0, fim);
    resto.remove_prefix(fim == std::string_view::npos ? resto.size() : fim + 1);
    if (linha.ends_with('\r')) linha.remove_suffix(1);
    linha = Apara(linha);
    if (linha.starts_with('[')) {
      const std::size_t fecha = linha.find(']');
      naSecao = fecha != std::string_view::npos && IgualAscii(Apara(linha.substr(1, fecha - 1)), "Fiscolib");
      continue;
    }
    const std::size_t igual = linha.find('=');
    if (!naSecao || linha.starts_with(';') || igual == std::string_view::npos) continue;
    if (!IgualAscii(Apara(linha.substr(0, igual)), "Regras")) continue;
    std::string_view valor = Apara(linha.substr(igual + 1));
    // The quotes an ini value may be written in.
    if (valor.size() >= 2 && valor.front() == '"' && valor.back() == '"') valor = valor.substr(1, valor.size() - 2);
    // An empty value is no setting, as the profile API has it.
    if (!valor.empty()) Aplica(nome + " [Fiscolib] Regras", valor);
    return;
  }
}

// FISCOLIB_REGRAS from the process's own environment (the C run-time's copy
// is taken when it starts, and misses what a host sets before it loads the
// DLL), in UTF-16 and so with every character as typed.
void LeAmbiente() {
  std::wstring valor(64, L'\0');
  SetLastError(0);
  DWORD n = GetEnvironmentVariableW(L"FISCOLIB_REGRAS", valor.data(), static_cast<DWORD>(valor.size()));
  if (n >= valor.size()) {
    valor.resize(n);
    n = GetEnvironmentVariableW(L"FISCOLIB_REGRAS", valor.data(), n);
  }
  if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return;
  valor.resize(n < valor.size() ? n : valor.size());
  Aplica("FISCOLIB_REGRAS", Utf8(valor));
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
    // The environment, set for one run, wins over the file beside the DLL.
#ifdef _WIN32
    LeIni(modulo);
    LeAmbiente();
#else
    static_cast<void>(modulo);
    if (const char* ambiente = std::getenv("FISCOLIB_REGRAS")) Aplica("FISCOLIB_REGRAS", ambiente);
#endif
  } catch (...) {
    // Out of memory for a message: the exported rules stay.
  }
}

}  // namespace fiscolib
