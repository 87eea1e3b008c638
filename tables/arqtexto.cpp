// SPDX-License-Identifier: MIT
#include "tables/arqtexto.h"

#include <cerrno>

#include "tables/erros.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace fiscolib {
namespace {

constexpr std::string_view kFimDeLinha = "\r\n";

bool Grava(std::FILE* arquivo, std::string_view bytes) noexcept {
  return std::fwrite(bytes.data(), 1, bytes.size(), arquivo) == bytes.size();
}

#ifdef _WIN32
// A text-mode stream (stdout by default) would turn "\n" into "\r\n" and so
// end each line in "\r\r\n". The line goes out in binary mode and the
// caller's mode comes back afterwards; the flushes on both sides keep
// buffered text of the caller's out of the binary stretch.
class ModoBinario {
 public:
  explicit ModoBinario(std::FILE* arquivo) noexcept : descritor_(_fileno(arquivo)) {
    if (descritor_ >= 0 && std::fflush(arquivo) == 0) anterior_ = _setmode(descritor_, _O_BINARY);
  }
  ~ModoBinario() {
    if (anterior_ != -1) _setmode(descritor_, anterior_);
  }
  ModoBinario(const ModoBinario&) = delete;
  ModoBinario& operator=(const ModoBinario&) = delete;

 private:
  int descritor_;
  int anterior_ = -1;
};
#endif

}  // namespace

void TArqTexto::EscreveLinha(std::string_view linha) {
  if (arquivo_ == nullptr) throw ErroEntradaSaida("Arquivo de texto não aberto", 0);
#ifdef _WIN32
  const ModoBinario binario(arquivo_);
#endif
  errno = 0;
  if (!Grava(arquivo_, linha) || !Grava(arquivo_, kFimDeLinha) || std::fflush(arquivo_) != 0) {
    throw ErroEntradaSaida("Falha ao gravar no arquivo de texto", errno);
  }
}

}  // namespace fiscolib
