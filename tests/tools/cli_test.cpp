// SPDX-License-Identifier: MIT
// The fiscolib command's single-number commands, run as a person runs them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/execucao.h"

namespace {

using fiscolib::teste::Executa;
using fiscolib::teste::Linhas;
using fiscolib::teste::Onde;
using fiscolib::teste::Pasta;

struct Caso {
  std::vector<std::string> args;
  int saida;
  std::string texto;  // the start of standard output
};

void Confere(const Pasta& p, const std::vector<Caso>& casos) {
  for (const Caso& c : casos) {
    const auto r = Executa(p, c.args);
    std::string nome;
    for (const auto& a : c.args) nome += a + " ";
    EXPECT_EQ(r.saida, c.saida) << nome << r.err;
    EXPECT_EQ(r.out.substr(0, c.texto.size()), c.texto) << nome;
    EXPECT_EQ(r.out.back(), '\n') << nome;
  }
}

// The same inputs under both rule sets: masks and today's forms pass only
// under today's; the reason says why.
TEST(Cli, OneRegistrationUnderBothRuleSets) {
  const Pasta p;
  Confere(p, {
                 {{"consiste", "01.004.823/001-12", "AC"}, 0, "0 válida: 01.004.823/001-12 (forma: "},
                 {{"consiste", "--regras", "exportadas", "01.004.823/001-12", "AC"}, 1, "1 inválida: comprimento errado"},
                 {{"consiste", "0100482300112", "AC"}, 0, "0 válida: 01.004.823/001-12 (forma: "},
                 {{"consiste", "--regras=exportadas", "0100482300112", "AC"}, 0, "0 válida"},
                 {{"consiste", "0100482300113", "AC"},
                  1,
                  "1 inválida: dígito verificador errado na posição 13: esperado 2, encontrado 3\n"},
                 {{"consiste", "--regras", "exportadas", "0100482300113", "ac"}, 1, "1 inválida: dígito verificador"},
                 {{"consiste", "110.042.490.114", "SP"}, 0, "0 válida: 110.042.490.114 (forma: "},
                 {{"consiste", "--regras", "exportadas", "110.042.490.114", "SP"}, 1, "1 inválida"},
                 {{"consiste", "123.45678-50", "PR"}, 0, "0 válida: 123.45678-50"},
                 {{"consiste", "01A0482300112", "AC"}, 2, "2 erro: caractere não permitido na posição 3"},
                 {{"consiste", "isento", "XX"}, 0, "0 válida: isenta"},
                 {{"consiste", "0100482300112", ""}, 2, "2 erro: UF vazia"},
                 {{"consiste", "  0100482300112 ", "AC"}, 0, "0 válida"},
                 // After --, a registration may start with "-" (a mask character today).
                 {{"consiste", "--", "-0100482300112", "AC"}, 0, "0 válida"},
                 {{"consiste", "--regras", "exportadas", "--", "-0100482300112", "AC"}, 1, "1 inválida"},
                 // As the batch writes a record, for a program that reads one format.
                 {{"consiste", "--motivo", "0100482300113", "AC"},
                  1,
                  "0100482300113;AC;1;inválida;DIGITO;dígito verificador errado na posição 13"},
                 {{"consiste", "--formato", "codigo", "01A0482300112", "AC"}, 2, "2\n"},
                 {{"consiste", "--formato", "jsonl", "--motivo", "--", "-0100482300113", "AC"},
                  1,
                  "{\"inscricao\":\"-0100482300113\",\"uf\":\"AC\",\"ie_codigo\":1,"},
             });
}

// Help for fixing a number, never a changed verdict: lost leading zeros
// (numbers seen in real files) come back completed, a prefix not issued says
// whether the check digits match, and a number without its state gets the
// states that take it.
TEST(Cli, ReasonsThatHelpFixTheData) {
  const Pasta p;
  struct Zeros {
    std::string inscricao, uf, completada;
  };
  const Zeros kZeros[] = {{"845434800121", "DF", "0845434800121"},
                          {"82591229", "ES", "082591229"},
                          {"84127902", "ES", "084127902"},
                          {"70066515", "CE", "070066515"},
                          {"39105610079", "MG", "0039105610079"}};
  std::string lote = "inscricao;uf\n";
  for (const Zeros& z : kZeros) {
    const auto r = Executa(p, {"consiste", z.inscricao, z.uf});
    EXPECT_EQ(r.saida, 1) << z.inscricao;
    EXPECT_NE(r.out.find("seria válida: " + z.completada + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(Executa(p, {"consiste", z.completada, z.uf}).saida, 0) << z.completada;
    lote += z.inscricao + ";" + z.uf + "\n";
  }
  // In the batch, beside the verdict: --formata's ie_completada.
  const auto b = Executa(p, {"consiste", "--cabecalho", "--formata", "--arquivo", p.Arquivo("z.csv", lote).string()});
  ASSERT_EQ(b.saida, 0) << b.err;
  const auto linhas = Linhas(b.out);
  ASSERT_EQ(linhas.size(), 6U);
  EXPECT_EQ(linhas[0], "inscricao;uf;ie_codigo;ie_resultado;ie_formatada;ie_completada");
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(linhas[i + 1], kZeros[i].inscricao + ";" + kZeros[i].uf + ";1;inválida;;" + kZeros[i].completada);
  }

  // A prefix GO does not issue: the check digits right, or wrong.
  const auto certo = Executa(p, {"consiste", "190000007", "GO"});
  const auto errado = Executa(p, {"consiste", "190000008", "GO"});
  EXPECT_EQ(certo.saida, 1);
  EXPECT_EQ(errado.saida, 1);
  EXPECT_NE(certo.out.find("prefixo 19 não emitido por GO"), std::string::npos) << certo.out;
  EXPECT_NE(certo.out.find("os dígitos verificadores conferem: pode ser uma série nova"), std::string::npos)
      << certo.out;
  EXPECT_NE(errado.out.find("os dígitos verificadores também não conferem"), std::string::npos) << errado.out;
  // The batch counts the first apart, by state.
  const auto serie = Executa(
      p, {"consiste", "--arquivo", p.Arquivo("s.csv", "190000007;GO\n190000008;GO\n200000004;GO\n").string()});
  EXPECT_NE(serie.err.find("possível série nova: 1 linha recusada só pelo prefixo, com os dígitos verificadores "
                           "conferindo (GO 1)"),
            std::string::npos)
      << serie.err;

  // No state: the states whose rules take the number, each with its mask
  // and form; none, and where the lost zeros would make it valid.
  const auto ac = Executa(p, {"consiste", "0100482300112"});
  EXPECT_EQ(ac.saida, 0) << ac.err;
  EXPECT_EQ(ac.out, "0 válida em 1 UF:\nAC  01.004.823/001-12  (forma: 13 dígitos)\n");
  const auto varias = Executa(p, {"consiste", "243012349"});
  EXPECT_EQ(varias.saida, 0);
  for (const char* uf : {"\nAL  ", "\nCE  ", "\nSE  "}) EXPECT_NE(varias.out.find(uf), std::string::npos) << varias.out;
  const auto nenhuma = Executa(p, {"consiste", "70066515"});
  EXPECT_EQ(nenhuma.saida, 1);
  EXPECT_EQ(nenhuma.out.rfind("1 inválida: nenhuma UF a aceita\n", 0), 0U) << nenhuma.out;
  EXPECT_NE(nenhuma.out.find("\nCE  07.006.651-5"), std::string::npos) << nenhuma.out;
  EXPECT_EQ(Executa(p, {"consiste", "123"}).saida, 1);
  EXPECT_EQ(Executa(p, {"consiste", "12A"}).saida, 2);
  // In the batch, a record whose state is empty: ie_ufs, with the reason.
  const auto semUf = Executa(
      p, {"consiste", "--motivo", "--arquivo", p.Arquivo("u.csv", "0100482300112;\n0100482300112;AC\n123;\n").string()});
  EXPECT_EQ(semUf.out, "0100482300112;;2;erro;UF_VAZIA;UF vazia;AC\n0100482300112;AC;0;válida;VALIDA;válida;\n"
                       "123;;2;erro;UF_VAZIA;UF vazia;\n");

  // Each form's source and date, and the rule set's.
  const auto go = Executa(p, {"ufs", "go"});
  EXPECT_EQ(go.saida, 0);
  EXPECT_NE(go.out.find("\n9-digitos:\n  fonte: IN nº 946/09-GSF"), std::string::npos) << go.out;
  EXPECT_NE(go.out.find("\n  vigência: 2023-01-13\n"), std::string::npos) << go.out;
  EXPECT_NE(go.out.find("\nregras atuais de "), std::string::npos) << go.out;
  EXPECT_NE(Executa(p, {"ufs", "AC"}).out.find("vigência: não encontrado"), std::string::npos);
}

TEST(Cli, FormataGivesTheMaskOrTheReason) {
  const Pasta p;
  Confere(p, {
                 {{"formata", "0100482300112", "AC"}, 0, "01.004.823/001-12\n"},
                 {{"formata", "1234567850", "PR"}, 0, "123.45678-50\n"},
                 {{"formata", "--regras", "exportadas", "0100482300112", "AC"}, 0, "01.004.823/001-12\n"},
                 {{"normaliza", "01.004.823/001-12", "AC"}, 0, "0100482300112\n"},
                 {{"normaliza", "P-01100424.3/002", "SP"}, 0, "P011004243002\n"},
             });
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"formata", "0100482300113", "AC"}, {"formata", "x", "AC"}, {"formata", "0100482300112", "ZZ"},
           {"normaliza", "0100482300113", "AC"}}) {
    const auto r = Executa(p, args);
    EXPECT_EQ(r.saida, 1) << args[1];
    EXPECT_EQ(r.out, "") << args[1];
    EXPECT_NE(r.err.find("fiscolib " + args[0] + ": "), std::string::npos) << r.err;
  }
  const auto r = Executa(p, {"formata", "0100482300113", "AC"});
  EXPECT_NE(r.err.find("dígito verificador errado na posição 13"), std::string::npos) << r.err;
}

// Every form of every state that `ufs` lists: the numbers `gera` makes pass
// the batch, the same seed makes the same numbers, and their masks pass too.
TEST(Cli, EveryGeneratedNumberValidates) {
  const Pasta p;
  const auto ufs = Executa(p, {"ufs"});
  ASSERT_EQ(ufs.saida, 0) << ufs.err;
  const std::vector<std::string> linhas = Linhas(ufs.out);
  ASSERT_GT(linhas.size(), 27U);
  std::set<std::string> estados;
  std::string lote;
  std::size_t quantos = 0;
  for (std::size_t i = 1; i < linhas.size(); ++i) {
    std::istringstream in(linhas[i]);
    std::string uf;
    std::string forma;
    in >> uf >> forma;
    estados.insert(uf);
    for (const bool formata : {false, true}) {
      std::vector<std::string> args{"gera", uf, "--forma", forma, "--quantidade", "20", "--semente", "7"};
      if (formata) args.emplace_back("--formata");
      const auto g = Executa(p, args);
      ASSERT_EQ(g.saida, 0) << uf << " " << forma << ": " << g.err;
      const auto numeros = Linhas(g.out);
      ASSERT_EQ(numeros.size(), 20U) << uf << " " << forma;
      EXPECT_EQ(Executa(p, args).out, g.out) << "the same seed: " << uf << " " << forma;
      for (const std::string& n : numeros) {
        lote += n;
        lote += ';';
        lote += uf;
        lote += '\n';
      }
      quantos += numeros.size();
    }
  }
  EXPECT_EQ(estados.size(), 27U);
  const auto r = Executa(p, {"consiste", "--arquivo", p.Arquivo("gerados.csv", lote).string()});
  ASSERT_EQ(r.saida, 0) << r.err;
  EXPECT_NE(r.err.find(std::to_string(quantos) + " linhas lidas: " + std::to_string(quantos) + " válidas, 0 inválidas"),
            std::string::npos)
      << r.err.substr(0, 300);
  // A state that does not exist, a form it does not have.
  EXPECT_EQ(Executa(p, {"gera", "ZZ"}).saida, 64);
  EXPECT_EQ(Executa(p, {"gera", "SP", "--forma", "nenhuma"}).saida, 64);
}

TEST(Cli, UsageErrorsExit64WithTheUsage) {
  const Pasta p;
  const std::vector<std::vector<std::string>> kCasos = {
      {},
      {"desconhecido"},
      {"consiste", "--regras", "exportadas", "0100482300112"},  // no state: only today's rules say which
      {"consiste", "1", "2", "3"},
      {"consiste", "--nada", "1", "AC"},
      {"consiste", "-x123", "AC"},  // an option, until -- says otherwise
      {"consiste", "--", "1", "AC", "3"},
      {"consiste", "--regras", "novas", "1", "AC"},
      {"consiste", "--threads", "4", "1", "AC"},  // batch options with one number
      {"consiste", "--arquivo", "x.csv", "1", "AC"},
      {"formata", "1"},
      {"gera"},
      {"gera", "SP", "--quantidade", "x"},
      {"ufs", "SP", "RJ"},
      {"tabelas", "a", "1", "extra"},
  };
  for (const auto& args : kCasos) {
    const auto r = Executa(p, args);
    const std::string nome = args.empty() ? "(nada)" : args.back();
    EXPECT_EQ(r.saida, 64) << nome;
    EXPECT_NE(r.err.find("uso:"), std::string::npos) << nome << ": " << r.err;
    EXPECT_EQ(r.out, "") << nome;
  }
}

// Each usage error says what is wrong, in Portuguese.
TEST(Cli, UsageErrorsSayWhatIsWrong) {
  const Pasta p;
  const std::vector<std::pair<std::vector<std::string>, std::string>> kCasos = {
      {{"consiste", "--coluna-inscricao", "0"}, "--coluna-inscricao: o número de uma coluna vai de 1 a 100000, não 0"},
      {{"consiste", "--coluna-inscricao", "1"}, "--coluna-inscricao e --coluna-uf vão juntas"},
      {{"consiste", "--threads", "300"}, "--threads: um número inteiro de 1 a 256, não 300"},
      {{"consiste", "--threads"}, "falta o valor de --threads"},
      {{"consiste", "--formato", "xml"}, "--formato: use csv, jsonl ou codigo, não xml"},
      {{"consiste", "--codificacao", "ascii"}, "--codificacao: use utf-8 ou latin1, não ascii"},
      {{"consiste", "--delimitador", ";;"}, "--delimitador: um só caractere de um byte"},
      {{"consiste", "--nada"}, "opção desconhecida: --nada"},
      {{"consiste", "1", "AC", "3"}, "argumentos a mais: 3"},
      {{"consiste", "--", "1", "AC", "3"}, "argumentos a mais: 3"},
      {{"formata", "1"}, "falta <UF>"},
      {{"gera"}, "falta <UF>"},
      {{"ufs", "SP", "RJ"}, "argumentos a mais: RJ"},
      {{"nada"}, "comando desconhecido: nada"},
      {{"consiste", "--arquivo", "/nao/existe.csv"}, "não foi possível abrir /nao/existe.csv: o arquivo ou diretório não existe"},
  };
  for (const auto& [args, mensagem] : kCasos) {
    const auto r = Executa(p, args);
    EXPECT_NE(r.err.find(mensagem), std::string::npos) << args.back() << ": " << r.err;
  }
}

// Every option of a command is in that command's --help.
TEST(Cli, EveryOptionIsInItsCommandsHelp) {
  const Pasta p;
  const std::vector<std::pair<std::string, std::vector<std::string>>> kAjudas = {
      {"", {"consiste", "formata", "normaliza", "gera", "cnpj", "cpf", "documento", "ufs", "tabelas", "--version",
            "--help"}},
      {"consiste",
       {"--regras", "--arquivo", "--delimitador", "--ordem", "--coluna-inscricao", "--coluna-uf", "--cabecalho",
        "--motivo", "--formata", "--formato", "--codificacao", "--codificacao-saida", "--threads", "--progresso",
        "--sem-progresso", "--silencioso", "--estrito", "--coluna-cnpj", "--coluna-cpf", "--coluna-documento",
        "--help"}},
      {"cnpj", {"--motivo", "--formata", "--normaliza", "--formato", "--gera", "--alfanumerico", "--quantidade",
                "--semente", "--help"}},
      {"cpf", {"--motivo", "--formata", "--normaliza", "--formato", "--gera", "--quantidade", "--semente", "--help"}},
      {"documento", {"--motivo", "--formata", "--normaliza", "--formato", "--help"}},
      {"formata", {"--regras", "--help"}},
      {"normaliza", {"--regras", "--help"}},
      {"gera", {"--forma", "--quantidade", "--semente", "--formata", "--help"}},
      {"ufs", {"--help"}},
      {"tabelas", {"--prefixo", "--help"}},
  };
  for (const auto& [comando, opcoes] : kAjudas) {
    std::vector<std::string> args;
    if (!comando.empty()) args.push_back(comando);
    args.emplace_back("--help");
    const auto r = Executa(p, args);
    EXPECT_EQ(r.saida, 0) << comando << r.err;
    EXPECT_NE(r.out.find("uso: fiscolib"), std::string::npos) << comando;
    for (const std::string& o : opcoes) EXPECT_NE(r.out.find(o), std::string::npos) << comando << " " << o;
    // Arguments by what they are, not by the names they are registered under.
    for (const char* interno : {"inscricao_uf", "carregador_tipo", "TEXT", "Needs:", "Excludes:", "REQUIRED"}) {
      EXPECT_EQ(r.out.find(interno), std::string::npos) << comando << ": " << interno;
    }
  }
  const auto v = Executa(p, {"--version"});
  EXPECT_EQ(v.saida, 0);
  EXPECT_EQ(v.out.rfind("fiscolib ", 0), 0U) << v.out;
}

// An answer that cannot be written is an error of its own, for every
// command: exit 74 and a message, never the result code alone.
TEST(Cli, AnAnswerThatCannotBeWrittenExits74) {
  const Pasta p;
  const std::string lote = p.Arquivo("lote.csv", "0100482300112;AC\n").string();
  const std::vector<std::vector<std::string>> kComandos = {
      {"consiste", "0100482300112", "AC"},
      {"consiste", "0100482300113", "AC"},
      {"consiste", "--arquivo", lote},
      {"consiste", "--formato", "jsonl", "--arquivo", lote},
      {"formata", "0100482300112", "AC"},
      {"gera", "SP", "--quantidade", "3"},
      {"consiste", "243012349"},
      {"cnpj", "12.ABC.345/01DE-35"},
      {"cpf", "--gera", "--quantidade", "3"},
      {"ufs"},
      {"tabelas"},
      {"tabelas", "CarregaUFs"},
      {"--help"},
      {"consiste", "--help"},
      {"--version"},
  };
  for (const auto& args : kComandos) {
    for (const char* destino : {"/dev/full", "-"}) {
      const auto r = Executa(p, args, Onde::Para(destino));
      EXPECT_EQ(r.saida, 74) << args[0] << " " << args.back() << " > " << destino << ": " << r.err;
      EXPECT_NE(r.err.find("erro ao gravar a saída"), std::string::npos) << args.back() << " > " << destino << r.err;
    }
  }
}

TEST(Cli, TabelasUnknownLoaderExits1) {
  const Pasta p;
  const auto r = Executa(p, {"tabelas", "CarregaNada"});
  EXPECT_EQ(r.saida, 1);
  EXPECT_NE(r.err.find("CarregaNada"), std::string::npos) << r.err;
  const auto lista = Executa(p, {"tabelas"});
  EXPECT_EQ(lista.saida, 0);
  EXPECT_NE(lista.out.find("CarregaUFs"), std::string::npos);
}

}  // namespace

namespace {

// The command validates through fiscolib-ie's shared library alone: Fiscolib
// (whose load builds the reference trees) is not loaded, and no rule is
// linked in, so that only `fiscolib tabelas` builds the trees, once.
TEST(Cli, ValidatesThroughTheSharedLibraryAlone) {
  const Pasta p;
  const auto r = fiscolib::teste::Shell(
      p, "objdump -p \"$FISCOLIB\" | awk '$1 == \"NEEDED\" { print $2 }'; "
         "nm -C \"$FISCOLIB\" | grep -cE ' [tT] fiscolib::(Consiste|Atual)[A-Z]{2}\\b|InicializaModulos' || true");
  ASSERT_EQ(r.saida, 0) << r.err;
  EXPECT_NE(r.out.find("libfiscolib-ie.so.1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("libFiscolib"), std::string::npos) << r.out;
  EXPECT_EQ(Linhas(r.out).back(), "0") << "rules or the library's load linked into the command\n" << r.out;
}

}  // namespace
