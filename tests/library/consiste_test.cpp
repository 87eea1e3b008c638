// SPDX-License-Identifier: MIT
// The exported function, loaded from the built shared library as a caller
// loads it, against each file of cases.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "casos/mostra.h"
#include "casos/casos.h"

namespace {

using Funcao = std::int32_t (*)(const char*, const char*);

class Biblioteca : public ::testing::TestWithParam<const char*> {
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

// The same library, for a test of no file.
class BibliotecaSozinha : public Biblioteca {};

// The rows of the exported rules; null values as null pointers.
TEST_P(Biblioteca, AnswersEachFileOfCases) {
  int vistos = 0;
  for (const fiscolib::casos::Caso& caso : fiscolib::casos::LeCasos(GetParam())) {
    if (!caso.Exportadas()) continue;
    ++vistos;
    EXPECT_EQ(funcao_(caso.InscricaoC(), caso.UfC()), caso.codigo)
        << caso.Onde() << ": " << Mostra(caso.InscricaoC()) << " / " << Mostra(caso.UfC()) << " (" << caso.nota << ")";
  }
  EXPECT_GT(vistos, 0);
}

INSTANTIATE_TEST_SUITE_P(Arquivos, Biblioteca, ::testing::ValuesIn(fiscolib::casos::kArquivos),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

TEST_F(BibliotecaSozinha, NeverWritesThroughItsArguments) {
  char inscricao[] = "  isento ";
  char uf[] = "sp";
  EXPECT_EQ(funcao_(inscricao, uf), 0);
  EXPECT_STREQ(inscricao, "  isento ");
  EXPECT_STREQ(uf, "sp");
}

}  // namespace
