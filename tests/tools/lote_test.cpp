// SPDX-License-Identifier: MIT
// fiscolib consiste in batch, run as a person runs it: files in, CSV or JSON
// Lines out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/execucao.h"

namespace {

using fiscolib::teste::Execucao;
using fiscolib::teste::Linhas;
using fiscolib::teste::Onde;
using fiscolib::teste::Pasta;
namespace fs = std::filesystem;

class Lote : public ::testing::Test {
 protected:
  // fiscolib consiste with the arguments, the input given as a file.
  Execucao Consiste(std::vector<std::string> args, const std::string& entrada, const std::string& nome = "e.csv") {
    args.insert(args.begin(), "consiste");
    args.insert(args.end(), {"--arquivo", p_.Arquivo(nome, entrada).string()});
    return fiscolib::teste::Executa(p_, args);
  }
  std::string Caminho(const std::string& nome) const { return (p_.Dir() / nome).string(); }

  Pasta p_;
};

TEST_F(Lote, DelimitersAndColumnOrder) {
  struct Caso {
    std::vector<std::string> opcoes;
    std::string entrada;
    std::string esperado;
  };
  const Caso kCasos[] = {
      {{},
       "0100482300112;AC\n0100482300113;ac\n01A0482300112;AC\n",
       "0100482300112;AC;0;válida\n0100482300113;ac;1;inválida\n01A0482300112;AC;2;erro\n"},
      {{"--delimitador", ","}, "0100482300112,AC\n", "0100482300112,AC,0,válida\n"},
      {{"--delimitador=tab"}, "0100482300112\tAC\n", "0100482300112\tAC\t0\tválida\n"},
      {{"--delimitador", "|"}, "0100482300112|AC\n", "0100482300112|AC|0|válida\n"},
      {{"--ordem", "uf,inscricao"}, "AC;0100482300112\nAC;0100482300113\n", "AC;0100482300112;0;válida\nAC;0100482300113;1;inválida\n"},
      {{"--delimitador", ",", "--ordem=uf,inscricao"}, "AC,0100482300112\n", "AC,0100482300112,0,válida\n"},
      // The other delimiter is only a character of the field.
      {{"--delimitador", ","}, "0100482300112;AC\n", "0100482300112;AC,,,malformada\n"},
      {{}, "0100482300112,AC\n", "0100482300112,AC;;;malformada\n"},
  };
  for (const Caso& c : kCasos) {
    const Execucao r = Consiste(c.opcoes, c.entrada);
    EXPECT_EQ(r.saida, 0) << c.entrada << r.err;
    EXPECT_EQ(r.out, c.esperado) << c.entrada;
  }
}

// The same lines under both rule sets: masked numbers and today's forms
// pass only under today's.
TEST_F(Lote, BothRuleSets) {
  const std::string entrada =
      "01.004.823/001-12;AC\n0100482300112;AC\n110.042.490.114;SP\n123456785089;SP\n0100482300113;AC\n";
  const Execucao atuais = Consiste({"--motivo"}, entrada);
  const Execucao exportadas = Consiste({"--regras", "exportadas", "--motivo"}, entrada);
  ASSERT_EQ(atuais.saida, 0) << atuais.err;
  ASSERT_EQ(exportadas.saida, 0) << exportadas.err;
  const auto a = Linhas(atuais.out);
  const auto e = Linhas(exportadas.out);
  ASSERT_EQ(a.size(), 5U);
  ASSERT_EQ(e.size(), 5U);
  const int kAtuais[] = {0, 0, 0, 0, 1};
  const int kExportadas[] = {1, 0, 1, 0, 1};
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string campos = Linhas(entrada)[i] + ";";
    EXPECT_EQ(a[i].rfind(campos + std::to_string(kAtuais[i]) + ";", 0), 0U) << a[i];
    EXPECT_EQ(e[i].rfind(campos + std::to_string(kExportadas[i]) + ";", 0), 0U) << e[i];
  }
  EXPECT_EQ(a[4],
            "0100482300113;AC;1;inválida;DIGITO;dígito verificador errado na posição 13: esperado 2, encontrado 3;");
}

TEST_F(Lote, StandardInputWithDashOrNoArgument) {
  const fs::path e = p_.Arquivo("e.csv", "0100482300112;AC\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"consiste"}, {"consiste", "-"}, {"consiste", "--arquivo", "-"}}) {
    const Execucao r = fiscolib::teste::Executa(p_, args, Onde::De(e));
    EXPECT_EQ(r.saida, 0) << r.err;
    EXPECT_EQ(r.out, "0100482300112;AC;0;válida\n");
  }
}

TEST_F(Lote, HeaderIsNamedNotJudged) {
  const Execucao com = Consiste({"--cabecalho"}, "inscricao;uf\n0100482300112;AC\n");
  EXPECT_EQ(com.out, "inscricao;uf;ie_codigo;ie_resultado\n0100482300112;AC;0;válida\n");
  EXPECT_NE(com.err.find("2 linhas lidas: 1 válida, 0 inválidas, 0 com erro, 0 malformadas, 1 de cabeçalho"),
            std::string::npos)
      << com.err;
  const Execucao motivo = Consiste({"--cabecalho", "--motivo", "--formata"}, "inscricao;uf\n0100482300112;AC\n");
  EXPECT_EQ(motivo.out,
            "inscricao;uf;ie_codigo;ie_resultado;ie_motivo;ie_mensagem;ie_ufs;ie_formatada;ie_completada\n"
            "0100482300112;AC;0;válida;VALIDA;válida;;01.004.823/001-12;\n");
  // Without the option the first line is a registration like any other.
  const Execucao sem = Consiste({}, "inscricao;uf\n0100482300112;AC\n");
  EXPECT_EQ(sem.out.find("inscricao;uf;ie_codigo"), std::string::npos) << sem.out;
  EXPECT_NE(sem.err.find("2 linhas lidas: 1 válida, 1 inválida"), std::string::npos) << sem.err;
}

TEST_F(Lote, LineEndsAreKept) {
  struct Caso {
    std::string entrada;
    std::string esperado;
  };
  const Caso kCasos[] = {
      // CR LF, LF, a last line with no end; a CR inside a line is data.
      {"AC;0100482300112\r\nAC;0100482300113\nAC;x\ry\nAC;0100482300112",
       "AC;0100482300112;0;válida\r\nAC;0100482300113;1;inválida\nAC;x\ry;2;erro\nAC;0100482300112;0;válida\n"},
      // CR alone, as old Mac files end lines.
      {"AC;0100482300112\rAC;0100482300113\r\rAC;0100482300112",
       "AC;0100482300112;0;válida\rAC;0100482300113;1;inválida\r\rAC;0100482300112;0;válida\r"},
  };
  for (const Caso& c : kCasos) {
    const Execucao r = Consiste({"--ordem", "uf,inscricao"}, c.entrada);
    EXPECT_EQ(r.saida, 0) << r.err;
    EXPECT_EQ(r.out, c.esperado);
    EXPECT_EQ(r.err.find("linha malformada"), std::string::npos) << r.err;
  }
}

TEST_F(Lote, EmptyLinesStayEmptyAndAreCountedApart) {
  const Execucao r = Consiste({}, "\n0100482300112;AC\n\r\n\n0100482300113;AC\n");
  EXPECT_EQ(r.saida, 0);
  EXPECT_EQ(r.out, "\n0100482300112;AC;0;válida\n\r\n\n0100482300113;AC;1;inválida\n");
  EXPECT_NE(r.err.find("5 linhas lidas: 1 válida, 1 inválida, 0 com erro, 0 malformadas, 3 vazias\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("linha malformada"), std::string::npos) << r.err;
}

TEST_F(Lote, QuotedFieldsAndBytesPassThroughAsTheyCame) {
  const std::string entrada =
      "\xEF\xBB\xBF"                   // a byte-order mark: kept out of the first field, written back
      "\"0100482300112\";\"AC\"\n"     // quotes that are not needed
      "\"01004823\"\"00112\";AC\n"     // a doubled quote inside
      "\"0100;482300112\";AC\n"        // the delimiter inside
      "\"0100482300112\n\";AC\n"       // a line end inside quotes is the field's
      "123\xE9;SP\n"                   // Latin-1 in a UTF-8 file: out in UTF-8, as the rest
      "01004\"82300112;AC\n";          // a quote inside an unquoted field
  const Execucao r = Consiste({}, entrada);
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.out,
            "\xEF\xBB\xBF"
            "\"0100482300112\";\"AC\";0;válida\n"
            "\"01004823\"\"00112\";AC;2;erro\n"
            "\"0100;482300112\";AC;2;erro\n"
            "\"0100482300112\n\";AC;0;válida\n"
            "123\xC3\xA9;SP;2;erro\n"
            "01004\"82300112;AC;2;erro\n");
}

TEST_F(Lote, MalformedLinesAreMarkedNumberedAndNeverLost) {
  const std::string longa(70000, '7');         // over the bound, inside one chunk
  const std::string enorme(300000, '8');       // over the bound, across chunks
  const std::string noLimite(65536 - 3, '9');  // exactly at the bound: a line like any other
  const std::string entrada = "0100482300112;AC\n"            // 1
                              "0100482300112\n"               // 2 no delimiter
                              "0100482300112;AC;\n"           // 3 a third, empty field
                              "\"0100482300112;AC\n"          // 4 quote never closed
                              "\"01\"00482300112;AC\n"        // 5 text after the closing quote
                              + longa + ";AC\n"               // 6
                              + std::string("01\0;AC\n", 7)   // 7 a NUL
                              + enorme + ";AC\r\n"            // 8
                              + noLimite + ";AC\n"            // 9
                              + "0100482300112;AC\n";         // 10
  const Execucao r = Consiste({}, entrada, "m.csv");
  EXPECT_EQ(r.saida, 0) << r.err;
  const std::vector<std::string> esperado = {
      "0100482300112;AC;0;válida",
      "0100482300112;;;malformada",
      "\"0100482300112;AC;\";;;malformada",
      "\"\"\"0100482300112;AC\";;;malformada",
      "\"\"\"01\"\"00482300112;AC\";;;malformada",
      "\"" + longa + ";AC\";;;malformada",  // too long: its whole text, quoted
      std::string("\"01\0;AC\";;;malformada", 21),
      "\"" + enorme + ";AC\";;;malformada\r",
      noLimite + ";AC;1;inválida",
      "0100482300112;AC;0;válida",
  };
  const std::vector<std::string> saida = Linhas(r.out);
  ASSERT_EQ(saida.size(), esperado.size()) << r.err;
  for (std::size_t i = 0; i < esperado.size(); ++i) {
    EXPECT_TRUE(saida[i] == esperado[i]) << "line " << i + 1 << ": " << saida[i].substr(0, 80);
  }
  const std::string nome = Caminho("m.csv");
  for (const char* aviso : {":2: linha malformada: sem delimitador", ":3: linha malformada: mais de dois campos",
                            ":4: linha malformada: aspas sem fecho", ":5: linha malformada: texto depois das aspas",
                            ":6: linha malformada: mais de 65536 bytes", ":7: linha malformada: byte nulo",
                            ":8: linha malformada: mais de 65536 bytes"}) {
    EXPECT_NE(r.err.find(nome + aviso), std::string::npos) << aviso << "\n" << r.err;
  }
  EXPECT_EQ(r.err.find(nome + ":9:"), std::string::npos) << r.err;
}

// The reports stop after 20 (the summary has the total); --silencioso
// drops them, never the summary.
TEST_F(Lote, ReportsOfMalformedLinesStopAfterTwenty) {
  std::string entrada;
  for (int i = 0; i < 50; ++i) entrada += "sem delimitador\n0100482300112;AC\n";
  const Execucao r = Consiste({}, entrada, "m.csv");
  EXPECT_EQ(r.saida, 0);
  std::size_t avisos = 0;
  for (const std::string& l : Linhas(r.err)) avisos += l.find(": linha malformada: ") != std::string::npos ? 1U : 0U;
  EXPECT_EQ(avisos, 20U) << r.err;
  EXPECT_NE(r.err.find(Caminho("m.csv") + ":39: linha malformada"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(Caminho("m.csv") + ":41: linha malformada"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("o resumo dá o total"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("100 linhas lidas: 50 válidas, 0 inválidas, 0 com erro, 50 malformadas"), std::string::npos);

  const Execucao s = Consiste({"--silencioso"}, entrada, "m.csv");
  EXPECT_EQ(s.err.find("linha malformada"), std::string::npos) << s.err;
  EXPECT_NE(s.err.find("50 malformadas"), std::string::npos) << s.err;
  EXPECT_EQ(s.out, r.out);
}

// Short malformed lines swell many times over in the output: a chunk of them
// is written out in parts, which must keep the order.
TEST_F(Lote, SwellingOutputKeepsOrder) {
  const std::size_t kQuantas = 150000;
  std::string entrada;
  for (std::size_t i = 0; i < kQuantas; ++i) entrada += "x\n";  // no delimiter
  entrada += "0100482300112;AC\n";
  for (std::size_t i = 0; i < kQuantas; ++i) entrada += "\"\n";  // a quote never closed
  for (const char* threads : {"1", "8"}) {
    const Execucao r = Consiste({"--threads", threads}, entrada);
    ASSERT_EQ(r.saida, 0);
    const std::vector<std::string> saida = Linhas(r.out);
    ASSERT_EQ(saida.size(), 2 * kQuantas + 1);
    EXPECT_EQ(saida[kQuantas - 1], "x;;;malformada");
    EXPECT_EQ(saida[kQuantas], "0100482300112;AC;0;válida");
    EXPECT_EQ(saida.back(), "\"\"\"\";;;malformada");
    EXPECT_NE(r.err.find(std::to_string(2 * kQuantas + 1) + " linhas lidas: 1 válida"), std::string::npos) << r.err;
  }
}

TEST_F(Lote, SummaryCountsEachKindStateAndReason) {
  const std::string entrada =
      "0100482300112;AC\n0123456789001;AC\n0100482300113;AC\n01A0482300112;AC\n"
      "243012349;AL\n243012340;al\n"
      "ISENTO;XX\n123;\n"
      "sem delimitador\n";
  const Execucao r = Consiste({}, entrada);
  EXPECT_EQ(r.saida, 0);
  EXPECT_NE(r.err.find("9 linhas lidas: 4 válidas, 2 inválidas, 2 com erro, 1 malformada\n"), std::string::npos)
      << r.err;
  const std::vector<std::string> linhas = Linhas(r.err);
  const auto tem = [&](const std::vector<std::string>& campos) {
    for (const std::string& l : linhas) {
      std::istringstream in(l);
      std::vector<std::string> palavras{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
      if (palavras == campos) return true;
    }
    return false;
  };
  EXPECT_TRUE(tem({"AC", "2", "1", "1"})) << r.err;
  EXPECT_TRUE(tem({"AL", "1", "1", "0"})) << r.err;
  EXPECT_TRUE(tem({"outra", "1", "0", "1"})) << r.err;
  EXPECT_FALSE(tem({"SP", "0", "0", "0"})) << "states with no line are left out\n" << r.err;
  // Per reason, by its name.
  EXPECT_TRUE(tem({"válida", "3"})) << r.err;
  EXPECT_TRUE(tem({"isenta", "1"})) << r.err;
  EXPECT_TRUE(tem({"dígito", "verificador", "errado", "2"})) << r.err;
  EXPECT_TRUE(tem({"caractere", "não", "permitido", "1"})) << r.err;
  EXPECT_TRUE(tem({"UF", "vazia", "1"})) << r.err;
}

// Enough lines for many chunks, each line its own, so that any reordering,
// loss or duplication shows; malformed and overlong lines among them.
TEST_F(Lote, OrderIsKeptWithManyThreads) {
  std::string entrada;
  std::vector<std::size_t> malformadas;
  const std::string kUfs[] = {"AC", "SP", "MG", "RJ", "BA", "RS", "PR", "PE"};
  for (std::size_t i = 1; i <= 300000; ++i) {
    if (i % 997 == 0) {
      entrada += std::to_string(i) + "\n";
      if (malformadas.size() < 20) malformadas.push_back(i);
    } else if (i % 50021 == 0) {
      entrada += std::string(100000, 'x') + ";SP\n";
    } else {
      entrada += std::to_string(i * 7919) + ";" + kUfs[i % 8] + (i % 3 == 0 ? "\r\n" : "\n");
    }
  }
  const Execucao um = Consiste({"--threads", "1"}, entrada, "grande.csv");
  const Execucao muitos = Consiste({"--threads", "16"}, entrada, "grande.csv");
  ASSERT_EQ(um.saida, 0) << um.err;
  ASSERT_EQ(muitos.saida, 0) << muitos.err;
  EXPECT_TRUE(um.out == muitos.out) << "the output depends on the thread count";
  EXPECT_EQ(um.err, muitos.err);

  const std::vector<std::string> in = Linhas(entrada);
  const std::vector<std::string> out = Linhas(muitos.out);
  ASSERT_EQ(out.size(), in.size());
  std::size_t errados = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const std::string& l = in[i];
    const std::string campos = l.size() > 65536 ? "\"" + l + "\"" : l.substr(0, l.find('\r'));
    if (out[i].rfind(campos + ";", 0) != 0 && ++errados < 5) ADD_FAILURE() << "line " << i + 1 << ": " << out[i];
  }
  EXPECT_EQ(errados, 0U);
  std::string avisos;
  for (const std::size_t m : malformadas) avisos += Caminho("grande.csv") + ":" + std::to_string(m) +
                                                ": linha malformada: sem delimitador\n";
  EXPECT_EQ(muitos.err.substr(0, avisos.size()), avisos);
  EXPECT_NE(muitos.err.find("300000 linhas lidas"), std::string::npos);
}

// A customer file as it comes: ten columns, a header, a BOM, CR LF, a comma
// inside quotes, masked numbers. Columns by number or by name give the same.
TEST_F(Lote, ColumnsByNumberOrNameKeepEveryColumn) {
  const std::string entrada =
      "\xEF\xBB\xBF"
      "codigo;razao_social;fantasia;cnpj;Inscrição Estadual;UF;municipio;cep;telefone;email\r\n"
      "1;\"Silva; Souza e Cia\";Loja 1;11.222.333/0001-81;01.004.823/001-12;AC;Rio Branco;69900-000;(68) 9999-0000;a@b.br\r\n"
      "2;Pereira ME;Loja 2;11.222.333/0001-81;0100482300113;ac;Rio Branco;69900-000;(68) 9999-0000;c@d.br\r\n"
      "3;Curta;Loja 3\r\n";
  const std::string esperado =
      "\xEF\xBB\xBF"
      "codigo;razao_social;fantasia;cnpj;Inscrição Estadual;UF;municipio;cep;telefone;email;ie_codigo;ie_resultado;"
      "ie_motivo;ie_mensagem;ie_ufs;ie_formatada;ie_completada\r\n"
      "1;\"Silva; Souza e Cia\";Loja 1;11.222.333/0001-81;01.004.823/001-12;AC;Rio Branco;69900-000;(68) 9999-0000;"
      "a@b.br;0;válida;VALIDA;válida;;01.004.823/001-12;\r\n"
      "2;Pereira ME;Loja 2;11.222.333/0001-81;0100482300113;ac;Rio Branco;69900-000;(68) 9999-0000;c@d.br;1;"
      "inválida;DIGITO;dígito verificador errado na posição 13: esperado 2, encontrado 3;;;\r\n"
      "3;Curta;Loja 3;;;;;;;;;malformada;;;;;\r\n";  // the fields it has, the result in its place
  for (const std::vector<std::string>& colunas : std::vector<std::vector<std::string>>{
           {"--cabecalho", "--coluna-inscricao", "5", "--coluna-uf", "6"},
           {"--coluna-inscricao", "Inscrição Estadual", "--coluna-uf", "UF"},
           {"--coluna-inscricao", "inscrição estadual", "--coluna-uf=uf"}}) {
    std::vector<std::string> args = colunas;
    args.insert(args.end(), {"--motivo", "--formata"});
    const Execucao r = Consiste(args, entrada, "clientes.csv");
    EXPECT_EQ(r.saida, 0) << r.err;
    EXPECT_EQ(r.out, esperado) << colunas[1];
    EXPECT_NE(r.err.find(Caminho("clientes.csv") + ":4: linha malformada: menos campos que as colunas pedidas"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("4 linhas lidas: 1 válida, 1 inválida, 0 com erro, 1 malformada, 1 de cabeçalho"),
              std::string::npos)
        << r.err;
  }
  const Execucao falta = Consiste({"--coluna-inscricao", "ie", "--coluna-uf", "UF"}, entrada);
  EXPECT_EQ(falta.saida, 64);
  EXPECT_NE(falta.err.find("\"ie\""), std::string::npos) << falta.err;
}

// A small reader of the flat objects the JSON Lines output holds: strings,
// integers and null; answers nullopt on anything else.
std::optional<std::map<std::string, std::string>> Objeto(const std::string& s) {
  std::map<std::string, std::string> o;
  std::size_t i = 0;
  const auto texto = [&](std::string& v) {
    if (i >= s.size() || s[i] != '"') return false;
    for (++i; i < s.size() && s[i] != '"'; ++i) {
      if (static_cast<unsigned char>(s[i]) < 0x20) return false;
      if (s[i] != '\\') {
        v += s[i];
        continue;
      }
      if (++i >= s.size()) return false;
      switch (s[i]) {
        case '"': v += '"'; break;
        case '\\': v += '\\'; break;
        case 'n': v += '\n'; break;
        case 'r': v += '\r'; break;
        case 't': v += '\t'; break;
        case 'u':
          if (i + 4 >= s.size()) return false;
          v += static_cast<char>(std::stoi(s.substr(i + 1, 4), nullptr, 16));
          i += 4;
          break;
        default: return false;
      }
    }
    return i++ < s.size();
  };
  if (s.empty() || s[i++] != '{') return std::nullopt;
  while (i < s.size() && s[i] != '}') {
    std::string chave;
    std::string valor;
    if (!texto(chave) || i >= s.size() || s[i++] != ':') return std::nullopt;
    if (s[i] == '"') {
      if (!texto(valor)) return std::nullopt;
    } else {
      const std::size_t fim = s.find_first_of(",}", i);
      if (fim == std::string::npos) return std::nullopt;
      valor = s.substr(i, fim - i);
      if (valor != "null" && valor.find_first_not_of("0123456789-") != std::string::npos) return std::nullopt;
      i = fim;
    }
    if (!o.emplace(chave, valor).second) return std::nullopt;  // keys are unique
    if (s[i] == ',') ++i;
  }
  if (i + 1 != s.size()) return std::nullopt;
  return o;
}

TEST_F(Lote, JsonLinesParseBack) {
  const std::string entrada =
      "\xEF\xBB\xBFnome;ie;uf;;nome\r\n"
      "Jos\xE9 \"Z\"\t;01.004.823/001-12;AC;x;y\r\n"  // Latin-1 and characters to escape
      "Jo\xC3\xA3o;0100482300113;AC;;\r\n"
      "\r\n"
      "sem colunas\r\n";
  const Execucao r =
      Consiste({"--formato", "jsonl", "--coluna-inscricao", "ie", "--coluna-uf", "uf", "--motivo", "--formata"},
               entrada);
  ASSERT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.out.find('\r'), std::string::npos) << "JSON Lines ends lines with LF";
  const std::vector<std::string> linhas = Linhas(r.out);
  ASSERT_EQ(linhas.size(), 3U) << r.out;  // no header, no empty line
  std::vector<std::map<std::string, std::string>> objetos;
  for (const std::string& l : linhas) {
    const auto o = Objeto(l);
    ASSERT_TRUE(o.has_value()) << l;
    objetos.push_back(*o);
  }
  const std::map<std::string, std::string> primeiro = {
      {"nome", "Jos\xC3\xA9 \"Z\"\t"}, {"ie", "01.004.823/001-12"}, {"uf", "AC"}, {"coluna4", "x"},
      {"nome_2", "y"},           {"ie_codigo", "0"}, {"ie_resultado", "válida"}, {"ie_motivo", "VALIDA"},
      {"ie_mensagem", "válida"}, {"ie_posicao", "0"}, {"ie_esperado", ""}, {"ie_encontrado", ""},
      {"ie_formatada", "01.004.823/001-12"}, {"ie_ufs", "null"}, {"ie_completada", "null"}};
  EXPECT_EQ(objetos[0], primeiro);
  EXPECT_EQ(objetos[1]["nome"], "Jo\xC3\xA3o");
  EXPECT_EQ(objetos[1]["ie_codigo"], "1");
  EXPECT_EQ(objetos[1]["ie_motivo"], "DIGITO");
  EXPECT_EQ(objetos[1]["ie_posicao"], "13");
  EXPECT_EQ(objetos[1]["ie_esperado"], "2");
  EXPECT_EQ(objetos[1]["ie_encontrado"], "3");
  EXPECT_EQ(objetos[1]["ie_formatada"], "null");
  // Malformed: the fields it has, by their names.
  EXPECT_EQ(objetos[2]["ie_resultado"], "malformada");
  EXPECT_EQ(objetos[2]["nome"], "sem colunas");
  EXPECT_EQ(objetos[2]["ie_codigo"], "null");
  EXPECT_EQ(objetos[2]["ie_malformacao"], "menos campos que as colunas pedidas");
}

TEST_F(Lote, ExitCodes) {
  const fs::path e = p_.Arquivo("e.csv", "0100482300112;AC\n");
  const Execucao falta = fiscolib::teste::Executa(p_, {"consiste", "--arquivo", Caminho("nao-existe.csv")});
  EXPECT_EQ(falta.saida, 66);
  EXPECT_NE(falta.err.find("nao-existe.csv"), std::string::npos) << falta.err;
  EXPECT_EQ(fiscolib::teste::Executa(p_, {"consiste", "--arquivo", p_.Dir().string()}).saida, 66);

  // --estrito: the exit code says what the data holds.
  struct Caso {
    std::string entrada;
    int normal;
    int estrito;
  };
  const Caso kCasos[] = {
      {"0100482300112;AC\n\n", 0, 0},
      {"0100482300112;AC\n0100482300113;AC\n", 0, 1},
      {"0100482300112;AC\n01A0482300112;AC\n", 0, 1},
      {"0100482300112;AC\nsem\n", 0, 65},
      {"0100482300113;AC\nsem\n", 0, 65},
  };
  for (const Caso& c : kCasos) {
    EXPECT_EQ(Consiste({}, c.entrada).saida, c.normal) << c.entrada;
    EXPECT_EQ(Consiste({"--estrito"}, c.entrada).saida, c.estrito) << c.entrada;
  }

  // UTF-16, refused at once with the encoding and how to convert it.
  for (const std::string bom : {"\xFF\xFE", "\xFE\xFF"}) {
    const Execucao r = Consiste({}, bom + std::string("0\0" "1\0;\0A\0C\0\n\0", 12), "u16.csv");
    EXPECT_EQ(r.saida, 65);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("UTF-16"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("iconv"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("malformada"), std::string::npos) << r.err;
  }
}

TEST_F(Lote, UsageErrorsExit64) {
  const std::string e = p_.Arquivo("e.csv", "0100482300112;AC\n").string();
  const std::vector<std::vector<std::string>> kCasos = {
      {"--threads", "0"}, {"--threads", "x"}, {"--threads"}, {"--ordem", "uf"}, {"--delimitador", "\""},
      {"--delimitador", "7"}, {"--delimitador", "\n"}, {"--delimitador", ";;"}, {"--cabecalho=sim"},
      {"--arquivo", e, "0100482300112"}, {"--arquivo", e, "-x"}, {"0100482300112", "--threads", "2"},
      {"--coluna-inscricao", "1"}, {"--coluna-inscricao", "0", "--coluna-uf", "2"},
      {"--coluna-inscricao", "1", "--coluna-uf", "2", "--ordem", "uf,inscricao"}, {"--formato", "xml"},
      {"--regras", "todas"}, {"--progresso", "--sem-progresso"},
  };
  for (const auto& args : kCasos) {
    std::vector<std::string> a{"consiste"};
    a.insert(a.end(), args.begin(), args.end());
    const Execucao r = fiscolib::teste::Executa(p_, a);
    EXPECT_EQ(r.saida, 64) << args.front() << " " << args.back();
    EXPECT_NE(r.err.find("uso:"), std::string::npos) << args.front() << ": " << r.err;
  }
}

// A person who types `fiscolib consiste` at a terminal gets the usage, not a
// silent wait for input.
TEST_F(Lote, UsageWhenStandardInputIsATerminal) {
  const int mestre = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(mestre, 0);
  ASSERT_EQ(grantpt(mestre), 0);
  ASSERT_EQ(unlockpt(mestre), 0);
  const int terminal = open(ptsname(mestre), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const Execucao r = fiscolib::teste::Executa(p_, {"consiste"}, Onde::DoDescritor(terminal));
  close(terminal);
  close(mestre);
  EXPECT_EQ(r.saida, 64);
  EXPECT_NE(r.err.find("uso:"), std::string::npos) << r.err;
}

// Interrupted in the middle of a large input: the output ends at a line
// end, standard error says how many lines were written, and the exit code
// is the signal's.
TEST_F(Lote, InterruptedRunsEndAtALineBoundary) {
  for (const int sinal : {SIGINT, SIGTERM}) {
    int tubo[2];
    ASSERT_EQ(pipe2(tubo, O_CLOEXEC), 0);  // the command gets only its own end
    const fs::path out = p_.Dir() / "interrompida.csv";
    const fs::path err = p_.Dir() / "interrompida.err";
    const pid_t pid = fiscolib::teste::Inicia({"consiste", "--threads", "4"}, Onde::DoDescritor(tubo[0]), out, err);
    ASSERT_GT(pid, 0);
    close(tubo[0]);
    // Lines keep coming, and the pipe stays open: the command must stop by itself.
    std::string bloco;
    for (int i = 0; i < 20000; ++i) bloco += i % 2 == 0 ? "0100482300112;AC\n" : "01.004.823/001-12;AC\n";
    const auto inicio = std::chrono::steady_clock::now();
    while (fs::file_size(out) < std::uintmax_t{4} * 1024 * 1024 && std::chrono::steady_clock::now() - inicio < std::chrono::seconds(60)) {
      ASSERT_EQ(write(tubo[1], bloco.data(), bloco.size()), static_cast<ssize_t>(bloco.size()));
    }
    // Half a line, so that the cut falls inside one.
    ASSERT_EQ(write(tubo[1], "01004823", 8), 8);
    kill(pid, sinal);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (waitpid(pid, &status, WNOHANG) == 0 && kill(pid, 0) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "still running 10 s after signal " << sinal;
    }
    close(tubo[1]);
    EXPECT_EQ(fiscolib::teste::Status(status), 128 + sinal);
    const std::string saida = fiscolib::teste::Le(out);
    ASSERT_FALSE(saida.empty());
    EXPECT_EQ(saida.back(), '\n');
    const auto linhas = Linhas(saida);
    for (const std::string& l : {linhas.front(), linhas.back()}) {
      EXPECT_TRUE(l == "0100482300112;AC;0;válida" || l == "01.004.823/001-12;AC;0;válida") << l;
    }
    const std::string erros = fiscolib::teste::Le(err);
    EXPECT_NE(erros.find("interrompido: " + std::to_string(linhas.size()) + " linhas gravadas"), std::string::npos)
        << erros << " (" << linhas.size() << " lines in the output)";
  }
}

// Input from a program still writing goes out as it comes, a line at a
// time, without waiting for a chunk to fill or the input to end.
TEST_F(Lote, SlowInputGoesOutAsItComes) {
  int tubo[2];
  ASSERT_EQ(pipe2(tubo, O_CLOEXEC), 0);  // the command gets only its own end
  const fs::path out = p_.Dir() / "aos-poucos.csv";
  const fs::path err = p_.Dir() / "aos-poucos.err";
  const pid_t pid = fiscolib::teste::Inicia({"consiste"}, Onde::DoDescritor(tubo[0]), out, err);
  ASSERT_GT(pid, 0);
  close(tubo[0]);
  for (const std::string linha : {"0100482300112;AC\n", "0100482300113;AC\n"}) {
    ASSERT_EQ(write(tubo[1], linha.data(), linha.size()), static_cast<ssize_t>(linha.size()));
    const auto inicio = std::chrono::steady_clock::now();
    while (fiscolib::teste::Le(out).find(linha.substr(0, 16) + ";") == std::string::npos &&
           std::chrono::steady_clock::now() - inicio < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(fiscolib::teste::Le(out).find(linha.substr(0, 16) + ";"), std::string::npos) << "still waiting for " << linha;
  }
  close(tubo[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(fiscolib::teste::Status(status), 0);
  EXPECT_EQ(fiscolib::teste::Le(out), "0100482300112;AC;0;válida\n0100482300113;AC;1;inválida\n");
}

// A producer that never pauses long (about 2,000 lines a second): its first
// lines come out within a second, not once a whole chunk has filled.
TEST_F(Lote, ASlowProducerSeesItsOutputFollow) {
  int tubo[2];
  ASSERT_EQ(pipe2(tubo, O_CLOEXEC), 0);
  const fs::path out = p_.Dir() / "produtor.csv";
  const fs::path err = p_.Dir() / "produtor.err";
  const pid_t pid = fiscolib::teste::Inicia({"consiste", "--threads", "2"}, Onde::DoDescritor(tubo[0]), out, err);
  ASSERT_GT(pid, 0);
  close(tubo[0]);
  const std::string linha = "0100482300112;AC\n";
  const auto inicio = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::duration> primeira;
  for (int i = 0; i < 6000 && !primeira; ++i) {
    ASSERT_EQ(write(tubo[1], linha.data(), linha.size()), static_cast<ssize_t>(linha.size()));
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    if (i % 20 == 0 && fs::file_size(out) > 0) primeira = std::chrono::steady_clock::now() - inicio;
  }
  close(tubo[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(primeira.has_value()) << "nothing came out while the producer wrote for 3 s";
  EXPECT_LT(*primeira, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(*primeira).count() << " ms";
  EXPECT_EQ(fiscolib::teste::Status(status), 0);
}

// Records over several lines, many of them, so that some straddle chunks:
// each comes out whole and once, whatever the thread count, and the reports
// give the line a malformed record starts on.
TEST_F(Lote, RecordsAcrossLinesAndChunks) {
  std::string entrada = "id;endereco;ie;uf\n";
  std::string esperado = "id;endereco;ie;uf;ie_codigo;ie_resultado\n";
  for (int i = 0; i < 60000; ++i) {
    const std::string fim = i % 2 == 0 ? "\n" : "\r\n";
    const std::string registro =
        std::to_string(i).append(";\"Rua ").append(std::to_string(i)).append(fim).append("casa ").append(fim).append(
            "fundos\";0100482300112;AC");
    entrada.append(registro).append(fim);
    esperado.append(registro).append(";0;válida").append(fim);
  }
  entrada += "x;\"aberta;0100482300112;AC\n1;a;0100482300113;AC\n";
  esperado += "\"x;\"\"aberta;0100482300112;AC\";;;;;malformada\n1;a;0100482300113;AC;1;inválida\n";
  for (const char* threads : {"1", "8"}) {
    const Execucao r = Consiste({"--threads", threads, "--coluna-inscricao", "ie", "--coluna-uf", "uf"}, entrada, "e.csv");
    EXPECT_EQ(r.saida, 0) << r.err;
    EXPECT_TRUE(r.out == esperado) << threads << " threads: the records do not come out whole";
    EXPECT_NE(r.err.find(Caminho("e.csv") + ":180002: linha malformada: aspas sem fecho"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("60003 linhas lidas: 60000 válidas, 1 inválida, 0 com erro, 1 malformada"),
              std::string::npos)
        << r.err;
  }
}

// The state code as each rule set reads it: today's drop the blanks around
// it and take exactly two letters; the exported rules take its first two
// characters.
TEST_F(Lote, StateCodesUnderBothRuleSets) {
  const Execucao versao = fiscolib::teste::Executa(p_, {"--version"});
  if (versao.out.rfind("fiscolib 1.0.", 0) == 0) GTEST_SKIP() << "the library reads state codes so from 1.1 on";
  const std::string entrada = "0100482300112; AC\n0100482300112;ACX\n0100482300112;São Paulo\n0100482300112;ac\n";
  const Execucao atuais = Consiste({"--motivo"}, entrada);
  const Execucao exportadas = Consiste({"--motivo", "--regras", "exportadas"}, entrada);
  const auto a = Linhas(atuais.out);
  const auto e = Linhas(exportadas.out);
  ASSERT_EQ(a.size(), 4U) << atuais.err;
  ASSERT_EQ(e.size(), 4U) << exportadas.err;
  EXPECT_EQ(a[0].substr(0, 21), "0100482300112; AC;0;v") << a[0];
  EXPECT_EQ(a[1].substr(0, 21), "0100482300112;ACX;1;i") << a[1];
  EXPECT_NE(a[1].find("ACX"), a[1].rfind("ACX")) << "the message quotes the whole value: " << a[1];
  EXPECT_NE(a[2].find("São Paulo", 20), std::string::npos) << a[2];
  EXPECT_EQ(a[3].substr(0, 20), "0100482300112;ac;0;v") << a[3];
  EXPECT_EQ(e[0].substr(0, 20), "0100482300112; AC;1;") << e[0];  // " A" is no state
  EXPECT_EQ(e[1].substr(0, 20), "0100482300112;ACX;0;") << e[1];
}

// A reader that goes away after one line ends the run at once, quietly, as
// a closed pipe ends any program of a pipeline (the input never ends).
TEST_F(Lote, ClosedPipeEndsTheRunQuietly) {
  const Execucao r = fiscolib::teste::Shell(
      p_, "set -o pipefail; yes '0100482300112;AC' | timeout 60 \"$FISCOLIB\" consiste | head -n 1; "
          "echo \"${PIPESTATUS[@]}\"");
  const auto linhas = Linhas(r.out);
  ASSERT_EQ(linhas.size(), 2U) << r.out << r.err;
  EXPECT_EQ(linhas[0], "0100482300112;AC;0;válida");
  std::istringstream estados(linhas[1]);
  int yes = 0;
  int fiscolib = 0;
  int head = 0;
  estados >> yes >> fiscolib >> head;
  EXPECT_EQ(fiscolib, 128 + SIGPIPE) << linhas[1] << " (124: timeout, the command did not stop)";
  EXPECT_EQ(r.err, "");
}

// Records over the 65,536 bytes a record may take come out whole, quoted, as
// the first field, whatever made them long: one line, many columns, a quoted
// field over many lines, within a chunk or across many. A quote left open
// past the limit is one record; a stray one still costs one line.
TEST_F(Lote, OverlongRecordsComeOutWhole) {
  const std::string cabecalho = "id;nome;ie;uf\n";
  const std::string saida = "id;nome;ie;uf;ie_codigo;ie_resultado\n";
  const std::string xis(70000, 'X');
  std::string notas;  // a field of prose over many lines
  for (int i = 0; i < 8000; ++i) notas += "linha " + std::to_string(i) + " das notas\n";
  std::string colunas = "ie;uf";  // the header of 20,002 columns, and a record of as many
  std::string largo = "0100482300112;AC";
  for (int i = 0; i < 20000; ++i) {
    colunas += ";c" + std::to_string(i);
    largo += ";v" + std::to_string(i);
  }
  std::string vazias(20001, ';');
  std::string validos;  // the records after a stray quote, as they come out
  std::string boas;
  for (int i = 2; i < 6000; ++i) {
    boas += std::to_string(i) + ";b;0100482300112;AC\n";
    validos += std::to_string(i) + ";b;0100482300112;AC;0;válida\n";
  }
  struct Caso {
    const char* nome;
    std::string entrada;
    std::string esperado;
    const char* resumo;
    const char* aviso;  // with the line the record starts on
  };
  const Caso kCasos[] = {
      {"one line, inside a chunk", cabecalho + "1;" + xis + ";0100482300112;AC\n2;b;0100482300113;AC\n",
       saida + "\"1;" + xis + ";0100482300112;AC\";;;;;malformada\n2;b;0100482300113;AC;1;inválida\n",
       "3 linhas lidas: 0 válidas, 1 inválida, 0 com erro, 1 malformada, 1 de cabeçalho", ":2: linha malformada: mais de 65536 bytes"},
      {"one line across chunks, quotes inside, CR LF",
       cabecalho + "1;\"a\"\"" + xis + xis + xis + xis + "\";0100482300112;AC\r\n2;b;0100482300113;AC\r\n",
       saida + "\"1;\"\"a\"\"\"\"" + xis + xis + xis + xis + "\"\";0100482300112;AC\";;;;;malformada\r\n" +
           "2;b;0100482300113;AC;1;inválida\r\n",
       "3 linhas lidas: 0 válidas, 1 inválida, 0 com erro, 1 malformada, 1 de cabeçalho", ":2: linha malformada: mais de 65536 bytes"},
      {"20,002 columns", colunas + "\n" + largo + "\n" + largo + "\n",
       colunas + ";ie_codigo;ie_resultado\n\"" + largo + "\"" + vazias + ";;malformada\n\"" + largo + "\"" + vazias +
           ";;malformada\n",
       "3 linhas lidas: 0 válidas, 0 inválidas, 0 com erro, 2 malformadas, 1 de cabeçalho", ":3: linha malformada: mais de 65536 bytes"},
      {"a quoted field over many lines",
       cabecalho + "1;a;0100482300112;AC\n2;\"" + notas + "\";0100482300112;AC\n3;b;0100482300113;AC\n",
       saida + "1;a;0100482300112;AC;0;válida\n\"2;\"\"" + notas + "\"\";0100482300112;AC\";;;;;malformada\n" +
           "3;b;0100482300113;AC;1;inválida\n",
       "4 linhas lidas: 1 válida, 1 inválida, 0 com erro, 1 malformada, 1 de cabeçalho", ":3: linha malformada: mais de 65536 bytes"},
      {"a quote never closed, to the end", cabecalho + "1;a;0100482300112;AC\n2;\"" + notas,
       saida + "1;a;0100482300112;AC;0;válida\n\"2;\"\"" + notas + "\";;;;;malformada\n",
       "3 linhas lidas: 1 válida, 0 inválidas, 0 com erro, 1 malformada, 1 de cabeçalho", ":3: linha malformada: mais de 65536 bytes"},
      {"a stray quote before records", cabecalho + "1;\"aberta;0100482300112;AC\n" + boas,
       saida + "\"1;\"\"aberta;0100482300112;AC\";;;;;malformada\n" + validos,
       "6000 linhas lidas: 5998 válidas, 0 inválidas, 0 com erro, 1 malformada, 1 de cabeçalho", ":2: linha malformada: aspas sem fecho"},
  };
  for (const Caso& c : kCasos) {
    for (const char* threads : {"1", "4"}) {
      const Execucao r = Consiste({"--coluna-inscricao", "ie", "--coluna-uf", "uf", "--threads", threads}, c.entrada,
                                  "longo.csv");
      EXPECT_EQ(r.saida, 0) << c.nome << "\n" << r.err;
      EXPECT_TRUE(r.out == c.esperado) << c.nome << ": " << r.out.size() << " bytes out, " << c.esperado.size()
                                       << " expected";
      EXPECT_NE(r.err.find(Caminho("longo.csv") + c.aviso + "\n"),
                std::string::npos)
          << c.nome << r.err;
      EXPECT_NE(r.err.find(c.resumo), std::string::npos) << c.nome << "\n" << r.err;
    }
  }
  // The other formats: the whole text as the record's key in JSON Lines, one
  // empty line for it in the codes; --estrito makes it a data error.
  const std::string linha = "1;" + xis + xis + xis + ";0100482300112;AC";
  const Execucao json = Consiste({"--formato", "jsonl"}, "0100482300112;AC\n" + linha + "\n");
  const std::vector<std::string> objetos = Linhas(json.out);
  ASSERT_EQ(objetos.size(), 2U) << json.err;
  const auto o = Objeto(objetos[1]);
  ASSERT_TRUE(o.has_value()) << objetos[1].substr(0, 80);
  EXPECT_TRUE(o->at("ie_registro") == linha);
  EXPECT_EQ(o->at("ie_malformacao"), "mais de 65536 bytes");
  EXPECT_EQ(Consiste({"--formato", "codigo"}, "0100482300112;AC\n" + linha + "\n0100482300113;AC\n").out, "0\n\n1\n");
  EXPECT_EQ(Consiste({"--estrito"}, linha + "\n").saida, 65);
}

// A line of 100 MB goes from input to output piece by piece: memory stays a
// small fraction of it.
TEST_F(Lote, HundredMegabyteLineIsStreamed) {
  constexpr std::size_t kTamanho = std::size_t{100} << 20;
  const fs::path entrada = p_.Dir() / "cem.csv";
  {
    std::ofstream f(entrada, std::ios::binary);
    f << "0100482300112;AC\n";
    const std::string bloco(1 << 20, 'X');
    for (std::size_t i = 0; i < kTamanho / bloco.size(); ++i) f << bloco;
    f << ";AC\n0100482300113;AC\n";
  }
  // Measured by time(1), which forks the command itself: a child spawned
  // from this process would count this process's memory as its own.
  const fs::path saida = p_.Dir() / "cem.out";
  const fs::path rss = p_.Dir() / "cem.rss";
  const Execucao r = fiscolib::teste::Shell(p_, "/usr/bin/time -f %M -o '" + rss.string() +
                                                    "' \"$FISCOLIB\" consiste --arquivo '" + entrada.string() +
                                                    "' > '" + saida.string() + "'");
  EXPECT_EQ(r.saida, 0) << r.err;
  const std::vector<std::string> medida = Linhas(fiscolib::teste::Le(rss));
  ASSERT_FALSE(medida.empty()) << r.err;
  const long pico = std::stol(medida.back());
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr bool kSanitizado = true;
#elif defined(__has_feature)
  constexpr bool kSanitizado = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
  constexpr bool kSanitizado = false;
#endif
  // The sanitizers shadow memory and keep freed memory aside: there the
  // bound says nothing.
  if (!kSanitizado) {
    EXPECT_LT(pico, 48L * 1024) << "peak resident memory, kB";  // the line alone is 102,400 kB
  }
  const std::string cabeca = "0100482300112;AC;0;válida\n\"";
  const std::string cauda = ";AC\";;;malformada\n0100482300113;AC;1;inválida\n";
  ASSERT_EQ(fs::file_size(saida), cabeca.size() + kTamanho + cauda.size());
  std::ifstream f(saida, std::ios::binary);
  std::string texto(cabeca.size(), '\0');
  f.read(texto.data(), static_cast<std::streamsize>(texto.size()));
  EXPECT_EQ(texto, cabeca);
  std::string bloco(1 << 20, '\0');
  std::size_t xis = 0;
  for (std::size_t i = 0; i < kTamanho / bloco.size(); ++i) {
    f.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
    xis += static_cast<std::size_t>(std::count(bloco.begin(), bloco.end(), 'X'));
  }
  EXPECT_EQ(xis, kTamanho);
  texto.assign(cauda.size(), '\0');
  f.read(texto.data(), static_cast<std::streamsize>(texto.size()));
  EXPECT_EQ(texto, cauda);
}

// A file that is UTF-8 for as far as its encoding is told from, and has a
// Latin-1 line further on: that line is read as Latin-1 and comes out in the
// output's one encoding, reported with its line and counted; --estrito makes
// it a data error.
TEST_F(Lote, LineThatIsNotTheInputsEncoding) {
  const auto utf8 = [](const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
      const auto c = static_cast<unsigned char>(s[i]);
      const std::size_t k = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
      if (k == 0 || i + k > s.size()) return false;
      for (std::size_t j = 1; j < k; ++j) {
        if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
      }
      i += k;
    }
    return true;
  };
  std::string entrada = "nome;ie;uf\n";
  for (int i = 0; i < 8000; ++i) entrada += "Jos\xC3\xA9 " + std::to_string(i) + ";0100482300112;AC\n";  // 200 KB
  entrada += "Jo\xE3o;0100482300112;AC\n";           // line 8002: Latin-1
  entrada += "\"Ana\nMaria\xE9\";0100482300112;AC\n";  // 8003, over two lines
  entrada += "Lu\xEDs;0100482300113\n";               // 8005, malformed too
  entrada += "Ana;0100482300112;AC\n";
  struct Caso {
    std::vector<std::string> opcoes;
    int saida;
  };
  const Caso kCasos[] = {{{}, 0}, {{"--estrito"}, 65}, {{"--threads", "1"}, 0}};
  for (const Caso& c : kCasos) {
    std::vector<std::string> opcoes = {"--coluna-inscricao", "ie", "--coluna-uf", "uf"};
    opcoes.insert(opcoes.end(), c.opcoes.begin(), c.opcoes.end());
    const Execucao r = Consiste(opcoes, entrada, "misto.csv");
    EXPECT_EQ(r.saida, c.saida) << r.err;
    EXPECT_TRUE(utf8(r.out)) << "the output is in two encodings";
    const std::vector<std::string> linhas = Linhas(r.out);
    ASSERT_EQ(linhas.size(), 8006U);
    EXPECT_EQ(linhas[8001], "Jo\xC3\xA3o;0100482300112;AC;0;válida");
    EXPECT_EQ(linhas[8003], "Maria\xC3\xA9\";0100482300112;AC;0;válida");
    EXPECT_EQ(linhas[8004], "Lu\xC3\xADs;0100482300113;;;malformada");
    for (const char* aviso : {":8002: bytes que não são UTF-8", ":8003: bytes que não são UTF-8",
                              ":8005: bytes que não são UTF-8", ":8005: linha malformada"}) {
      EXPECT_NE(r.err.find(Caminho("misto.csv") + aviso), std::string::npos) << aviso << "\n" << r.err;
    }
    EXPECT_NE(r.err.find("8005 linhas lidas: 8003 válidas, 0 inválidas, 0 com erro, 1 malformada, 3 não UTF-8 (lidas "
                         "como Latin-1), 1 de cabeçalho"),
              std::string::npos)
        << r.err;
  }
  // Latin-1 out: that line as it came, the others converted; JSON Lines:
  // UTF-8 throughout. Told the file is Latin-1, nothing contradicts it.
  const Execucao latin1 = Consiste({"--coluna-inscricao", "ie", "--coluna-uf", "uf", "--codificacao-saida", "latin1"}, entrada);
  EXPECT_NE(latin1.out.find("\nJos\xE9 7999;0100482300112;AC;0;v\xE1lida\nJo\xE3o;0100482300112;AC;0;v\xE1lida\n"),
            std::string::npos);
  const Execucao json = Consiste({"--formato", "jsonl", "--coluna-inscricao", "ie", "--coluna-uf", "uf"}, entrada);
  EXPECT_TRUE(utf8(json.out));
  EXPECT_NE(json.out.find("{\"nome\":\"Jo\xC3\xA3o\",\"ie\""), std::string::npos);
  const Execucao dito = Consiste({"--coluna-inscricao", "ie", "--coluna-uf", "uf", "--codificacao", "latin1", "--codificacao-saida", "utf-8"}, entrada);
  EXPECT_EQ(dito.err.find("UTF-8"), std::string::npos) << dito.err;
  EXPECT_NE(dito.out.find("\nJos\xC3\x83\xC2\xA9 0;"), std::string::npos) << "read as Latin-1 throughout";
}


// s with each ; as d.
std::string ComDelimitador(const std::string& s, const std::string& d) {
  std::string r;
  r.reserve(s.size());
  for (const char c : s) {
    if (c == ';') {
      r += d;
    } else {
      r += c;
    }
  }
  return r;
}

// Any one character splits fields: a file with § or € (UTF-8: two and
// three bytes) comes out as the same file with ; does, with that character
// in its place, in the output's encoding. The files hold quoted fields with
// the delimiter inside, CR LF, a record across lines, malformed ones, records
// across the reader's chunks and one longer than a chunk.
TEST_F(Lote, AnyCharacterIsADelimiter) {
  std::string longo;  // inside quotes, lines that are no records of their own
  while (longo.size() < std::size_t{256} * 1024) longo += "a;b;c;d;e\r\n";
  std::string recheio;  // past the start the encoding is told from, and over a chunk
  for (int i = 0; i < 12000; ++i) recheio += i % 3 == 0 ? "0100482300112;AC\r\n" : "\"0100482300113\";\"ac\"\r\n";
  const std::string registros =
      "\"01004823;00112\";AC\r\n"            // the delimiter inside quotes
      "\"0100482300112\"x;AC\r\n"            // text after the closing quote
      "0100482300112;AC;extra\r\n"           // a field too many
      "sem delimitador\r\n"
      "\"01004823\r\n00112\";AC\r\n"         // a record across lines
      "nome\xE2\x80\xA6;AC\r\n" +            // … shares €'s first byte
      recheio + "\"" + longo + "\";AC\r\n" + recheio + "\"0100482300112\";\"AC\"\r\n"
      "Jo\xE3o;AC\r\n";  // in a UTF-8 file, a line read as Latin-1
  const std::string doisCampos = "0100482300112;AC\r\n" + registros;
  const std::string colunas = "nome;ie;uf\r\n\"Silva; Souza\";0100482300112;AC\r\nLoja;0100482300112\r\n" + registros;
  const std::string latin1 = "Jos\xE9;AC\r\n" + doisCampos;  // told Latin-1 from its start
  const std::vector<std::string> porColunas = {"--coluna-inscricao", "ie", "--coluna-uf", "uf", "--motivo", "--formata"};
  const std::vector<std::string> saidaLatin1 = {"--codificacao-saida", "latin1"};
  const std::vector<std::string> saidaUtf8 = {"--codificacao-saida", "utf-8"};
  struct Caso {
    std::string delimitador;  // as given
    std::string naEntrada, naSaida;  // its bytes in the file and in the output
    const std::string* base;  // the file with ;
    std::vector<std::string> opcoes;
  };
  const std::string kParagrafo = "\xC2\xA7";
  const std::string kEuro = "\xE2\x82\xAC";
  const Caso kCasos[] = {
      {kParagrafo, kParagrafo, kParagrafo, &doisCampos, {}},
      {kEuro, kEuro, kEuro, &doisCampos, {}},
      {kEuro, kEuro, kEuro, &doisCampos, {"--threads", "3"}},
      {kParagrafo, kParagrafo, kParagrafo, &colunas, porColunas},
      {kEuro, kEuro, kEuro, &colunas, porColunas},
      {kEuro, kEuro, kEuro, &colunas, {"--coluna-inscricao", "ie", "--coluna-uf", "uf", "--formato", "jsonl"}},
      {kParagrafo, kParagrafo, "\xA7", &doisCampos, saidaLatin1},
      {kParagrafo, "\xA7", "\xA7", &latin1, {}},
      {kParagrafo, "\xA7", kParagrafo, &latin1, saidaUtf8},
      {kParagrafo, "\xA7", "\xA7", &colunas, {"--codificacao", "latin1", "--coluna-inscricao", "ie", "--coluna-uf", "uf"}},
  };
  for (const Caso& k : kCasos) {
    const std::string comOpcoes = [&] {
      std::string s;
      for (const std::string& o : k.opcoes) s += " " + o;
      return s;
    }();
    SCOPED_TRACE(k.delimitador + comOpcoes);
    const Execucao base = Consiste(k.opcoes, *k.base);
    std::vector<std::string> opcoes = k.opcoes;
    opcoes.insert(opcoes.end(), {"--delimitador", k.delimitador});
    const Execucao r = Consiste(opcoes, ComDelimitador(*k.base, k.naEntrada));
    EXPECT_EQ(r.saida, base.saida) << r.err;
    EXPECT_EQ(r.err, base.err);
    EXPECT_TRUE(r.out == ComDelimitador(base.out, k.naSaida)) << "the outputs differ";
    // The baseline itself: every record whole, the long one too.
    EXPECT_EQ(base.saida, 0) << base.err;
    EXPECT_NE(base.err.find(": linha malformada: texto depois das aspas de fecho"), std::string::npos) << base.err;
    if (base.out.starts_with("{")) continue;
    EXPECT_NE(base.out.find("\"\"\"" + longo + "\"\";AC\";"), std::string::npos);
    EXPECT_NE(base.out.find("\"0100482300112\";\"AC\";"), std::string::npos);
  }
}

// A character the encoding lacks, or more than one character, is refused
// before anything is read or written.
TEST_F(Lote, DelimiterTheEncodingLacksIsRefused) {
  struct Caso {
    std::vector<std::string> opcoes;
    std::string entrada;
    std::string erro;
  };
  const std::string kUtf8 = "0100482300112\xE2\x82\xAC" "AC\n";
  const Caso kCasos[] = {
      {{"--delimitador", "\xE2\x82\xAC"}, "Jos\xE9\xE2\x82\xAC" "AC\n",
       "--delimitador \xE2\x82\xAC: " + Caminho("e.csv") + " está em Latin-1, que não tem esse caractere"},
      {{"--delimitador", "\xE2\x82\xAC", "--codificacao", "latin1"}, "0100482300112;AC\n", "está em Latin-1"},
      {{"--delimitador", "\xE2\x82\xAC", "--codificacao-saida", "latin1"}, kUtf8,
       "--delimitador \xE2\x82\xAC: a saída está em Latin-1, que não tem esse caractere"},
      {{"--delimitador", "\xC2\xA7\xC2\xA7"}, kUtf8, "--delimitador: um só caractere"},
      {{"--delimitador", "\xE2\x82\xAC;"}, kUtf8, "--delimitador: um só caractere"},
      {{"--delimitador", "\xE2\x82"}, kUtf8, "--delimitador: um só caractere"},
  };
  for (const Caso& k : kCasos) {
    const Execucao r = Consiste(k.opcoes, k.entrada);
    EXPECT_EQ(r.saida, 64) << k.opcoes[1];
    EXPECT_NE(r.err.find(k.erro), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // --formato codigo writes it only between the codes of two kinds.
  EXPECT_EQ(Consiste({"--delimitador", "\xE2\x82\xAC", "--codificacao-saida", "latin1", "--formato", "codigo"}, kUtf8)
                .out,
            "0\n");
}

}  // namespace
