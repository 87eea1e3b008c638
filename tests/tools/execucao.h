// SPDX-License-Identifier: MIT
// Runs the built fiscolib command as a person's shell would: arguments,
// standard input from a file, a pipe or a terminal, standard output to a
// file, /dev/full or nowhere; answers the exit code and both outputs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fiscolib::teste {

namespace fs = std::filesystem;

struct Execucao {
  int saida = -1;   // the exit code; 128 + n when killed by signal n
  std::string out;  // standard output (empty when it went elsewhere)
  std::string err;
};

inline std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) linhas.push_back(l);
  return linhas;
}

inline int Status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// A scratch directory of the test's own, removed afterwards.
class Pasta {
 public:
  Pasta() {
    const char* tmp = std::getenv("TMPDIR");
    std::string modelo = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fiscolib-cli-XXXXXX";
    if (mkdtemp(modelo.data()) != nullptr) dir_ = modelo;
  }
  ~Pasta() {
    std::error_code e;
    fs::remove_all(dir_, e);
  }
  Pasta(const Pasta&) = delete;
  Pasta& operator=(const Pasta&) = delete;

  const fs::path& Dir() const { return dir_; }
  fs::path Arquivo(const std::string& nome, const std::string& conteudo) const {
    fs::path p = dir_ / nome;
    std::ofstream(p, std::ios::binary) << conteudo;
    return p;
  }

 private:
  fs::path dir_;
};

struct Onde {
  std::optional<fs::path> entrada;   // default /dev/null
  std::optional<fs::path> saida;     // default: a file read back; "-" closes it
  int entradaFd = -1;                // a descriptor to use as standard input instead

  static Onde De(fs::path entrada) {
    Onde o;
    o.entrada = std::move(entrada);
    return o;
  }
  static Onde DoDescritor(int fd) {
    Onde o;
    o.entradaFd = fd;
    return o;
  }
  static Onde Para(fs::path saida) {
    Onde o;
    o.saida = std::move(saida);
    return o;
  }
};

// Starts the command; the caller waits for it.
inline pid_t Inicia(const std::vector<std::string>& argumentos, const Onde& onde, const fs::path& out,
                    const fs::path& err) {
  std::vector<std::string> args{FISCOLIB_CLI};
  args.insert(args.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  if (onde.entradaFd >= 0) {
    posix_spawn_file_actions_adddup2(&acoes, onde.entradaFd, 0);
  } else {
    const std::string in = onde.entrada ? onde.entrada->string() : "/dev/null";
    posix_spawn_file_actions_addopen(&acoes, 0, in.c_str(), O_RDONLY, 0);
  }
  if (onde.saida && onde.saida->string() == "-") {
    posix_spawn_file_actions_addclose(&acoes, 1);
  } else {
    const std::string o = onde.saida ? onde.saida->string() : out.string();
    posix_spawn_file_actions_addopen(&acoes, 1, o.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&acoes, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&acoes);
  return pid;
}

inline Execucao Executa(const Pasta& pasta, const std::vector<std::string>& argumentos, const Onde& onde = {}) {
  const fs::path out = pasta.Dir() / "saida.txt";
  const fs::path err = pasta.Dir() / "erros.txt";
  Execucao r;
  const pid_t pid = Inicia(argumentos, onde, out, err);
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.saida = Status(status);
  }
  if (!onde.saida) r.out = Le(out);
  r.err = Le(err);
  return r;
}

// Runs a shell command line, with FISCOLIB standing for the command, and
// answers its exit code and output (standard error into err).
inline Execucao Shell(const Pasta& pasta, const std::string& linha) {
  const fs::path out = pasta.Dir() / "shell-saida.txt";
  const fs::path err = pasta.Dir() / "shell-erros.txt";
  std::string comando = "FISCOLIB='" + std::string(FISCOLIB_CLI) + "'; " + linha;
  std::vector<std::string> args{"/bin/bash", "-c", comando};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&acoes, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  Execucao r;
  if (posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.saida = Status(status);
  }
  posix_spawn_file_actions_destroy(&acoes);
  r.out = Le(out);
  r.err = Le(err);
  return r;
}

}  // namespace fiscolib::teste
