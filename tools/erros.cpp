// SPDX-License-Identifier: MIT
// The operating system's error codes, said in Portuguese like every other
// message of the command (strerror speaks the C library's language, often
// English); the same on every platform.
#include <cerrno>
#include <cstring>
#include <string>

#include "tools/sistema.h"

namespace fiscolib::cli::sistema {

std::string Erro(int erro) {
  switch (erro) {
    case ENOENT: return "o arquivo ou diretório não existe";
    case EACCES: return "sem permissão";
    case EPERM: return "operação não permitida";
    case EISDIR: return "é um diretório";
    case ENOTDIR: return "uma parte do caminho não é um diretório";
    case ENAMETOOLONG: return "nome longo demais";
    case ELOOP: return "ligações simbólicas demais no caminho";
    case ENOSPC: return "sem espaço no disco";
    case EFBIG: return "arquivo grande demais";
    case EROFS: return "o sistema de arquivos é só de leitura";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case ENOMEM: return "memória insuficiente";
    case EPIPE: return "a saída foi fechada";
    case EBADF: return "descritor de arquivo inválido";
    case EINVAL: return "argumento inválido";
    case EIO: return "erro de entrada e saída";
    case EAGAIN: return "recurso temporariamente indisponível";
    case EBUSY: return "o recurso está ocupado";
    case ENXIO: return "o dispositivo não existe";
    case ENODEV: return "o dispositivo não suporta a operação";
#ifdef EDQUOT
    case EDQUOT: return "a cota de disco acabou";
#endif
#ifdef ECONNRESET
    case ECONNRESET: return "a conexão foi fechada pelo outro lado";
#endif
    default: break;
  }
  return "erro do sistema " + std::to_string(erro);
}

}  // namespace fiscolib::cli::sistema
