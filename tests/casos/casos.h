// SPDX-License-Identifier: MIT
// The cases of tests/casos/*.tsv (see tests/casos/README.md), read for the
// C++ tests and the Windows test programs: plain C++, no test framework.
// The folder comes from the build (FISCOLIB_CASOS), so that a test runs from
// any folder.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifndef FISCOLIB_CASOS
#error "FISCOLIB_CASOS must name the folder of the case files"
#endif

namespace fiscolib::casos {

// One row. A text cell may be missing (\N): a null argument.
struct Caso {
  std::string arquivo;  // "ac", "comum", ...
  int linha = 0;        // in that file, 1-based
  std::string grupo;
  std::string regras;  // "atuais" or "exportadas"
  std::optional<std::string> inscricao;
  std::optional<std::string> uf;
  // -1 means not filled in yet; LeCasos stores only 0, 1 or 2.
  int codigo = -1;
  std::string motivo;               // the reason's identifier; "" when the row does not say
  // Stays empty when the file has no such column or the cell is empty or \N.
  std::optional<std::int64_t> posicao;
  std::string esperado;
  std::string mensagem;
  std::string normalizada;
  std::string formatada;
  std::string nota;

  // The C argument: nullptr for a missing value.
  const char* InscricaoC() const { return inscricao ? inscricao->c_str() : nullptr; }
  // The pointer belongs to this row's string, so it lasts only while the row lives and the text is
  // unchanged. A C reader stops at the first \0 in the text, whereas the view from Uf() covers all
  // of it.
  const char* UfC() const { return uf ? uf->c_str() : nullptr; }
  // A missing value and an empty cell both come out as an empty view; only the optional itself, or
  // the C form, tells them apart.
  std::string_view Inscricao() const { return inscricao ? std::string_view{*inscricao} : std::string_view{}; }
  std::string_view Uf() const { return uf ? std::string_view{*uf} : std::string_view{}; }
  bool Exportadas() const { return regras == "exportadas"; }
  // "ac:12", for failure messages.
  std::string Onde() const { return arquivo + ".tsv:" + std::to_string(linha); }
};

// The files of cases: the cases of no one state, then one per state.
inline constexpr std::array<const char*, 28> kArquivos = {
    "comum", "ac", "al", "am", "ap", "ba", "ce", "df", "es", "go", "ma", "mg", "ms", "mt",
    "pa",    "pb", "pe", "pi", "pr", "rj", "rn", "ro", "rr", "rs", "sc", "se", "sp", "to"};

inline std::string Caminho(std::string_view nome) { return std::string(FISCOLIB_CASOS) + "/" + std::string(nome) + ".tsv"; }

// One cell's escapes undone; nullopt for \N.
inline std::optional<std::string> Decodifica(std::string_view c, const std::string& onde) {
  // Only a cell that is \N and nothing else is missing; inside a longer cell \N is an unknown
  // escape and throws.
  if (c == "\\N") return std::nullopt;
  const auto hexa = [&](char h) -> int {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    throw std::runtime_error(onde + ": bad hexadecimal digit in \\x");
  };
  std::string s;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] != '\\') {
      s += c[i];
      continue;
    }
    // Steps from the backslash to the escape's letter, so each case below starts with i on that
    // letter.
    if (++i == c.size()) throw std::runtime_error(onde + ": a lone backslash ends the cell");
    switch (c[i]) {
      case '\\': s += '\\'; break;
      case 't': s += '\t'; break;
      case 'n': s += '\n'; break;
      case 'r': s += '\r'; break;
      // Appends a real NUL byte, which std::string counts as part of the text.
      case '0': s += '\0'; break;
      case 'x':
        if (i + 2 >= c.size()) throw std::runtime_error(onde + ": \\x needs two digits");
        // \xE7 gives 14 * 16 + 7 = 231. The step of 2 after it leaves i on the last digit, and the
        // loop's own increment moves past it.
        s += static_cast<char>(hexa(c[i + 1]) * 16 + hexa(c[i + 2]));
        i += 2;
        break;
      case 'u': {
        if (i + 4 >= c.size()) throw std::runtime_error(onde + ": \\u needs four digits");
        std::uint32_t u = 0;
        for (int k = 1; k <= 4; ++k) u = u * 16 + static_cast<std::uint32_t>(hexa(c[i + static_cast<std::size_t>(k)]));
        i += 4;
        // A lone surrogate reaches a byte-taking caller as U+FFFD.
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        if (u < 0x80) {
          s += static_cast<char>(u);
        } else if (u < 0x800) {
          s += static_cast<char>(0xC0 | (u >> 6));
          s += static_cast<char>(0x80 | (u & 0x3F));
        } else {
          s += static_cast<char>(0xE0 | (u >> 12));
          s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
          s += static_cast<char>(0x80 | (u & 0x3F));
        }
        break;
      }
      case '*': {
        const std::size_t fim = c.find('}', i);
        if (i + 1 >= c.size() || c[i + 1] != '{' || fim == std::string_view::npos) {
          throw std::runtime_error(onde + ": \\* needs {count}");
        }
        // A count that does not start with a number makes std::stoul throw its own exception,
        // without the place in the file.
        const unsigned long vezes = std::stoul(std::string(c.substr(i + 2, fim - i - 2)));
        // The repeat covers everything decoded so far in the cell, not just the last character:
        // ab\*{3} gives "ababab". The copy is needed because s grows in the loop; appending s to
        // itself would double it each time.
        const std::string base = s;
        // Starts at 1 because s already holds the first copy.
        for (unsigned long k = 1; k < vezes; ++k) s += base;
        i = fim;
        break;
      }
      default: throw std::runtime_error(onde + ": unknown escape \\" + std::string(1, c[i]));
    }
  }
  return s;
}

// The rows of a file of cases, or of any file of the same format: each row
// as a map from column name to its decoded cell, comments and blank lines
// skipped.
struct Tabela {
  // Header names are kept raw, without undoing escapes.
  std::vector<std::string> colunas;
  struct Linha {
    int numero;
    // One cell per column, in header order, since LeTabela refuses a row of another length; an
    // index from Coluna that is not -1 is therefore valid in every row it read.
    std::vector<std::optional<std::string>> celulas;
  };
  std::vector<Linha> linhas;

  int Coluna(std::string_view nome) const {
    for (std::size_t i = 0; i < colunas.size(); ++i) {
      if (colunas[i] == nome) return static_cast<int>(i);
    }
    return -1;
  }
};

inline Tabela LeTabela(const std::string& caminho) {
  // Binary mode keeps Windows from turning CR LF into LF, which would hide the line ends refused
  // below.
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw std::runtime_error(caminho + ": cannot be read");
  Tabela t;
  std::string texto;
  int numero = 0;
  while (std::getline(f, texto)) {
    ++numero;
    // Tested before comments are skipped, so a CR at the end of a comment line also fails the
    // file.
    if (!texto.empty() && texto.back() == '\r') throw std::runtime_error(caminho + ":" + std::to_string(numero) + ": CR");
    if (texto.empty() || texto[0] == '#') continue;
    std::vector<std::string_view> cru;
    // These views point into texto and die at the next getline, so the cells are copied or decoded
    // within this same pass.
    std::string_view resto = texto;
    for (;;) {
      // Without another tab, substr takes the whole rest as the last cell. Two tabs in a row give
      // an empty cell between them, and a tab at the end gives one more cell.
      const std::size_t tab = resto.find('\t');
      cru.push_back(resto.substr(0, tab));
      if (tab == std::string_view::npos) break;
      resto.remove_prefix(tab + 1);
    }
    const std::string onde = caminho + ":" + std::to_string(numero);
    // The first line that is neither blank nor a comment is the header, whatever it holds.
    if (t.colunas.empty()) {
      for (const auto c : cru) t.colunas.emplace_back(c);
      continue;
    }
    if (cru.size() != t.colunas.size()) {
      throw std::runtime_error(onde + ": " + std::to_string(cru.size()) + " cells, the header has " +
                               std::to_string(t.colunas.size()));
    }
    Tabela::Linha l{numero, {}};
    for (const auto c : cru) l.celulas.push_back(Decodifica(c, onde));
    t.linhas.push_back(std::move(l));
  }
  // A file with only comments or blank lines fails here, while a header without rows gives an
  // empty table.
  if (t.colunas.empty()) throw std::runtime_error(caminho + ": no header");
  return t;
}

inline std::vector<Caso> LeCasos(std::string_view nome) {
  const std::string caminho = Caminho(nome);
  const Tabela t = LeTabela(caminho);
  // Columns are looked up once, by name, so their order in the file is free. A missing optional
  // column stays as -1, which texto below turns into "".
  const auto coluna = [&](std::string_view c, bool obrigatoria) {
    const int i = t.Coluna(c);
    if (i < 0 && obrigatoria) throw std::runtime_error(caminho + ": no column " + std::string(c));
    return i;
  };
  const int grupo = coluna("grupo", false);
  const int regras = coluna("regras", true);
  // The column called "numero" holds the registration, not a line number.
  const int inscricao = coluna("numero", true);
  const int tipo = coluna("tipo", true);
  const int uf = coluna("uf", true);
  const int codigo = coluna("codigo", true);
  const int motivo = coluna("motivo", false);
  const int posicao = coluna("posicao", false);
  const int esperado = coluna("esperado", false);
  const int mensagem = coluna("mensagem", false);
  const int normalizada = coluna("normalizada", false);
  const int formatada = coluna("formatada", false);
  const int nota = coluna("nota", false);
  std::vector<Caso> casos;
  for (const Tabela::Linha& l : t.linhas) {
    const std::string onde = caminho + ":" + std::to_string(l.numero);
    // Missing column, \N and empty cell all become "" here.
    const auto texto = [&](int i) { return i < 0 || !l.celulas[static_cast<std::size_t>(i)] ? std::string() : *l.celulas[static_cast<std::size_t>(i)]; };
    Caso c;
    c.arquivo = std::string(nome);
    c.linha = l.numero;
    c.grupo = texto(grupo);
    c.regras = texto(regras);
    if (texto(tipo) != "ie") throw std::runtime_error(onde + ": tipo " + texto(tipo) + " in a state's file");
    if (c.regras != "atuais" && c.regras != "exportadas") throw std::runtime_error(onde + ": regras " + c.regras);
    // Taken straight from the cell, not through texto, so that \N stays a null argument instead of
    // becoming "".
    c.inscricao = l.celulas[static_cast<std::size_t>(inscricao)];
    c.uf = l.celulas[static_cast<std::size_t>(uf)];
    const std::string cod = texto(codigo);
    if (cod != "0" && cod != "1" && cod != "2") throw std::runtime_error(onde + ": codigo " + cod);  // NOLINT(performance-inefficient-string-concatenation): an error's text
    // The check above leaves a single character from '0' to '2', so this subtraction gives 0 to 2.
    c.codigo = cod[0] - '0';
    c.motivo = texto(motivo);
    if (const std::string p = texto(posicao); !p.empty()) c.posicao = std::stoll(p);
    c.esperado = texto(esperado);
    c.mensagem = texto(mensagem);
    c.normalizada = texto(normalizada);
    c.formatada = texto(formatada);
    c.nota = texto(nota);
    casos.push_back(std::move(c));
  }
  return casos;
}

// Every file's cases, in the order of kArquivos.
inline std::vector<Caso> TodosOsCasos() {
  std::vector<Caso> todos;
  for (const char* nome : kArquivos) {
    // The returned vector lives until the loop ends, so its rows can be moved out. An error in one
    // file propagates and no cases are returned at all.
    for (Caso& c : LeCasos(nome)) todos.push_back(std::move(c));
  }
  return todos;
}

}  // namespace fiscolib::casos
