// SPDX-License-Identifier: MIT
#include "tables/avl.h"

#include <stdexcept>
#include <string>

namespace fiscolib {

TNo::~TNo() {
  if (emBloco_) {
    // The memory is the block's; the record's texts are its own.
    registro_.release()->~TNoRegistro();
  } else {
    // Here the record has its own allocation, so the unique_ptr deletes it in the ordinary way.
    registro_.reset();
  }
  esquerda_.reset();
  direita_.reset();
}

void LiberaTNo::operator()(TNo* no) const noexcept {
  if (no->NoBloco()) {
    // An explicit destructor call ends the node's life but leaves its memory alone, since `delete`
    // on an address inside a block would be undefined.
    no->~TNo();
  } else {
    delete no;
  }
}

// This runs after a derived class's destructor and members are gone, so a tree with in-place nodes
// must empty the root link before its block is released. An empty link makes the call do nothing.
TAVL::~TAVL() { LiberaNo(raiz_); }

bool TAVL::Insere(std::unique_ptr<TNoRegistro>& registro) {
  // Must start false: the duplicate path never writes it, and a stray true would make the
  // ancestors rebalance for nothing.
  bool Cresceu = false;
  return InsereNo(registro, raiz_, Cresceu);
}

// Nothing changes on the way down: a throwing Compara or allocation leaves
// the tree and the caller's record as they were.
bool TAVL::InsereNo(std::unique_ptr<TNoRegistro>& registro, LigacaoNo& no, bool& Cresceu) {
  if (!registro) throw std::invalid_argument("Registro nulo");
  if (!no) {
    no = LigacaoNo(new TNo(std::move(registro)));
    Cresceu = true;
    ++quantidade_;
    return true;
  }
  // 1 means the node's key is the greater, so the new record goes left; -1 sends it right, and any
  // other result counts as a duplicate.
  const std::int8_t c = no->Registro().Compara(*registro);
  if (c == 1) {
    const bool criado = InsereNo(registro, no->LigacaoEsquerda(), Cresceu);
    if (Cresceu) CresceuEsquerda(no, Cresceu);
    return criado;
  }
  if (c == -1) {
    const bool criado = InsereNo(registro, no->LigacaoDireita(), Cresceu);
    if (Cresceu) CresceuDireita(no, Cresceu);
    return criado;
  }
  return false;
}

// A linked node belongs to the tree from then on; after false or an exception it is still the
// caller's.
bool TAVL::LigaNo(TNo& novo, LigacaoNo& no, bool& Cresceu) {
  if (!no) {
    no = LigacaoNo(&novo);
    Cresceu = true;
    ++quantidade_;
    return true;
  }
  const std::int8_t c = no->Registro().Compara(novo.Registro());
  if (c == 1) {
    const bool ligado = LigaNo(novo, no->LigacaoEsquerda(), Cresceu);
    if (Cresceu) CresceuEsquerda(no, Cresceu);
    return ligado;
  }
  if (c == -1) {
    const bool ligado = LigaNo(novo, no->LigacaoDireita(), Cresceu);
    if (Cresceu) CresceuDireita(no, Cresceu);
    return ligado;
  }
  return false;
}

void TAVL::CresceuEsquerda(LigacaoNo& no, bool& Cresceu) noexcept {
  switch (no->Balanco()) {
    case -1: BalanceiaEsquerda(no, Cresceu); break;
    // An even node now leans left and is one level higher, so `Cresceu` stays true and the parent
    // must adjust too.
    case 0: no->DefineBalanco(-1); break;
    // The node leaned right, so the growth only evens it out; its height is unchanged and the
    // ancestors need no adjustment.
    default: no->DefineBalanco(0); Cresceu = false; break;
  }
}

void TAVL::CresceuDireita(LigacaoNo& no, bool& Cresceu) noexcept {
  switch (no->Balanco()) {
    case -1: no->DefineBalanco(0); Cresceu = false; break;
    case 0: no->DefineBalanco(1); break;
    default: BalanceiaDireita(no, Cresceu); break;
  }
}

// Every move below empties its source before that source is assigned again,
// so no unique_ptr assignment ever frees a node.
void TAVL::BalanceiaEsquerda(LigacaoNo& no, bool& Cresceu) noexcept {
  LigacaoNo p1 = std::move(no->LigacaoEsquerda());
  // Single rotation: inserting 30, 20, 10 leaves 30 at -1 with 20 at -1 below it, and 20 rises
  // with 10 and 30 as children.
  if (p1->Balanco() == -1) {
    no->LigacaoEsquerda() = std::move(p1->LigacaoDireita());
    no->DefineBalanco(0);
    p1->LigacaoDireita() = std::move(no);
    no = std::move(p1);
  } else {
    // Double rotation: after 30, 10, 20, the inner node 20 rises above both 10 and 30.
    LigacaoNo p2 = std::move(p1->LigacaoDireita());
    p1->LigacaoDireita() = std::move(p2->LigacaoEsquerda());
    no->LigacaoEsquerda() = std::move(p2->LigacaoDireita());
    // The old top inherits p2's right subtree. If p2 leaned left, that one is the shorter, so the
    // old top ends at +1.
    no->DefineBalanco(p2->Balanco() == -1 ? std::int8_t{1} : std::int8_t{0});
    p1->DefineBalanco(p2->Balanco() == 1 ? std::int8_t{-1} : std::int8_t{0});
    p2->LigacaoEsquerda() = std::move(p1);
    p2->LigacaoDireita() = std::move(no);
    no = std::move(p2);
  }
  // `no` now holds the node that rose, not the one the call began with.
  no->DefineBalanco(0);
  Cresceu = false;
}

void TAVL::BalanceiaDireita(LigacaoNo& no, bool& Cresceu) noexcept {
  LigacaoNo p1 = std::move(no->LigacaoDireita());
  if (p1->Balanco() == 1) {
    no->LigacaoDireita() = std::move(p1->LigacaoEsquerda());
    no->DefineBalanco(0);
    p1->LigacaoEsquerda() = std::move(no);
    no = std::move(p1);
  } else {
    LigacaoNo p2 = std::move(p1->LigacaoEsquerda());
    p1->LigacaoEsquerda() = std::move(p2->LigacaoDireita());
    no->LigacaoDireita() = std::move(p2->LigacaoEsquerda());
    no->DefineBalanco(p2->Balanco() == 1 ? std::int8_t{-1} : std::int8_t{0});
    p1->DefineBalanco(p2->Balanco() == -1 ? std::int8_t{1} : std::int8_t{0});
    p2->LigacaoDireita() = std::move(p1);
    p2->LigacaoEsquerda() = std::move(no);
    no = std::move(p2);
  }
  no->DefineBalanco(0);
  Cresceu = false;
}

void TAVL::Grava(std::string_view prefixo, TArqTexto& arquivo) const { GravaNo(raiz_.get(), prefixo, arquivo); }

void TAVL::GravaNo(const TNo* no, std::string_view prefixo, TArqTexto& arquivo) const {
  if (no == nullptr) return;
  // Right, node, left gives descending order: 30, 20, 10.
  GravaNo(no->Direita(), prefixo, arquivo);
  std::string linha(prefixo);
  linha += no->Registro().ComoTexto();
  arquivo.EscreveLinha(linha);
  GravaNo(no->Esquerda(), prefixo, arquivo);
}

void TAVL::LiberaNo(LigacaoNo& no) noexcept {
  if (!no) return;
  LiberaNo(no->LigacaoEsquerda());
  LiberaNo(no->LigacaoDireita());
  // Both child links are already empty, so this frees just one node.
  no.reset();
}

}  // namespace fiscolib
