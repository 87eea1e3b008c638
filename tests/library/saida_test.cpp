// SPDX-License-Identifier: MIT
// A process that loads the library and exits without unloading it: the
// unload hook then runs during exit, after the C++ destructors of the
// library's own statics, and must still free each tree exactly once.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

using Funcao = std::int32_t (*)(const char*, const char*);

[[noreturn]] void CarregaESai() {
  void* h = dlopen(FISCOLIB_SO, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) std::_Exit(3);
  auto f = reinterpret_cast<Funcao>(dlsym(h, "ConsisteInscricaoEstadual"));
  if (f == nullptr || f("0100482300112", "AC") != 0) std::_Exit(4);
  std::exit(0);  // no dlclose
}

TEST(SaidaDoProcesso, ExitWithoutUnloadingIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CarregaESai(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
