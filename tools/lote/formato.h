// Writing records: CSV (the input line as it came, the result columns
// appended) or JSON Lines (one object per line, the input fields by their
// header names, then the result fields).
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

// The word a person reads for a result code.
std::string_view Veredito(int codigo) noexcept;

// Writes v as the body of a JSON string; bytes that are not UTF-8 are read
// as Latin-1. p has room for 6 * v.size() bytes.
char* EscreveJson(char* p, std::string_view v) noexcept;

class Formatador {
 public:
  // nomes: the input columns' names, for JSON Lines.
  Formatador(const OpcoesLote& o, const std::vector<std::string>& nomes);

  bool Jsonl() const noexcept { return jsonl_; }
  // CSV with nothing after the verdict: its columns are copied as a block.
  bool SoVeredito() const noexcept { return !jsonl_ && !motivo_ && !formata_; }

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

  // A record: its line as read (CSV) or its fields (JSON Lines).
  void Registro(Buffer& b, std::string_view linha, const Campos& campos, const Julgamento& j,
                std::string_view fim) const;
  // The result columns alone, after a line the caller copied.
  void Resultado(Buffer& b, const Julgamento& j, std::string_view fim) const;
  void Malformada(Buffer& b, std::string_view texto, Malformacao m, std::string_view fim) const;
  void Cabecalho(Buffer& b, std::string_view linha, std::string_view fim) const;
  // Empty lines stay empty lines in CSV; JSON Lines has no such thing.
  void Vazia(Buffer& b, std::string_view fim) const;

 private:
  struct Fim {
    std::array<char, 32> bytes{};
    std::size_t tamanho = 0;
  };
  const char delimitador_;
  const bool jsonl_;
  const bool motivo_;
  const bool formata_;
  std::vector<std::string> chaves_;  // JSON keys, quoted, with their colon
  std::array<std::array<Fim, 3>, 3> fins_{};
};

}  // namespace fiscolib::cli::lote
