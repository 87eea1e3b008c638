/* SPDX-License-Identifier: MIT */
/* The floor of the load benchmark: a shared library that does nothing when
 * it is loaded, with one exported function, built like Fiscolib. */
#if defined(_WIN32)
#define FISCOLIB_TRIVIAL_API __declspec(dllexport)
#else
#define FISCOLIB_TRIVIAL_API __attribute__((visibility("default")))
#endif

FISCOLIB_TRIVIAL_API int FiscolibTrivial(const char* texto);

FISCOLIB_TRIVIAL_API int FiscolibTrivial(const char* texto) { return texto != 0 && texto[0] != '\0'; }
