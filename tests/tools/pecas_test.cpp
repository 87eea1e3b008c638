// SPDX-License-Identifier: MIT
// The batch's parts on their own, with a validation step of the test's
// making: CSV fields, JSON text, the progress line, and the whole pipeline
// in this process (so that ThreadSanitizer watches its threads).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tools/execucao.h"
#include "tools/lote/campos.h"
#include "tools/lote/codificacao.h"
#include "tools/lote/formato.h"
#include "tools/lote/lote.h"
#include "tools/lote/progresso.h"

namespace {

using fiscolib::cli::lote::Campos;
using fiscolib::cli::lote::Delimitador;
using fiscolib::cli::lote::Malformacao;

// The delimiters every reading is checked with: one byte, and UTF-8 ones
// of two and three bytes (§, €).
struct ComDelimitador {
  const char* nome;
  Delimitador d;
};
std::vector<ComDelimitador> Delimitadores() {
  return {{";", Delimitador(';')},
          {"\xC2\xA7", *Delimitador::De("\xC2\xA7", false)},
          {"\xE2\x82\xAC", *Delimitador::De("\xE2\x82\xAC", false)}};
}
// s with each ; as the delimiter d.
std::string Com(std::string s, const std::string& d) {
  for (std::size_t i = 0; (i = s.find(';', i)) != std::string::npos; i += d.size()) s.replace(i, 1, d);
  return s;
}

TEST(Pecas, CsvFields) {
  struct Caso {
    std::string linha;
    std::vector<std::string> campos;  // empty when malformed
    std::optional<Malformacao> erro;
  };
  const std::vector<Caso> kCasos = {
      {"a;b", {"a", "b"}, {}},
      {"a;", {"a", ""}, {}},
      {";", {"", ""}, {}},
      {"", {""}, {}},
      {"\"a;b\";c", {"a;b", "c"}, {}},
      {"\"a\"\"b\";\"\"", {"a\"b", ""}, {}},
      {"a\"b;c", {"a\"b", "c"}, {}},  // a quote inside an unquoted field is a character
      {"\"a\";\"b\";", {"a", "b", ""}, {}},
      {"\"a;b", {}, Malformacao::AspasAbertas},
      {"\"a\"b;c", {}, Malformacao::TextoAposAspas},
      {std::string("a\0;b", 4), {}, Malformacao::ByteNulo},
  };
  Campos c;
  for (const auto& [nome, d] : Delimitadores()) {
    for (const Caso& caso : kCasos) {
      const std::string linha = Com(caso.linha, nome);
      const auto erro = c.Separa(linha, d);
      EXPECT_EQ(erro, caso.erro) << linha;
      if (erro) continue;
      ASSERT_EQ(c.Quantos(), caso.campos.size()) << linha;
      for (std::size_t i = 0; i < c.Quantos(); ++i) EXPECT_EQ(c[i], Com(caso.campos[i], nome)) << linha << " field " << i;
      if (linha.find('"') == std::string::npos) {
        Campos simples;
        simples.SeparaSimples(linha, d);
        ASSERT_EQ(simples.Quantos(), c.Quantos()) << linha;
        for (std::size_t i = 0; i < c.Quantos(); ++i) EXPECT_EQ(simples[i], c[i]) << linha;
      }
    }
    // Written back, a field reads as itself.
    for (const std::string v : {"plain", "a;b", "a\"b", "a\rb", ""}) {
      const std::string campo = Com(v, nome);
      std::string escrito(2 * campo.size() + 2, '\0');
      escrito.resize(
          static_cast<std::size_t>(fiscolib::cli::lote::EscreveCampo(escrito.data(), campo, d) - escrito.data()));
      EXPECT_EQ(escrito.front() == '"', campo != "plain" && !campo.empty()) << escrito;
      const std::string linha = escrito + Com(";x", nome);  // the fields point into it
      ASSERT_FALSE(c.Separa(linha, d).has_value()) << escrito;
      EXPECT_EQ(c[0], campo) << escrito;
    }
  }
  // A character that shares the delimiter's first bytes (… and € both start
  // E2 80/82), or its bytes cut short at the end, is no delimiter.
  const Delimitador euro = *Delimitador::De("\xE2\x82\xAC", false);
  for (const std::string linha : {"a\xE2\x80\xA6" "b\xE2\x82\xAC" "c", "\"a\xE2\x80\xA6\"\xE2\x82\xAC" "c"}) {
    ASSERT_FALSE(c.Separa(linha, euro).has_value()) << linha;
    ASSERT_EQ(c.Quantos(), 2U) << linha;
    EXPECT_EQ(c[1], "c");
  }
  c.SeparaSimples("a\xE2\x82", euro);
  EXPECT_EQ(c.Quantos(), 1U);
  EXPECT_EQ(c.Separa("\"a\"\xE2\x82", euro), Malformacao::TextoAposAspas);
}

TEST(Pecas, JsonTextIsUtf8WithLatin1Fallback) {
  struct Caso {
    std::string entrada;
    std::string saida;
  };
  const std::vector<Caso> kCasos = {
      {"abc", "abc"},
      {"a\"b\\c", "a\\\"b\\\\c"},
      {"\n\r\t\x01\x7f", "\\n\\r\\t\\u0001\\u007f"},
      {"Jo\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80", "Jo\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80"},  // UTF-8 kept
      {"Jos\xE9", "Jos\xC3\xA9"},                                                            // Latin-1
      {"\xC0\x80", "\xC3\x80\xC2\x80"},          // an overlong NUL: two Latin-1 bytes
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate
      {"\xC3", "\xC3\x83"},                      // cut short
  };
  for (const Caso& k : kCasos) {
    std::string s(6 * k.entrada.size(), '\0');
    s.resize(static_cast<std::size_t>(fiscolib::cli::lote::EscreveJson(s.data(), k.entrada) - s.data()));
    EXPECT_EQ(s, k.saida) << k.entrada;
  }
}

// Where a record ends: its first line, unless that line ends inside quotes
// and the record reads well across lines; one that cannot tell yet says so.
TEST(Pecas, RecordEnds) {
  using fiscolib::cli::lote::FimDoRegistro;
  using fiscolib::cli::lote::Largura;
  struct Caso {
    std::string texto;
    std::size_t fim;  // where the record ends, or npos: incomplete
    Largura largura;
    bool maisDados;
  };
  constexpr std::size_t kIncompleto = std::string::npos;
  const std::vector<Caso> kCasos = {
      {"a;b\nc;d\n", 3, {2, 2}, true},
      {"\"a\nb\";c\nd;e\n", 7, {2, 2}, true},                // LF inside quotes
      {"\"a\r\nb\";c\r\nd;e\n", 9, {2, 2}, true},          // CR LF inside quotes, CR LF after
      {"\"a\"\"\nb\";c\n", 9, {2, 2}, true},                // a doubled quote before the break
      {"\"a\nb\";c;d\n", 2, {2, 2}, false},                  // fields too many across lines: the first line
      {"\"a\nb\"\n", 2, {2, 2}, false},                      // too few
      {"\"a\nb\"x;c\n", 2, {2, 2}, false},                   // text after the closing quote
      {"\"a;b\nc;d\n", 4, {2, 2}, false},                     // never closed, input over
      {"\"a;b\nc;d\n", kIncompleto, {2, 2}, true},            // never closed yet
      {"\"a\nb\";c", 7, {2, 2}, false},                       // the input ends the record
      {"x;\"a\nb\";c;d\n", 11, {3, 4}, true},                // within the columns
      {"a\"b;c\nd;e\n", 5, {2, 2}, true},                     // a quote inside a field is a character
  };
  for (const auto& [nome, d] : Delimitadores()) {
    for (const Caso& k : kCasos) {
      const std::string texto = Com(k.texto, nome);
      const char* p = texto.data();
      const char* fim = p + texto.size();
      const char* primeiro = std::find(p, fim, '\n');
      const auto r = FimDoRegistro(p, primeiro, fim, d, '\n', k.largura, k.maisDados);
      if (k.fim == kIncompleto) {
        EXPECT_TRUE(r.incompleto) << texto;
      } else {
        EXPECT_FALSE(r.incompleto) << texto;
        EXPECT_EQ(static_cast<std::size_t>(r.fim - p), Com(k.texto.substr(0, k.fim), nome).size()) << texto;
      }
    }
  }
  // Past the size limit inside quotes: the first line alone.
  const std::string longo = "\"a\n" + std::string(70000, 'x') + "\";b\n";
  const auto r = FimDoRegistro(longo.data(), longo.data() + 2, longo.data() + longo.size(), Delimitador(';'), '\n', {2, 2}, true);
  EXPECT_FALSE(r.incompleto);
  EXPECT_EQ(r.fim, longo.data() + 2);
}

TEST(Pecas, Latin1AndUtf8) {
  using fiscolib::cli::lote::Dobra;
  using fiscolib::cli::lote::EhUtf8;
  using fiscolib::cli::lote::ParaLatin1;
  using fiscolib::cli::lote::ParaUtf8;
  EXPECT_EQ(ParaUtf8("Jos\xE9", true), "Jos\xC3\xA9");
  EXPECT_EQ(ParaLatin1("Jos\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA6"), "Jos\xE9 ? ...");  // €: none in Latin-1
  EXPECT_EQ(ParaLatin1("a\xE9" "b"), "a\xE9" "b");  // a byte that is no UTF-8 stays
  // UTF-8 kept, each byte that is none read as Latin-1 (a cut sequence too).
  const std::string_view misto = "S\xC3\xA3o Jo\xE3o \xC3";
  std::string consertado(2 * misto.size(), '\0');
  consertado.resize(static_cast<std::size_t>(
      fiscolib::cli::lote::Utf8Consertado(consertado.data(), misto) - consertado.data()));
  EXPECT_EQ(consertado, "S\xC3\xA3o Jo\xC3\xA3o \xC3\x83");
  EXPECT_TRUE(EhUtf8("S\xC3\xA3o", false));
  EXPECT_FALSE(EhUtf8("S\xE3o", false));
  EXPECT_TRUE(EhUtf8("S\xC3", true));   // cut short where more follows
  EXPECT_FALSE(EhUtf8("S\xC3", false));
  EXPECT_EQ(Dobra("  Inscri\xC3\x87\xC3\x83" "O Estadual "), "inscri\xC3\xA7\xC3\xA3o estadual");
  EXPECT_EQ(Dobra("\xC3\x97"), "\xC3\x97");  // the multiplication sign has no lower case
}

TEST(Pecas, ProgressFitsTheTerminal) {
  for (unsigned largura = 10; largura <= 200; largura += 7) {
    for (const std::optional<std::uint64_t> total : {std::optional<std::uint64_t>{}, std::optional<std::uint64_t>{1000}}) {
      const std::string t = fiscolib::cli::lote::TextoProgresso(420, total, 123456789, 2.5, largura);
      EXPECT_LT(t.size(), largura) << largura;
      EXPECT_EQ(t.find('\n'), std::string::npos);
      if (total && largura >= 40) {
        EXPECT_NE(t.find("42.0%"), std::string::npos) << t;
      }
    }
  }
  const std::string largo = fiscolib::cli::lote::TextoProgresso(500, 1000, 10, 1.0, 120);
  EXPECT_EQ(largo.front(), '[') << largo;
  EXPECT_EQ(largo.size(), 119U) << largo;
  // Built by appending: g++ 12 warns falsely on "[" + std::string&& (its bug 105651).
  EXPECT_NE(largo.find(std::string("[").append(26, '#')), std::string::npos) << largo;
}

// A rule of the test's own: the code is the sum of the registration's digits
// modulo 3, the reason is the code, the state is the field's first two
// characters.
class JuizDeTeste : public fiscolib::cli::lote::Juiz {
 public:
  void Julga(std::string_view inscricao, std::string_view uf,
             fiscolib::cli::lote::Julgamento& j) const noexcept override {
    int soma = 0;
    for (const char c : inscricao) soma += c >= '0' && c <= '9' ? c - '0' : 0;
    j.codigo = soma % 3;
    j.motivo = j.codigo;
    j.uf = {!uf.empty() ? uf[0] : '\0', uf.size() > 1 ? uf[1] : '\0'};
    j.mensagem = j.codigo == 0 ? "zero" : "outro";
    j.formatada = {};
  }
  std::vector<std::string> Ufs() const override { return {"AA", "BB"}; }
  int QuantosMotivos() const override { return 3; }
  std::string NomeMotivo(int m) const override { return "resto " + std::to_string(m); }
};

// The whole pipeline in this process, many chunks and threads: the output
// is the input's lines in order, each with the step's verdict.
TEST(Pecas, PipelineWithAStepOfItsOwn) {
  const fiscolib::teste::Pasta p;
  std::string entrada;
  std::string esperado;
  std::uint64_t porCodigo[3] = {};
  for (int i = 0; i < 200000; ++i) {
    const std::string ie = std::to_string(i * 7919);
    const std::string uf = i % 3 == 0 ? "AA" : i % 3 == 1 ? "BB" : "CC";
    std::string linha = ie;
    linha += ';';
    linha += uf;
    entrada += linha;
    entrada += '\n';
    int soma = 0;
    for (const char c : ie) soma += c - '0';
    const std::string codigo = std::to_string(soma % 3);
    for (const std::string_view parte :
         {std::string_view(linha), std::string_view(";"), std::string_view(codigo), std::string_view(";"),
          fiscolib::cli::lote::Veredito(soma % 3), std::string_view(";"), std::string_view(codigo),
          std::string_view(soma % 3 == 0 ? ";zero\n" : ";outro\n")}) {
      esperado += parte;
    }
    ++porCodigo[soma % 3];
  }
  fiscolib::cli::lote::OpcoesLote o;
  o.arquivo = p.Arquivo("e.csv", entrada).string();
  o.threads = 8;
  o.motivo = true;
  o.progresso = fiscolib::cli::lote::Progresso::Nunca;
  JuizDeTeste juiz;
  const std::string saida = (p.Dir() / "s.csv").string();
  const std::string erros = (p.Dir() / "e.txt").string();
  const int s = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int e = open(erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(s, 0);
  ASSERT_GE(e, 0);
  EXPECT_EQ(fiscolib::cli::lote::ConsisteLote(o, juiz, s, e), 0);
  close(s);
  close(e);
  EXPECT_TRUE(fiscolib::teste::Le(saida) == esperado) << "the output differs from the lines and their verdicts";
  const std::string resumo = fiscolib::teste::Le(erros);
  EXPECT_NE(resumo.find("200000 linhas lidas: " + std::to_string(porCodigo[0]) + " válidas"), std::string::npos)
      << resumo;
  EXPECT_NE(resumo.find("resto 2"), std::string::npos) << resumo;
  EXPECT_NE(resumo.find("outra"), std::string::npos) << "CC is no state of the step's\n" << resumo;
}

}  // namespace
