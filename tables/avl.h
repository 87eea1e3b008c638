// SPDX-License-Identifier: MIT
// Module AVL: the height-balanced ordered tree the reference tables are kept
// in. Insertion refuses a key already present; there is no lookup and no
// removal, and the whole tree goes at once with its destructor.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "tables/arqtexto.h"
#include "tables/noregistro.h"

namespace fiscolib {

class TNo;

// Frees a node: deletes one that Insere created, or only destroys one built
// in place in a block of memory that its tree frees afterwards (the
// reference tables build their trees that way).
struct LiberaTNo {
  void operator()(TNo* no) const noexcept;
};
using LigacaoNo = std::unique_ptr<TNo, LiberaTNo>;

// One node. Owns its record and both subtrees; destroying it destroys the
// record, then the left subtree, then the right one.
class TNo {
 public:
  // `registro` must not be null. Taken by value so that the move out of the
  // caller's pointer happens only once the node's memory is there.
  explicit TNo(std::unique_ptr<TNoRegistro> registro) noexcept : registro_(std::move(registro)) {}

  // A node built in place, its record too, in memory someone else frees:
  // destroying it destroys the record without freeing it.
  struct EmBloco {};
  TNo(TNoRegistro& registro, EmBloco) noexcept : registro_(&registro), emBloco_(true) {}

  ~TNo();

  TNo(const TNo&) = delete;
  TNo& operator=(const TNo&) = delete;

  const TNoRegistro& Registro() const noexcept { return *registro_; }
  const TNo* Esquerda() const noexcept { return esquerda_.get(); }
  const TNo* Direita() const noexcept { return direita_.get(); }
  // Height of Direita minus height of Esquerda: -1, 0 or +1.
  std::int8_t Balanco() const noexcept { return balanco_; }

  // The links themselves, for the tree to re-point while it rotates. The
  // tree only ever hands out const nodes, so its shape cannot be changed
  // from outside.
  LigacaoNo& LigacaoEsquerda() noexcept { return esquerda_; }
  LigacaoNo& LigacaoDireita() noexcept { return direita_; }
  void DefineBalanco(std::int8_t balanco) noexcept { balanco_ = balanco; }

  bool NoBloco() const noexcept { return emBloco_; }

 private:
  std::unique_ptr<TNoRegistro> registro_;
  LigacaoNo esquerda_;
  LigacaoNo direita_;
  std::int8_t balanco_ = 0;
  bool emBloco_ = false;
};

// Records must all be of one class, or Compara throws. Not copyable: it owns
// every node and record in it.
class TAVL {
 public:
  TAVL() noexcept = default;
  TAVL(const TAVL&) = delete;
  TAVL& operator=(const TAVL&) = delete;

  // The virtual operations are declared in this order (GravaNo, InsereNo,
  // Insere, Grava, then the destructor), so the two protected ones come first.
 protected:
  // Writes the subtree in `no`, greatest key first.
  virtual void GravaNo(const TNo* no, std::string_view prefixo, TArqTexto& arquivo) const;

  // Inserts into the subtree in the link `no`, which may come back holding
  // another node after a rotation. `Cresceu` tells the caller whether that
  // subtree became one level higher. True when a node was created; then
  // `registro` has moved into it.
  virtual bool InsereNo(std::unique_ptr<TNoRegistro>& registro, LigacaoNo& no, bool& Cresceu);

 public:
  // True when the record was added: `registro` is then empty and the tree
  // owns the record. False when a record with the same key is already there:
  // the tree is unchanged and `registro` still holds the record. When
  // Compara or the allocation of the node throws, the tree is unchanged and
  // `registro` still holds the record too. A null `registro` throws
  // std::invalid_argument.
  virtual bool Insere(std::unique_ptr<TNoRegistro>& registro);

  // One line per record, `prefixo` followed by its ComoTexto(), greatest key
  // first. A failed write ends it with ErroEntradaSaida; earlier lines stay.
  virtual void Grava(std::string_view prefixo, TArqTexto& arquivo) const;

  virtual ~TAVL();

  const TNo* Raiz() const noexcept { return raiz_.get(); }
  // Nodes created since construction.
  std::int32_t Quantidade() const noexcept { return quantidade_; }

 protected:
  // The node in `no` was one level higher on the left and its left subtree
  // grew: a single or double rotation brings it back, and `Cresceu` becomes
  // false. BalanceiaDireita is the mirror image.
  void BalanceiaEsquerda(LigacaoNo& no, bool& Cresceu) noexcept;
  void BalanceiaDireita(LigacaoNo& no, bool& Cresceu) noexcept;

  // Frees the subtree in `no` in post-order and empties the link.
  void LiberaNo(LigacaoNo& no) noexcept;

  // For a tree whose nodes are built elsewhere (in place, in a block of its
  // own): its root link, and the count of the nodes it links there.
  LigacaoNo& LigacaoRaiz() noexcept { return raiz_; }
  void ContaNos(std::int32_t quantos) noexcept { quantidade_ += quantos; }

  // Links `novo`, a node without subtrees, into the subtree in `no` as
  // InsereNo would link a node holding its record: the same comparisons, the
  // same rotations. False, and nothing linked, for a key already there.
  bool LigaNo(TNo& novo, LigacaoNo& no, bool& Cresceu);

 private:
  // After an insertion into the left (right) subtree of the node in `no`
  // made that subtree higher: the node's balance, or a rotation.
  void CresceuEsquerda(LigacaoNo& no, bool& Cresceu) noexcept;
  void CresceuDireita(LigacaoNo& no, bool& Cresceu) noexcept;

  LigacaoNo raiz_;
  std::int32_t quantidade_ = 0;
};

}  // namespace fiscolib
