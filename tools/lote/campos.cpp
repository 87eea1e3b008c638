#include "tools/lote/campos.h"

#include <algorithm>
#include <cstring>

namespace fiscolib::cli::lote {

std::string_view TextoMalformacao(Malformacao m) noexcept {
  switch (m) {
    case Malformacao::SemDelimitador: return "sem delimitador";
    case Malformacao::CamposDemais: return "mais de dois campos";
    case Malformacao::FaltamCampos: return "menos campos que as colunas pedidas";
    case Malformacao::AspasAbertas: return "aspas sem fecho";
    case Malformacao::TextoAposAspas: return "texto depois das aspas de fecho";
    case Malformacao::ByteNulo: return "byte nulo";
    case Malformacao::Longa: return "mais de 65536 bytes (texto omitido)";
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
