// Module Util's reference tables: built once at load, freed at unload.
#pragma once

namespace fiscolib {

// Builds every reference tree in its fixed order; a loader's failure stops
// it there and leaves as an exception.
void InicializaUtil();

// Frees every tree that exists.
void FinalizaUtil() noexcept;

}  // namespace fiscolib
