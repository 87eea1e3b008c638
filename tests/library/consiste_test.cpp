// The exported function, loaded from the built shared library as a caller
// loads it, against every table of cases.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "casos/mostra.h"
#include "casos/todos.h"

namespace {

using Funcao = std::int32_t (*)(const char*, const char*);

class Biblioteca : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    handle_ = dlopen(FISCOLIB_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    funcao_ = reinterpret_cast<Funcao>(dlsym(handle_, "ConsisteInscricaoEstadual"));
    ASSERT_NE(funcao_, nullptr) << dlerror();
  }
  static void TearDownTestSuite() {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
    funcao_ = nullptr;
  }

  static void* handle_;
  static Funcao funcao_;
};

void* Biblioteca::handle_ = nullptr;
Funcao Biblioteca::funcao_ = nullptr;

TEST_F(Biblioteca, AnswersEveryTableOfCases) {
  for (const GrupoCasos& grupo : kGruposCasos) {
    for (int i = 0; i < grupo.quantos; ++i) {
      const Caso& caso = grupo.casos[i];
      EXPECT_EQ(funcao_(caso.inscricao, caso.uf), caso.esperado)
          << grupo.nome << ": " << Mostra(caso.inscricao) << " / " << Mostra(caso.uf) << " (" << caso.porque << ")";
    }
  }
}

TEST_F(Biblioteca, NeverWritesThroughItsArguments) {
  char inscricao[] = "  isento ";
  char uf[] = "sp";
  EXPECT_EQ(funcao_(inscricao, uf), 0);
  EXPECT_STREQ(inscricao, "  isento ");
  EXPECT_STREQ(uf, "sp");
}

}  // namespace
