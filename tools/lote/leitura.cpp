// SPDX-License-Identifier: MIT
#include "tools/lote/leitura.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "tools/lote/campos.h"

#include "tools/lote/opcoes.h"
#include "tools/sistema.h"

namespace fiscolib::cli::lote {
namespace {

// Room to carry an unfinished line to the next chunk, and to read through an
// overlong one.
constexpr std::size_t kCapacidadeResto = 128 * kKiB;
static_assert(kCapacidadeResto > kMaxLinha + 2 && kCapacidadeFatia > kCapacidadeResto + 1);

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Input that keeps coming slowly still goes on after this long: a producer
// never pausing for a whole read's wait sees its lines follow.
constexpr auto kEsperaMaxima = std::chrono::milliseconds(50);

}  // namespace

Leitor::Leitor(int fd, std::function<bool()> interrompido)
    : fd_(fd),
      interrompido_(std::move(interrompido)),
      resto_(std::make_unique_for_overwrite<char[]>(kCapacidadeResto)) {}

// Fills as far as n bytes: a short count means the input is over (or the
// read failed, or a signal stopped it).
std::size_t Leitor::LeAte(char* destino, std::size_t n) {
  std::size_t lidos = 0;
  const auto inicio = std::chrono::steady_clock::now();
  while (lidos < n && !fimEntrada_) {
    if (aosPoucos_ && (lidos > 0 || linhaInteira_) && std::chrono::steady_clock::now() - inicio >= kEsperaMaxima) break;
    if (interrompido_()) {
      interrompida_ = true;
      fimEntrada_ = true;
      break;
    }
    const std::int64_t r = sistema::Le(fd_, destino + lidos, n - lidos);
    if (r > 0) {
      lidos += static_cast<std::size_t>(r);
    } else if (r == 0) {
      fimEntrada_ = true;
    } else if (r == -EINTR) {
      if (interrompido_()) {
        interrompida_ = true;
        fimEntrada_ = true;
      } else if ((lidos > 0 || linhaInteira_) && aosPoucos_) {
        // Input that comes slowly (a pipe from a program still writing)
        // goes on as far as it came, without waiting for a full chunk.
        break;
      }
    } else {
      erro_ = static_cast<int>(-r);
      fimEntrada_ = true;
    }
  }
  return lidos;
}

MarcaDeOrdem Leitor::Inicio() {
  char* const r = resto_.get();
  // As far as the first line end at least: the header and the line end in
  // use are told from it.
  tamanhoResto_ = 0;
  aosPoucos_ = true;
  while (!fimEntrada_ && tamanhoResto_ < kCapacidadeResto &&
         std::string_view(r, tamanhoResto_).find_first_of("\r\n") == std::string_view::npos) {
    tamanhoResto_ += LeAte(r + tamanhoResto_, kCapacidadeResto - tamanhoResto_);
  }
  restoLido_ = tamanhoResto_;
  const std::string_view inicio{r, tamanhoResto_};
  if (inicio.starts_with("\xFF\xFE")) return MarcaDeOrdem::Utf16Le;
  if (inicio.starts_with("\xFE\xFF")) return MarcaDeOrdem::Utf16Be;
  MarcaDeOrdem c = MarcaDeOrdem::Nenhuma;
  if (inicio.starts_with(kBom)) {
    // Kept out of the first field; the output starts with it again.
    tamanhoResto_ -= kBom.size();
    std::memmove(r, r + kBom.size(), tamanhoResto_);
    c = MarcaDeOrdem::Utf8;
  }
  // CR alone ends the lines only of a file that has no LF at all.
  const std::string_view texto{r, tamanhoResto_};
  if (texto.find('\n') == std::string_view::npos && texto.find('\r') != std::string_view::npos) fimDeLinha_ = '\r';
  return c;
}

std::optional<std::string_view> Leitor::PrimeiraLinha() const noexcept {
  std::string_view texto{resto_.get(), tamanhoResto_};
  const std::size_t fim = texto.find(fimDeLinha_);
  if (fim == std::string_view::npos) {
    if (!fimEntrada_) return std::nullopt;
  } else {
    texto = texto.substr(0, fim);
  }
  if (fimDeLinha_ == '\n' && texto.ends_with('\r')) texto.remove_suffix(1);
  return texto;
}

// Reads past the rest of an overlong line into resto_; what follows its line
// end stays there for the next chunk.
std::uint64_t Leitor::PulaLinha(char ultimo, std::string_view& fim) {
  std::uint64_t lidos = 0;
  char* const r = resto_.get();
  while (!fimEntrada_) {
    const std::size_t n = LeAte(r, kCapacidadeResto);
    lidos += n;
    char* const achado = static_cast<char*>(std::memchr(r, fimDeLinha_, n));
    if (achado != nullptr) {
      const bool crlf = fimDeLinha_ == '\n' && (achado > r ? achado[-1] : ultimo) == '\r';
      fim = fimDeLinha_ == '\r' ? "\r" : crlf ? "\r\n" : "\n";
      tamanhoResto_ = n - static_cast<std::size_t>(achado + 1 - r);
      std::memmove(r, achado + 1, tamanhoResto_);
      return lidos;
    }
    if (n > 0) ultimo = r[n - 1];
  }
  fim = fimDeLinha_ == '\r' ? "\r" : "\n";
  return lidos;
}

// The end of the last whole record in buf before corte (just past its line
// end): records that hold no quote end at their line end; the others are
// followed to their end.
std::size_t Leitor::CorteDeRegistro(const char* buf, std::size_t corte, std::size_t usado) const noexcept {
  std::size_t s = 0;
  if (primeira_ && cabecalho_) {
    const void* fim = std::memchr(buf, fimDeLinha_, corte);
    s = static_cast<std::size_t>(static_cast<const char*>(fim) - buf) + 1;
  }
  while (s < corte) {
    const auto* aspa = static_cast<const char*>(std::memchr(buf + s, '"', corte - s));
    if (aspa == nullptr) break;
    // The start of the line the quote is in: a record start, since no
    // quote comes between s and it.
    std::size_t r = static_cast<std::size_t>(aspa - buf);
    while (r > s && buf[r - 1] != fimDeLinha_) --r;
    const auto* primeiroFim = static_cast<const char*>(std::memchr(aspa, fimDeLinha_, corte - static_cast<std::size_t>(aspa - buf)));
    const FimRegistro fim = FimDoRegistro(buf + r, primeiroFim, buf + usado, delimitador_, fimDeLinha_, largura_, true);
    if (fim.incompleto) return r;
    s = static_cast<std::size_t>(fim.fim - buf) + 1;
  }
  return corte;
}

bool Leitor::Proxima(Fatia& f) {
  if (interrompida_ || erro_ != 0) return false;
  if (fimEntrada_ && tamanhoResto_ == 0) return false;
  char* const buf = f.Dados();
  if (tamanhoResto_ > 0) std::memcpy(buf, resto_.get(), tamanhoResto_);
  std::size_t usado = tamanhoResto_;
  tamanhoResto_ = 0;
  f.longa = false;
  f.fimLonga = {};
  // Whole lines carried over go on at once when no more input comes soon.
  linhaInteira_ = usado > 0 && std::memchr(buf, fimDeLinha_, usado) != nullptr;
  const std::size_t n = fimEntrada_ ? 0 : LeAte(buf + usado, kCapacidadeFatia - usado);
  linhaInteira_ = false;
  if (interrompida_ || erro_ != 0) return false;
  f.bytesLidos = restoLido_ + n;
  restoLido_ = 0;
  usado += n;
  f.tamanho = usado;
  if (!fimEntrada_) {
    std::size_t corte = usado;
    while (corte > 0 && buf[corte - 1] != fimDeLinha_) --corte;
    if (corte > 0 && std::memchr(buf, '"', corte) != nullptr) corte = CorteDeRegistro(buf, corte, usado);
    primeira_ = false;
    const std::size_t cauda = usado - corte;
    f.tamanho = corte;
    if (cauda > kMaxLinha + 1) {
      f.longa = true;
      f.bytesLidos += PulaLinha(buf[usado - 1], f.fimLonga);
      if (interrompida_ || erro_ != 0) return false;
    } else if (cauda > 0) {
      std::memcpy(resto_.get(), buf + corte, cauda);
      tamanhoResto_ = cauda;
    }
  }
  return true;
}

}  // namespace fiscolib::cli::lote
