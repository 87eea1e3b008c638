// SPDX-License-Identifier: MIT
// The reference trees are linked from a shape worked out at compile time; it
// must be the very tree that inserting their rows one by one with
// TAVL::Insere gives: the same nodes, balances and count. And a load that
// runs out of memory part-way leaves the tree that inserting the rows before
// the failing one gives. This program replaces the global allocation
// functions to make one allocation fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tables/avl.h"
#include "tables/carga.h"
#include "tables/elemento.h"
#include "tables/erros.h"

namespace {

// How many allocations succeed before one fails; negative: none fails. Only
// that one: the error message after it is allocated as usual. One thread.
long restantes = -1;

void* Aloca(std::size_t n) {
  if (restantes >= 0 && restantes-- == 0) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return Aloca(n); }
void* operator new[](std::size_t n) { return Aloca(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace fiscolib {
namespace {

// "record text:balance(left right)", "-" for an empty link. Built by
// appending to one string: g++ 12 at -O3 warns falsely (-Wrestrict, GCC bug
// 105651) about the insert that `"(" + std::string&&` does at the front.
std::string Forma(const TNo* no) {
  if (no == nullptr) return "-";
  std::string s = no->Registro().ComoTexto();
  s += ':';
  s += std::to_string(no->Balanco());
  if (no->Esquerda() != nullptr || no->Direita() != nullptr) {
    s += '(';
    s += Forma(no->Esquerda());
    s += ' ';
    s += Forma(no->Direita());
    s += ')';
  }
  return s;
}

// The tree that TAVL::Insere builds from the first `quantas` rows of a step.
std::string FormaInserindo(const PassoCarga& passo, std::size_t quantas, std::int32_t& quantidade) {
  std::vector<std::unique_ptr<TNoRegistro>> registros = RegistrosDasLinhas(passo);
  TAVL arvore;
  for (std::size_t i = 0; i < quantas && i < registros.size(); ++i) arvore.Insere(registros[i]);
  quantidade = arvore.Quantidade();
  return Forma(arvore.Raiz());
}

std::string Nome(const PassoCarga& passo) {
  std::string nome(passo.carregador);
  if (passo.tipoRegistro) {
    nome += ' ';
    nome += std::to_string(*passo.tipoRegistro);
  }
  return nome;
}

TEST(ArvoreDeTabela, IsTheTreeThatInsertingTheRowsOneByOneBuilds) {
  InicializaUtil();
  for (const PassoCarga& passo : TodasAsArvores()) {
    SCOPED_TRACE(Nome(passo));
    const TAVL& arvore = Carrega(passo);
    std::int32_t quantidade = 0;
    EXPECT_EQ(Forma(arvore.Raiz()), FormaInserindo(passo, SIZE_MAX, quantidade));
    EXPECT_EQ(arvore.Quantidade(), quantidade);
  }
  FinalizaUtil();
}

TEST(ArvoreDeTabela, AFailedAllocationLeavesTheRowsBeforeIt) {
  // The messages: records that allocate, so a load can fail between rows.
  const PassoCarga mensagens{"CarregaMensagens", {}};
  // Allocations of each row: its texts too long to fit inside a string.
  std::vector<long> alocacoes;
  for (const auto& r : RegistrosDasLinhas(mensagens)) {
    const auto& m = dynamic_cast<const TElementoMensagem&>(*r);
    long n = 0;
    for (const std::string* t : {&m.Codigo(), &m.Mensagem(), &m.MensagemAlternativa()}) {
      n += t->size() > std::string().capacity() ? 1 : 0;
    }
    alocacoes.push_back(n);
  }
  const std::size_t linhas = alocacoes.size();
  for (const long permitidas : {0L, 1L, 2L, 3L, 40L, 200L}) {
    SCOPED_TRACE(permitidas);
    bool falhou = false;
    bool comAMensagem = false;
    restantes = permitidas;
    try {
      Carrega(mensagens);
    } catch (const ErroGeral& e) {
      falhou = true;
      comAMensagem = std::strcmp(e.what(), "Não foi possível carregar as mensagens") == 0;
    }
    const bool alocacaoFalhou = restantes < 0;
    restantes = -1;
    ASSERT_TRUE(alocacaoFalhou) << "the load made fewer allocations";
    EXPECT_TRUE(falhou);
    EXPECT_TRUE(comAMensagem);
    const TAVL* arvore = ArvoreConstruida(mensagens);
    if (permitidas == 0) {
      // Not even the tree: nothing is referenced.
      EXPECT_EQ(arvore, nullptr);
      continue;
    }
    ASSERT_NE(arvore, nullptr);
    // The tree and its block come first, then the rows' texts.
    std::size_t inteiras = 0;
    for (long usadas = 2; inteiras < linhas && usadas + alocacoes[inteiras] <= permitidas; ++inteiras) {
      usadas += alocacoes[inteiras];
    }
    const auto quantas = static_cast<std::size_t>(arvore->Quantidade());
    EXPECT_EQ(quantas, inteiras);
    std::int32_t quantidade = 0;
    EXPECT_EQ(Forma(arvore->Raiz()), FormaInserindo(mensagens, quantas, quantidade));
    // Answered as it is from then on, and freed at finalisation.
    EXPECT_EQ(&Carrega(mensagens), arvore);
    FinalizaUtil();
  }
}

}  // namespace
}  // namespace fiscolib
