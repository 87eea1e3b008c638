// SPDX-License-Identifier: MIT
// The fiscolib command's single-number commands, run as a person runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/execucao.h"

namespace {

using fiscolib::teste::Executa;
using fiscolib::teste::Linhas;
using fiscolib::teste::Onde;
using fiscolib::teste::Pasta;
namespace fs = std::filesystem;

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
  // The exported rules test AP's and DF's prefix before the length: the
  // zeros come back on that reason too.
  const auto e = Executa(p, {"consiste", "--regras", "exportadas", "--formata", "--arquivo",
                             p.Arquivo("e.csv", "35013281;AP\n770552585470;DF\n35013282;AP\n").string()});
  ASSERT_EQ(e.saida, 0) << e.err;
  EXPECT_EQ(Linhas(e.out), (std::vector<std::string>{"35013281;AP;1;inválida;;035013281",
                                                     "770552585470;DF;1;inválida;;0770552585470",
                                                     "35013282;AP;1;inválida;;"}));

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
  EXPECT_EQ(ac.out, "0 válida em 1 UF:\nAC  01.004.823/001-12  (forma: 13 dígitos, código 13-digitos)\n");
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
      {{"consiste", "--delimitador", ";;"}, "--delimitador: um só caractere (ASCII, tab, ou outro como § ou €), não ;;"},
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
      {"", {"consiste", "formata", "normaliza", "gera", "cnpj", "cpf", "pis", "documento", "ufs", "tabelas",
            "--version", "--help"}},
      {"consiste",
       {"--regras", "--arquivo", "--delimitador", "--ordem", "--coluna-inscricao", "--coluna-uf", "--cabecalho",
        "--motivo", "--formata", "--formato", "--codificacao", "--codificacao-saida", "--threads", "--progresso",
        "--sem-progresso", "--silencioso", "--estrito", "--coluna-ie", "--coluna-cnpj", "--coluna-cpf", "--coluna-pis",
        "--coluna-documento", "--help"}},
      {"cnpj", {"--motivo", "--formata", "--normaliza", "--formato", "--gera", "--alfanumerico", "--quantidade",
                "--semente", "--help"}},
      {"cpf", {"--motivo", "--formata", "--normaliza", "--formato", "--gera", "--quantidade", "--semente", "--help"}},
      {"pis", {"--motivo", "--formata", "--normaliza", "--formato", "--gera", "--quantidade", "--semente", "--help"}},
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

// The command validates through the shared libraries alone, fiscolib-numero
// (every kind) and fiscolib-ie (the states' catalogue): Fiscolib (whose load
// builds the reference trees) is not loaded, and no rule is linked in, so
// that only `fiscolib tabelas` builds the trees, once.
TEST(Cli, ValidatesThroughTheSharedLibraryAlone) {
  const Pasta p;
  const auto r = fiscolib::teste::Shell(
      p, "objdump -p \"$FISCOLIB\" | awk '$1 == \"NEEDED\" { print $2 }'; "
         "nm -C \"$FISCOLIB\" | grep -cE ' [tT] fiscolib::(Consiste|Atual)[A-Z]{2}\\b|InicializaModulos' || true");
  ASSERT_EQ(r.saida, 0) << r.err;
  EXPECT_NE(r.out.find("libfiscolib-numero.so.1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("libfiscolib-ie.so.1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("libFiscolib"), std::string::npos) << r.out;
  EXPECT_EQ(Linhas(r.out).back(), "0") << "rules or the library's load linked into the command\n" << r.out;
}

// Text from a file or from the arguments reaches the terminal as messages
// write characters: an escape sequence in it is shown by its codes, never
// sent to the terminal.
TEST(Cli, TextEchoedInMessagesCannotDriveTheTerminal) {
  const Pasta p;
  const std::string esc = "nome\x1b]0;PWNED\x07";
  const auto cabecalho = p.Arquivo("cabecalho.csv", "ie;uf;\"" + esc + "\"\n0100482300112;AC;x\n");
  const std::vector<std::pair<std::vector<std::string>, std::string>> kCasos = {
      // A header's name, in the list of names and as the column asked for.
      {{"consiste", "--arquivo", cabecalho.string(), "--coluna-inscricao", "zzz", "--coluna-uf", "uf"},
       "\"nome U+001B ]0;PWNED U+0007\""},
      {{"consiste", "--arquivo", cabecalho.string(), "--coluna-inscricao", esc + "x", "--coluna-uf", "uf"},
       "não há coluna \"nome U+001B ]0;PWNED U+0007 x\""},
      {{"consiste", "--arquivo", (p.Dir() / esc).string()}, "abrir " + (p.Dir() / "nome U+001B ]0;PWNED U+0007").string()},
      {{"consiste", "--formato", esc}, "não nome U+001B ]0;PWNED U+0007"},
      {{"consiste", "--threads", esc}, "não nome U+001B ]0;PWNED U+0007"},
      {{"consiste", "--" + esc}, "opção desconhecida: --nome U+001B ]0;PWNED U+0007"},
      {{"consiste", "1", "AC", esc}, "argumentos a mais: nome U+001B ]0;PWNED U+0007"},
      {{esc}, "comando desconhecido: nome U+001B ]0;PWNED U+0007"},
      {{"gera", esc}, "UF desconhecida: nome U+001B ]0;PWNED U+0007"},
      {{"gera", "SP", "--forma", esc}, ": nome U+001B ]0;PWNED U+0007 (formas: "},
      {{"ufs", esc}, "UF desconhecida: nome U+001B ]0;PWNED U+0007"},
      // A byte that is no UTF-8, by its value.
      {{"gera", "S\xE3"}, "UF desconhecida: S byte 0xE3"},
  };
  for (const auto& [args, mensagem] : kCasos) {
    const auto r = Executa(p, args);
    EXPECT_NE(r.err.find(mensagem), std::string::npos) << args.back() << ": " << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << args.back() << ": " << r.err;
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << args.back();
  }
}

// The rule set's name as written, in lower case, by every command that takes it.
TEST(Cli, RuleSetNamedOnlyInLowerCase) {
  const Pasta p;
  for (const std::string comando : {"consiste", "formata", "normaliza"}) {
    for (const std::string regras : {"ATUAIS", "Atuais", "Exportadas", " atuais", "atuais ", ""}) {
      const auto r = Executa(p, {comando, "--regras", regras, "0100482300112", "AC"});
      EXPECT_EQ(r.saida, 64) << comando << " [" << regras << "]";
      EXPECT_NE(r.err.find("--regras: use atuais ou exportadas"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(Executa(p, {comando, "--regras", "exportadas", "0100482300112", "AC"}).saida, 0) << comando;
  }
}

// A column's number out of range, in any column option: a usage error that
// names the option and the range, whatever the size of the number.
TEST(Cli, ColumnNumberOutOfRange) {
  const Pasta p;
  for (const std::string opcao :
       {"--coluna-inscricao", "--coluna-uf", "--coluna-cnpj", "--coluna-cpf", "--coluna-documento"}) {
    for (const std::string n : {"99999999999999999999", "100001", "0"}) {
      const auto r = Executa(p, {"consiste", opcao, n});
      EXPECT_EQ(r.saida, 64) << opcao << " " << n;
      std::string esperado = opcao;
      esperado += ": o número de uma coluna vai de 1 a 100000, não ";
      esperado += n;
      EXPECT_NE(r.err.find(esperado), std::string::npos) << r.err;
    }
  }
}

// A single registration's text is read as UTF-8 when it is valid UTF-8,
// unless --codificacao says otherwise: U+02B3 is one character in UTF-8,
// two (Ê and ³) in Latin-1.
TEST(Cli, SingleCallArgumentsInEitherEncoding) {
  const Pasta p;
  const std::string numero = "1\xCA\xB3" "0-950";
  for (const auto& [opcoes, esperado] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, "2 erro: caractere não permitido na posição 2: 'ʳ'\n"},
           {{"--codificacao", "utf-8"}, "2 erro: caractere não permitido na posição 2: 'ʳ'\n"},
           {{"--codificacao", "latin1"}, "2 erro: caractere não permitido na posição 2: 'Ê'\n"},
       }) {
    std::vector<std::string> args{"consiste"};
    args.insert(args.end(), opcoes.begin(), opcoes.end());
    args.insert(args.end(), {numero, "RO"});
    const auto r = Executa(p, args);
    EXPECT_EQ(r.saida, 2) << r.err;
    EXPECT_EQ(r.out, esperado);
  }
  // And as formata's reason, and as a record in the input's encoding.
  EXPECT_NE(Executa(p, {"formata", "--codificacao", "latin1", numero, "RO"}).err.find("'Ê'"), std::string::npos);
  const auto r = Executa(p, {"consiste", "--codificacao", "latin1", "--motivo", numero, "RO"});
  EXPECT_NE(r.out.find("posi\xE7\xE3o 2: '\xCA'"), std::string::npos) << r.out;
}

// The form's code beside its name, the one gera --forma takes.
TEST(Cli, FormShownWithItsCode) {
  const Pasta p;
  const auto r = Executa(p, {"consiste", "110.042.490.114", "SP"});
  const std::string marca = ", código ";
  const std::size_t k = r.out.find(marca);
  ASSERT_NE(k, std::string::npos) << r.out;
  const std::string codigo = r.out.substr(k + marca.size(), r.out.find(')', k) - k - marca.size());
  const auto g = Executa(p, {"gera", "SP", "--forma", codigo, "--semente", "1"});
  EXPECT_EQ(g.saida, 0) << codigo << ": " << g.err;
  EXPECT_NE(Executa(p, {"consiste", "110042490114"}).out.find(marca + codigo + ")"), std::string::npos);
}

// § as the delimiter: a Latin-1 file's one byte, a UTF-8 file's two, each
// written back in the output's encoding.
TEST(Cli, DelimiterInEachEncoding) {
  const Pasta p;
  const auto latin1 = p.Arquivo("latin1.csv", "inscri\xE7\xE3o\xA7uf\n0100482300112\xA7" "AC\n");
  const std::vector<std::string> colunas = {"--cabecalho", "--coluna-inscricao", "1", "--coluna-uf", "2"};
  const auto consiste = [&](const fs::path& arquivo, const std::string& d, std::vector<std::string> mais = {}) {
    std::vector<std::string> args = {"consiste", "--arquivo", arquivo.string(), "--delimitador", d};
    args.insert(args.end(), colunas.begin(), colunas.end());
    args.insert(args.end(), mais.begin(), mais.end());
    return Executa(p, args);
  };
  auto r = consiste(latin1, "§");
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.out, "inscri\xE7\xE3o\xA7uf\xA7ie_codigo\xA7ie_resultado\n0100482300112\xA7" "AC\xA7" "0\xA7v\xE1lida\n");
  // The byte itself, as a Latin-1 terminal types it.
  EXPECT_EQ(consiste(latin1, "\xA7").out, r.out);
  const std::string utf8 = "inscrição§uf§ie_codigo§ie_resultado\n0100482300112§AC§0§válida\n";
  r = consiste(latin1, "§", {"--codificacao-saida", "utf-8"});
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.out, utf8);
  r = consiste(p.Arquivo("utf8.csv", "inscrição§uf\n0100482300112§AC\n"), "\xA7");
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.out, utf8);
  // A control is no delimiter.
  r = consiste(latin1, "\xC2\x85");
  EXPECT_EQ(r.saida, 64);
  EXPECT_NE(r.err.find("--delimitador: um caractere de controle"), std::string::npos) << r.err;
}

// With the CPUs limited to one, the batch validates on one thread.
TEST(Cli, ThreadsFollowTheCpusAllowed) {
  const Pasta p;
  auto r = fiscolib::teste::Shell(p, "command -v taskset >/dev/null || exit 77; "
                                     "printf '0100482300112;AC\\n' | taskset -c 0 \"$FISCOLIB\" consiste --verboso");
  if (r.saida == 77) GTEST_SKIP() << "no taskset";
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_NE(r.err.find("fiscolib consiste: 1 thread de validação (1 CPU permitida a este processo)\n"),
            std::string::npos) << r.err;
  // --threads still says how many.
  r = fiscolib::teste::Shell(p, "printf '0100482300112;AC\\n' | taskset -c 0 \"$FISCOLIB\" consiste --verboso "
                                "--threads 3");
  EXPECT_NE(r.err.find("3 threads de validação (1 CPU permitida"), std::string::npos) << r.err;
}

std::vector<std::string> NomesEm(const fs::path& dir) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(dir)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// --saida: the whole output under the name once the run ends well, and
// nothing under it otherwise; a file already there is replaced only then.
TEST(Cli, OutputFileOnlyWhenTheRunEndsWell) {
  const Pasta p;
  const auto entrada = p.Arquivo("entrada.csv", "0100482300112;AC\n0100482300113;AC\n");
  fs::create_directory(p.Dir() / "saidas");
  const fs::path destino = p.Dir() / "saidas" / "resultado.csv";
  std::ofstream(destino) << "anterior\n";
  auto r = Executa(p, {"consiste", "--arquivo", entrada.string(), "--saida", destino.string()});
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(fiscolib::teste::Le(destino), "0100482300112;AC;0;válida\n0100482300113;AC;1;inválida\n");
  EXPECT_NE(r.err.find("2 linhas lidas"), std::string::npos) << r.err;
  EXPECT_EQ(NomesEm(p.Dir() / "saidas"), std::vector<std::string>{"resultado.csv"});
  // - is standard output, as without the option.
  EXPECT_EQ(Executa(p, {"consiste", "--arquivo", entrada.string(), "--saida", "-"}).out,
            fiscolib::teste::Le(destino));

  // Failures before and after the first record: the file stays as it was.
  std::ofstream(destino) << "anterior\n";
  const auto utf16 = p.Arquivo("utf16.csv", std::string("\xFF\xFE" "0\0;\0", 6));
  for (const auto& [args, saida] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"consiste", "--arquivo", (p.Dir() / "nao-existe.csv").string()}, 66},
           {{"consiste", "--arquivo", p.Dir().string()}, 66},
           {{"consiste", "--arquivo", utf16.string()}, 65},
           {{"consiste", "--arquivo", entrada.string(), "--coluna-inscricao", "x", "--coluna-uf", "uf"}, 64},
       }) {
    std::vector<std::string> a = args;
    a.insert(a.end(), {"--saida", destino.string()});
    r = Executa(p, a);
    EXPECT_EQ(r.saida, saida) << args[2] << r.err;
    EXPECT_NE(r.err.find("a saída não foi gravada em " + destino.string()), std::string::npos) << r.err;
    EXPECT_EQ(fiscolib::teste::Le(destino), "anterior\n");
    EXPECT_EQ(NomesEm(p.Dir() / "saidas"), std::vector<std::string>{"resultado.csv"});
  }
  // Where no file can be made.
  r = Executa(p, {"consiste", "--arquivo", entrada.string(), "--saida", (p.Dir() / "nao" / "x.csv").string()});
  EXPECT_EQ(r.saida, 73);
  EXPECT_NE(r.err.find("não foi possível criar um arquivo ao lado de"), std::string::npos) << r.err;
  r = Executa(p, {"consiste", "--arquivo", entrada.string(), "--saida", (p.Dir() / "saidas").string()});
  EXPECT_EQ(r.saida, 64);
  EXPECT_NE(r.err.find("é um diretório"), std::string::npos) << r.err;
}

// A run stopped half-way through a long input (kept open, so that it waits
// for more): killed outright, it leaves its unfinished file under another
// name only; interrupted, it removes that file too and says so.
TEST(Cli, OutputFileOfAStoppedRun) {
  const Pasta p;
  std::string bloco;
  for (int i = 0; i < 20000; ++i) bloco += "0100482300112;AC\n";
  for (const int sinal : {SIGKILL, SIGINT, SIGTERM}) {
    const fs::path dir = p.Dir() / ("parada-" + std::to_string(sinal));
    fs::create_directory(dir);
    const fs::path destino = dir / "resultado.csv";
    int tubo[2];
    ASSERT_EQ(pipe2(tubo, O_CLOEXEC), 0);
    const pid_t pid = fiscolib::teste::Inicia({"consiste", "--saida", destino.string()}, Onde::DoDescritor(tubo[0]),
                                              p.Dir() / "parada.out", p.Dir() / "parada.err");
    ASSERT_GT(pid, 0);
    close(tubo[0]);
    ASSERT_EQ(write(tubo[1], bloco.data(), bloco.size()), static_cast<ssize_t>(bloco.size()));
    // Once part of the output is on the disk, under the other name.
    fs::path temporario;
    const auto inicio = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - inicio < std::chrono::seconds(30)) {
      for (const auto& e : fs::directory_iterator(dir)) {
        if (fs::file_size(e.path()) > 0) temporario = e.path();
      }
      if (!temporario.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(temporario.empty()) << "no output after 30 s";
    EXPECT_EQ(temporario.filename().string().rfind(".resultado.csv.fiscolib-", 0), 0U) << temporario;
    kill(pid, sinal);
    int status = 0;
    waitpid(pid, &status, 0);
    close(tubo[1]);
    const std::string err = fiscolib::teste::Le(p.Dir() / "parada.err");
    EXPECT_FALSE(fs::exists(destino)) << sinal;
    if (sinal == SIGKILL) {
      EXPECT_EQ(fiscolib::teste::Status(status), 128 + SIGKILL);
      EXPECT_TRUE(fs::exists(temporario));
    } else {
      EXPECT_EQ(fiscolib::teste::Status(status), 128 + sinal) << err;
      EXPECT_TRUE(NomesEm(dir).empty()) << NomesEm(dir).front();
      EXPECT_NE(err.find("interrompido: "), std::string::npos) << err;
      EXPECT_NE(err.find("a saída não foi gravada em " + destino.string() + " (o arquivo temporário foi removido)"),
                std::string::npos)
          << err;
    }
  }
}

}  // namespace
