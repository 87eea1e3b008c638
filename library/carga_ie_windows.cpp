// SPDX-License-Identifier: MIT
// Load and unload of fiscolib-ie.dll on Windows: nothing of the library's own
// at attach; when the DLL is freed, its detach gives back what the DLL's own
// copy of the C++ run-time took (carga_windows.cpp), so that a host may load
// it around every call.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "library/carga.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE dll, DWORD motivo, LPVOID reservado) {
  if (motivo == DLL_PROCESS_DETACH && reservado == nullptr) fiscolib::DevolveORuntime(dll);
  return TRUE;
}
