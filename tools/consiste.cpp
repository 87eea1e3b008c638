// fiscolib consiste: one registration, judged by the library's export.
#include <cstdio>
#include <string>

#include "fiscolib.h"
#include "tools/comandos.h"

namespace fiscolib::cli {

std::string_view Veredito(int resultado) noexcept {
  switch (resultado) {
    case FISCOLIB_VALIDA: return "válida";
    case FISCOLIB_INVALIDA: return "inválida";
    case FISCOLIB_ERRO: return "erro";
    default: return "desconhecido";
  }
}

int Consiste(std::span<const std::string_view> argumentos) {
  for (const std::string_view a : argumentos) {
    if (a.size() > 1 && a.front() == '-') {
      std::fprintf(stderr, "fiscolib consiste: opção desconhecida: %.*s\n", static_cast<int>(a.size()), a.data());
      std::fputs("uso: fiscolib consiste <inscrição> <UF>\n", stderr);
      return kSaidaUso;
    }
  }
  if (argumentos.size() != 2) {
    std::fputs("uso: fiscolib consiste <inscrição> <UF>\n", stderr);
    return kSaidaUso;
  }
  const std::string inscricao{argumentos[0]};
  const std::string uf{argumentos[1]};
  const int resultado = ConsisteInscricaoEstadual(inscricao.c_str(), uf.c_str());
  const std::string_view palavra = Veredito(resultado);
  std::printf("%d %.*s\n", resultado, static_cast<int>(palavra.size()), palavra.data());
  return resultado;
}

}  // namespace fiscolib::cli
