// fiscolib: validates Brazilian state tax registrations from the command line.
#include <cstdio>
#include <string_view>
#include <vector>

#include "fiscolib.h"
#include "tools/comandos.h"

namespace {

constexpr std::string_view kUso =
    "uso: fiscolib consiste <inscrição> <UF>\n"
    "     fiscolib tabelas [<carregador> [<tipo de registro>] [--prefixo <texto>]]\n"
    "     fiscolib --help | --version\n"
    "\n"
    "consiste  valida uma inscrição estadual para a UF e sai com o resultado:\n"
    "          0 válida, 1 inválida, 2 erro\n"
    "tabelas   lista as tabelas de referência, ou grava uma delas\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> argumentos(argv + 1, argv + argc);
  if (argumentos.empty()) {
    std::fputs(kUso.data(), stderr);
    return fiscolib::cli::kSaidaUso;
  }
  const std::string_view comando = argumentos.front();
  const std::span<const std::string_view> resto{argumentos.data() + 1, argumentos.size() - 1};
  if (comando == "--help" || comando == "-h") {
    std::fputs(kUso.data(), stdout);
    return 0;
  }
  if (comando == "--version") {
    std::printf("fiscolib %s\n", FISCOLIB_VERSION_STRING);
    return 0;
  }
  if (comando == "consiste") return fiscolib::cli::Consiste(resto);
  if (comando == "tabelas") return fiscolib::cli::Tabelas(resto);
  std::fprintf(stderr, "fiscolib: comando desconhecido: %.*s\n\n", static_cast<int>(comando.size()), comando.data());
  std::fputs(kUso.data(), stderr);
  return fiscolib::cli::kSaidaUso;
}
