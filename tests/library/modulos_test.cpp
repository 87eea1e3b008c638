// SPDX-License-Identifier: MIT
// Loading and unloading the modules: a failure undoes exactly the modules
// before it, an unload goes on past a module that fails to finalise, and the
// library's own modules build the reference tables at load and free them at
// unload.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/modulos.h"
#include "tables/carga.h"

namespace fiscolib {
namespace {

std::vector<std::string> registro;
int falhaAoIniciar = -1;
int falhaAoFinalizar = -1;

template <int I>
void Inicia() {
  registro.push_back("inicia " + std::to_string(I));
  if (I == falhaAoIniciar) throw std::runtime_error("falhou");
}

template <int I>
void Finaliza() {
  registro.push_back("finaliza " + std::to_string(I));
  if (I == falhaAoFinalizar) throw std::runtime_error("falhou");
}

// Module 2 has no work; the others note each step.
constexpr Modulo kModulos[] = {
    {"M0", Inicia<0>, Finaliza<0>}, {"M1", Inicia<1>, Finaliza<1>}, {"M2", nullptr, nullptr},
    {"M3", Inicia<3>, Finaliza<3>}, {"M4", Inicia<4>, Finaliza<4>}};

TEST(Modulos, AFailureFinalisesTheFailingModuleAndThoseBeforeItInReverse) {
  struct Caso {
    int falhaAoIniciar;
    int falhaAoFinalizar;  // a finaliser that throws while the load is undone
    std::vector<std::string> esperado;
    std::optional<std::string> erro;
  };
  const Caso kCasos[] = {
      {0, -1, {"inicia 0", "finaliza 0"}, "M0: falhou"},
      {1, -1, {"inicia 0", "inicia 1", "finaliza 1", "finaliza 0"}, "M1: falhou"},
      {3, -1, {"inicia 0", "inicia 1", "inicia 3", "finaliza 3", "finaliza 1", "finaliza 0"}, "M3: falhou"},
      {4, -1,
       {"inicia 0", "inicia 1", "inicia 3", "inicia 4", "finaliza 4", "finaliza 3", "finaliza 1", "finaliza 0"},
       "M4: falhou"},
      {3, 1, {"inicia 0", "inicia 1", "inicia 3", "finaliza 3", "finaliza 1", "finaliza 0"}, "M3: falhou"},
      // No failure: nothing is finalised at load.
      {-1, -1, {"inicia 0", "inicia 1", "inicia 3", "inicia 4"}, std::nullopt},
  };
  for (const auto& c : kCasos) {
    registro.clear();
    falhaAoIniciar = c.falhaAoIniciar;
    falhaAoFinalizar = c.falhaAoFinalizar;
    EXPECT_EQ(InicializaModulos(kModulos), c.erro) << "falha em " << c.falhaAoIniciar;
    EXPECT_EQ(registro, c.esperado) << "falha em " << c.falhaAoIniciar;
  }
  falhaAoIniciar = falhaAoFinalizar = -1;
}

TEST(Modulos, UnloadGoesOnPastAFinaliserThatThrows) {
  registro.clear();
  falhaAoFinalizar = 3;
  FinalizaModulos(kModulos);
  falhaAoFinalizar = -1;
  EXPECT_EQ(registro, (std::vector<std::string>{"finaliza 4", "finaliza 3", "finaliza 1", "finaliza 0"}));
}

TEST(Modulos, TheLibrarysModulesBuildTheTablesAtLoadAndFreeThemAtUnload) {
  for (const auto& p : TodasAsArvores()) ASSERT_EQ(ArvoreConstruida(p), nullptr) << p.carregador;
  ASSERT_EQ(InicializaModulos(ModulosDaBiblioteca()), std::nullopt);
  for (const auto& p : PassosIniciais()) EXPECT_NE(ArvoreConstruida(p), nullptr) << p.carregador;
  FinalizaModulos(ModulosDaBiblioteca());
  for (const auto& p : TodasAsArvores()) EXPECT_EQ(ArvoreConstruida(p), nullptr) << p.carregador;
  // A second load after the unload builds them again.
  ASSERT_EQ(InicializaModulos(ModulosDaBiblioteca()), std::nullopt);
  EXPECT_NE(ArvoreConstruida(PassosIniciais().front()), nullptr);
  FinalizaModulos(ModulosDaBiblioteca());
}

}  // namespace
}  // namespace fiscolib
