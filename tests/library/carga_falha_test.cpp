// SPDX-License-Identifier: MIT
// A library whose tables cannot be built: the loader cannot be told to fail
// on this platform, so it says why on standard error and answers every call
// with 2, never with a verdict.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Funcao = std::int32_t (*)(const char*, const char*);

[[noreturn]] void CarregaADefeituosa() {
  unsetenv("FISCOLIB_TESTE_UTIL");
  void* h = dlopen(FISCOLIB_SO_FALHA, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) std::_Exit(10);
  auto f = reinterpret_cast<Funcao>(dlsym(h, "ConsisteInscricaoEstadual"));
  if (f == nullptr) std::_Exit(11);
  if (f("0100482300112", "AC") != 2 || f("ISENTO", "SP") != 2 || f(nullptr, nullptr) != 2) std::_Exit(12);
  dlclose(h);
  // Util was finalised once, by the failed load itself; the unload did not
  // free anything a second time.
  const char* passos = std::getenv("FISCOLIB_TESTE_UTIL");
  std::_Exit(passos != nullptr && std::strcmp(passos, "inicia finaliza") == 0 ? 0 : 13);
}

TEST(CargaQueFalha, ReportsOnStandardErrorAndAnswersOnlyErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CarregaADefeituosa(), ::testing::ExitedWithCode(0),
              "Fiscolib: a carga da biblioteca falhou: Util: Não foi possível carregar os modelos");
}

}  // namespace
