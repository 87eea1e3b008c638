/* SPDX-License-Identifier: MIT */
/*
 * Fiscolib: is this Brazilian state tax registration (inscrição estadual)
 * valid for this state?
 *
 * One function, usable from C and C++:
 *
 *   int32_t r = ConsisteInscricaoEstadual("0100482300112", "AC");
 *
 *   FISCOLIB_VALIDA   (0)  valid for the state, or the exemption marker
 *                          "ISENTO" in any letter case, for any state code
 *   FISCOLIB_INVALIDA (1)  not valid, or the state code names no state
 *   FISCOLIB_ERRO     (2)  the check ended in an error: a non-digit where
 *                          the state's rule converts a digit, or an empty
 *                          state code
 *
 * A null pointer reads as the empty string. Blanks and control characters
 * around the registration are ignored; the state code is read by its first
 * two characters, letters in either case. The function keeps no state and
 * takes no lock: calls from many threads at once are safe.
 */
#ifndef FISCOLIB_H
#define FISCOLIB_H

#include <stdint.h>

#define FISCOLIB_VERSION_MAJOR 1
#define FISCOLIB_VERSION_MINOR 1
#define FISCOLIB_VERSION_PATCH 0
#define FISCOLIB_VERSION_STRING "1.1.0"

#define FISCOLIB_VALIDA 0
#define FISCOLIB_INVALIDA 1
#define FISCOLIB_ERRO 2

/* Calling convention: the standard Windows one on 32-bit Windows. */
#if defined(_WIN32) && !defined(_WIN64)
#define FISCOLIB_CALL __stdcall
#else
#define FISCOLIB_CALL
#endif

/* Export/import: the DLL's module-definition file does the exporting, so the
 * build of the library itself leaves this empty (FISCOLIB_BUILDING); callers
 * of the DLL import; FISCOLIB_STATIC for a static link. */
#if defined(_WIN32)
#if defined(FISCOLIB_BUILDING) || defined(FISCOLIB_STATIC)
#define FISCOLIB_API
#else
#define FISCOLIB_API __declspec(dllimport)
#endif
#elif defined(FISCOLIB_BUILDING) && defined(__GNUC__)
#define FISCOLIB_API __attribute__((visibility("default")))
#else
#define FISCOLIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

FISCOLIB_API int32_t FISCOLIB_CALL ConsisteInscricaoEstadual(const char* inscricao, const char* uf);

#ifdef __cplusplus
}
#endif

#endif /* FISCOLIB_H */
