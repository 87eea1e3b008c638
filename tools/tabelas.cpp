// fiscolib tabelas: the reference tables, for a person to read.
#include <cstdio>

#include "tools/comandos.h"

namespace fiscolib::cli {

int Tabelas(std::span<const std::string_view> /*argumentos*/) {
  std::fputs("fiscolib tabelas: as tabelas de referência ainda não estão disponíveis\n", stderr);
  return 1;
}

}  // namespace fiscolib::cli
