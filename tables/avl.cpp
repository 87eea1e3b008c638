#include "tables/avl.h"

#include <stdexcept>
#include <string>

namespace fiscolib {

TNo::~TNo() {
  registro_.reset();
  esquerda_.reset();
  direita_.reset();
}

TAVL::~TAVL() { LiberaNo(raiz_); }

bool TAVL::Insere(std::unique_ptr<TNoRegistro>& registro) {
  bool Cresceu = false;
  return InsereNo(registro, raiz_, Cresceu);
}

// Nothing changes on the way down: a throwing Compara or allocation leaves
// the tree and the caller's record as they were.
bool TAVL::InsereNo(std::unique_ptr<TNoRegistro>& registro, std::unique_ptr<TNo>& no, bool& Cresceu) {
  if (!registro) throw std::invalid_argument("Registro nulo");
  if (!no) {
    no = std::make_unique<TNo>(std::move(registro));
    Cresceu = true;
    ++quantidade_;
    return true;
  }
  const std::int8_t c = no->Registro().Compara(*registro);
  if (c == 1) {
    const bool criado = InsereNo(registro, no->LigacaoEsquerda(), Cresceu);
    if (Cresceu) {
      switch (no->Balanco()) {
        case -1: BalanceiaEsquerda(no, Cresceu); break;
        case 0: no->DefineBalanco(-1); break;
        default: no->DefineBalanco(0); Cresceu = false; break;
      }
    }
    return criado;
  }
  if (c == -1) {
    const bool criado = InsereNo(registro, no->LigacaoDireita(), Cresceu);
    if (Cresceu) {
      switch (no->Balanco()) {
        case -1: no->DefineBalanco(0); Cresceu = false; break;
        case 0: no->DefineBalanco(1); break;
        default: BalanceiaDireita(no, Cresceu); break;
      }
    }
    return criado;
  }
  return false;
}

// Every move below empties its source before that source is assigned again,
// so no unique_ptr assignment ever frees a node.
void TAVL::BalanceiaEsquerda(std::unique_ptr<TNo>& no, bool& Cresceu) noexcept {
  std::unique_ptr<TNo> p1 = std::move(no->LigacaoEsquerda());
  if (p1->Balanco() == -1) {
    no->LigacaoEsquerda() = std::move(p1->LigacaoDireita());
    no->DefineBalanco(0);
    p1->LigacaoDireita() = std::move(no);
    no = std::move(p1);
  } else {
    std::unique_ptr<TNo> p2 = std::move(p1->LigacaoDireita());
    p1->LigacaoDireita() = std::move(p2->LigacaoEsquerda());
    no->LigacaoEsquerda() = std::move(p2->LigacaoDireita());
    no->DefineBalanco(p2->Balanco() == -1 ? std::int8_t{1} : std::int8_t{0});
    p1->DefineBalanco(p2->Balanco() == 1 ? std::int8_t{-1} : std::int8_t{0});
    p2->LigacaoEsquerda() = std::move(p1);
    p2->LigacaoDireita() = std::move(no);
    no = std::move(p2);
  }
  no->DefineBalanco(0);
  Cresceu = false;
}

void TAVL::BalanceiaDireita(std::unique_ptr<TNo>& no, bool& Cresceu) noexcept {
  std::unique_ptr<TNo> p1 = std::move(no->LigacaoDireita());
  if (p1->Balanco() == 1) {
    no->LigacaoDireita() = std::move(p1->LigacaoEsquerda());
    no->DefineBalanco(0);
    p1->LigacaoEsquerda() = std::move(no);
    no = std::move(p1);
  } else {
    std::unique_ptr<TNo> p2 = std::move(p1->LigacaoEsquerda());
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
  GravaNo(no->Direita(), prefixo, arquivo);
  std::string linha(prefixo);
  linha += no->Registro().ComoTexto();
  arquivo.EscreveLinha(linha);
  GravaNo(no->Esquerda(), prefixo, arquivo);
}

void TAVL::LiberaNo(std::unique_ptr<TNo>& no) noexcept {
  if (!no) return;
  LiberaNo(no->LigacaoEsquerda());
  LiberaNo(no->LigacaoDireita());
  no.reset();
}

}  // namespace fiscolib
