// SPDX-License-Identifier: MIT
#include "tools/lote/formato.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "tools/lote/codificacao.h"

namespace fiscolib::cli::lote {
namespace {

// Builds a column's key once, quotes and colon included, so that a record only copies it. A
// control byte grows to six bytes, hence 6 per byte, plus 3 for the two quotes and the colon.
std::string Chave(std::string_view nome, bool latin1) {
  std::string s(6 * nome.size() + 3, '\0');
  char* p = s.data();
  *p++ = '"';
  p = EscreveJson(p, nome, latin1);
  *p++ = '"';
  *p++ = ':';
  s.resize(static_cast<std::size_t>(p - s.data()));
  return s;
}

// The caller must leave 24 bytes at p. A long long takes at most 20 characters with its sign, so
// the conversion always fits; no NUL is written.
char* Numero(char* p, long long n) noexcept { return std::to_chars(p, p + 24, n).ptr; }

// The comma comes first, so the object must already hold a field. nome is copied without escaping:
// a prefix with a quote or a backslash would break the line.
char* ChaveJson(char* p, std::string_view nome) noexcept {
  *p++ = ',';
  *p++ = '"';
  p = Copia(p, nome);
  *p++ = '"';
  *p++ = ':';
  return p;
}

char* TextoJson(char* p, std::string_view v, bool latin1) noexcept {
  *p++ = '"';
  p = EscreveJson(p, v, latin1);
  *p++ = '"';
  return p;
}

}  // namespace

// The words are UTF-8; a Latin-1 output gets them through Nosso.
std::string_view Veredito(int codigo, bool feminino) noexcept {
  switch (codigo) {
    case 0: return feminino ? "válida" : "válido";
    case 1: return feminino ? "inválida" : "inválido";
    case 2: return "erro";
    // The code's own number still goes out beside this word, while Conta counts such a code as an
    // error.
    default: return "desconhecido";
  }
}

// Only the formatted column's name follows the gender: prefix "x" gives "x_formatada" or
// "x_formatado", while "x_completada" stays the same.
Nomes::Nomes(const Parte& p)
    : codigo(p.prefixo + "_codigo"),
      resultado(p.prefixo + "_resultado"),
      motivo(p.prefixo + "_motivo"),
      mensagem(p.prefixo + "_mensagem"),
      formatada(p.prefixo + (p.feminino ? "_formatada" : "_formatado")),
      ufs(p.prefixo + "_ufs"),
      completada(p.prefixo + "_completada"),
      posicao(p.prefixo + "_posicao"),
      esperado(p.prefixo + "_esperado"),
      encontrado(p.prefixo + "_encontrado"),
      registro(p.prefixo + "_registro"),
      malformacao(p.prefixo + "_malformacao") {}

// For CSV this is the order in which Cabecalho names the columns and Resultado fills them, so the
// three must change together. For JSON Lines it gives the names in use, not the order they are
// written in.
std::vector<std::string> ColunasDoResultado(const OpcoesLote& o, const std::vector<Parte>& partes) {
  std::vector<std::string> c;
  for (const Parte& p : partes) {
    const Nomes n(p);
    c.insert(c.end(), {n.codigo, n.resultado});
    if (o.motivo) c.insert(c.end(), {n.motivo, n.mensagem});
    if (o.motivo && p.sugere) c.push_back(n.ufs);
    if (o.formata) c.push_back(n.formatada);
    if (o.formata && p.sugere) c.push_back(n.completada);
    // These two keys are written for malformed records alone.
    if (o.formato == Formato::Jsonl) c.insert(c.end(), {n.registro, n.malformacao});
    if (o.formato == Formato::Jsonl && o.motivo) c.insert(c.end(), {n.posicao, n.esperado, n.encontrado});
  }
  return c;
}

// Writes at most 6 bytes per input byte, the figure the callers reserve by. The result is
// well-formed UTF-8 whatever the input holds.
char* EscreveJson(char* p, std::string_view v, bool latin1) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(v.data());
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned c = s[i];
    if (c >= 0x80) {
      // Latin-1 input skips the UTF-8 test, as two of its letters in a row can look like a
      // sequence. A byte that starts no sequence is taken alone as Latin-1: E9 becomes C3 A9, and
      // the byte after it is tested afresh.
      if (const std::size_t k = latin1 ? 0 : Utf8(s + i, n - i); k != 0) {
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

// Keeps the delimiter twice, in the input's bytes to find it and in the output's to write it: "§"
// is C2 A7 in UTF-8 and A7 in Latin-1. Members are initialised in the order the class declares
// them, so delimitador_ and entrada_ must be declared before trocaDelimitador_, which compares
// them.
Formatador::Formatador(const OpcoesLote& o, const std::vector<std::string>& nomes, std::size_t colunas,
                       Textos textos, std::vector<Parte> partes)
    // Refused before, where the output or the input lacks it (JSON Lines
    // writes none).
    : delimitador_(Delimitador::De(o.delimitador, textos.saidaLatin1).value_or(Delimitador{})),
      entrada_(Delimitador::De(o.delimitador, textos.entradaLatin1).value_or(Delimitador{})),
      trocaDelimitador_(entrada_.Bytes() != delimitador_.Bytes()),
      formato_(o.formato),
      motivo_(o.motivo),
      formata_(o.formata),
      textos_(textos),
      converte_(textos.entradaLatin1 != textos.saidaLatin1),
      colunas_(colunas),
      partes_(std::move(partes)) {
  // With at least one kind, partes_[0] and nomes_[0] can be used without a check. nomes_ runs
  // parallel to partes_.
  if (partes_.empty()) partes_.emplace_back();
  for (const Parte& p : partes_) nomes_.emplace_back(p);
  chaves_.reserve(nomes.size());
  for (const std::string& nome : nomes) chaves_.push_back(Chave(nome, textos.entradaLatin1));
  // Prepares the whole tail of a line for each verdict r and line end k: delimiter, code,
  // delimiter, word, end, as in ";1;inválida" with its end. It holds the first kind's word and no
  // column for the reason or the formatted number, so it suits only a layout with one kind and
  // neither option.
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t k = 0; k < 3; ++k) {
      std::array<char, 32> s{};
      char* p = s.data();
      p = delimitador_.Escreve(p);
      *p++ = static_cast<char>('0' + r);
      p = delimitador_.Escreve(p);
      p = Nosso(p, Veredito(static_cast<int>(r), partes_[0].feminino));
      p = Copia(p, kFins[k]);
      Fim& f = fins_[r][k];
      f.bytes = s;
      f.tamanho = static_cast<std::size_t>(p - s.data());
    }
  }
}

// An index outside the list gives an empty view, which Resultado and ResultadoJson take as the
// sign to write the number instead, or nothing when there is no reason.
std::string_view Formatador::Motivo(const Parte& parte, int motivo) noexcept {
  if (motivo < 0 || static_cast<std::size_t>(motivo) >= parte.motivos.size()) return {};
  return parte.motivos[static_cast<std::size_t>(motivo)];
}

// Needs up to 3 * v.size() bytes at p. When both encodings are the same the bytes are copied
// unchecked, even those that are not valid in it.
char* Formatador::Texto(char* p, std::string_view v, bool latin1) const noexcept {
  if (latin1 == textos_.saidaLatin1) return Copia(p, v);
  return latin1 ? Latin1ParaUtf8(p, v) : Utf8ParaLatin1(p, v);
}

char* Formatador::TextoRegistro(char* p, std::string_view v, bool latin1) const noexcept {
  const bool ascii = static_cast<unsigned char>(entrada_.Primeiro()) < 0x80;
  // An ASCII delimiter is the same byte in both encodings, so converting the record as one text
  // keeps it whole.
  if (ascii || (latin1 == textos_.saidaLatin1 && !trocaDelimitador_)) return Texto(p, v, latin1);
  // Its text converted between the delimiters, each written in the
  // output's bytes: a line of a UTF-8 input read as Latin-1 (its bytes are
  // not UTF-8) was still split at the UTF-8 ones.
  return ComDelimitador(entrada_, [&](auto d) {
    const char* const fim = v.data() + v.size();
    // Each turn converts the stretch up to the next delimiter and then writes the output's own.
    // Converted as text, the C2 A7 of a UTF-8 "§" read as Latin-1 would come out as two
    // characters. A delimiter at the very end leaves one last empty stretch.
    for (const char* i = v.data();;) {
      const char* achado = i < fim ? d.Procura(i, fim) : nullptr;
      p = Texto(p, {i, static_cast<std::size_t>((achado == nullptr ? fim : achado) - i)}, latin1);
      if (achado == nullptr) return p;
      p = delimitador_.Escreve(p);
      i = achado + d.Tamanho();
    }
  });
}

// For text the program holds in UTF-8, whatever the input's encoding. It adds no quotes.
char* Formatador::Nosso(char* p, std::string_view v) const noexcept {
  return textos_.saidaLatin1 ? Utf8ParaLatin1(p, v) : Copia(p, v);
}

// Adds one kind's cells after the record, each opened by its delimiter. The options and
// parte.sugere decide which cells exist, never the content: an empty value still takes its cell,
// or the columns after it would shift.
void Formatador::Resultado(Buffer& b, const Parte& parte, const Julgamento& j) const {
  const std::string_view palavra = Veredito(j.codigo, parte.feminino);
  // At most seven delimiters are written, within the room for eight. The texts count twice because
  // a quote inside a field may be doubled.
  char* p = b.Reserva(64 + 8 * delimitador_.Tamanho() + palavra.size() +
                      2 * (j.mensagem.size() + j.formatada.size() + j.ufs.size() + j.completada.size()));
  p = delimitador_.Escreve(p);
  p = Numero(p, j.codigo);
  p = delimitador_.Escreve(p);
  p = Nosso(p, palavra);
  if (motivo_) {
    p = delimitador_.Escreve(p);
    // The reason's name if it has one, else its number; the cell stays empty for kSemMotivo.
    if (const std::string_view m = Motivo(parte, j.motivo); !m.empty()) {
      p = Copia(p, m);
    } else if (j.motivo != kSemMotivo) {
      p = Numero(p, j.motivo);
    }
    p = delimitador_.Escreve(p);
    // The message is converted before it is quoted, so that quoting looks at the bytes that go
    // out. The substr bounds what enters the fixed array, which has 3 bytes for each one taken.
    if (textos_.saidaLatin1) {
      std::array<char, 3 * sizeof(Julgamento::textoMensagem)> latin1{};
      const std::size_t n = static_cast<std::size_t>(
          Utf8ParaLatin1(latin1.data(), j.mensagem.substr(0, sizeof(Julgamento::textoMensagem))) - latin1.data());
      p = EscreveCampo(p, {latin1.data(), n}, delimitador_);
    } else {
      p = EscreveCampo(p, j.mensagem, delimitador_);
    }
    if (parte.sugere) {
      p = delimitador_.Escreve(p);
      p = EscreveCampo(p, j.ufs, delimitador_);
    }
  }
  if (formata_) {
    p = delimitador_.Escreve(p);
    p = EscreveCampo(p, j.formatada, delimitador_);
    if (parte.sugere) {
      p = delimitador_.Escreve(p);
      p = EscreveCampo(p, j.completada, delimitador_);
    }
  }
  b.Avanca(p);
}

// Leaves the object open, so that the result's keys can follow the record's own fields.
char* Formatador::CamposJson(char* p, const lote::Campos& campos, bool latin1) const noexcept {
  *p++ = '{';
  for (std::size_t i = 0; i < campos.Quantos(); ++i) {
    if (i > 0) *p++ = ',';
    // A record with more fields than named columns gets keys by position from 1: index 4 becomes
    // "coluna5".
    if (i < chaves_.size()) {
      p = Copia(p, chaves_[i]);
    } else {
      p = Copia(p, "\"coluna");
      p = Numero(p, static_cast<long long>(i) + 1);
      p = Copia(p, "\":");
    }
    p = TextoJson(p, campos[i], latin1);
  }
  return p;
}

// Continues the object CamposJson left open and does not close it, so several kinds can follow one
// another in the same record.
void Formatador::ResultadoJson(Buffer& b, const Parte& parte, const Nomes& nomes, const Julgamento& j) const {
  char* p = b.Reserva(512 + 6 * (j.mensagem.size() + j.formatada.size() + j.encontrado.size() + j.ufs.size() +
                                 j.completada.size()));
  p = ChaveJson(p, nomes.codigo);
  p = Numero(p, j.codigo);
  p = ChaveJson(p, nomes.resultado);
  p = TextoJson(p, Veredito(j.codigo, parte.feminino), false);
  if (motivo_) {
    p = ChaveJson(p, nomes.motivo);
    if (const std::string_view m = Motivo(parte, j.motivo); !m.empty()) {
      p = TextoJson(p, m, false);
    } else {
      p = j.motivo != kSemMotivo ? Numero(p, j.motivo) : Copia(p, "null");
    }
    p = ChaveJson(p, nomes.mensagem);
    p = TextoJson(p, j.mensagem, false);
    p = ChaveJson(p, nomes.posicao);
    p = Numero(p, static_cast<long long>(j.posicao));
    p = ChaveJson(p, nomes.esperado);
    // Zero stands for no expected character and gives an empty string. The view points into j,
    // which outlives the call.
    p = TextoJson(p, j.esperado != 0 ? std::string_view(&j.esperado, 1) : std::string_view(), false);
    p = ChaveJson(p, nomes.encontrado);
    p = TextoJson(p, j.encontrado, false);
    if (parte.sugere) {
      p = ChaveJson(p, nomes.ufs);
      // An empty value is null here and in the formatted fields below, while mensagem, esperado
      // and encontrado are written as empty strings.
      p = j.ufs.empty() ? Copia(p, "null") : TextoJson(p, j.ufs, false);
    }
  }
  if (formata_) {
    p = ChaveJson(p, nomes.formatada);
    p = j.formatada.empty() ? Copia(p, "null") : TextoJson(p, j.formatada, false);
    if (parte.sugere) {
      p = ChaveJson(p, nomes.completada);
      p = j.completada.empty() ? Copia(p, "null") : TextoJson(p, j.completada, false);
    }
  }
  b.Avanca(p);
}

// j points to one verdict per kind, in the order of partes_. fim is used by CSV alone; the other
// two formats end each record in LF whatever the input had.
void Formatador::Registro(Buffer& b, std::string_view registro, const lote::Campos& campos, const Julgamento* j,
                          std::string_view fim, bool latin1) const {
  if (formato_ == Formato::Codigo) {
    // One line per record: the codes of the kinds, in their columns' order.
    char* p = b.Reserva((24 + delimitador_.Tamanho()) * partes_.size());
    for (std::size_t k = 0; k < partes_.size(); ++k) {
      if (k > 0) p = delimitador_.Escreve(p);
      p = Numero(p, j[k].codigo);
    }
    *p++ = '\n';
    b.Avanca(p);
    return;
  }
  if (formato_ == Formato::Csv) {
    // With the same encoding and the same delimiter the record goes out byte for byte, its own
    // quoting included.
    if (latin1 == textos_.saidaLatin1 && !trocaDelimitador_) {
      b.Acrescenta(registro);
    } else {
      b.Avanca(TextoRegistro(b.Reserva(3 * registro.size()), registro, latin1));
    }
    for (std::size_t k = 0; k < partes_.size(); ++k) Resultado(b, partes_[k], j[k]);
    b.Acrescenta(fim);
    return;
  }
  // Six bytes for each of the record's, and for each field its key plus a comma and two quotes; 28
  // is the allowance for a "colunaN" key.
  std::size_t n = 16 + 6 * registro.size();
  for (std::size_t i = 0; i < campos.Quantos(); ++i) n += i < chaves_.size() ? chaves_[i].size() + 4 : 28;
  char* p = CamposJson(b.Reserva(n), campos, latin1);
  if (campos.Quantos() == 0) --p;  // no field: the result's comma opens nothing
  b.Avanca(p);
  for (std::size_t k = 0; k < partes_.size(); ++k) ResultadoJson(b, partes_[k], nomes_[k], j[k]);
  b.Acrescenta("}\n");
}

// Writes the keys ResultadoJson would, with null for the values, so that readers find the same
// shape; the malformation is added per kind. It closes the object, so it has to come last, and its
// callers reserve 400 bytes per kind for it.
char* Formatador::ResultadoMalformadoJson(char* p, Malformacao m) const noexcept {
  for (std::size_t k = 0; k < partes_.size(); ++k) {
    const Nomes& nomes = nomes_[k];
    p = ChaveJson(p, nomes.codigo);
    p = Copia(p, "null");
    p = ChaveJson(p, nomes.resultado);
    p = Copia(p, partes_[k].feminino ? "\"malformada\"" : "\"malformado\"");
    if (motivo_) {
      for (const std::string* chave : {&nomes.motivo, &nomes.mensagem, &nomes.posicao, &nomes.esperado,
                                       &nomes.encontrado}) {
        p = ChaveJson(p, *chave);
        p = Copia(p, "null");
      }
      if (partes_[k].sugere) {
        p = ChaveJson(p, nomes.ufs);
        p = Copia(p, "null");
      }
    }
    if (formata_) {
      p = ChaveJson(p, nomes.formatada);
      p = Copia(p, "null");
      if (partes_[k].sugere) {
        p = ChaveJson(p, nomes.completada);
        p = Copia(p, "null");
      }
    }
    p = ChaveJson(p, nomes.malformacao);
    p = TextoJson(p, TextoMalformacao(m), false);
  }
  return Copia(p, "}\n");
}

// Fills the missing columns so that the result falls under its heading: a layout of 5 with 2
// written gets 3 empty cells. When colunas_ is 0 or already reached, none is added.
void Formatador::ResultadoMalformado(Buffer& b, std::size_t escritos, std::string_view fim) const {
  const std::size_t vazios = colunas_ > escritos ? colunas_ - escritos : 0;
  const std::size_t t = delimitador_.Tamanho();
  char* p = b.Reserva(vazios * t + (40 + 8 * t) * partes_.size() + fim.size());
  for (std::size_t i = 0; i < vazios; ++i) p = delimitador_.Escreve(p);
  for (const Parte& parte : partes_) {
    // The first delimiter opens the code's cell, left empty, and the second opens the verdict's.
    p = delimitador_.Escreve(p);
    p = delimitador_.Escreve(p);
    p = Copia(p, parte.feminino ? "malformada" : "malformado");
    // The delimiters from here on must match in number the cells Resultado writes under the same
    // options.
    if (motivo_) {
      p = delimitador_.Escreve(p);
      p = delimitador_.Escreve(p);
      if (parte.sugere) p = delimitador_.Escreve(p);
    }
    if (formata_) {
      p = delimitador_.Escreve(p);
      if (parte.sugere) p = delimitador_.Escreve(p);
    }
  }
  b.Avanca(Copia(p, fim));
}

void Formatador::Malformada(Buffer& b, std::string_view registro, const lote::Campos* campos, Malformacao m,
                            std::string_view fim, bool latin1) const {
  // A record held whole goes as a first and last piece at once. Its fields and the latin1 argument
  // play no part there: Longa reads by the input's declared encoding.
  if (m == Malformacao::Longa) {
    Longa(b, registro, true, true, fim);
    return;
  }
  // Its fields where they are known and fit the layout; else its whole text
  // in the first field, so that nothing is lost.
  const bool emCampos = campos != nullptr && (colunas_ == 0 || campos->Quantos() <= colunas_);
  // The empty line keeps the codes in step with the records.
  if (formato_ == Formato::Codigo) {
    b.Acrescenta('\n');
    return;
  }
  if (formato_ == Formato::Jsonl) {
    std::size_t n = 200 + 6 * registro.size() + 400 * partes_.size();
    if (emCampos) {
      for (std::size_t i = 0; i < campos->Quantos(); ++i) n += i < chaves_.size() ? chaves_[i].size() + 4 : 28;
    }
    char* p = b.Reserva(n);
    if (emCampos) {
      p = CamposJson(p, *campos, latin1);
      if (campos->Quantos() == 0) --p;
    } else {
      *p++ = '{';
      p = Copia(p, "\"");
      // The whole text is written once, under the first kind's key, even when there are several
      // kinds.
      p = Copia(p, nomes_[0].registro);
      p = Copia(p, "\":");
      p = TextoJson(p, registro, latin1);
    }
    b.Avanca(ResultadoMalformadoJson(p, m));
    return;
  }
  std::size_t escritos = 1;
  if (emCampos) {
    // The record keeps its own delimiters and quotes, so it already fills as many columns as it
    // has fields.
    b.Avanca(TextoRegistro(b.Reserva(3 * registro.size()), registro, latin1));
    escritos = campos->Quantos();
  } else {
    // Converted into a string first, because the field must be quoted by the output's bytes and
    // delimiter. The second reservation allows for every byte doubled and the two outer quotes.
    std::string texto(3 * registro.size(), '\0');
    texto.resize(static_cast<std::size_t>(TextoRegistro(texto.data(), registro, latin1) - texto.data()));
    b.Avanca(EscreveCampo(b.Reserva(2 * texto.size() + 2), texto, delimitador_));
  }
  ResultadoMalformado(b, escritos, fim);
}

// Writes a record piece by piece, keeping nothing between calls: primeiro opens the text, ultimo
// closes it and adds the result. The pieces must come in order, with no other output between them.
void Formatador::Longa(Buffer& b, std::string_view pedaco, bool primeiro, bool ultimo, std::string_view fim) const {
  if (formato_ == Formato::Codigo) {
    if (ultimo) b.Acrescenta('\n');
    return;
  }
  if (formato_ == Formato::Jsonl) {
    char* p = b.Reserva(16 + nomes_[0].registro.size() + 6 * pedaco.size() + (ultimo ? 400 * partes_.size() : 0));
    if (primeiro) {
      p = Copia(p, "{\"");
      p = Copia(p, nomes_[0].registro);
      p = Copia(p, "\":\"");
    }
    // Each piece is decoded alone, so a UTF-8 character cut between two pieces would come out as
    // separate Latin-1 ones.
    p = EscreveJson(p, pedaco, textos_.entradaLatin1);
    if (ultimo) p = ResultadoMalformadoJson(Copia(p, "\""), Malformacao::Longa);
    b.Avanca(p);
    return;
  }
  // Between quotes, each stretch converted straight into the output (a
  // quote never splits a character); each quote doubled.
  char* p = b.Reserva(3 * pedaco.size() + 2);
  if (primeiro) *p++ = '"';
  // For a"b the first turn writes a and two quotes and moves i to 2; the second finds no quote,
  // writes b and leaves. After a quote at the very end, i equals the size and the last stretch is
  // empty.
  for (std::size_t i = 0; i <= pedaco.size();) {
    const std::size_t aspa = std::min(pedaco.find('"', i), pedaco.size());
    const std::string_view trecho = pedaco.substr(i, aspa - i);
    // UTF-8 to UTF-8 goes through Utf8Consertado and not Texto, which would copy stray bytes as
    // they are.
    p = textos_.entradaLatin1 ? Texto(p, trecho, true)
        : textos_.saidaLatin1 ? Utf8ParaLatin1(p, trecho)
                              : Utf8Consertado(p, trecho);
    if (aspa == pedaco.size()) break;
    p = Copia(p, "\"\"");
    i = aspa + 1;
  }
  if (ultimo) *p++ = '"';
  b.Avanca(p);
  // However long, the text took one column, so the padding counts from 1.
  if (ultimo) ResultadoMalformado(b, 1, fim);
}

// The names follow the order of the cells in Resultado and ResultadoMalformado, under the same
// options. The names are added as they stand, while the header line itself is converted.
void Formatador::Cabecalho(Buffer& b, std::string_view linha, std::string_view fim, bool latin1) const {
  if (formato_ != Formato::Csv) return;
  b.Avanca(TextoRegistro(b.Reserva(3 * linha.size()), linha, latin1));
  std::string s;
  for (std::size_t k = 0; k < partes_.size(); ++k) {
    const Nomes& n = nomes_[k];
    for (const std::string* nome : {&n.codigo, &n.resultado}) (s += delimitador_.Bytes()) += *nome;
    if (motivo_) {
      for (const std::string* nome : {&n.motivo, &n.mensagem}) (s += delimitador_.Bytes()) += *nome;
      if (partes_[k].sugere) (s += delimitador_.Bytes()) += n.ufs;
    }
    if (formata_) {
      (s += delimitador_.Bytes()) += n.formatada;
      if (partes_[k].sugere) (s += delimitador_.Bytes()) += n.completada;
    }
  }
  b.Acrescenta(s);
  b.Acrescenta(fim);
}

// CSV keeps the empty line with its own end and the codes get a bare LF, so both stay in step with
// the input; JSON Lines writes nothing.
void Formatador::Vazia(Buffer& b, std::string_view fim) const {
  if (formato_ == Formato::Csv) b.Acrescenta(fim);
  if (formato_ == Formato::Codigo) b.Acrescenta('\n');
}

}  // namespace fiscolib::cli::lote
