// SPDX-License-Identifier: MIT
// The library's load and unload: the platform's attach and detach run the
// modules' initialisation and finalisation.
#pragma once

#include <optional>
#include <string>

namespace fiscolib {

// Process attach: initialises every module in order. Answers the failure's
// message when one failed; the library then stays unusable.
std::optional<std::string> CarregaBiblioteca() noexcept;

// Process detach: finalises every module, in reverse order, after a load
// that succeeded.
void DescarregaBiblioteca() noexcept;

// Whether the load succeeded; written once at load, before any call.
bool BibliotecaCarregada() noexcept;

#if defined(_WIN32)
// At the detach of a DLL being freed (not at process exit), `dll` being its
// handle: gives back what the DLL's own copy of the C++ run-time took and
// never frees. Nothing may throw inside the DLL afterwards.
void DevolveORuntime(void* dll) noexcept;
#endif

}  // namespace fiscolib
