// SPDX-License-Identifier: MIT
// The tally of a Windows test program, which runs under wine with no test
// framework: each check counted, each failure printed, and the closing line
// that CI reads.
#pragma once

#include <cstdio>
#include <string>

namespace {  // NOLINT(cert-dcl59-cpp): one source file per program includes it

int aprovados = 0;
int reprovados = 0;

void Confere(bool ok, const std::string& oque) {
  if (ok) {
    ++aprovados;
  } else {
    ++reprovados;
    std::printf("FAILED: %s\n", oque.c_str());
  }
}

// The closing line and the program's exit status.
int Encerra() {
  std::printf("%d passed, %d failed\n", aprovados, reprovados);
  return reprovados == 0 ? 0 : 1;
}

}  // namespace
