// SPDX-License-Identifier: MIT
// fiscolib cnpj, cpf, pis and documento, and the federal numbers' columns in
// the batch, run as a person runs them; the cases are tests/casos/documentos.tsv.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "casos/casos.h"
#include "tools/execucao.h"

namespace {

using fiscolib::teste::Executa;
using fiscolib::teste::Linhas;
using fiscolib::teste::Pasta;

// The value of a key in a flat JSON object the command wrote: a string's
// body as written, a number, or null.
std::string Valor(const std::string& objeto, const std::string& chave) {
  // The search text takes in both quotes and the colon, so asking for cpf_codigo cannot stop at a
  // longer key that merely ends the same way.
  const std::string marca = "\"" + chave + "\":";
  const std::size_t i = objeto.find(marca);
  // A missing key answers a text such as "(sem cpf_motivo)", which matches no expected value, so
  // the comparison fails and names the key.
  if (i == std::string::npos) return "(sem " + chave + ")";
  std::size_t p = i + marca.size();
  if (objeto[p] == '"') {
    // The body ends at the next quote, with no unescaping, so the values asked for here must hold
    // no escaped quote.
    const std::size_t fim = objeto.find('"', p + 1);
    return objeto.substr(p + 1, fim - p - 1);
  }
  // A bare value runs to the next comma or closing brace: from "cnpj_posicao":14, the answer is
  // 14. Without either, the count is so large that substr takes the rest.
  return objeto.substr(p, objeto.find_first_of(",}", p) - p);
}

// Printable ASCII only. A byte above 0x7F fails whether char is signed (it is negative, below
// 0x20) or unsigned (it is above 0x7E). An empty string passes.
bool Imprimivel(const std::string& s) {
  return std::ranges::all_of(s, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Every row of the shared case file, through the command of its kind: the
// exit code is the verdict; the record gives the reason, its position and
// the digit expected; the line gives the message; --normaliza and --formata
// give the characters alone and the mask.
TEST(ComandoDocumento, SharedCasesThroughTheCommand) {
  const Pasta p;
  const auto t = fiscolib::casos::LeTabela(fiscolib::casos::Caminho("documentos"));
  // A cell without a value reads as an empty string, which the checks below take as "nothing
  // expected here" and skip.
  const auto celula = [&](const fiscolib::casos::Tabela::Linha& l, const char* nome) {
    const auto& c = l.celulas.at(static_cast<std::size_t>(t.Coluna(nome)));
    return c ? *c : std::string();
  };
  std::size_t vistos = 0;
  for (const auto& l : t.linhas) {
    const std::string tipo = celula(l, "tipo");
    const std::string texto = celula(l, "numero");
    // Names the table row and its note in each failure message, since one test runs the whole
    // table.
    std::string onde = "documentos.tsv:";
    onde.append(std::to_string(l.numero)).append(" (").append(celula(l, "nota")).append(")");
    if (texto.find('\0') != std::string::npos) continue;  // no argument holds a NUL
    // The kind in the row is at once the subcommand to run and, with an underscore, the prefix of
    // the record's keys.
    const std::string& comando = tipo;
    const int codigo = std::stoi(celula(l, "codigo"));
    // The "--" ends the options, so a case text that begins with a hyphen is still read as the
    // number and not refused as an unknown option.
    const auto r = Executa(p, {comando, "--motivo", "--formato", "jsonl", "--", texto});
    EXPECT_EQ(r.saida, codigo) << onde << r.err;
    const std::string prefixo = comando + "_";
    // The verdict is given twice, as exit code and inside the record, and the two must agree.
    EXPECT_EQ(Valor(r.out, prefixo + "codigo"), std::to_string(codigo)) << onde << r.out;
    if (const std::string m = celula(l, "motivo"); !m.empty()) {
      EXPECT_EQ(Valor(r.out, prefixo + "motivo"), m) << onde;
    }
    if (const std::string m = celula(l, "posicao"); !m.empty()) {
      EXPECT_EQ(Valor(r.out, prefixo + "posicao"), m) << onde;
    }
    if (const std::string m = celula(l, "esperado"); !m.empty()) {
      EXPECT_EQ(Valor(r.out, prefixo + "esperado"), m) << onde;
    }
    // The plain line is compared whole, so texts with control or non-ASCII bytes stay out of this
    // check; their record was already checked above.
    if (const std::string m = celula(l, "mensagem"); !m.empty() && Imprimivel(texto)) {
      const auto linha = Executa(p, {comando, "--", texto});
      EXPECT_EQ(linha.saida, codigo) << onde;
      // A valid number has no word before its message, as in "0 válido (CNPJ alfanumérico)"; code
      // 1 gives "1 inválido: " and the message, code 2 gives "2 erro: " and the message.
      const std::string palavra = codigo == 0 ? "" : codigo == 1 ? "inválido: " : "erro: ";
      std::string esperada = std::to_string(codigo);
      esperada.append(" ").append(palavra).append(m).append("\n");
      EXPECT_EQ(linha.out, esperada) << onde;
    }
    // A filled cell means the option succeeds with exit 0. A row with formatada must therefore
    // have codigo 0, because the block below expects the same --formata command to exit 1 for
    // other codes.
    for (const auto& [opcao, coluna] : {std::pair{"--normaliza", "normalizada"}, std::pair{"--formata", "formatada"}}) {
      const std::string esperado = celula(l, coluna);
      if (esperado.empty()) continue;
      const auto f = Executa(p, {comando, opcao, "--", texto});
      EXPECT_EQ(f.saida, 0) << onde << " " << opcao << f.err;
      EXPECT_EQ(f.out, esperado + "\n") << onde << " " << opcao;
    }
    // With --formata a refused number exits 1 even where its verdict is 2: the exit code then says
    // only that nothing was formatted. Output stays empty and the reason goes to standard error.
    if (codigo != 0) {
      const auto f = Executa(p, {comando, "--formata", "--", texto});
      EXPECT_EQ(f.saida, 1) << onde;
      EXPECT_EQ(f.out, "") << onde;
      EXPECT_NE(f.err.find("fiscolib " + comando + ": "), std::string::npos) << onde << f.err;
    }
    ++vistos;
  }
  // Keeps the test from passing on an empty or cut table, or one whose rows were nearly all
  // skipped; rows with a NUL are not counted.
  EXPECT_GT(vistos, 30U);
  // As the project's front page shows it.
  EXPECT_EQ(Executa(p, {"cnpj", "12.ABC.345/01DE-35"}).out, "0 válido (CNPJ alfanumérico)\n");
}

// Generated numbers of every kind pass the batch, under their own kind's
// column and --coluna-documento (for a CNPJ or a CPF); the same seed gives
// the same numbers.
TEST(ComandoDocumento, GeneratedNumbersValidate) {
  const Pasta p;
  // The length counts the mask: a CNPJ has 14 characters and 4 separators, hence 18; a CPF or PIS
  // has 11 and 3, hence 14. documento is false for PIS, which --coluna-documento does not cover.
  struct Pedido {
    std::vector<std::string> args;
    std::size_t comprimento;
    bool letras;
    bool documento = true;
  };
  const std::vector<Pedido> pedidos = {
      {{"cnpj", "--gera"}, 14, false},
      {{"cnpj", "--gera", "--alfanumerico"}, 14, true},
      {{"cnpj", "--gera", "--alfanumerico", "--formata"}, 18, true},
      {{"cpf", "--gera"}, 11, false},
      {{"cpf", "--gera", "--formata"}, 14, false},
      {{"pis", "--gera"}, 11, false, false},
      {{"pis", "--gera", "--formata"}, 14, false, false},
  };
  for (const Pedido& pedido : pedidos) {
    std::vector<std::string> args = pedido.args;
    args.insert(args.end(), {"--quantidade", "300", "--semente", "7"});
    const auto g = Executa(p, args);
    ASSERT_EQ(g.saida, 0) << args[0] << g.err;
    // Both runs write to the same scratch file, but g.out was already read into memory, so the
    // comparison is between two real runs.
    EXPECT_EQ(Executa(p, args).out, g.out) << "the same seed";
    const auto numeros = Linhas(g.out);
    ASSERT_EQ(numeros.size(), 300U);
    // Letters are looked for over the whole batch, not in each number: one alphanumeric CNPJ may
    // happen to have digits alone, while a numeric kind must show no letter in all 300.
    bool letra = false;
    for (const std::string& n : numeros) {
      EXPECT_EQ(n.size(), pedido.comprimento) << n;
      letra = letra || n.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
    }
    EXPECT_EQ(letra, pedido.letras) << args[0] << " " << args.back();
    // The command's output serves as a one-column file without a header, so the column is given by
    // its number, 1, and all 300 lines count as data.
    const std::string arquivo = p.Arquivo("gerados.csv", g.out).string();
    for (const std::string& coluna : {std::string("--coluna-documento"), "--coluna-" + args[0]}) {
      if (coluna == "--coluna-documento" && !pedido.documento) continue;
      const auto r = Executa(p, {"consiste", "--arquivo", arquivo, coluna, "1"});
      // Exit 0 tells only that the batch ran; it also exits 0 with invalid rows, so the verdicts
      // are read from the summary on standard error.
      ASSERT_EQ(r.saida, 0) << r.err;
      EXPECT_NE(r.err.find("300 linhas lidas: 300 válidos, 0 inválidos, 0 com erro"), std::string::npos)
          << coluna << ": " << r.err;
    }
  }
}

TEST(ComandoDocumento, UsageErrorsExit64) {
  const Pasta p;
  const std::vector<std::pair<std::vector<std::string>, std::string>> kCasos = {
      {{"cnpj"}, "falta o número"},
      {{"documento", "--gera"}, "diga o tipo"},
      {{"cpf", "--gera", "--alfanumerico"}, "--alfanumerico"},
      {{"cnpj", "--gera", "11222333000181"}, "--gera não leva número"},
      {{"cnpj", "--quantidade", "3", "11222333000181"}, "são de --gera"},
      {{"cnpj", "--formata", "--normaliza", "11222333000181"}, "--formata ou --normaliza, não as duas"},
      {{"cnpj", "--formato", "xml", "11222333000181"}, "use csv, jsonl ou codigo"},
      {{"cpf", "1", "2"}, "argumentos a mais"},
      {{"cpf", "-x123"}, "opção desconhecida"},
      {{"pis"}, "falta o número"},
      {{"pis", "--gera", "--alfanumerico"}, "--alfanumerico"},
      {{"pis", "--semente", "3", "12046211997"}, "são de --gera"},
      {{"pis", "--formata", "--normaliza", "12046211997"}, "--formata ou --normaliza, não as duas"},
  };
  for (const auto& [args, mensagem] : kCasos) {
    const auto r = Executa(p, args);
    // Exit 64 keeps a misused command apart from the verdicts 0, 1 and 2. The usage line must name
    // the subcommand that was called, and standard output must stay empty for a script reading it.
    EXPECT_EQ(r.saida, 64) << args.back() << r.err;
    EXPECT_NE(r.err.find(mensagem), std::string::npos) << args.back() << ": " << r.err;
    EXPECT_NE(r.err.find("uso: fiscolib " + args[0]), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// A customer file with the state registration, the CNPJ and the CPF: each
// kind adds its own columns, under its prefix and its words, in every
// format; the summary counts each kind apart.
TEST(ComandoDocumento, BatchColumnsBesideOrInsteadOfTheRegistration) {
  const Pasta p;
  // Row A is valid in all three kinds, B is invalid in all three, C is an error in all three
  // (lowercase letters, a letter in the CPF, an empty UF), and D has too few fields. The CRLF ends
  // must survive into the output.
  const std::string entrada =
      "nome;cnpj;cpf;ie;uf\r\n"
      "A;12.ABC.345/01DE-35;529.982.247-25;0100482300112;AC\r\n"
      "B;12ABC34501DE36;11111111111;0100482300113;AC\r\n"
      "C;12abc34501de35;1234567890A;243012349;\r\n"
      "D\r\n";
  const std::string arquivo = p.Arquivo("clientes.csv", entrada).string();
  // Columns may be given by header name or by number: "2" is the cnpj column. The CPF option comes
  // first here, yet the CNPJ results are written first.
  const auto todos = Executa(p, {"consiste", "--arquivo", arquivo, "--coluna-inscricao", "ie", "--coluna-uf", "uf",
                                 "--coluna-cpf", "cpf", "--coluna-cnpj", "2", "--motivo", "--formata"});
  ASSERT_EQ(todos.saida, 0) << todos.err;
  const auto linhas = Linhas(todos.out);
  ASSERT_EQ(linhas.size(), 5U) << todos.out;
  // The closing \r is the input's own line end: Linhas splits at \n only and leaves it in place.
  EXPECT_EQ(linhas[0],
            "nome;cnpj;cpf;ie;uf;ie_codigo;ie_resultado;ie_motivo;ie_mensagem;ie_ufs;ie_formatada;ie_completada;"
            "cnpj_codigo;cnpj_resultado;cnpj_motivo;cnpj_mensagem;cnpj_formatado;"
            "cpf_codigo;cpf_resultado;cpf_motivo;cpf_mensagem;cpf_formatado\r");
  EXPECT_EQ(linhas[1],
            "A;12.ABC.345/01DE-35;529.982.247-25;0100482300112;AC;0;válida;VALIDA;válida;;01.004.823/001-12;;"
            "0;válido;VALIDO;válido (CNPJ alfanumérico);12.ABC.345/01DE-35;0;válido;VALIDO;válido (CPF);"
            "529.982.247-25\r");
  // Row B holds A's CNPJ with the last character changed from 5 to 6, hence position 14, expected
  // 5, found 6.
  EXPECT_NE(linhas[2].find(";1;inválido;DIGITO;dígito verificador errado na posição 14: esperado 5, encontrado 6;;"
                           "1;inválido;REPETIDO;"),
            std::string::npos)
      << linhas[2];
  EXPECT_NE(linhas[3].find(";2;erro;MINUSCULA;"), std::string::npos) << linhas[3];
  EXPECT_NE(linhas[3].find(";2;erro;UF_VAZIA;UF vazia;AL AM CE ES GO MT PB PI SC SE TO;"), std::string::npos)
      << linhas[3];
  // The short row is filled with empty fields up to the header's five, so the result columns still
  // line up. Codes stay empty, and the word agrees in gender: malformada for the registration,
  // malformado for the documents.
  EXPECT_EQ(linhas[4], "D;;;;;;malformada;;;;;;;malformado;;;;;malformado;;;\r");
  // The five lines are one header, three judged rows and one malformed; the malformed row enters
  // no kind's counts.
  for (const char* parte : {"5 linhas lidas: 1 malformada, 1 de cabeçalho\n",
                            "inscrição estadual: 1 válida, 1 inválida, 1 com erro\n",
                            "CNPJ: 1 válido, 1 inválido, 1 com erro\n", "CPF: 1 válido, 1 inválido, 1 com erro\n",
                            "caracteres todos iguais"}) {
    EXPECT_NE(todos.err.find(parte), std::string::npos) << parte << "\n" << todos.err;
  }

  // Instead of the registration: only the document's columns; one code per
  // kind with --formato codigo, in the columns' order.
  const auto codigos =
      Executa(p, {"consiste", "--arquivo", arquivo, "--coluna-documento", "cpf", "--coluna-cnpj", "cnpj", "--formato",
                  "codigo"});
  ASSERT_EQ(codigos.saida, 0) << codigos.err;
  // The header gives no line, but the malformed row gives an empty one, so output lines still pair
  // with data rows.
  EXPECT_EQ(codigos.out, "0;0\n1;1\n2;2\n\n");
  const auto jsonl =
      Executa(p, {"consiste", "--arquivo", arquivo, "--coluna-documento", "cnpj", "--formato", "jsonl", "--motivo"});
  const auto objetos = Linhas(jsonl.out);
  // Four objects for rows A to D: the header has none, the malformed row has its own. Index 1 is
  // therefore B and index 3 is D.
  ASSERT_EQ(objetos.size(), 4U) << jsonl.out;
  EXPECT_EQ(objetos[1].find("ie_"), std::string::npos) << objetos[1];
  EXPECT_EQ(Valor(objetos[1], "documento_motivo"), "DIGITO");
  EXPECT_EQ(Valor(objetos[1], "documento_posicao"), "14");
  EXPECT_EQ(Valor(objetos[1], "documento_esperado"), "5");
  EXPECT_EQ(Valor(objetos[1], "documento_encontrado"), "6");
  EXPECT_EQ(Valor(objetos[3], "documento_resultado"), "malformado");
  EXPECT_EQ(Valor(objetos[3], "documento_malformacao"), "menos campos que as colunas pedidas");

  // A Latin-1 file gets its words in Latin-1.
  const auto latin1 = Executa(
      p, {"consiste", "--arquivo", p.Arquivo("l1.csv", "Jos\xE9;11222333000181\n").string(), "--coluna-cnpj", "2"});
  // The lone byte E9 is not valid UTF-8. The á of "válido" must come out as the single byte E1, or
  // the output would mix two encodings.
  EXPECT_EQ(latin1.out, "Jos\xE9;11222333000181;0;v\xE1lido\n");

  // Clashes are usage errors, before anything is written.
  const std::vector<std::vector<std::string>> kConflitos = {
      {"--coluna-cnpj", "2", "--coluna-cpf", "cnpj"},
      {"--coluna-inscricao", "ie", "--coluna-uf", "uf", "--coluna-documento", "ie"},
      {"--coluna-cnpj", "uf", "--coluna-inscricao", "ie", "--coluna-uf", "uf"},
      {"--coluna-cnpj", "CNPJ do cliente"},
      {"--coluna-cpf", "2", "--ordem", "uf,inscricao"},
  };
  // In order: one column given by number and by name to two kinds, the registration's column
  // reused, the UF's column reused, a name absent from the header, and --ordem without a
  // registration column.
  for (const auto& args : kConflitos) {
    std::vector<std::string> a{"consiste", "--arquivo", arquivo};
    a.insert(a.end(), args.begin(), args.end());
    const auto r = Executa(p, a);
    EXPECT_EQ(r.saida, 64) << args.back() << r.err;
    EXPECT_EQ(r.out, "") << args.back();
  }
  const auto repetida = Executa(
      p, {"consiste", "--arquivo", p.Arquivo("r.csv", "cnpj;cnpj_codigo\n11222333000181;0\n").string(),
          "--coluna-cnpj", "cnpj"});
  // The input already has a cnpj_codigo column, the very name the result would add, so the run is
  // refused and the message names it.
  EXPECT_EQ(repetida.saida, 64);
  EXPECT_NE(repetida.err.find("cnpj_codigo"), std::string::npos) << repetida.err;
}

// Every kind has its column, whatever the options' order: the result columns
// follow the list of kinds, each kind under its name in the summary, and
// the state registration's column answers to --coluna-ie too.
TEST(ComandoDocumento, EveryKindHasItsColumn) {
  const Pasta p;
  const std::string arquivo =
      p.Arquivo("todos.csv",
                "ie;uf;cnpj;cpf;pis;doc\n"
                "0100482300112;AC;11222333000181;52998224725;120.46211.99-7;12ABC34501DE35\n"
                "0100482300113;AC;11222333000182;52998224726;12046211990;529.982.247-25\n")
          .string();
  // The options come in an order unlike that of the results, so the header check below shows that
  // the order of the options has no effect.
  const std::vector<std::string> colunas = {"--coluna-pis", "pis", "--coluna-documento", "doc", "--coluna-cpf", "cpf",
                                            "--coluna-cnpj", "cnpj", "--coluna-uf", "uf"};
  std::vector<std::string> args = {"consiste", "--arquivo", arquivo, "--coluna-ie", "ie"};
  args.insert(args.end(), colunas.begin(), colunas.end());
  const auto r = Executa(p, args);
  ASSERT_EQ(r.saida, 0) << r.err;
  const auto linhas = Linhas(r.out);
  ASSERT_EQ(linhas.size(), 3U) << r.out;
  EXPECT_EQ(linhas[0],
            "ie;uf;cnpj;cpf;pis;doc;ie_codigo;ie_resultado;cnpj_codigo;cnpj_resultado;cpf_codigo;cpf_resultado;"
            "pis_codigo;pis_resultado;documento_codigo;documento_resultado");
  // Row 2 has a wrong last digit in four kinds, while its doc column holds a valid CPF. Row 1 has
  // a CNPJ there, so one documento column takes both kinds.
  EXPECT_EQ(linhas[2], "0100482300113;AC;11222333000182;52998224726;12046211990;529.982.247-25;1;inválida;1;inválido;"
                       "1;inválido;1;inválido;0;válido");
  for (const char* parte : {"inscrição estadual: 1 válida, 1 inválida, 0 com erro\n",
                            "PIS/PASEP/NIT: 1 válido, 1 inválido, 0 com erro\n",
                            "documento (CNPJ ou CPF): 2 válidos, 0 inválidos, 0 com erro\n"}) {
    EXPECT_NE(r.err.find(parte), std::string::npos) << parte << "\n" << r.err;
  }
  // Index 3 is where --coluna-ie stands in args; adding an argument before it would replace the
  // wrong one.
  args[3] = "--coluna-inscricao";
  const auto mesmo = Executa(p, args);
  EXPECT_EQ(mesmo.out, r.out);
  EXPECT_EQ(mesmo.err, r.err);

  // Column 4 is cpf, so a name and a number meet on one column; the message must name both
  // options.
  const auto repetida = Executa(p, {"consiste", "--arquivo", arquivo, "--coluna-cpf", "cpf", "--coluna-pis", "4"});
  EXPECT_EQ(repetida.saida, 64);
  EXPECT_NE(repetida.err.find("--coluna-cpf e --coluna-pis dão a mesma coluna"), std::string::npos) << repetida.err;
  EXPECT_EQ(repetida.out, "");
}

}  // namespace
