#include "tables/carga.h"

namespace fiscolib {

void InicializaUtil() {}

void FinalizaUtil() noexcept {}

}  // namespace fiscolib
