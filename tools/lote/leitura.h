// SPDX-License-Identifier: MIT
// Reading: the input into chunks of whole records. At the start it tells
// the byte-order mark and the line end in use (LF, CR LF, or CR alone as old
// Mac files have). A record too long to be held (more than kMaxLinha bytes,
// not all in one chunk) goes on in chunks of its own, piece by piece.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "tools/lote/campos.h"
#include "tools/lote/fatia.h"

namespace fiscolib::cli::lote {

enum class MarcaDeOrdem { Nenhuma, Utf8, Utf16Le, Utf16Be };  // the byte-order mark at the start

// What Inicio reads at most: the encoding is told from it, and the header
// must end within it.
inline constexpr std::size_t kInicio = 128 * kKiB;

// Where a record too long to be held ends, told as its bytes stream by.
// Within its first kMaxLinha + 1 bytes quotes open and close as CSV reads
// them; past them a quote still open goes on to its close, and no new one
// opens, so that a stray quote far out cannot take the rest of the input.
struct FimLongo {
  bool soLinha = false;  // the record is its first line, quotes or not
  std::uint64_t lidos = 0;  // bytes of the record seen
  bool inicioCampo = true;
  bool emAspas = false;
  bool aspa = false;      // a quote inside quotes: the close, unless a quote follows
  bool quebrou = false;   // a line end inside quotes was seen
  bool malformado = false;  // text after a closing quote
  std::uint64_t abertura = 0;  // where the quote still open opened
  // The index in [p, p + n) of the line end that ends the record, or n.
  // (A delimiter of more than one byte is told within [p, p + n) only.)
  std::size_t Procura(const char* p, std::size_t n, const Delimitador& d, char fl) noexcept;

 private:
  template <typename D>
  std::size_t ProcuraCom(const char* p, std::size_t n, D d, char fl) noexcept;
};

class Leitor {
 public:
  // interrompido: polled when a read is cut short by a signal.
  Leitor(int fd, std::function<bool()> interrompido);

  // Reads the start of the input: as far as the first line end at least, and
  // as much more as comes at once, up to kInicio; call once, before Proxima.
  MarcaDeOrdem Inicio();
  // What Inicio read (past a byte-order mark): the encoding is told from it.
  std::string_view Lido() const noexcept { return {resto_.get(), tamanhoResto_}; }
  bool Acabou() const noexcept { return fimEntrada_; }
  // From now on chunks end at record ends: a quoted field may hold line
  // ends (see FimDoRegistro). The first line is the header, always one line,
  // when cabecalho.
  void PorRegistros(const Delimitador& delimitador, Largura largura, bool cabecalho) noexcept {
    delimitador_ = delimitador;
    largura_ = largura;
    cabecalho_ = cabecalho;
  }
  // '\n' (with or without a CR before it), or '\r'.
  char FimDeLinha() const noexcept { return fimDeLinha_; }
  // The first line as read by Inicio (without its end); nullopt when it is
  // longer than what Inicio reads.
  std::optional<std::string_view> PrimeiraLinha() const noexcept;

  // The next whole lines into f (tamanho, bytesLidos), or the next piece of
  // a record too long to be held (pedaco); false once the input is over, or
  // the read failed or was interrupted.
  bool Proxima(Fatia& f);

  int Erro() const noexcept { return erro_; }  // errno of a failed read
  bool Interrompida() const noexcept { return interrompida_; }

 private:
  struct Corte {
    std::size_t fim;
    bool longo = false;  // a record too long to be held starts at fim
  };
  std::size_t LeAte(char* destino, std::size_t n);
  Corte CorteDeRegistro(const char* buf, std::size_t corte, std::size_t usado) const noexcept;
  bool Longo(const char* p, std::size_t n) const noexcept;
  void Guarda(const char* p, std::size_t n) noexcept;
  bool Pedaco(Fatia& f, std::size_t usado);

  const int fd_;
  const std::function<bool()> interrompido_;
  std::unique_ptr<char[]> resto_;  // what the last chunk left of an unfinished line
  std::size_t tamanhoResto_ = 0;
  std::uint64_t restoLido_ = 0;  // of it, bytes not yet counted in any chunk
  bool fimEntrada_ = false;
  bool aosPoucos_ = false;     // a read may end short when input stops coming
  bool linhaInteira_ = false;  // what the chunk holds already has a line end
  bool interrompida_ = false;
  int erro_ = 0;
  char fimDeLinha_ = '\n';
  Delimitador delimitador_;
  Largura largura_;
  bool cabecalho_ = false;
  bool primeira_ = true;
  bool longo_ = false;  // the chunks are pieces of a record too long to be held
  bool primeiroPedaco_ = false;
  FimLongo fimLongo_;
  std::size_t vistos_ = 0;  // of what resto_ holds, bytes fimLongo_ has seen
};

}  // namespace fiscolib::cli::lote
