// SPDX-License-Identifier: MIT
#include "tools/lote/campos.h"

#include <algorithm>
#include <cstring>

#include "tools/lote/opcoes.h"

namespace fiscolib::cli::lote {

std::string_view TextoMalformacao(Malformacao m) noexcept {
  switch (m) {
    case Malformacao::SemDelimitador: return "sem delimitador";
    case Malformacao::CamposDemais: return "mais de dois campos";
    case Malformacao::FaltamCampos: return "menos campos que as colunas pedidas";
    case Malformacao::AlemDoCabecalho: return "mais campos que o cabeçalho";
    case Malformacao::AspasAbertas: return "aspas sem fecho";
    case Malformacao::TextoAposAspas: return "texto depois das aspas de fecho";
    case Malformacao::ByteNulo: return "byte nulo";
    case Malformacao::Longa: return "mais de 65536 bytes";
  }
  return "?";
}

void Campos::SeparaSimples(std::string_view linha, char d) {
  campos_.clear();
  std::size_t i = 0;
  for (;;) {
    const void* achado = linha.size() > i ? std::memchr(linha.data() + i, d, linha.size() - i) : nullptr;
    if (achado == nullptr) {
      campos_.push_back(linha.substr(i));
      return;
    }
    const auto fim = static_cast<std::size_t>(static_cast<const char*>(achado) - linha.data());
    campos_.push_back(linha.substr(i, fim - i));
    i = fim + 1;
  }
}

std::optional<Malformacao> Campos::Separa(std::string_view linha, char d) {
  campos_.clear();
  if (linha.find('\0') != std::string_view::npos) return Malformacao::ByteNulo;
  // Room for every unquoted text at once: the views into it never move.
  sem_aspas_.clear();
  sem_aspas_.reserve(linha.size());
  const std::size_t n = linha.size();
  std::size_t i = 0;
  for (;;) {
    if (i < n && linha[i] == '"') {
      ++i;
      const std::size_t inicio = sem_aspas_.size();
      for (;;) {
        const std::size_t aspa = linha.find('"', i);
        if (aspa == std::string_view::npos) return Malformacao::AspasAbertas;
        sem_aspas_.append(linha.substr(i, aspa - i));
        i = aspa + 1;
        if (i < n && linha[i] == '"') {
          sem_aspas_.push_back('"');
          ++i;
          continue;
        }
        break;
      }
      if (i < n && linha[i] != d) return Malformacao::TextoAposAspas;
      campos_.push_back(std::string_view(sem_aspas_).substr(inicio));
    } else {
      const std::size_t fim = std::min(linha.find(d, i), n);
      campos_.push_back(linha.substr(i, fim - i));
      i = fim;
    }
    if (i >= n) return std::nullopt;
    ++i;  // past the delimiter: another field follows, if only an empty one
    if (i == n) {
      campos_.emplace_back();
      return std::nullopt;
    }
  }
}

FimRegistro FimDoRegistro(const char* p, const char* primeiroFim, const char* fim, char d, char fl, Largura largura,
                          bool maisDados) noexcept {
  const FimRegistro primeira{primeiroFim, false};
  std::size_t campos = 1;
  // The record ends at e: across lines only with the fields it must have.
  const auto termina = [&](const char* e) {
    if (e <= primeiroFim || (campos >= largura.minimo && campos <= largura.maximo)) return FimRegistro{e, false};
    return primeira;
  };
  // The bytes a record may take before its line end: its limit, and a CR.
  // (A record still open within them is carried whole to the next chunk.)
  const char* const limite = fim - p > static_cast<std::ptrdiff_t>(kMaxLinha + 1) ? p + kMaxLinha + 1 : fim;
  const char* i = p;
  for (;;) {
    // At a field's start.
    if (i < limite && *i == '"') {
      ++i;
      for (;;) {
        const auto* aspa = static_cast<const char*>(std::memchr(i, '"', static_cast<std::size_t>(limite - i)));
        if (aspa == nullptr) {
          // Still open: more input may close it, within the limit.
          if (maisDados && limite == fim) return {fim, true};
          return primeira;
        }
        i = aspa + 1;
        if (i < limite && *i == '"') {
          ++i;
          continue;
        }
        if (i == limite && maisDados && limite == fim) return {fim, true};  // "" may follow
        break;
      }
      if (i == fim) return termina(fim);
      if (*i == fl) return termina(i);
      if (fl == '\n' && *i == '\r' && i + 1 < fim && i[1] == '\n') return termina(i + 1);
      if (*i != d) return primeira;  // text after the closing quote
      ++i;
      ++campos;
      continue;
    }
    // An unquoted field, to the next delimiter or line end.
    while (i < limite && *i != d && *i != fl) ++i;
    if (i == limite) {
      if (limite == fim) return maisDados ? FimRegistro{fim, true} : termina(fim);
      return primeira;
    }
    if (*i == fl) return termina(i);
    ++i;
    ++campos;
  }
}

bool PrecisaAspas(std::string_view v, char d) noexcept {
  return std::any_of(v.begin(), v.end(), [d](char c) { return c == d || c == '"' || c == '\r' || c == '\n'; });
}

char* EscreveCampo(char* p, std::string_view v, char d) noexcept {
  if (!PrecisaAspas(v, d)) {
    if (!v.empty()) std::memcpy(p, v.data(), v.size());
    return p + v.size();
  }
  *p++ = '"';
  for (const char c : v) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

}  // namespace fiscolib::cli::lote
