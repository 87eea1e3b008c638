// SPDX-License-Identifier: MIT
// The modules' load order, and what a failing load leaves behind.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "library/modulos.h"

namespace {

// The test modules below record into this log; the library's own modules
// have no such thing.
std::vector<std::string> registro;

void IniciaA() { registro.emplace_back("inicia A"); }
void FinalizaA() { registro.emplace_back("finaliza A"); }
void IniciaB() { registro.emplace_back("inicia B"); }
void FinalizaB() { registro.emplace_back("finaliza B"); }
void IniciaFalha() {
  registro.emplace_back("inicia C");
  throw std::runtime_error("Não foi possível carregar os modelos");
}
void FinalizaC() { registro.emplace_back("finaliza C"); }
void IniciaD() { registro.emplace_back("inicia D"); }

TEST(Modulos, InitialiseInOrderAndFinaliseInReverse) {
  registro.clear();
  const fiscolib::Modulo modulos[] = {
      {"A", IniciaA, FinalizaA}, {"vazio", nullptr, nullptr}, {"B", IniciaB, FinalizaB}};
  EXPECT_EQ(fiscolib::InicializaModulos(modulos), std::nullopt);
  fiscolib::FinalizaModulos(modulos);
  EXPECT_EQ(registro, (std::vector<std::string>{"inicia A", "inicia B", "finaliza B", "finaliza A"}));
}

TEST(Modulos, FailureStopsAtTheFailingModuleAndUndoesTheOthers) {
  registro.clear();
  const fiscolib::Modulo modulos[] = {
      {"A", IniciaA, FinalizaA}, {"Util", IniciaFalha, FinalizaC}, {"D", IniciaD, nullptr}};
  const auto erro = fiscolib::InicializaModulos(modulos);
  ASSERT_TRUE(erro.has_value());
  EXPECT_EQ(*erro, "Util: Não foi possível carregar os modelos");
  // The failing module frees what it built before the failure.
  EXPECT_EQ(registro, (std::vector<std::string>{"inicia A", "inicia C", "finaliza C", "finaliza A"}));
}

}  // namespace
