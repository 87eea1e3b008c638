// SPDX-License-Identifier: MIT
#include "tools/lote/leitura.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "tools/lote/campos.h"

#include "tools/lote/opcoes.h"
#include "tools/sistema.h"

namespace fiscolib::cli::lote {
namespace {

// Room to carry what follows a chunk's last record to the next chunk: an
// unfinished line, or all that a record too long to be held left.
constexpr std::size_t kCapacidadeResto = kCapacidadeFatia;
static_assert(kInicio > kMaxLinha + 2 && kCapacidadeFatia > kInicio + 1);

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Input that keeps coming slowly still goes on after this long: a producer
// never pausing for a whole read's wait sees its lines follow.
constexpr auto kEsperaMaxima = std::chrono::milliseconds(50);

// The end of p[0, n) but for a UTF-8 sequence it cuts short: the rest goes
// with the next piece, so that no character is split between two.
std::size_t SemSequenciaCortada(const char* p, std::size_t n) noexcept {
  for (std::size_t k = 1; k <= 3 && k <= n; ++k) {
    const auto c = static_cast<unsigned char>(p[n - k]);
    if ((c & 0xC0U) == 0x80U) continue;
    const std::size_t tamanho = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return tamanho > k ? n - k : n;
  }
  return n;
}

// The fields of one line read on its own, or 0 when it does not read (a
// quote left open, text after a closing quote).
template <typename D>
std::size_t CamposDaLinhaCom(std::string_view linha, D d) noexcept {
  const char* const fim = linha.data() + linha.size();
  std::size_t campos = 1;
  for (std::size_t i = 0; i < linha.size();) {
    if (linha[i] == '"') {
      for (++i;; ++i) {
        const std::size_t aspa = linha.find('"', i);
        if (aspa == std::string_view::npos) return 0;
        i = aspa + 1;
        if (i >= linha.size() || linha[i] != '"') break;
      }
      if (i < linha.size() && !d.Em(linha.data() + i, fim)) return 0;
    } else {
      const char* achado = d.Procura(linha.data() + i, fim);
      i = achado == nullptr ? linha.size() : static_cast<std::size_t>(achado - linha.data());
    }
    if (i < linha.size()) {
      i += d.Tamanho();
      ++campos;
    }
  }
  return campos;
}

std::size_t CamposDaLinha(std::string_view linha, const Delimitador& d) noexcept {
  return ComDelimitador(d, [&](auto por) { return CamposDaLinhaCom(linha, por); });
}

}  // namespace

std::size_t FimLongo::Procura(const char* p, std::size_t n, const Delimitador& d, char fl) noexcept {
  return ComDelimitador(d, [&](auto por) { return ProcuraCom(p, n, por, fl); });
}

template <typename D>
std::size_t FimLongo::ProcuraCom(const char* p, std::size_t n, D d, char fl) noexcept {
  std::size_t i = 0;
  const auto ate = [&](char c) {
    const void* achado = std::memchr(p + i, c, n - i);
    const std::size_t k = achado == nullptr ? n : static_cast<std::size_t>(static_cast<const char*>(achado) - p);
    lidos += k - i;
    i = k;
  };
  if (soLinha) {
    ate(fl);
    return i;
  }
  while (i < n) {
    if (emAspas && !aspa) {
      // Past the limit nothing inside quotes matters but their close.
      if (lidos > kMaxLinha) {
        const void* fecho = std::memchr(p + i, '"', n - i);
        if (fecho == nullptr) {
          lidos += n - i;
          return n;
        }
        const auto k = static_cast<std::size_t>(static_cast<const char*>(fecho) - p);
        lidos += k - i;
        i = k;
      }
      const char c = p[i++];
      ++lidos;
      if (c == '"') aspa = true;
      if (c == fl) quebrou = true;
      continue;
    }
    if (!emAspas && lidos > kMaxLinha) {
      ate(fl);
      return i;
    }
    const char c = p[i];
    if (aspa) {
      aspa = false;
      if (c == '"') {
        ++i;
        ++lidos;
        continue;
      }
      emAspas = false;
      if (!d.Em(p + i, p + n) && c != fl && c != '\r') malformado = true;
    }
    if (c == fl) return i;
    if (d.Em(p + i, p + n)) {
      i += d.Tamanho();
      lidos += d.Tamanho();
      inicioCampo = true;
      continue;
    }
    ++i;
    ++lidos;
    if (c == '"' && inicioCampo && lidos <= kMaxLinha + 1) {
      emAspas = true;
      abertura = lidos - 1;
      inicioCampo = false;
    } else {
      inicioCampo = false;
    }
  }
  return n;
}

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
  while (!fimEntrada_ && tamanhoResto_ < kInicio &&
         std::string_view(r, tamanhoResto_).find_first_of("\r\n") == std::string_view::npos) {
    tamanhoResto_ += LeAte(r + tamanhoResto_, kInicio - tamanhoResto_);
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

void Leitor::Guarda(const char* p, std::size_t n) noexcept {
  if (n > 0) std::memcpy(resto_.get(), p, n);
  tamanhoResto_ = n;
}

// Whether the record at p (n bytes, more than its limit) is one too long to
// be held rather than its first line alone: it reads well up to the limit
// and has taken more than one line by then, or a quote is still open there
// and the lines after the one it opened on do not read as records of their
// own (as they would after a stray quote).
bool Leitor::Longo(const char* p, std::size_t n) const noexcept {
  const std::size_t janela = std::min(n, kMaxLinha + 1);
  FimLongo m;
  if (m.Procura(p, janela, delimitador_, fimDeLinha_) < janela || m.malformado) return false;
  if (!m.emAspas) return m.quebrou;
  // Within the window, so it fits a size_t on 32-bit builds too.
  const auto abertura = static_cast<std::size_t>(m.abertura);
  const auto* fim = static_cast<const char*>(std::memchr(p + abertura, fimDeLinha_, janela - abertura));
  std::size_t linhas = 0;
  std::size_t registros = 0;
  for (const char* l = fim; l != nullptr;) {
    const char* inicio = l + 1;
    l = static_cast<const char*>(std::memchr(inicio, fimDeLinha_, static_cast<std::size_t>(p + janela - inicio)));
    if (l == nullptr) break;
    std::string_view linha(inicio, static_cast<std::size_t>(l - inicio));
    if (fimDeLinha_ == '\n' && linha.ends_with('\r')) linha.remove_suffix(1);
    const std::size_t campos = CamposDaLinha(linha, delimitador_);
    ++linhas;
    if (campos >= largura_.minimo && campos <= largura_.maximo) ++registros;
  }
  if (linhas == 0) return m.quebrou;
  return 2 * registros <= linhas;
}

// The end of the last whole record in buf before corte (just past its line
// end): records that hold no quote end at their line end; the others are
// followed to their end. At a record too long to be held, the chunk ends
// before it.
Leitor::Corte Leitor::CorteDeRegistro(const char* buf, std::size_t corte, std::size_t usado) const noexcept {
  std::size_t s = 0;
  if (primeira_ && cabecalho_) {
    const void* fim = std::memchr(buf, fimDeLinha_, corte);
    s = fim == nullptr ? corte : static_cast<std::size_t>(static_cast<const char*>(fim) - buf) + 1;
  }
  while (s < corte) {
    const auto* aspa = static_cast<const char*>(std::memchr(buf + s, '"', corte - s));
    if (aspa == nullptr) break;
    // The start of the line the quote is in: a record start, since no
    // quote comes between s and it.
    std::size_t r = static_cast<std::size_t>(aspa - buf);
    while (r > s && buf[r - 1] != fimDeLinha_) --r;
    const auto* primeiroFim = static_cast<const char*>(std::memchr(aspa, fimDeLinha_, corte - static_cast<std::size_t>(aspa - buf)));
    if (primeiroFim == nullptr) primeiroFim = buf + corte;  // the input's last line, without a line end
    const FimRegistro fim =
        FimDoRegistro(buf + r, primeiroFim, buf + usado, delimitador_, fimDeLinha_, largura_, !fimEntrada_);
    if (fim.incompleto) return {r};
    if (fim.fim == primeiroFim && usado - r > kMaxLinha + 1) {
      // Its first line alone, unless a quote is left open at its end (an
      // odd count of them: a doubled one counts two) and it runs on.
      std::size_t aspas = 0;
      for (const char* q = aspa; q != nullptr && q < primeiroFim;
           q = static_cast<const char*>(std::memchr(q + 1, '"', static_cast<std::size_t>(primeiroFim - q - 1)))) {
        ++aspas;
      }
      if (aspas % 2 == 1 && Longo(buf + r, usado - r)) return {r, true};
    }
    s = static_cast<std::size_t>(fim.fim - buf) + 1;
  }
  return {corte};
}

// The next piece of a record too long to be held, from buf[0, usado): up to
// its end, and what follows that is kept for the next chunk.
bool Leitor::Pedaco(Fatia& f, std::size_t usado) {
  char* const buf = f.entrada.get();
  Fatia::Pedaco& p = f.pedaco;
  p.ativo = true;
  p.primeiro = primeiroPedaco_;
  primeiroPedaco_ = false;
  const std::size_t e = vistos_ + fimLongo_.Procura(buf + vistos_, usado - vistos_, delimitador_, fimDeLinha_);
  vistos_ = 0;
  if (e < usado || fimEntrada_) {
    p.ultimo = true;
    p.fim = fimDeLinha_ == '\r' ? "\r" : "\n";
    f.tamanho = e;
    if (e < usado && fimDeLinha_ == '\n' && e > 0 && buf[e - 1] == '\r') {
      p.fim = "\r\n";
      --f.tamanho;
    }
    longo_ = false;
    if (e < usado) Guarda(buf + e + 1, usado - e - 1);
    return true;
  }
  // What may go with the next bytes waits for them: a CR before its LF, a
  // UTF-8 sequence cut short.
  std::size_t k = usado;
  if (fimDeLinha_ == '\n' && k > 0 && buf[k - 1] == '\r') --k;
  k = SemSequenciaCortada(buf, k);
  f.tamanho = k;
  Guarda(buf + k, usado - k);
  vistos_ = usado - k;
  return true;
}

bool Leitor::Proxima(Fatia& f) {
  if (interrompida_ || erro_ != 0) return false;
  if (fimEntrada_ && tamanhoResto_ == 0) return false;
  char* const buf = f.Dados();
  if (tamanhoResto_ > 0) std::memcpy(buf, resto_.get(), tamanhoResto_);
  std::size_t usado = tamanhoResto_;
  tamanhoResto_ = 0;
  f.pedaco = {};
  // Whole lines carried over go on at once when no more input comes soon.
  linhaInteira_ = !longo_ && usado > 0 && std::memchr(buf, fimDeLinha_, usado) != nullptr;
  const std::size_t n = fimEntrada_ ? 0 : LeAte(buf + usado, kCapacidadeFatia - usado);
  linhaInteira_ = false;
  if (interrompida_ || erro_ != 0) return false;
  f.bytesLidos = restoLido_ + n;
  restoLido_ = 0;
  usado += n;
  f.tamanho = usado;
  if (longo_) return Pedaco(f, usado);
  std::size_t corte = usado;
  if (!fimEntrada_) {
    while (corte > 0 && buf[corte - 1] != fimDeLinha_) --corte;
  }
  Corte c{corte};
  if (corte > 0 && std::memchr(buf, '"', corte) != nullptr) c = CorteDeRegistro(buf, corte, usado);
  primeira_ = false;
  const std::size_t cauda = usado - c.fim;
  if (!c.longo && !fimEntrada_ && cauda > kMaxLinha + 1) {
    // A line that long: it ends at its line end, whatever quotes it holds.
    c.longo = true;
    fimLongo_ = {};
    fimLongo_.soLinha = true;
  } else if (c.longo) {
    fimLongo_ = {};
  }
  f.tamanho = c.fim;
  if (c.longo) {
    longo_ = true;
    primeiroPedaco_ = true;
    vistos_ = 0;
    if (c.fim == 0) return Pedaco(f, usado);
  }
  if (cauda > 0) Guarda(buf + c.fim, cauda);
  return true;
}

}  // namespace fiscolib::cli::lote
