// SPDX-License-Identifier: MIT
#include "tools/lote/campos.h"

#include <algorithm>
#include <cstring>

#include "tools/lote/codificacao.h"
#include "tools/lote/opcoes.h"

namespace fiscolib::cli::lote {

// Splits delimited lines into fields, finds where a record ends when a quoted field runs over
// several lines, and writes fields back with quotes. The splitting and the record search go
// through ComDelimitador, which chooses the one-byte or the multi-byte search once per call, so
// their loops exist once, as templates. FimDoRegistro only measures a record; Separa reads such a
// text again from its start and stores the fields. Those fields are views into the line or into
// sem_aspas_, so the line must outlive them and the next split invalidates them.
std::optional<Delimitador> Delimitador::De(std::string_view utf8, bool latin1) noexcept {
  const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
  if (utf8.size() == 1 && u[0] < 0x80) return Delimitador(utf8[0]);
  // Utf8 must consume the whole text, so two characters or a truncated one are refused. The size
  // test comes first because Utf8 reads its first byte unconditionally.
  if (utf8.size() < 2 || Utf8(u, utf8.size()) != utf8.size()) return std::nullopt;
  if (latin1) {
    // Latin-1 is U+0000 to U+00FF: lead bytes C2 and C3.
    if (utf8.size() != 2 || u[0] > 0xC3) return std::nullopt;
    // For C3 A7 this gives (3 << 6) | 0x27 = 0xE7, the single Latin-1 byte.
    return Delimitador(static_cast<char>(((u[0] & 0x1FU) << 6) | (u[1] & 0x3FU)));
  }
  Delimitador d;
  // Fits the four bytes of bytes_, since Utf8 accepts no longer character.
  std::memcpy(d.bytes_.data(), utf8.data(), utf8.size());
  d.tamanho_ = utf8.size();
  return d;
}

std::string_view TextoMalformacao(Malformacao m) noexcept {
  switch (m) {
    case Malformacao::SemDelimitador: return "sem delimitador";
    case Malformacao::CamposDemais: return "mais de dois campos";
    case Malformacao::FaltamCampos: return "menos campos que as colunas pedidas";
    case Malformacao::AlemDoCabecalho: return "mais campos que o cabeçalho";
    case Malformacao::AspasAbertas: return "aspas sem fecho";
    case Malformacao::TextoAposAspas: return "texto depois das aspas de fecho";
    case Malformacao::ByteNulo: return "byte nulo";
    // The number is kMaxLinha written out, so it must change together with that constant.
    case Malformacao::Longa: return "mais de 65536 bytes";
  }
  return "?";
}

void Campos::SeparaSimples(std::string_view linha, const Delimitador& d) {
  ComDelimitador(d, [&](auto por) { SeparaSimplesCom(linha, por); });
}

template <typename D>
void Campos::SeparaSimplesCom(std::string_view linha, D d) {
  campos_.clear();
  const char* const fimLinha = linha.data() + linha.size();
  std::size_t i = 0;
  for (;;) {
    // After a final delimiter i equals the size: nothing is searched and an empty last field is
    // stored. Thus "a;" gives two fields and an empty line gives one.
    const char* achado = linha.size() > i ? d.Procura(linha.data() + i, fimLinha) : nullptr;
    if (achado == nullptr) {
      campos_.push_back(linha.substr(i));
      return;
    }
    const auto fim = static_cast<std::size_t>(achado - linha.data());
    campos_.push_back(linha.substr(i, fim - i));
    i = fim + d.Tamanho();
  }
}

// Answers nullopt on success. After a malformation, the fields read before it remain in campos_.
std::optional<Malformacao> Campos::Separa(std::string_view linha, const Delimitador& d) {
  return ComDelimitador(d, [&](auto por) { return SeparaCom(linha, por); });
}

template <typename D>
std::optional<Malformacao> Campos::SeparaCom(std::string_view linha, D d) {
  campos_.clear();
  if (linha.find('\0') != std::string_view::npos) return Malformacao::ByteNulo;
  // Room for every unquoted text at once: the views into it never move.
  sem_aspas_.clear();
  sem_aspas_.reserve(linha.size());
  const std::size_t n = linha.size();
  const char* const fimLinha = linha.data() + n;
  std::size_t i = 0;
  for (;;) {
    if (i < n && linha[i] == '"') {
      ++i;
      const std::size_t inicio = sem_aspas_.size();
      for (;;) {
        const std::size_t aspa = linha.find('"', i);
        if (aspa == std::string_view::npos) return Malformacao::AspasAbertas;
        // Quotes are dropped and each "" becomes one, so the total never exceeds the reserved line
        // size. For "a""b" the first round appends a, then one quote, and the second appends b.
        sem_aspas_.append(linha.substr(i, aspa - i));
        i = aspa + 1;
        if (i < n && linha[i] == '"') {
          sem_aspas_.push_back('"');
          ++i;
          continue;
        }
        break;
      }
      if (i < n && !d.Em(linha.data() + i, fimLinha)) return Malformacao::TextoAposAspas;
      // Runs from inicio to the present end, so it holds this field alone; later fields are
      // appended beyond it.
      campos_.push_back(std::string_view(sem_aspas_).substr(inicio));
    } else {
      const char* achado = i < n ? d.Procura(linha.data() + i, fimLinha) : nullptr;
      const std::size_t fim = achado == nullptr ? n : static_cast<std::size_t>(achado - linha.data());
      campos_.push_back(linha.substr(i, fim - i));
      i = fim;
    }
    if (i >= n) return std::nullopt;
    i += d.Tamanho();  // past the delimiter: another field follows, if only an empty one
    if (i == n) {
      campos_.emplace_back();
      return std::nullopt;
    }
  }
}

namespace {

// Walks the record field by field from p, counting fields, and falls back to primeira whenever the
// reading across lines fails. For a;"x\ny";b\n the first line ends at offset 4, inside the quotes,
// so the record goes on to offset 9 with three fields. If largura.maximo were 2, the answer would
// be offset 4 again.
template <typename D>
FimRegistro FimDoRegistroCom(const char* p, const char* primeiroFim, const char* fim, D d, char fl, Largura largura,
                             bool maisDados) noexcept {
  const FimRegistro primeira{primeiroFim, false};
  std::size_t campos = 1;
  // The record ends at e: across lines only with the fields it must have.
  const auto termina = [&](const char* e) {
    // The width matters only once the record has passed its first line; a first line with the
    // wrong number of fields still ends where it ends.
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
      // Only the true end of the input gets here, since the test above has already answered when
      // more data may come. It also makes reading *i below valid.
      if (i == fim) return termina(fim);
      if (*i == fl) return termina(i);
      if (fl == '\n' && *i == '\r' && i + 1 < fim && i[1] == '\n') return termina(i + 1);
      if (!d.Em(i, fim)) return primeira;  // text after the closing quote
      i += d.Tamanho();
      ++campos;
      continue;
    }
    // An unquoted field, to the next delimiter or line end.
    while (i < limite && !d.Em(i, limite) && *i != fl) ++i;
    if (i == limite) {
      // At the end of the available bytes the field may continue in the next chunk; at the end of
      // the input it closes the record without a line end.
      if (limite == fim) return maisDados ? FimRegistro{fim, true} : termina(fim);
      return primeira;
    }
    if (*i == fl) return termina(i);
    i += d.Tamanho();
    ++campos;
  }
}

}  // namespace

FimRegistro FimDoRegistro(const char* p, const char* primeiroFim, const char* fim, const Delimitador& d, char fl,
                          Largura largura, bool maisDados) noexcept {
  return ComDelimitador(
      d, [&](auto por) { return FimDoRegistroCom(p, primeiroFim, fim, por, fl, largura, maisDados); });
}

// Any quote asks for quoting, even in mid-field where the reader would take it as ordinary. CR and
// LF count too, since bare they could end the record.
bool PrecisaAspas(std::string_view v, const Delimitador& d) noexcept {
  if (d.Tamanho() == 1) {
    const char c1 = d.Primeiro();
    return std::any_of(v.begin(), v.end(), [c1](char c) { return c == c1 || c == '"' || c == '\r' || c == '\n'; });
  }
  // A longer delimiter must match whole: sharing its first byte with another character is not
  // enough.
  return v.find(d.Bytes()) != std::string_view::npos ||
         std::any_of(v.begin(), v.end(), [](char c) { return c == '"' || c == '\r' || c == '\n'; });
}

char* EscreveCampo(char* p, std::string_view v, const Delimitador& d) noexcept {
  if (!PrecisaAspas(v, d)) {
    if (!v.empty()) std::memcpy(p, v.data(), v.size());
    return p + v.size();
  }
  *p++ = '"';
  for (const char c : v) {
    // Doubles inner quotes, so a"b is written as "a""b" and Separa gives back a"b. A text made
    // only of quotes fills the full 2 * size + 2 bytes.
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

}  // namespace fiscolib::cli::lote
