// SPDX-License-Identifier: MIT
// Load and unload on Windows: the loader's process attach and detach run the
// modules' initialisation and finalisation, and the detach gives back what
// this DLL's own copy of the C++ run-time took (carga_windows.cpp).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "library/carga.h"
#include "library/regras.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE dll, DWORD motivo, LPVOID reservado) {
  switch (motivo) {
    case DLL_PROCESS_ATTACH:
      fiscolib::LeRegras(dll);
      if (const auto erro = fiscolib::CarregaBiblioteca()) {
        // No message box: the caller may have no desktop. A debugger sees why;
        // the caller sees LoadLibrary fail and never reaches the export.
        OutputDebugStringA("Fiscolib: a carga da biblioteca falhou: ");
        OutputDebugStringA(erro->c_str());
        return FALSE;
      }
      return TRUE;
    case DLL_PROCESS_DETACH:
      // Also comes after an attach that failed; that finalises nothing twice.
      fiscolib::DescarregaBiblioteca();
      if (reservado == nullptr) fiscolib::DevolveORuntime(dll);
      return TRUE;
    default:
      // Thread attach and detach: nothing of the library's own.
      return TRUE;
  }
}
