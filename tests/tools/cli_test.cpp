// The fiscolib command, run as a person runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Execucao {
  int saida;
  std::string texto;  // standard output and standard error together
};

Execucao Executa(const std::string& argumentos) {
  const std::string comando = std::string(FISCOLIB_CLI) + " " + argumentos + " 2>&1";
  FILE* p = popen(comando.c_str(), "r");
  if (p == nullptr) return {-1, ""};
  std::string texto;
  std::array<char, 4096> buffer{};
  std::size_t lidos = 0;
  while ((lidos = fread(buffer.data(), 1, buffer.size(), p)) > 0) texto.append(buffer.data(), lidos);
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, texto};
}

TEST(Cli, OneRegistrationExitsWithItsResult) {
  struct Caso {
    const char* argumentos;
    int saida;
    const char* texto;
  };
  constexpr Caso kCasos[] = {
      {"consiste 0100482300112 AC", 0, "0 válida\n"},
      {"consiste 0100482300113 ac", 1, "1 inválida\n"},
      {"consiste 01A0482300112 AC", 2, "2 erro\n"},
      {"consiste isento XX", 0, "0 válida\n"},
      {"consiste 0100482300112 ''", 2, "2 erro\n"},
      {"consiste '  0100482300112 ' AC", 0, "0 válida\n"},
  };
  for (const auto& c : kCasos) {
    const auto r = Executa(c.argumentos);
    EXPECT_EQ(r.saida, c.saida) << c.argumentos;
    EXPECT_EQ(r.texto, c.texto) << c.argumentos;
  }
}

TEST(Cli, UsageErrorsExit64) {
  for (const char* argumentos : {"", "consiste 123", "consiste 1 2 3", "consiste --nada 1 AC", "desconhecido"}) {
    const auto r = Executa(argumentos);
    EXPECT_EQ(r.saida, 64) << argumentos;
    EXPECT_NE(r.texto.find("uso:"), std::string::npos) << argumentos << ": " << r.texto;
  }
}

TEST(Cli, HelpAndVersion) {
  const auto ajuda = Executa("--help");
  EXPECT_EQ(ajuda.saida, 0);
  EXPECT_NE(ajuda.texto.find("consiste"), std::string::npos);
  const auto versao = Executa("--version");
  EXPECT_EQ(versao.saida, 0);
  EXPECT_EQ(versao.texto.rfind("fiscolib ", 0), 0U) << versao.texto;
}

}  // namespace
