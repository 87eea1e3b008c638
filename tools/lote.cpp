// Batch validation. The main thread reads the input into a ring of chunks cut
// at line ends; a pool of workers judges the lines of one chunk each into that
// chunk's own output; one writer writes the chunks in input order and hands
// their slots back to the reader. Memory is the ring's and does not grow with
// the input: a chunk whose output swells past a bound is written out in parts
// by its worker, once the chunks before it are written.
#include "tools/lote.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include "fiscolib.h"
#include "tools/comandos.h"

namespace fiscolib::cli {
namespace {

// Each chunk holds up to this much: what the last chunk left of an unfinished
// line, then as much input as fits. One more byte stays free so that the last
// line of the input can be ended with a NUL in place.
constexpr std::size_t kCapacidadeFatia = 192 * kKiB;
// Room to carry an unfinished line to the next chunk, and to read through an
// overlong one.
constexpr std::size_t kCapacidadeResto = 128 * kKiB;
static_assert(kCapacidadeResto > kMaxLinha + 1 && kCapacidadeFatia > kCapacidadeResto + 1);

constexpr unsigned kMaxFatias = 32;  // chunks in flight, whatever the thread count
// A chunk's output and its reports of malformed lines may not grow past
// these: input that swells (short malformed lines) is written out in parts.
constexpr std::size_t kLimiteSaida = 512 * kKiB;
constexpr std::size_t kLimiteAvisos = 16 * kKiB;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The states, for the counts; anything else counts under "outra".
constexpr std::array<std::string_view, 27> kUfs = {
    "AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
    "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
constexpr std::size_t kOutraUf = kUfs.size();

constexpr std::size_t kLetras = 26;

constexpr int LetraIndice(char c) noexcept {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  return -1;
}

constexpr auto kIndiceUf = []() {
  std::array<std::uint8_t, kLetras * kLetras> t{};
  t.fill(static_cast<std::uint8_t>(kOutraUf));
  for (std::size_t i = 0; i < kUfs.size(); ++i) {
    const auto a = static_cast<std::size_t>(LetraIndice(kUfs[i][0]));
    const auto b = static_cast<std::size_t>(LetraIndice(kUfs[i][1]));
    t[a * kLetras + b] = static_cast<std::uint8_t>(i);
  }
  return t;
}();

// The state a line counts under: the first two characters of its state code,
// in either case, as the library reads them.
std::size_t IndiceUf(const char* uf) noexcept {
  const int a = LetraIndice(uf[0]);
  if (a < 0) return kOutraUf;
  const int b = LetraIndice(uf[1]);
  if (b < 0) return kOutraUf;
  return kIndiceUf[static_cast<std::size_t>(a) * kLetras + static_cast<std::size_t>(b)];
}

static_assert(kMaxLinha == 65536, "the report of an overlong line names the bound");

enum class Motivo : std::uint8_t { Vazia, SemDelimitador, CamposDemais, AspasAbertas, TextoAposAspas, ByteNulo, Longa };

std::string_view TextoMotivo(Motivo m) noexcept {
  switch (m) {
    case Motivo::Vazia: return "linha vazia";
    case Motivo::SemDelimitador: return "sem delimitador";
    case Motivo::CamposDemais: return "mais de dois campos";
    case Motivo::AspasAbertas: return "aspas sem fecho";
    case Motivo::TextoAposAspas: return "texto depois das aspas de fecho";
    case Motivo::ByteNulo: return "byte nulo";
    case Motivo::Longa: return "mais de 65536 bytes (texto omitido)";  // kMaxLinha
  }
  return "?";
}

// Output bytes that grow without being zeroed first, and keep their room
// from one chunk to the next.
class Buffer {
 public:
  void Limpa() noexcept { tamanho_ = 0; }
  // Where the next n bytes go; Avanca tells how many were written.
  char* Reserva(std::size_t n) {
    if (capacidade_ - tamanho_ < n) Cresce(n);
    return dados_.get() + tamanho_;
  }
  void Avanca(const char* fim) noexcept { tamanho_ = static_cast<std::size_t>(fim - dados_.get()); }
  void Acrescenta(std::string_view s) {
    if (s.empty()) return;
    std::memcpy(Reserva(s.size()), s.data(), s.size());
    tamanho_ += s.size();
  }
  std::string_view Texto() const noexcept { return {dados_.get(), tamanho_}; }
  std::size_t Tamanho() const noexcept { return tamanho_; }

 private:
  void Cresce(std::size_t n) {
    const std::size_t nova = std::max({capacidade_ * 2, tamanho_ + n, 64 * kKiB});
    auto novos = std::make_unique_for_overwrite<char[]>(nova);
    if (tamanho_ > 0) std::memcpy(novos.get(), dados_.get(), tamanho_);
    dados_ = std::move(novos);
    capacidade_ = nova;
  }
  std::unique_ptr<char[]> dados_;
  std::size_t tamanho_ = 0;
  std::size_t capacidade_ = 0;
};

struct Contagem {
  std::uint64_t linhas = 0;
  std::uint64_t cabecalho = 0;
  std::uint64_t malformadas = 0;
  std::array<std::array<std::uint64_t, 3>, kUfs.size() + 1> porUf{};  // valid, invalid, error

  void Soma(const Contagem& o) noexcept {
    linhas += o.linhas;
    cabecalho += o.cabecalho;
    malformadas += o.malformadas;
    for (std::size_t u = 0; u < porUf.size(); ++u) {
      for (std::size_t r = 0; r < 3; ++r) porUf[u][r] += o.porUf[u][r];
    }
  }
  std::uint64_t Resultado(std::size_t r) const noexcept {
    std::uint64_t s = 0;
    for (const auto& u : porUf) s += u[r];
    return s;
  }
};

struct Aviso {
  std::uint32_t indice;  // line within the chunk
  Motivo motivo;
};
static_assert(kCapacidadeFatia < UINT32_MAX);

enum class Estado : std::uint8_t { Livre, Lida, Pronta };

struct Fatia {
  Estado estado = Estado::Livre;
  std::uint64_t seq = 0;
  std::unique_ptr<char[]> entrada;
  std::size_t tamanho = 0;  // whole lines, and at the end of the input its last line
  bool longa = false;       // an overlong line, already read past, follows them
  bool longaCrlf = false;
  bool bom = false;                // the input began with a UTF-8 byte-order mark
  std::uint64_t bytesLidos = 0;    // input bytes this chunk stands for
  Buffer saida;
  std::vector<Aviso> avisos;
  Contagem contagem;
};

// What a line is written with, made once for the delimiter.
struct Formato {
  char delimitador;
  bool ufPrimeiro;
  std::array<std::string, 3> sufixo;  // delimiter, code, delimiter, word
  std::string sufixoMalformada;
  std::string sufixoCabecalho;
  std::size_t maiorSufixo = 0;
  // The verdicts again with the line end, LF and CR LF, in blocks that are
  // copied whole: a copy of fixed size costs less than one of the exact size.
  struct Fim {
    std::array<char, 32> bytes{};
    std::size_t tamanho = 0;
  };
  std::array<std::array<Fim, 2>, 3> fimVeredito{};

  explicit Formato(const OpcoesLote& o) : delimitador(o.delimitador), ufPrimeiro(o.ordem == Ordem::UfInscricao) {
    for (std::size_t r = 0; r < 3; ++r) {
      sufixo[r] = Sufixo(static_cast<char>('0' + r), Veredito(static_cast<int>(r)));
      for (std::size_t crlf = 0; crlf < 2; ++crlf) {
        const std::string texto = sufixo[r] + (crlf != 0 ? "\r\n" : "\n");
        Fim& f = fimVeredito[r][crlf];
        f.tamanho = texto.copy(f.bytes.data(), f.bytes.size());
      }
    }
    sufixoMalformada = Junta({"", "", "malformada"});  // no second field, no code
    sufixoCabecalho = Junta({"codigo", "resultado"});
    for (const auto& s : sufixo) maiorSufixo = std::max(maiorSufixo, s.size());
    maiorSufixo = std::max({maiorSufixo, sufixoMalformada.size(), sufixoCabecalho.size()}) + 2;  // and CR LF
    maiorSufixo = std::max(maiorSufixo, fimVeredito[0][0].bytes.size());
  }

  // The fields after the two of the line: each led by the delimiter.
  std::string Junta(std::initializer_list<std::string_view> campos) const {
    std::string s;
    for (const std::string_view c : campos) {
      s.push_back(delimitador);
      s.append(c);
    }
    return s;
  }
  std::string Sufixo(char codigo, std::string_view palavra) const { return Junta({std::string_view{&codigo, 1}, palavra}); }
};

bool PrecisaAspas(std::string_view v, char d) noexcept {
  return std::any_of(v.begin(), v.end(), [d](char c) { return c == d || c == '"' || c == '\r' || c == '\n'; });
}

// Writes v as a CSV field at p, quoted when it must be; p has room for
// 2 * v.size() + 2 bytes.
char* EscreveCampo(char* p, std::string_view v, char d) noexcept {
  if (!PrecisaAspas(v, d)) {
    if (!v.empty()) std::memcpy(p, v.data(), v.size());
    return p + v.size();
  }
  *p++ = '"';
  for (const char c : v) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

char* Copia(char* p, std::string_view v) noexcept {
  if (!v.empty()) std::memcpy(p, v.data(), v.size());
  return p + v.size();
}

// The two fields of a line, each followed by a NUL; simples: both can be
// written back as they are.
struct Campos {
  std::string_view primeiro;
  std::string_view segundo;
  bool simples;
};

// The careful reading of a line: quoted fields, with "" for a quote inside.
// A quote inside an unquoted field is taken as it is.
std::optional<Motivo> SeparaComAspas(std::string_view linha, char d, std::array<std::string, 2>& campos, Campos& saida) {
  std::size_t quantos = 0;
  std::size_t i = 0;
  const std::size_t n = linha.size();
  for (;;) {
    if (quantos == campos.size()) return Motivo::CamposDemais;
    std::string& campo = campos[quantos++];
    campo.clear();
    if (i < n && linha[i] == '"') {
      ++i;
      for (;;) {
        const std::size_t aspa = linha.find('"', i);
        if (aspa == std::string_view::npos) return Motivo::AspasAbertas;
        campo.append(linha.substr(i, aspa - i));
        i = aspa + 1;
        if (i < n && linha[i] == '"') {
          campo.push_back('"');
          ++i;
          continue;
        }
        break;
      }
      if (i < n && linha[i] != d) return Motivo::TextoAposAspas;
    } else {
      const std::size_t fim = std::min(linha.find(d, i), n);
      campo.append(linha.substr(i, fim - i));
      i = fim;
    }
    if (i >= n) break;
    ++i;  // past the delimiter: another field follows, if only an empty one
  }
  if (quantos < campos.size()) return Motivo::SemDelimitador;
  for (const std::string& c : campos) {
    if (c.find('\0') != std::string::npos) return Motivo::ByteNulo;
  }
  saida = {campos[0], campos[1], false};
  return std::nullopt;
}

// The input is scanned 64 bytes at a time, into one bit per byte for each
// kind of byte that matters: line ends, delimiters, CRs, and quotes or NULs.
// Lines are then found and judged from the bits, with few branches.
constexpr std::size_t kBloco = 64;
// Bytes after a chunk's data that may be read (and are zeroed): a whole
// block, and the fixed-size copy of a short line.
constexpr std::size_t kFolga = kBloco;
constexpr std::size_t kCurta = 32;  // lines this short are copied as a block

struct Marcas {
  std::uint64_t nl;
  std::uint64_t delimitador;
  std::uint64_t cr;
  std::uint64_t outras;  // quotes and NULs
};

Marcas Marca(const char* p, char d) noexcept {
  Marcas m{};
#if defined(__SSE2__)
  const __m128i nl = _mm_set1_epi8('\n');
  const __m128i dl = _mm_set1_epi8(d);
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i aspa = _mm_set1_epi8('"');
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t i = 0; i < kBloco; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto bits = [&](__m128i c) {
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(c))) << i;
    };
    m.nl |= bits(_mm_cmpeq_epi8(v, nl));
    m.delimitador |= bits(_mm_cmpeq_epi8(v, dl));
    m.cr |= bits(_mm_cmpeq_epi8(v, cr));
    m.outras |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, aspa), _mm_cmpeq_epi8(v, zero)));
  }
#else
  for (std::size_t i = 0; i < kBloco; ++i) {
    const char c = p[i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c == '\n') m.nl |= bit;
    if (c == d) m.delimitador |= bit;
    if (c == '\r') m.cr |= bit;
    if (c == '"' || c == '\0') m.outras |= bit;
  }
#endif
  return m;
}

// What the scan learnt of the line so far; counts stop mattering past two.
struct Varredura {
  char* delimitador = nullptr;  // the first
  unsigned delimitadores = 0;   // 0, 1, or 2 for more
  char* cr = nullptr;           // the last
  unsigned crs = 0;             // 0, 1, or 2 for more
  bool outras = false;

  void Soma(char* bloco, const Marcas& m, std::uint64_t faixa) noexcept {
    if (const std::uint64_t d = m.delimitador & faixa; d != 0) {
      if (delimitadores == 0) delimitador = bloco + std::countr_zero(d);
      delimitadores = std::min(2U, delimitadores + ((d & (d - 1)) != 0 ? 2U : 1U));
    }
    if (const std::uint64_t c = m.cr & faixa; c != 0) {
      cr = bloco + (63 - std::countl_zero(c));
      crs = std::min(2U, crs + ((c & (c - 1)) != 0 ? 2U : 1U));
    }
    outras = outras || (m.outras & faixa) != 0;
  }
};

class Trabalhador {
 public:
  // cheia: writes out what the chunk has so far, once its turn comes.
  Trabalhador(const Formato& formato, std::function<void(Fatia&)> cheia)
      : formato_(formato), cheia_(std::move(cheia)) {}

  void Processa(Fatia& f, bool temCabecalho) {
    f.saida.Limpa();
    f.avisos.clear();
    f.contagem = {};
    if (f.bom) f.saida.Acrescenta(kBom);
    char* const base = f.entrada.get();
    char* const fim = base + f.tamanho;
    std::memset(fim, 0, kFolga);
    char* inicio = base;
    Varredura v;
    std::uint64_t indice = 0;
    for (char* bloco = base; bloco < fim; bloco += kBloco) {
      Marcas m = Marca(bloco, formato_.delimitador);
      if (const auto resta = static_cast<std::size_t>(fim - bloco); resta < kBloco) {
        m.nl &= (std::uint64_t{1} << resta) - 1;  // past the data: only the zeroed slack
      }
      std::uint64_t desde = ~std::uint64_t{0};  // the bits of the current line in this block
      for (std::uint64_t nl = m.nl; nl != 0; nl &= nl - 1) {
        const int k = std::countr_zero(nl);
        v.Soma(bloco, m, desde & ((std::uint64_t{1} << k) - 1));
        FimDeLinha(f, indice, inicio, bloco + k, v, temCabecalho && indice == 0);
        ++indice;
        if (f.saida.Tamanho() >= kLimiteSaida || f.avisos.size() >= kLimiteAvisos) cheia_(f);
        inicio = bloco + k + 1;
        v = {};
        desde = k == 63 ? 0 : ~std::uint64_t{0} << (k + 1);
      }
      if (const auto resta = static_cast<std::size_t>(fim - bloco); resta < kBloco) {
        desde &= (std::uint64_t{1} << resta) - 1;
      }
      v.Soma(bloco, m, desde);
    }
    if (inicio < fim) {
      FimDeLinha(f, indice, inicio, fim, v, temCabecalho && indice == 0);
      ++indice;
    }
    if (f.longa) {
      Malformada(f, indice, Motivo::Longa, {}, f.longaCrlf ? "\r\n" : "\n");
      ++indice;
    }
    f.contagem.linhas = indice;
  }

 private:
  // The line [p, fim), fim at its LF or at the end of the input.
  void FimDeLinha(Fatia& f, std::uint64_t indice, char* p, char* fim, Varredura& v, bool cabecalho) {
    bool crlf = false;
    if (v.crs > 0 && v.cr == fim - 1) {
      --fim;
      crlf = true;
      if (v.crs == 1) v.crs = 0;
    }
    const std::string_view terminador = crlf ? "\r\n" : "\n";
    const auto n = static_cast<std::size_t>(fim - p);
    if (n > kMaxLinha) {
      Malformada(f, indice, Motivo::Longa, {}, terminador);
      return;
    }
    if (n == 0) {
      Malformada(f, indice, Motivo::Vazia, {}, terminador);
      return;
    }
    Campos c{};
    if (!v.outras && v.crs == 0) {
      if (v.delimitadores != 1) {
        Malformada(f, indice, v.delimitadores == 0 ? Motivo::SemDelimitador : Motivo::CamposDemais, {p, n}, terminador);
        return;
      }
      // The common line, split in place: the delimiter and the line end
      // become NULs, and nothing is copied to call the library.
      char* o = f.saida.Reserva(kCurta + n + formato_.maiorSufixo);
      if (n <= kCurta) {
        std::memcpy(o, p, kCurta);
      } else {
        std::memcpy(o, p, n);
      }
      o += n;
      *v.delimitador = '\0';
      *fim = '\0';
      c = {{p, static_cast<std::size_t>(v.delimitador - p)},
           {v.delimitador + 1, static_cast<std::size_t>(fim - v.delimitador - 1)},
           true};
      Termina(f, o, c, crlf, cabecalho);
      return;
    }
    if (const auto motivo = SeparaComAspas({p, n}, formato_.delimitador, rascunho_, c)) {
      Malformada(f, indice, *motivo, {p, n}, terminador);
      return;
    }
    char* o = f.saida.Reserva(2 * n + 4 + formato_.maiorSufixo);
    o = EscreveCampo(o, c.primeiro, formato_.delimitador);
    *o++ = formato_.delimitador;
    o = EscreveCampo(o, c.segundo, formato_.delimitador);
    Termina(f, o, c, crlf, cabecalho);
  }

  // After the two fields: the verdict, or the header's names; the output
  // has room for the longest of them at o.
  void Termina(Fatia& f, char* o, const Campos& c, bool crlf, bool cabecalho) {
    const std::string_view terminador = crlf ? "\r\n" : "\n";
    if (cabecalho) {
      ++f.contagem.cabecalho;
      o = Copia(o, formato_.sufixoCabecalho);
      f.saida.Avanca(Copia(o, terminador));
      return;
    }
    const char* inscricao = formato_.ufPrimeiro ? c.segundo.data() : c.primeiro.data();
    const char* uf = formato_.ufPrimeiro ? c.primeiro.data() : c.segundo.data();
    const int resultado = ConsisteInscricaoEstadual(inscricao, uf);
    if (resultado >= 0 && resultado <= 2) {
      const auto r = static_cast<std::size_t>(resultado);
      const Formato::Fim& fim = formato_.fimVeredito[r][crlf ? 1 : 0];
      std::memcpy(o, fim.bytes.data(), fim.bytes.size());
      f.saida.Avanca(o + fim.tamanho);
      ++f.contagem.porUf[IndiceUf(uf)][r];
      return;
    }
    // Not an answer the library gives; kept visible rather than mapped.
    f.saida.Avanca(o);
    f.saida.Acrescenta(formato_.Junta({std::to_string(resultado), Veredito(resultado)}));
    f.saida.Acrescenta(terminador);
    ++f.contagem.porUf[IndiceUf(uf)][2];
  }

  // The line's text becomes the first field, so that nothing is lost.
  void Malformada(Fatia& f, std::uint64_t indice, Motivo motivo, std::string_view texto, std::string_view terminador) {
    char* o = f.saida.Reserva(2 * texto.size() + 2 + formato_.maiorSufixo);
    o = EscreveCampo(o, texto, formato_.delimitador);
    o = Copia(o, formato_.sufixoMalformada);
    o = Copia(o, terminador);
    f.saida.Avanca(o);
    f.avisos.push_back({static_cast<std::uint32_t>(indice), motivo});
    ++f.contagem.malformadas;
  }

  const Formato& formato_;
  const std::function<void(Fatia&)> cheia_;
  std::array<std::string, 2> rascunho_;
};

bool EhTerminal(std::FILE* f) noexcept { return isatty(fileno(f)) == 1; }

void LimpaBarra() { std::fputs("\r                                                                      \r", stderr); }

unsigned QuantosThreads(const OpcoesLote& o) noexcept {
  const unsigned pedidos = o.threads != 0 ? o.threads : std::thread::hardware_concurrency();
  return std::clamp(pedidos, 1U, kMaxThreads);
}

class Lote {
 public:
  Lote(const OpcoesLote& opcoes, std::FILE* entrada, std::string nome, std::optional<std::uint64_t> tamanhoTotal)
      : opcoes_(opcoes),
        formato_(opcoes),
        entrada_(entrada),
        nome_(std::move(nome)),
        tamanhoTotal_(tamanhoTotal),
        quantosThreads_(QuantosThreads(opcoes)),
        fatias_(std::min(2 * quantosThreads_ + 2, kMaxFatias)) {
    switch (opcoes.progresso) {
      case Progresso::Sempre: progresso_ = true; break;
      case Progresso::Nunca: progresso_ = false; break;
      case Progresso::Automatico:
        // Only a person watching a large input wants it.
        progresso_ = EhTerminal(stderr) && (!tamanhoTotal || *tamanhoTotal >= 32 * kKiB * kKiB);
        esperaBarra_ = std::chrono::seconds(1);
        break;
    }
  }

  Lote(const Lote&) = delete;
  Lote& operator=(const Lote&) = delete;

  ~Lote() {
    Para();
    for (std::thread& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

  int Executa() {
    inicio_ = std::chrono::steady_clock::now();
    ultimaBarra_ = inicio_;
    threads_.reserve(quantosThreads_ + 1);
    threads_.emplace_back([this] { Protegido([this] { Escreve(); }); });
    for (unsigned i = 0; i < quantosThreads_; ++i) {
      threads_.emplace_back([this] { Protegido([this] { Trabalha(); }); });
    }
    Protegido([this] { Le(); });
    for (std::thread& t : threads_) t.join();
    threads_.clear();

    if (barraVisivel_) LimpaBarra();
    if (erroEscrita_ == 0 && std::fflush(stdout) != 0) erroEscrita_ = errno != 0 ? errno : EIO;
    if (std::fclose(stdout) != 0 && erroEscrita_ == 0) erroEscrita_ = errno != 0 ? errno : EIO;
    // The counts are of lines written: after a failed write they tell nothing.
    if (erroEscrita_ == 0 && erroInterno_.empty()) Resumo();
    if (!erroInterno_.empty()) {
      std::fprintf(stderr, "fiscolib consiste: falha interna: %s\n", erroInterno_.c_str());
      return kSaidaSoftware;
    }
    if (erroEscrita_ != 0) {
      std::fprintf(stderr, "fiscolib consiste: erro ao gravar a saída: %s\n", std::strerror(erroEscrita_));
      return kSaidaES;
    }
    if (erroLeitura_ != 0) {
      std::fprintf(stderr, "fiscolib consiste: erro ao ler %s: %s\n", nome_.c_str(), std::strerror(erroLeitura_));
      return kSaidaES;
    }
    return 0;
  }

 private:
  template <typename F>
  void Protegido(F&& f) noexcept {
    try {
      f();
    } catch (const std::exception& e) {
      Falha(e.what());
    } catch (...) {
      Falha("exceção desconhecida");
    }
  }

  void Falha(const char* que) {
    {
      const std::lock_guard l(m_);
      if (erroInterno_.empty()) erroInterno_ = que;
    }
    Para();
  }

  void Para() {
    {
      const std::lock_guard l(m_);
      parar_ = true;
    }
    cvLeitor_.notify_all();
    cvTrabalho_.notify_all();
    cvEscritor_.notify_all();
    cvVez_.notify_all();
  }

  Fatia& Slot(std::uint64_t seq) noexcept { return fatias_[static_cast<std::size_t>(seq % fatias_.size())]; }

  // Fills the buffer as far as n bytes; a short read ends the input, a
  // failed one also notes why.
  std::size_t LeBloco(char* destino, std::size_t n, bool& fimEntrada) {
    const std::size_t lidos = std::fread(destino, 1, n, entrada_);
    if (lidos < n) {
      fimEntrada = true;
      if (std::ferror(entrada_) != 0) erroLeitura_ = errno != 0 ? errno : EIO;
    }
    return lidos;
  }

  // Reads past the rest of an overlong line, into resto; what follows its
  // line end stays there for the next chunk.
  std::uint64_t PulaLinha(char* resto, std::size_t& tamanhoResto, char ultimo, bool& crlf, bool& fimEntrada) {
    std::uint64_t lidos = 0;
    while (!fimEntrada) {
      const std::size_t n = LeBloco(resto, kCapacidadeResto, fimEntrada);
      lidos += n;
      char* const nl = static_cast<char*>(std::memchr(resto, '\n', n));
      if (nl != nullptr) {
        crlf = (nl > resto ? nl[-1] : ultimo) == '\r';
        tamanhoResto = n - static_cast<std::size_t>(nl + 1 - resto);
        std::memmove(resto, nl + 1, tamanhoResto);
        return lidos;
      }
      if (n > 0) ultimo = resto[n - 1];
    }
    return lidos;
  }

  void Le() {
    const auto resto = std::make_unique_for_overwrite<char[]>(kCapacidadeResto);
    std::size_t tamanhoResto = 0;
    bool fimEntrada = false;
    // Reading past an overlong line may reach the end with lines still left.
    for (std::uint64_t seq = 0; !fimEntrada || tamanhoResto > 0; ++seq) {
      Fatia& f = Slot(seq);
      {
        std::unique_lock l(m_);
        cvLeitor_.wait(l, [&] { return parar_ || f.estado == Estado::Livre; });
        if (parar_) return;
      }
      if (!f.entrada) f.entrada = std::make_unique_for_overwrite<char[]>(kCapacidadeFatia + kFolga);
      char* const buf = f.entrada.get();
      if (tamanhoResto > 0) std::memcpy(buf, resto.get(), tamanhoResto);
      std::size_t usado = tamanhoResto;
      tamanhoResto = 0;
      f.longa = false;
      f.longaCrlf = false;
      f.bom = false;
      const std::size_t n = fimEntrada ? 0 : LeBloco(buf + usado, kCapacidadeFatia - 1 - usado, fimEntrada);
      f.bytesLidos = n;
      usado += n;
      if (seq == 0 && std::string_view{buf, usado}.starts_with(kBom)) {
        // Kept out of the first field, and written back at the top.
        usado -= kBom.size();
        std::memmove(buf, buf + kBom.size(), usado);
        f.bom = true;
      }
      f.tamanho = usado;
      if (!fimEntrada) {
        std::size_t corte = usado;
        while (corte > 0 && buf[corte - 1] != '\n') --corte;
        const std::size_t cauda = usado - corte;
        f.tamanho = corte;
        if (cauda > kMaxLinha + 1) {
          f.longa = true;
          f.bytesLidos += PulaLinha(resto.get(), tamanhoResto, buf[usado - 1], f.longaCrlf, fimEntrada);
        } else if (cauda > 0) {
          std::memcpy(resto.get(), buf + corte, cauda);
          tamanhoResto = cauda;
        }
      }
      {
        const std::lock_guard l(m_);
        f.seq = seq;
        f.estado = Estado::Lida;
        lidas_ = seq + 1;
      }
      cvTrabalho_.notify_one();
    }
    {
      const std::lock_guard l(m_);
      fimLeitura_ = true;
    }
    cvTrabalho_.notify_all();
    cvEscritor_.notify_all();
  }

  void Trabalha() {
    std::uint64_t seq = 0;
    Trabalhador trabalhador(formato_, [&](Fatia& f) { Descarrega(f, seq); });
    for (;;) {
      {
        std::unique_lock l(m_);
        cvTrabalho_.wait(l, [&] { return parar_ || proxima_ < lidas_ || fimLeitura_; });
        if (parar_ || proxima_ >= lidas_) return;
        seq = proxima_++;
      }
      Fatia& f = Slot(seq);
      trabalhador.Processa(f, opcoes_.cabecalho && seq == 0);
      {
        const std::lock_guard l(m_);
        f.estado = Estado::Pronta;
      }
      cvEscritor_.notify_one();
    }
  }

  // A chunk's output so far, during the worker's turn: the chunks before
  // it are all written, and the writer waits for this one.
  void Descarrega(Fatia& f, std::uint64_t seq) {
    bool parado = false;
    {
      std::unique_lock l(m_);
      cvVez_.wait(l, [&] { return parar_ || escritas_ == seq; });
      parado = parar_;
    }
    if (!parado && !GravaFatia(f)) Para();
    f.saida.Limpa();
    f.avisos.clear();
  }

  bool Grava(std::string_view s) {
    if (s.empty()) return true;
    if (std::fwrite(s.data(), 1, s.size(), stdout) == s.size()) return true;
    erroEscrita_ = errno != 0 ? errno : EIO;
    return false;
  }

  // Writes the chunk's output and reports its malformed lines. Only the
  // thread whose turn it is calls this: the writer, or the worker of the
  // chunk the writer waits for.
  bool GravaFatia(const Fatia& f) {
    if (!Grava(f.saida.Texto())) return false;
    if (f.avisos.empty()) return true;
    if (barraVisivel_) LimpaBarra();
    barraVisivel_ = false;
    std::array<char, 16 * kKiB> texto;
    std::size_t usado = 0;
    for (const Aviso& a : f.avisos) {
      const std::string_view motivo = TextoMotivo(a.motivo);
      if (texto.size() - usado < nome_.size() + motivo.size() + 64) {
        std::fwrite(texto.data(), 1, usado, stderr);
        usado = 0;
      }
      char* p = Copia(texto.data() + usado, nome_);
      *p++ = ':';
      p = std::to_chars(p, texto.data() + texto.size(), total_.linhas + a.indice + 1).ptr;
      p = Copia(p, ": linha malformada: ");
      p = Copia(p, motivo);
      *p++ = '\n';
      usado = static_cast<std::size_t>(p - texto.data());
    }
    std::fwrite(texto.data(), 1, usado, stderr);
    return true;
  }

  void Escreve() {
    for (std::uint64_t seq = 0;; ++seq) {
      Fatia& f = Slot(seq);
      {
        std::unique_lock l(m_);
        cvEscritor_.wait(l, [&] {
          return parar_ || (f.estado == Estado::Pronta && f.seq == seq) || (fimLeitura_ && seq >= lidas_);
        });
        if (parar_ || f.estado != Estado::Pronta || f.seq != seq) return;
      }
      if (!GravaFatia(f)) {
        Para();
        return;
      }
      total_.Soma(f.contagem);
      bytesLidos_ += f.bytesLidos;
      {
        const std::lock_guard l(m_);
        f.estado = Estado::Livre;
        escritas_ = seq + 1;
      }
      cvLeitor_.notify_one();
      cvVez_.notify_all();
      if (progresso_) Barra();
    }
  }

  void Barra() {
    const auto agora = std::chrono::steady_clock::now();
    if (agora - ultimaBarra_ < std::chrono::milliseconds(250) || agora - inicio_ < esperaBarra_) return;
    ultimaBarra_ = agora;
    const double segundos = std::chrono::duration<double>(agora - inicio_).count();
    const double linhasPorSegundo = static_cast<double>(total_.linhas) / segundos;
    const double mbPorSegundo = static_cast<double>(bytesLidos_) / segundos / 1e6;
    if (tamanhoTotal_ && *tamanhoTotal_ > 0) {
      const double fracao = std::min(1.0, static_cast<double>(bytesLidos_) / static_cast<double>(*tamanhoTotal_));
      std::fprintf(stderr, "\r%5.1f%%  %14" PRIu64 " linhas  %10.0f linhas/s  %8.1f MB/s ", 100.0 * fracao,
                   total_.linhas, linhasPorSegundo, mbPorSegundo);
    } else {
      std::fprintf(stderr, "\r%14" PRIu64 " linhas  %10.0f linhas/s  %8.1f MB/s ", total_.linhas, linhasPorSegundo,
                   mbPorSegundo);
    }
    barraVisivel_ = true;
  }

  void Resumo() const {
    const Contagem& t = total_;
    std::fprintf(stderr,
                 "fiscolib consiste: %" PRIu64 " linhas lidas: %" PRIu64 " válidas, %" PRIu64 " inválidas, %" PRIu64
                 " com erro, %" PRIu64 " malformadas",
                 t.linhas, t.Resultado(0), t.Resultado(1), t.Resultado(2), t.malformadas);
    if (t.cabecalho > 0) std::fprintf(stderr, ", %" PRIu64 " de cabeçalho", t.cabecalho);
    std::fputs("\n", stderr);
    bool titulo = false;
    for (std::size_t u = 0; u < t.porUf.size(); ++u) {
      const auto& c = t.porUf[u];
      if (c[0] + c[1] + c[2] == 0) continue;
      if (!titulo) {
        std::fputs("UF            válidas     inválidas      com erro\n", stderr);
        titulo = true;
      }
      const std::string_view nome = u < kUfs.size() ? kUfs[u] : "outra";
      std::fprintf(stderr, "%-6.*s %14" PRIu64 " %13" PRIu64 " %13" PRIu64 "\n", static_cast<int>(nome.size()),
                   nome.data(), c[0], c[1], c[2]);
    }
  }

  const OpcoesLote& opcoes_;
  const Formato formato_;
  std::FILE* const entrada_;
  const std::string nome_;
  const std::optional<std::uint64_t> tamanhoTotal_;
  const unsigned quantosThreads_;  // workers
  std::vector<Fatia> fatias_;
  std::vector<std::thread> threads_;

  std::mutex m_;
  std::condition_variable cvLeitor_;    // a slot was handed back
  std::condition_variable cvTrabalho_;  // a chunk was read, or the input ended
  std::condition_variable cvEscritor_;  // a chunk was judged, or the input ended
  std::condition_variable cvVez_;       // a chunk was written
  std::uint64_t escritas_ = 0;          // chunks written so far
  std::uint64_t lidas_ = 0;             // chunks read so far
  std::uint64_t proxima_ = 0;           // the next chunk for a worker
  bool fimLeitura_ = false;
  bool parar_ = false;
  std::string erroInterno_;

  int erroLeitura_ = 0;  // the reader's
  // The writer's, read once it has ended.
  int erroEscrita_ = 0;
  Contagem total_;
  std::uint64_t bytesLidos_ = 0;
  bool progresso_ = false;
  bool barraVisivel_ = false;
  std::chrono::steady_clock::duration esperaBarra_{};
  std::chrono::steady_clock::time_point inicio_;
  std::chrono::steady_clock::time_point ultimaBarra_;
};

}  // namespace

int ConsisteLote(const OpcoesLote& opcoes) {
  const bool padrao = opcoes.arquivo == "-";
  std::FILE* entrada = padrao ? stdin : std::fopen(opcoes.arquivo.c_str(), "rb");
  if (entrada == nullptr) {
    std::fprintf(stderr, "fiscolib consiste: não foi possível abrir %s: %s\n", opcoes.arquivo.c_str(),
                 std::strerror(errno));
    return kSaidaSemEntrada;
  }
  std::optional<std::uint64_t> tamanho;
  struct stat info {};
  if (fstat(fileno(entrada), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      std::fprintf(stderr, "fiscolib consiste: %s é um diretório\n", opcoes.arquivo.c_str());
      if (!padrao) std::fclose(entrada);
      return kSaidaSemEntrada;
    }
    if (S_ISREG(info.st_mode)) tamanho = static_cast<std::uint64_t>(info.st_size);
  }
  // The chunks are large already: stdio's own buffers would only add a copy.
  std::setvbuf(entrada, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  int saida = kSaidaSoftware;
  try {
    Lote lote(opcoes, entrada, padrao ? "(entrada padrão)" : opcoes.arquivo, tamanho);
    saida = lote.Executa();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fiscolib consiste: falha interna: %s\n", e.what());
  }
  if (!padrao) std::fclose(entrada);
  return saida;
}

}  // namespace fiscolib::cli
