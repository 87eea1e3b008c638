#include "tools/lote/formato.h"

#include <charconv>
#include <cstring>

namespace fiscolib::cli::lote {
namespace {

// The length of the UTF-8 sequence at p (n bytes left), or 0 when it is not one.
std::size_t Utf8(const unsigned char* p, std::size_t n) noexcept {
  const unsigned c = p[0];
  std::size_t k = 0;
  unsigned minimo = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    k = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    k = 3;
    minimo = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    k = 4;
    minimo = 0x10000;
  } else {
    return 0;
  }
  if (k > n) return 0;
  unsigned v = c & (0x7FU >> k);
  for (std::size_t i = 1; i < k; ++i) {
    if ((p[i] & 0xC0U) != 0x80U) return 0;
    v = (v << 6) | (p[i] & 0x3FU);
  }
  if (v < minimo || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  return k;
}

std::string Chave(std::string_view nome) {
  std::string s(6 * nome.size() + 3, '\0');
  char* p = s.data();
  *p++ = '"';
  p = EscreveJson(p, nome);
  *p++ = '"';
  *p++ = ':';
  s.resize(static_cast<std::size_t>(p - s.data()));
  return s;
}

}  // namespace

std::string_view Veredito(int codigo) noexcept {
  switch (codigo) {
    case 0: return "válida";
    case 1: return "inválida";
    case 2: return "erro";
    default: return "desconhecido";
  }
}

char* EscreveJson(char* p, std::string_view v) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(v.data());
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned c = s[i];
    if (c >= 0x80) {
      if (const std::size_t k = Utf8(s + i, n - i); k != 0) {
        std::memcpy(p, s + i, k);
        p += k;
        i += k;
      } else {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
        ++i;
      }
      continue;
    }
    ++i;
    if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = static_cast<char>(c);
    } else if (c == '\n') {
      p = Copia(p, "\\n");
    } else if (c == '\r') {
      p = Copia(p, "\\r");
    } else if (c == '\t') {
      p = Copia(p, "\\t");
    } else if (c < 0x20 || c == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      p = Copia(p, "\\u00");
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 0xF];
    } else {
      *p++ = static_cast<char>(c);
    }
  }
  return p;
}

Formatador::Formatador(const OpcoesLote& o, const std::vector<std::string>& nomes)
    : delimitador_(o.delimitador), jsonl_(o.formato == Formato::Jsonl), motivo_(o.motivo), formata_(o.formata) {
  chaves_.reserve(nomes.size());
  for (const std::string& nome : nomes) chaves_.push_back(Chave(nome));
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t k = 0; k < 3; ++k) {
      std::string s;
      s += delimitador_;
      s += static_cast<char>('0' + r);
      s += delimitador_;
      s += Veredito(static_cast<int>(r));
      s += kFins[k];
      Fim& f = fins_[r][k];
      f.tamanho = s.copy(f.bytes.data(), f.bytes.size());
    }
  }
}

void Formatador::Resultado(Buffer& b, const Julgamento& j, std::string_view fim) const {
  const std::string_view palavra = Veredito(j.codigo);
  char* p = b.Reserva(64 + palavra.size() + 2 * (j.mensagem.size() + j.formatada.size()) + fim.size());
  *p++ = delimitador_;
  p = std::to_chars(p, p + 16, j.codigo).ptr;
  *p++ = delimitador_;
  p = Copia(p, palavra);
  if (motivo_) {
    *p++ = delimitador_;
    if (j.motivo != kSemMotivo) p = std::to_chars(p, p + 16, j.motivo).ptr;
    *p++ = delimitador_;
    p = EscreveCampo(p, j.mensagem, delimitador_);
  }
  if (formata_) {
    *p++ = delimitador_;
    p = EscreveCampo(p, j.formatada, delimitador_);
  }
  b.Avanca(Copia(p, fim));
}

void Formatador::Registro(Buffer& b, std::string_view linha, const Campos& campos, const Julgamento& j,
                          std::string_view fim) const {
  if (!jsonl_) {
    b.Acrescenta(linha);
    Resultado(b, j, fim);
    return;
  }
  std::size_t n = 96 + 6 * (linha.size() + j.mensagem.size() + j.formatada.size());
  for (std::size_t i = 0; i < campos.Quantos(); ++i) n += i < chaves_.size() ? chaves_[i].size() + 2 : 24;
  char* p = b.Reserva(n);
  *p++ = '{';
  for (std::size_t i = 0; i < campos.Quantos(); ++i) {
    if (i < chaves_.size()) {
      p = Copia(p, chaves_[i]);
    } else {
      p = Copia(p, "\"coluna");
      p = std::to_chars(p, p + 16, i + 1).ptr;
      p = Copia(p, "\":");
    }
    *p++ = '"';
    p = EscreveJson(p, campos[i]);
    p = Copia(p, "\",");
  }
  p = Copia(p, "\"codigo\":");
  p = std::to_chars(p, p + 16, j.codigo).ptr;
  p = Copia(p, ",\"resultado\":\"");
  p = Copia(p, Veredito(j.codigo));
  *p++ = '"';
  if (motivo_) {
    p = Copia(p, ",\"motivo\":");
    p = j.motivo != kSemMotivo ? std::to_chars(p, p + 16, j.motivo).ptr : Copia(p, "null");
    p = Copia(p, ",\"mensagem\":\"");
    p = EscreveJson(p, j.mensagem);
    *p++ = '"';
  }
  if (formata_) {
    p = Copia(p, ",\"formatada\":");
    if (j.formatada.empty()) {
      p = Copia(p, "null");
    } else {
      *p++ = '"';
      p = EscreveJson(p, j.formatada);
      *p++ = '"';
    }
  }
  b.Avanca(Copia(p, "}\n"));
}

void Formatador::Malformada(Buffer& b, std::string_view texto, Malformacao m, std::string_view fim) const {
  if (jsonl_) {
    char* p = b.Reserva(6 * texto.size() + 160);
    p = Copia(p, "{\"linha\":\"");
    p = EscreveJson(p, texto);
    p = Copia(p, "\",\"codigo\":null,\"resultado\":\"malformada\",\"malformacao\":\"");
    p = EscreveJson(p, TextoMalformacao(m));
    b.Avanca(Copia(p, "\"}\n"));
    return;
  }
  // The line's text becomes the first field, so that nothing is lost; no
  // code, the word malformada.
  char* p = b.Reserva(2 * texto.size() + 32 + fim.size());
  p = EscreveCampo(p, texto, delimitador_);
  *p++ = delimitador_;
  *p++ = delimitador_;
  *p++ = delimitador_;
  p = Copia(p, "malformada");
  if (motivo_) {
    *p++ = delimitador_;
    *p++ = delimitador_;
  }
  if (formata_) *p++ = delimitador_;
  b.Avanca(Copia(p, fim));
}

void Formatador::Cabecalho(Buffer& b, std::string_view linha, std::string_view fim) const {
  if (jsonl_) return;
  b.Acrescenta(linha);
  std::string s;
  for (const char* nome : {"codigo", "resultado"}) (s += delimitador_) += nome;
  if (motivo_) {
    for (const char* nome : {"motivo", "mensagem"}) (s += delimitador_) += nome;
  }
  if (formata_) (s += delimitador_) += "formatada";
  b.Acrescenta(s);
  b.Acrescenta(fim);
}

void Formatador::Vazia(Buffer& b, std::string_view fim) const {
  if (!jsonl_) b.Acrescenta(fim);
}

}  // namespace fiscolib::cli::lote
