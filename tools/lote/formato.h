// SPDX-License-Identifier: MIT
// Writing records: CSV (the record as it came, the result columns after
// it), JSON Lines (one object per record, the input fields by their header
// names, then the result fields) or the result code alone, in the output's
// encoding.
#pragma once

#include <array>
#include <cstring>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lote/buffer.h"
#include "tools/lote/campos.h"
#include "tools/lote/juiz.h"
#include "tools/lote/opcoes.h"

namespace fiscolib::cli::lote {

// The word a person reads for a result code (UTF-8): "válida", or for a
// kind whose words are masculine, "válido".
std::string_view Veredito(int codigo, bool feminino = true) noexcept;

// One kind of number in the output: its result columns' prefix, its words,
// and its reasons' identifiers, by code.
struct Parte {
  std::string prefixo = "ie";
  bool feminino = true;
  bool sugere = false;  // its columns for fixing a number: <p>_ufs with the reason, <p>_completada with the mask
  std::vector<std::string> motivos;
};

// The names of a kind's result columns, the same in CSV and JSON Lines, and
// the keys of a malformed record's object: prefixed ("ie_codigo"), so that a
// customer file's own "codigo" or "resultado" keeps its place; a header that
// already has one of them is refused.
struct Nomes {
  explicit Nomes(const Parte& p);
  std::string codigo, resultado, motivo, mensagem, formatada, ufs, completada;
  // JSON Lines only, with the reason: where it points, what was expected
  // there and what was found.
  std::string posicao, esperado, encontrado;
  std::string registro, malformacao;
};
// Those the options given write, for every kind.
std::vector<std::string> ColunasDoResultado(const OpcoesLote& o, const std::vector<Parte>& partes);

// Writes v as the body of a JSON string, UTF-8: Latin-1 text is converted;
// in UTF-8 text, a byte that is no UTF-8 is read as Latin-1. p has room for
// 6 * v.size() bytes.
char* EscreveJson(char* p, std::string_view v, bool latin1 = false) noexcept;

// How the text goes out.
struct Textos {
  bool entradaLatin1 = false;
  bool saidaLatin1 = false;
};

class Formatador {
 public:
  // nomes: the input columns' names, for JSON Lines (as read); colunas: the
  // number of fields a record has (the header's), 0 when unknown.
  // partes: the kinds judged, in the order of their result columns.
  Formatador(const OpcoesLote& o, const std::vector<std::string>& nomes, std::size_t colunas, Textos textos,
             std::vector<Parte> partes = {Parte{}});

  bool Jsonl() const noexcept { return formato_ == Formato::Jsonl; }
  bool EntradaLatin1() const noexcept { return textos_.entradaLatin1; }
  // CSV of one kind with nothing after the verdict, and nothing to convert:
  // a record's text and its result columns are copied as blocks.
  bool SoVeredito() const noexcept {
    return formato_ == Formato::Csv && !motivo_ && !formata_ && !converte_ && partes_.size() == 1;
  }
  std::size_t Partes() const noexcept { return partes_.size(); }

  // The line ends, by their index in FimFixo.
  static constexpr std::array<std::string_view, 3> kFins = {"\n", "\r\n", "\r"};
  // The result columns after a line copied at o, which has room for
  // MaiorFimFixo() bytes, with the line end kFins[fim]; answers the end.
  char* FimFixo(char* o, std::size_t codigo, std::size_t fim) const noexcept {
    const Fim& f = fins_[codigo][fim];
    std::memcpy(o, f.bytes.data(), f.bytes.size());
    return o + f.tamanho;
  }
  static constexpr std::size_t MaiorFimFixo() noexcept { return sizeof(Fim::bytes); }

  // A record: its text as read (CSV) or its fields (JSON Lines), and one
  // judgement per kind. latin1: the record's text is Latin-1 (in a UTF-8
  // input, one whose bytes are not UTF-8), else UTF-8.
  void Registro(Buffer& b, std::string_view registro, const Campos& campos, const Julgamento* j,
                std::string_view fim, bool latin1) const;
  void Registro(Buffer& b, std::string_view registro, const Campos& campos, const Julgamento& j,
                std::string_view fim, bool latin1) const {
    Registro(b, registro, campos, &j, fim, latin1);
  }
  // A malformed record; campos when it could be split into fields. One too
  // long (Malformacao::Longa) goes as Longa writes it.
  void Malformada(Buffer& b, std::string_view registro, const Campos* campos, Malformacao m,
                  std::string_view fim, bool latin1) const;
  // A piece of a record too long to be held, malformed: its whole text in
  // the first field, always quoted in CSV, and in the output's encoding
  // byte by byte (in a UTF-8 input, a byte that is no UTF-8 is read as
  // Latin-1); the result columns after the last piece.
  void Longa(Buffer& b, std::string_view pedaco, bool primeiro, bool ultimo, std::string_view fim) const;
  void Cabecalho(Buffer& b, std::string_view linha, std::string_view fim, bool latin1) const;
  // Empty lines stay empty lines in CSV and in the codes; JSON Lines has no
  // such thing.
  void Vazia(Buffer& b, std::string_view fim) const;
  // Whether Vazia and Cabecalho write a line.
  bool EscreveVazia() const noexcept { return formato_ != Formato::Jsonl; }
  bool EscreveCabecalho() const noexcept { return formato_ == Formato::Csv; }

 private:
  struct Fim {
    std::array<char, 32> bytes{};
    std::size_t tamanho = 0;
  };
  // Input text (Latin-1 or UTF-8), in the output's encoding.
  char* Texto(char* p, std::string_view v, bool latin1) const noexcept;
  // A record's text (its delimiters in the input's bytes), in the output's
  // encoding: p has room for 3 * v.size() bytes.
  char* TextoRegistro(char* p, std::string_view v, bool latin1) const noexcept;
  // Our own UTF-8 text (words, messages), in the output's encoding.
  char* Nosso(char* p, std::string_view v) const noexcept;
  void Resultado(Buffer& b, const Parte& parte, const Julgamento& j) const;
  void ResultadoJson(Buffer& b, const Parte& parte, const Nomes& nomes, const Julgamento& j) const;
  char* CamposJson(char* p, const lote::Campos& campos, bool latin1) const noexcept;
  // What follows a malformed record's fields.
  char* ResultadoMalformadoJson(char* p, Malformacao m) const noexcept;
  void ResultadoMalformado(Buffer& b, std::size_t escritos, std::string_view fim) const;
  static std::string_view Motivo(const Parte& parte, int motivo) noexcept;

  const Delimitador delimitador_;  // in the output's encoding
  const Delimitador entrada_;      // in the input's
  const bool trocaDelimitador_;    // their bytes differ
  const Formato formato_;
  const bool motivo_;
  const bool formata_;
  const Textos textos_;
  const bool converte_;  // the input's encoding is not the output's
  const std::size_t colunas_;
  std::vector<std::string> chaves_;  // JSON keys, quoted, with their colon
  std::vector<Parte> partes_;
  std::vector<Nomes> nomes_;
  std::array<std::array<Fim, 3>, 3> fins_{};
};

}  // namespace fiscolib::cli::lote
