// fiscolib consiste in batch, run as a person runs it: files in, CSV out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Execucao {
  int saida = -1;
  std::string out;
  std::string err;
};

std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) linhas.push_back(l);
  return linhas;
}

class Lote : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string modelo = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fiscolib-lote-XXXXXX";
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    dir_ = modelo;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Arquivo(const std::string& nome, const std::string& conteudo) const {
    fs::path p = dir_ / nome;
    std::ofstream(p, std::ios::binary) << conteudo;
    return p;
  }

  // Runs fiscolib consiste with the arguments; standard input from the file
  // (or /dev/null), standard output to saida (or a file read back).
  Execucao Executa(const std::vector<std::string>& argumentos, const std::optional<fs::path>& entrada = {},
                   const std::optional<fs::path>& saida = {}) const {
    const fs::path out = saida.value_or(dir_ / "saida.csv");
    const fs::path err = dir_ / "erros.txt";
    std::vector<std::string> args{FISCOLIB_CLI, "consiste"};
    args.insert(args.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    const std::string in = entrada ? entrada->string() : "/dev/null";
    posix_spawn_file_actions_addopen(&acoes, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Execucao r;
    if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.saida = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&acoes);
    if (!saida) r.out = Le(out);
    r.err = Le(err);
    return r;
  }

  fs::path dir_;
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
      {{"--ordem", "uf,inscricao"}, "AC;0100482300112\nAC;0100482300113\n", "AC;0100482300112;0;válida\nAC;0100482300113;1;inválida\n"},
      {{"--delimitador", ",", "--ordem=uf,inscricao"}, "AC,0100482300112\n", "AC,0100482300112,0,válida\n"},
      // The other delimiter is only a character of the field.
      {{"--delimitador", ","}, "0100482300112;AC\n", "0100482300112;AC,,,malformada\n"},
      {{}, "0100482300112,AC\n", "0100482300112,AC;;;malformada\n"},
  };
  for (const Caso& c : kCasos) {
    std::vector<std::string> args = c.opcoes;
    args.insert(args.end(), {"--arquivo", Arquivo("e.csv", c.entrada).string()});
    const Execucao r = Executa(args);
    EXPECT_EQ(r.saida, 0) << c.entrada << r.err;
    EXPECT_EQ(r.out, c.esperado) << c.entrada;
  }
}

TEST_F(Lote, StandardInputWithDashOrNoArgument) {
  const fs::path e = Arquivo("e.csv", "0100482300112;AC\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-"}, {"--arquivo", "-"}}) {
    const Execucao r = Executa(args, e);
    EXPECT_EQ(r.saida, 0) << r.err;
    EXPECT_EQ(r.out, "0100482300112;AC;0;válida\n");
  }
}

TEST_F(Lote, HeaderIsNamedNotJudged) {
  const fs::path e = Arquivo("e.csv", "inscricao;uf\n0100482300112;AC\n");
  const Execucao com = Executa({"--cabecalho", "--arquivo", e.string()});
  EXPECT_EQ(com.out, "inscricao;uf;codigo;resultado\n0100482300112;AC;0;válida\n");
  EXPECT_NE(com.err.find("2 linhas lidas: 1 válidas, 0 inválidas, 0 com erro, 0 malformadas, 1 de cabeçalho"),
            std::string::npos)
      << com.err;
  // Without the option the first line is a registration like any other.
  const Execucao sem = Executa({"--arquivo", e.string()});
  EXPECT_EQ(sem.out, "inscricao;uf;1;inválida\n0100482300112;AC;0;válida\n");
}

TEST_F(Lote, LineEndsAreKeptAndNeverPartOfAField) {
  // CR LF, LF, a last line with no end at all; a CR inside a line is data.
  const fs::path e = Arquivo("e.csv", "AC;0100482300112\r\nAC;0100482300113\nAC;01A0482300112\r\nAC;x\ry\nAC;0100482300112");
  const Execucao r = Executa({"--ordem", "uf,inscricao", "--arquivo", e.string()});
  EXPECT_EQ(r.saida, 0);
  EXPECT_EQ(r.out,
            "AC;0100482300112;0;válida\r\n"
            "AC;0100482300113;1;inválida\n"
            "AC;01A0482300112;2;erro\r\n"
            "AC;\"x\ry\";1;inválida\n"
            "AC;0100482300112;0;válida\n");
}

TEST_F(Lote, QuotedFieldsAndBytesPassThrough) {
  const std::string entrada =
      "\xEF\xBB\xBF"                   // a byte-order mark: kept out of the first field
      "\"0100482300112\";\"AC\"\n"     // quotes that are not needed
      "\"01004823\"\"00112\";AC\n"     // a doubled quote inside
      "\"0100;482300112\";AC\n"        // the delimiter inside
      "\"01004\r82300112\";AC\n"        // a CR inside quotes is data
      "\"0100482300112\n\";AC\n"       // a record is one line: LF ends it even inside quotes
      "123\xE9;SP\n"                   // Latin-1
      "123\xC3\xA9;SP\n"               // UTF-8
      "01004\"82300112;AC\n";          // a quote inside an unquoted field
  const Execucao r = Executa({"--arquivo", Arquivo("e.csv", entrada).string()});
  EXPECT_EQ(r.saida, 0) << r.err;
  EXPECT_EQ(r.out,
            "\xEF\xBB\xBF"
            "0100482300112;AC;0;válida\n"
            "\"01004823\"\"00112\";AC;1;inválida\n"
            "\"0100;482300112\";AC;1;inválida\n"
            "\"01004\r82300112\";AC;1;inválida\n"
            "\"\"\"0100482300112\";;;malformada\n"
            "\"\"\";AC\";;;malformada\n"
            "123\xE9;SP;1;inválida\n"
            "123\xC3\xA9;SP;1;inválida\n"
            "\"01004\"\"82300112\";AC;1;inválida\n");
}

TEST_F(Lote, MalformedLinesAreMarkedNumberedAndNeverLost) {
  const std::string longa(70000, '7');       // over the bound, inside one chunk
  const std::string enorme(300000, '8');     // over the bound, across chunks
  const std::string noLimite(65536 - 3, '9');  // exactly at the bound: a line like any other
  const std::string entrada = "0100482300112;AC\n"            // 1
                              "0100482300112\n"               // 2 no delimiter
                              "0100482300112;AC;\n"           // 3 a third, empty field
                              "\n"                            // 4 empty
                              "\"0100482300112;AC\n"          // 5 quote never closed
                              "\"01\"00482300112;AC\n"        // 6 text after the closing quote
                              + longa + ";AC\n"               // 7
                              + std::string("01\0;AC\n", 7)   // 8 a NUL
                              + enorme + ";AC\r\n"            // 9
                              + noLimite + ";AC\n"            // 10
                              + "0100482300112;AC\n";         // 11
  const Execucao r = Executa({"--arquivo", Arquivo("m.csv", entrada).string()});
  EXPECT_EQ(r.saida, 0) << r.err;
  const std::vector<std::string> esperado = {
      "0100482300112;AC;0;válida",
      "0100482300112;;;malformada",
      "\"0100482300112;AC;\";;;malformada",
      ";;;malformada",
      "\"\"\"0100482300112;AC\";;;malformada",
      "\"\"\"01\"\"00482300112;AC\";;;malformada",
      ";;;malformada",  // too long: its text is left out
      std::string("\"01\0;AC\";;;malformada", 21),
      ";;;malformada\r",
      noLimite + ";AC;1;inválida",
      "0100482300112;AC;0;válida",
  };
  const std::vector<std::string> saida = Linhas(r.out);
  ASSERT_EQ(saida.size(), esperado.size()) << r.err;
  for (std::size_t i = 0; i < esperado.size(); ++i) {
    EXPECT_TRUE(saida[i] == esperado[i]) << "line " << i + 1 << ": " << saida[i].substr(0, 80);
  }
  const std::string nome = (dir_ / "m.csv").string();
  for (const char* aviso : {":2: linha malformada: sem delimitador", ":3: linha malformada: mais de dois campos",
                            ":4: linha malformada: linha vazia", ":5: linha malformada: aspas sem fecho",
                            ":6: linha malformada: texto depois das aspas", ":7: linha malformada: mais de 65536 bytes",
                            ":8: linha malformada: byte nulo", ":9: linha malformada: mais de 65536 bytes"}) {
    EXPECT_NE(r.err.find(nome + aviso), std::string::npos) << aviso << "\n" << r.err;
  }
  EXPECT_EQ(r.err.find(nome + ":10:"), std::string::npos) << r.err;
}

// Short malformed lines swell many times over in the output: a chunk of them
// is written out in parts, which must keep the order and the numbering.
TEST_F(Lote, SwellingOutputKeepsOrderAndNumbers) {
  const std::size_t kVazias = 150000;
  std::string entrada = std::string(kVazias, '\n') + "0100482300112;AC\n";
  for (std::size_t i = 0; i < kVazias; ++i) entrada += "\"\n";  // a quote never closed
  const fs::path e = Arquivo("e.csv", entrada);
  for (const char* threads : {"1", "8"}) {
    const Execucao r = Executa({"--threads", threads, "--arquivo", e.string()});
    ASSERT_EQ(r.saida, 0);
    const std::vector<std::string> saida = Linhas(r.out);
    ASSERT_EQ(saida.size(), 2 * kVazias + 1);
    EXPECT_EQ(saida[kVazias - 1], ";;;malformada");
    EXPECT_EQ(saida[kVazias], "0100482300112;AC;0;válida");
    EXPECT_EQ(saida.back(), "\"\"\"\";;;malformada");
    const std::vector<std::string> avisos = Linhas(r.err);
    ASSERT_GE(avisos.size(), 2 * kVazias);
    std::size_t errados = 0;
    for (std::size_t i = 0; i < kVazias; ++i) {
      const std::string esperado = e.string() + ":" + std::to_string(i + 1) + ": linha malformada: linha vazia";
      if (avisos[i] != esperado && ++errados < 5) ADD_FAILURE() << threads << " threads: " << avisos[i];
    }
    EXPECT_EQ(avisos[kVazias], e.string() + ":" + std::to_string(kVazias + 2) + ": linha malformada: aspas sem fecho");
    EXPECT_EQ(avisos[2 * kVazias - 1],
              e.string() + ":" + std::to_string(2 * kVazias + 1) + ": linha malformada: aspas sem fecho");
    EXPECT_EQ(errados, 0U);
  }
}

TEST_F(Lote, SummaryCountsEachKindAndEachState) {
  const std::string entrada =
      "0100482300112;AC\n0123456789001;AC\n0100482300113;AC\n01A0482300112;AC\n"
      "243012349;AL\n243012340;al\n"
      "ISENTO;XX\n123;\n"
      "sem delimitador\n";
  const Execucao r = Executa({"--arquivo", Arquivo("e.csv", entrada).string()});
  EXPECT_EQ(r.saida, 0);
  EXPECT_NE(r.err.find("9 linhas lidas: 4 válidas, 2 inválidas, 2 com erro, 1 malformadas\n"), std::string::npos)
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
      malformadas.push_back(i);
    } else if (i % 50021 == 0) {
      entrada += std::string(100000, 'x') + ";SP\n";
      malformadas.push_back(i);
    } else {
      entrada += std::to_string(i * 7919) + ";" + kUfs[i % 8] + (i % 3 == 0 ? "\r\n" : "\n");
    }
  }
  const fs::path e = Arquivo("grande.csv", entrada);
  const Execucao um = Executa({"--threads", "1", "--arquivo", e.string()});
  const Execucao muitos = Executa({"--threads", "16", "--arquivo", e.string()});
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
    const std::string campos = l.size() > 65536 ? "" : l.substr(0, l.find('\r'));
    if (out[i].rfind(campos + ";", 0) != 0 && ++errados < 5) ADD_FAILURE() << "line " << i + 1 << ": " << out[i];
  }
  EXPECT_EQ(errados, 0U);
  std::string avisos;
  for (const std::size_t m : malformadas) {
    avisos += e.string() + ":" + std::to_string(m) + ": linha malformada: ";
    avisos += m % 997 == 0 ? "sem delimitador\n" : "mais de 65536 bytes (texto omitido)\n";
  }
  EXPECT_EQ(muitos.err.substr(0, avisos.size()), avisos);
  EXPECT_NE(muitos.err.find("300000 linhas lidas"), std::string::npos);
}

TEST_F(Lote, ExitCodesForInputAndOutputFailures) {
  const fs::path e = Arquivo("e.csv", "0100482300112;AC\n");
  const Execucao falta = Executa({"--arquivo", (dir_ / "nao-existe.csv").string()});
  EXPECT_EQ(falta.saida, 66);
  EXPECT_NE(falta.err.find("nao-existe.csv"), std::string::npos) << falta.err;
  EXPECT_EQ(Executa({"--arquivo", dir_.string()}).saida, 66);

  // A full disk must not go unnoticed.
  const Execucao cheio = Executa({"--arquivo", e.string()}, {}, fs::path("/dev/full"));
  EXPECT_EQ(cheio.saida, 74);
  EXPECT_NE(cheio.err.find("erro ao gravar a saída"), std::string::npos) << cheio.err;
}

TEST_F(Lote, UsageErrorsExit64) {
  const std::string e = Arquivo("e.csv", "0100482300112;AC\n").string();
  const std::vector<std::vector<std::string>> kCasos = {
      {"--threads", "0"}, {"--threads", "x"}, {"--threads"}, {"--ordem", "uf"}, {"--delimitador", "\""},
      {"--delimitador", ";;"}, {"--cabecalho=sim"}, {"--arquivo", e, "0100482300112"}, {"--arquivo", e, "-x"},
      {"0100482300112"},
  };
  for (const auto& args : kCasos) {
    const Execucao r = Executa(args);
    EXPECT_EQ(r.saida, 64) << args.front();
    EXPECT_NE(r.err.find("uso:"), std::string::npos) << args.front() << ": " << r.err;
  }
}

}  // namespace
