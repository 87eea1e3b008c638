// fiscolib: validates Brazilian state tax registrations from the command line.
#include <cstdio>
#include <string_view>
#include <vector>

#include "fiscolib.h"
#include "tools/comandos.h"

namespace {

constexpr std::string_view kUso =
    "uso: fiscolib consiste <inscrição> <UF>\n"
    "     fiscolib consiste [--arquivo <caminho>|-] [opções do lote]\n"
    "     fiscolib tabelas [<carregador> [<tipo de registro>] [--prefixo <texto>]]\n"
    "     fiscolib --help | --version\n"
    "\n"
    "consiste  valida uma inscrição estadual para a UF e sai com o resultado:\n"
    "          0 válida, 1 inválida, 2 erro\n"
    "          Sem inscrição e UF, valida em lote: uma inscrição e sua UF por linha\n"
    "          do arquivo (ou da entrada padrão, sem --arquivo ou com -), e grava\n"
    "          em CSV na saída padrão, na ordem da entrada, cada linha com os campos\n"
    "          lidos, o código e a palavra do resultado. Uma linha malformada (sem\n"
    "          delimitador, campos demais, aspas sem fecho, mais de 65536 bytes) sai\n"
    "          com código vazio e a palavra malformada, o texto da linha no primeiro\n"
    "          campo (omitido na linha longa demais), e seu número vai para a saída\n"
    "          de erros. Ao fim, um resumo na saída de erros: linhas lidas, válidas,\n"
    "          inválidas, com erro, malformadas, e as contagens por UF.\n"
    "          Sai com 0 quando leu e gravou tudo, 66 se não abre a entrada, 74 num\n"
    "          erro de leitura ou de gravação, 64 num erro de uso.\n"
    "  --arquivo <caminho>   o arquivo a validar; - é a entrada padrão\n"
    "  --delimitador <d>     ; (padrão), , ou tab; campos entre aspas são aceitos\n"
    "  --ordem <ordem>       inscricao,uf (padrão) ou uf,inscricao\n"
    "  --cabecalho           a primeira linha dá os nomes das colunas; sai com\n"
    "                        codigo e resultado acrescentados\n"
    "  --threads <N>         threads de validação (padrão: uma por núcleo)\n"
    "  --progresso           mostra o progresso na saída de erros; sem a opção,\n"
    "                        só quando ela é um terminal e a entrada é grande\n"
    "  --sem-progresso       nunca mostra o progresso\n"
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
