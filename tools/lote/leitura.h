// Reading: the input into chunks of whole lines. At the start it tells the
// encoding by the byte-order mark and the line end in use (LF, CR LF, or CR
// alone as old Mac files have).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "tools/lote/fatia.h"

namespace fiscolib::cli::lote {

enum class Codificacao { Comum, Utf8Bom, Utf16Le, Utf16Be };

class Leitor {
 public:
  // interrompido: polled when a read is cut short by a signal.
  Leitor(int fd, std::function<bool()> interrompido);

  // Reads the start of the input; call once, before Proxima.
  Codificacao Inicio();
  // '\n' (with or without a CR before it), or '\r'.
  char FimDeLinha() const noexcept { return fimDeLinha_; }
  // The first line as read by Inicio (without its end); nullopt when it is
  // longer than what Inicio reads.
  std::optional<std::string_view> PrimeiraLinha() const noexcept;

  // The next whole lines into f (tamanho, longa, fimLonga, bytesLidos);
  // false once the input is over, or the read failed or was interrupted.
  bool Proxima(Fatia& f);

  int Erro() const noexcept { return erro_; }  // errno of a failed read
  bool Interrompida() const noexcept { return interrompida_; }

 private:
  std::size_t LeAte(char* destino, std::size_t n);
  std::uint64_t PulaLinha(char ultimo, std::string_view& fim);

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
};

}  // namespace fiscolib::cli::lote
