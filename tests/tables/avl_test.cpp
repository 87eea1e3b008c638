// SPDX-License-Identifier: MIT
#include "tables/avl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tables/arqtexto.h"
#include "tables/elemento.h"
#include "tables/erros.h"

#ifdef __GLIBC__
#include <cerrno>
#endif

namespace fiscolib {
namespace {

// Pins down the TAVL tree by its exact shape, its invariants after each insertion, the owner of a
// record after acceptance or refusal, the order of destruction and the text Grava writes. Tests
// build records with Cod, feed them in through InsereTodos or Insere, and compare the tree as one
// string made by Forma. Insere takes the unique_ptr by reference: an accepted record leaves it
// null, while a refused or failed one stays with the caller. Random and sorted runs go through
// InsereEConfere instead, which uses a std::set as the model of what the tree must hold.
std::unique_ptr<TNoRegistro> Cod(std::string_view codigo) {
  return std::make_unique<TElementoCompCod>(codigo, "");
}

// The cast is to a reference, so a record of another class raises std::bad_cast instead of giving
// a null pointer.
const std::string& CodigoDe(const TNo& no) { return dynamic_cast<const TElemento&>(no.Registro()).Codigo(); }

// "code:balance(left right)", "-" for an empty link, leaves without brackets.
std::string Forma(const TNo* no) {
  if (no == nullptr) return "-";
  std::string s = CodigoDe(*no) + ":" + std::to_string(no->Balanco());
  // A node with one child prints both links, the missing one as "-", so the side the child hangs
  // on stays visible.
  if (no->Esquerda() != nullptr || no->Direita() != nullptr) {
    s += "(" + Forma(no->Esquerda()) + " " + Forma(no->Direita()) + ")";
  }
  return s;
}

// Returns void because ASSERT_TRUE leaves the function with a bare return. Such a failure ends
// only this helper; the calling test goes on.
void InsereTodos(TAVL& arvore, const std::vector<std::string>& codigos) {
  for (const std::string& c : codigos) {
    auto r = Cod(c);
    ASSERT_TRUE(arvore.Insere(r)) << c;
    EXPECT_EQ(r, nullptr) << c;
  }
}

TEST(AVL, ArvoreVazia) {
  TAVL arvore;
  EXPECT_EQ(arvore.Raiz(), nullptr);
  EXPECT_EQ(arvore.Quantidade(), 0);
}

TEST(AVL, RotacoesEBalancos) {
  struct Caso {
    std::vector<std::string> codigos;
    std::string forma;
    const char* porque;
  };
  // The order of insertion selects the rotation. With 4 2 6 5 7 8, adding 8 brings node 4 to +2
  // and its right child 6 to +1; 6 moves up to the root and its old left child 5 becomes the right
  // child of 4.
  const Caso casos[] = {
      {{"2", "1"}, "2:-1(1:0 -)", "grows left"},
      {{"2", "3"}, "2:1(- 3:0)", "grows right"},
      {{"2", "1", "3"}, "2:0(1:0 3:0)", "evens out"},
      {{"1", "2", "3"}, "2:0(1:0 3:0)", "single rotation, right side"},
      {{"3", "2", "1"}, "2:0(1:0 3:0)", "single rotation, left side"},
      {{"3", "1", "2"}, "2:0(1:0 3:0)", "double rotation, left side"},
      {{"1", "3", "2"}, "2:0(1:0 3:0)", "double rotation, right side"},
      {{"4", "2", "6", "5", "7", "8"}, "6:0(4:0(2:0 5:0) 7:1(- 8:0))", "single rotation moves a subtree across"},
      {{"5", "3", "8", "9", "10"}, "5:1(3:0 9:0(8:0 10:0))", "rotation below the root replaces a child link"},
      {{"5", "3", "8", "2", "1"}, "5:-1(2:0(1:0 3:0) 8:0)", "same on the left"},
      {{"50", "30", "60", "20", "40", "35"}, "40:0(30:0(20:0 35:0) 50:1(- 60:0))", "double left, middle leaned left"},
      {{"50", "30", "60", "20", "40", "45"}, "40:0(30:-1(20:0 -) 50:0(45:0 60:0))", "double left, middle leaned right"},
      {{"10", "5", "30", "20", "40", "25"}, "20:0(10:-1(5:0 -) 30:0(25:0 40:0))", "double right, middle leaned right"},
      {{"10", "5", "30", "20", "40", "15"}, "20:0(10:0(5:0 15:0) 30:1(- 40:0))", "double right, middle leaned left"},
  };
  for (const Caso& c : casos) {
    TAVL arvore;
    InsereTodos(arvore, c.codigos);
    // The string holds stored balances as well as links, so a rotation that links nodes correctly
    // but leaves a stale balance still fails.
    EXPECT_EQ(Forma(arvore.Raiz()), c.forma) << c.porque;
    EXPECT_EQ(arvore.Quantidade(), static_cast<std::int32_t>(c.codigos.size())) << c.porque;
  }
}

// Height of the subtree; checks every balance and collects the records in order.
int Confere(const TNo* no, std::vector<const TNo*>& emOrdem) {
  // Height 0 for an empty link gives a leaf height 1 and balance 0.
  if (no == nullptr) return 0;
  const int esquerda = Confere(no->Esquerda(), emOrdem);
  emOrdem.push_back(no);
  const int direita = Confere(no->Direita(), emOrdem);
  // Both heights come from the links alone, so the stored balance is checked against an
  // independent value. This is EXPECT because ASSERT cannot be used in a function that returns
  // int.
  EXPECT_EQ(no->Balanco(), direita - esquerda) << "at " << CodigoDe(*no);
  return 1 + std::max(esquerda, direita);
}

// Rechecks the whole tree after every single value, so a failure points at the insertion that
// caused it. The generator is shared by reference, and successive runs continue its sequence.
void InsereEConfere(const std::vector<int>& valores, std::mt19937& gerador) {
  TAVL arvore;
  std::set<int> esperado;
  std::uniform_int_distribution<int> zeros(0, 2);
  for (int v : valores) {
    // Leading zeros make some keys equal to ones already in under another text.
    auto r = Cod(std::string(static_cast<std::size_t>(zeros(gerador)), '0') + std::to_string(v));
    // The set is keyed by number: if 7 is already in, a new "007" yields false here, and Insere
    // must refuse it and leave r filled.
    const bool novo = esperado.insert(v).second;
    ASSERT_EQ(arvore.Insere(r), novo) << v;
    ASSERT_EQ(r == nullptr, novo) << v;

    std::vector<const TNo*> emOrdem;
    const int altura = Confere(arvore.Raiz(), emOrdem);
    ASSERT_EQ(emOrdem.size(), esperado.size());
    ASSERT_EQ(arvore.Quantidade(), static_cast<std::int32_t>(esperado.size()));
    // Strict order between neighbours is enough: it orders the whole list and rules out equal
    // keys.
    for (std::size_t i = 1; i < emOrdem.size(); ++i) {
      ASSERT_EQ(emOrdem[i - 1]->Registro().Compara(emOrdem[i]->Registro()), -1)
          << CodigoDe(*emOrdem[i - 1]) << " before " << CodigoDe(*emOrdem[i]);
    }
    const double n = static_cast<double>(esperado.size());
    // Known upper bound for the height of an AVL tree with n nodes. For 6 keys it gives about
    // 3.99, so height 3 at most; for 7 keys about 4.24, so height 4 is allowed.
    ASSERT_LE(altura, 1.4405 * std::log2(n + 2) - 0.3277) << "after " << v << ", " << n << " keys";
    // The EXPECT inside Confere does not stop anything by itself; this ends the run at the first
    // bad insertion instead of repeating the error for each later one.
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(AVL, PropriedadesAposCadaInsercao) {
  std::mt19937 gerador(20240517);
  std::vector<int> aleatorios(3000);
  // 3000 draws from 4000 possible keys repeat many times, roughly 890 on average, so refusals are
  // exercised along with insertions.
  std::uniform_int_distribution<int> chave(0, 3999);
  for (int& v : aleatorios) v = chave(gerador);
  std::vector<int> crescentes(1500);
  // Sorted input always grows the tree at one edge: rising keys lean it right, falling keys left.
  for (std::size_t i = 0; i < crescentes.size(); ++i) crescentes[i] = static_cast<int>(i);
  std::vector<int> decrescentes(crescentes.rbegin(), crescentes.rend());

  InsereEConfere(aleatorios, gerador);
  InsereEConfere(crescentes, gerador);
  InsereEConfere(decrescentes, gerador);
}

TEST(AVL, ChaveRepetidaEhRecusadaEFicaComQuemChamou) {
  TAVL arvore;
  InsereTodos(arvore, {"1", "2", "3"});
  const std::string antes = Forma(arvore.Raiz());

  for (const char* repetido : {"01", "2", "003"}) {
    auto r = Cod(repetido);
    // The raw address proves that the caller still holds the same object, not merely some record.
    const TNoRegistro* const registro = r.get();
    EXPECT_FALSE(arvore.Insere(r)) << repetido;
    EXPECT_EQ(r.get(), registro) << repetido;
  }
  EXPECT_EQ(Forma(arvore.Raiz()), antes) << "the first record of a key stays";
  EXPECT_EQ(arvore.Quantidade(), 3);
}

// Throws from Compara, to fail an insertion deep in the tree.
class TElementoQueFalha : public TElementoCompCod {
 public:
  using TElementoCompCod::TElementoCompCod;
  std::int8_t Compara(const TNoRegistro&) const override { throw ErroConversaoInvalida(); }
};

TEST(AVL, InsercaoQueFalhaNaoMudaAArvore) {
  TAVL arvore;
  InsereTodos(arvore, {"2", "1", "3"});
  // This record goes in without throwing because the comparison is made by the records already in
  // the tree, with the new one as argument. Only a later key that reaches node 4 triggers the
  // throwing Compara.
  std::unique_ptr<TNoRegistro> falha = std::make_unique<TElementoQueFalha>("4", "");
  ASSERT_TRUE(arvore.Insere(falha));
  const std::string antes = Forma(arvore.Raiz());

  // The tree holds TElementoCompCod records, and comparing one with a record ordered by name is
  // expected to throw.
  auto outraClasse = std::unique_ptr<TNoRegistro>(std::make_unique<TElementoCompNome>("9", "Z"));
  EXPECT_THROW(arvore.Insere(outraClasse), ErroConversaoInvalida);
  EXPECT_NE(outraClasse, nullptr);

  // Passes 2 and 3, whose balances a careless descent would already change.
  auto profundo = Cod("5");
  EXPECT_THROW(arvore.Insere(profundo), ErroConversaoInvalida);
  EXPECT_NE(profundo, nullptr);

  std::unique_ptr<TNoRegistro> nulo;
  EXPECT_THROW(arvore.Insere(nulo), std::invalid_argument);

  EXPECT_EQ(Forma(arvore.Raiz()), antes);
  EXPECT_EQ(arvore.Quantidade(), 4);
}

// Logs its code when destroyed.
class TElementoVigiado : public TElementoCompCod {
 public:
  TElementoVigiado(std::string_view codigo, std::vector<std::string>& destruidos)
      : TElementoCompCod(codigo, ""), destruidos_(destruidos) {}
  // The base part is still alive while this body runs, so Codigo() can be read.
  ~TElementoVigiado() override { destruidos_.push_back(Codigo()); }

 private:
  std::vector<std::string>& destruidos_;
};

TEST(AVL, DestrutorLiberaOsAceitosEmPosOrdem) {
  std::vector<std::string> destruidos;
  // Declared after the log, hence destroyed before it, even when an assertion leaves the test
  // early.
  std::unique_ptr<TNoRegistro> recusado;
  {
    TAVL arvore;
    for (const char* c : {"4", "2", "6", "1", "3", "5", "7", "04"}) {
      std::unique_ptr<TNoRegistro> r = std::make_unique<TElementoVigiado>(c, destruidos);
      // Without this move the refused "04" would die at the end of the iteration and put an entry
      // in the log while the tree is still alive.
      if (!arvore.Insere(r)) recusado = std::move(r);
    }
    ASSERT_EQ(Forma(arvore.Raiz()), "4:0(2:0(1:0 3:0) 6:0(5:0 7:0))");
    EXPECT_TRUE(destruidos.empty());
  }
  EXPECT_EQ(destruidos, (std::vector<std::string>{"1", "3", "2", "5", "7", "6", "4"}));
  ASSERT_NE(recusado, nullptr);
  recusado.reset();
  EXPECT_EQ(destruidos.back(), "04");
}

// The whole content of a stream written through TArqTexto.
std::string Conteudo(std::FILE* arquivo) {
  // Switching a stream from writing to reading needs a repositioning call; rewind also flushes
  // what is still buffered.
  std::rewind(arquivo);
  std::string s;
  // c is an int so that a byte 0xFF is not mistaken for EOF.
  for (int c; (c = std::fgetc(arquivo)) != EOF;) s += static_cast<char>(c);
  return s;
}

struct ArquivoTemporario {
  // std::tmpfile returns null on failure, which each test asserts against before use; the file
  // disappears when closed.
  ArquivoTemporario() : arquivo(std::tmpfile()) {}
  ~ArquivoTemporario() {
    if (arquivo != nullptr) std::fclose(arquivo);
  }
  ArquivoTemporario(const ArquivoTemporario&) = delete;
  ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
  std::FILE* arquivo;
};

TEST(AVL, GravaEmOrdemDecrescenteComPrefixo) {
  {
    ArquivoTemporario tmp;
    ASSERT_NE(tmp.arquivo, nullptr);
    TArqTexto saida(tmp.arquivo);
    TAVL().Grava("X", saida);
    EXPECT_EQ(Conteudo(tmp.arquivo), "");
  }
  {
    ArquivoTemporario tmp;
    ASSERT_NE(tmp.arquivo, nullptr);
    TArqTexto saida(tmp.arquivo);
    TAVL arvore;
    InsereTodos(arvore, {"1", "2", "3"});
    arvore.Grava("", saida);
    EXPECT_EQ(Conteudo(tmp.arquivo), "3,\r\n2,\r\n1,\r\n");
  }
  {
    ArquivoTemporario tmp;
    ASSERT_NE(tmp.arquivo, nullptr);
    TArqTexto saida(tmp.arquivo);
    TAVL arvore;
    for (auto [codigo, nome] : {std::pair{"2", "D"}, {"3", "U"}, {"1", "\xC9, \xE9"}}) {
      std::unique_ptr<TNoRegistro> r = std::make_unique<TElementoCompNome>(codigo, nome);
      ASSERT_TRUE(arvore.Insere(r));
    }
    arvore.Grava("X\xA0", saida);
    // Order follows the name, not the code: 0xC9 ranks above "U", and "U" above "D". The literals
    // are split because "\xA01" would be read as one longer hex escape.
    EXPECT_EQ(Conteudo(tmp.arquivo), "X\xA0" "1,\xC9, \xE9\r\nX\xA0" "3,U\r\nX\xA0" "2,D\r\n");
  }
}

#ifdef __GLIBC__
// A device that takes `limite` bytes and then refuses every write.
struct DispositivoLimitado {
  std::string recebido;
  std::size_t limite;

  // A write is taken whole or not at all. The fopencookie contract asks for 0 on error, never a
  // negative count.
  static ssize_t Escreve(void* cookie, const char* bytes, std::size_t tamanho) {
    auto* d = static_cast<DispositivoLimitado*>(cookie);
    if (d->recebido.size() + tamanho > d->limite) {
      errno = ENOSPC;
      return 0;
    }
    d->recebido.append(bytes, tamanho);
    return static_cast<ssize_t>(tamanho);
  }
};

TEST(AVL, FalhaDeGravacaoInterrompeGravaEMantemAsLinhasJaEscritas) {
  // Each line is 4 bytes, so two fit and the third would reach 12. If all 12 arrived in one write,
  // nothing would be stored, so the test also shows that lines reach the device separately.
  DispositivoLimitado dispositivo{{}, 8};
  cookie_io_functions_t funcoes{};
  funcoes.write = &DispositivoLimitado::Escreve;
  std::FILE* arquivo = fopencookie(&dispositivo, "w", funcoes);
  ASSERT_NE(arquivo, nullptr);
  TArqTexto saida(arquivo);
  TAVL arvore;
  InsereTodos(arvore, {"1", "2", "3"});

  EXPECT_THROW(arvore.Grava("", saida), ErroEntradaSaida);
  EXPECT_EQ(dispositivo.recebido, "3,\r\n2,\r\n");
  std::fclose(arquivo);
}
#endif

}  // namespace
}  // namespace fiscolib
