// SPDX-License-Identifier: MIT
// FISCOLIB_REGRAS, read once when the library is loaded: "atuais" (in any
// case) makes the export answer with today's rules (masks accepted), still
// 0, 1 or 2; unset, empty or "exportadas" change nothing; any other value is reported on
// standard error and changes nothing. Each load happens in a child process,
// through dlopen as a caller that cannot be rebuilt loads the library.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using Funcao = std::int32_t (*)(const char*, const char*);

struct Caso {
  const char* inscricao;
  const char* uf;
  int exportada;
  int atual;
};

constexpr Caso kCasos[] = {
    {"01.004.823/001-12", "AC", 1, 0}, {"110.042.490.114", "SP", 1, 0}, {"P-01100424.3/002", "sp", 1, 0},
    {"0018763458000", "AC", 0, 1},     {"PR1234567", "MG", 0, 2},       {"", "SP", 2, 1},
    {"0100482300113", "AC", 1, 1},     {"ISENTO", "XX", 0, 0},          {"01A0482300112", "AC", 2, 2},
    {"0100482300112", nullptr, 2, 2},  {nullptr, "CE", 0, 1},
};

// Loads the library with the variable as given (null: unset) and exits 0
// when every case answers by the rules expected, 1 otherwise.
[[noreturn]] void CarregaCom(const char* valor, bool atuais) {
  if (valor == nullptr) {
    unsetenv("FISCOLIB_REGRAS");
  } else {
    setenv("FISCOLIB_REGRAS", valor, 1);
  }
  void* h = dlopen(FISCOLIB_SO, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) std::_Exit(10);
  auto f = reinterpret_cast<Funcao>(dlsym(h, "ConsisteInscricaoEstadual"));
  if (f == nullptr) std::_Exit(11);
  // Read at load only: changing the variable afterwards changes nothing.
  setenv("FISCOLIB_REGRAS", atuais ? "exportadas" : "atuais", 1);
  int erradas = 0;
  for (const Caso& c : kCasos) {
    const int esperado = atuais ? c.atual : c.exportada;
    const int obtido = f(c.inscricao, c.uf);
    if (obtido != esperado) {
      std::fprintf(stderr, "\"%s\" / \"%s\": %d, expected %d\n", c.inscricao ? c.inscricao : "(null)",
                   c.uf ? c.uf : "(null)", obtido, esperado);
      ++erradas;
    }
  }
  dlclose(h);
  std::fputs("answers checked\n", stderr);
  std::_Exit(erradas == 0 ? 0 : 1);
}

class RegrasNaCarga : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RegrasNaCarga, AtuaisInAnyCaseSwitchesTheExportToTodaysRules) {
  for (const char* valor : {"atuais", "Atuais", "ATUAIS"}) {
    EXPECT_EXIT(CarregaCom(valor, true), ::testing::ExitedWithCode(0),
                ::testing::AllOf(::testing::HasSubstr("answers checked"),
                                 ::testing::Not(::testing::HasSubstr("FISCOLIB_REGRAS"))))
        << valor;
  }
}

TEST_F(RegrasNaCarga, UnsetEmptyOrExportadasChangeNothing) {
  for (const char* valor : {static_cast<const char*>(nullptr), "", "exportadas", "Exportadas"}) {
    EXPECT_EXIT(CarregaCom(valor, false), ::testing::ExitedWithCode(0),
                ::testing::AllOf(::testing::HasSubstr("answers checked"),
                                 ::testing::Not(::testing::HasSubstr("FISCOLIB_REGRAS"))))
        << (valor ? valor : "(unset)");
  }
}

TEST_F(RegrasNaCarga, AnUnknownValueIsReportedAndIgnored) {
  for (const char* valor : {"atuais ", "atual", "1", "sim"}) {
    EXPECT_EXIT(CarregaCom(valor, false), ::testing::ExitedWithCode(0),
                ::testing::AllOf(::testing::HasSubstr("FISCOLIB_REGRAS"), ::testing::HasSubstr(valor),
                                 ::testing::HasSubstr("answers checked")))
        << valor;
  }
}

}  // namespace
