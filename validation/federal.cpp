// SPDX-License-Identifier: MIT
// The engine of the federal numbers: reading, the reasons, the messages, the
// masks and the generator, once for every kind; each kind's Regra says the
// rest.
#include "validation/federal.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstring>
#include <utility>

#include "validation/brancos.h"
#include "validation/construtor.h"
#include "validation/federal/cnpj.h"
#include "validation/federal/comum.h"
#include "validation/federal/cpf.h"
#include "validation/federal/pis.h"
#include "validation/sorteio.h"
#include "validation/tipos.h"

namespace fiscolib::federal {
namespace {

constexpr const Regra* RegraDoBit(std::uint32_t bit) noexcept {
  switch (bit) {
    case FISCOLIB_NUMERO_CNPJ:
      return &kCnpj;
    case FISCOLIB_NUMERO_CPF:
      return &kCpf;
    case FISCOLIB_NUMERO_PIS:
      return &kPis;
    default:
      return nullptr;
  }
}

// The federal kinds' rules, in the order of the list of kinds.
constexpr auto kRegras = [] {
  std::array<const Regra*, static_cast<std::size_t>(std::popcount(kTiposFederais))> r{};
  std::size_t k = 0;
  for (const Tipo& t : kTipos) {
    if (!t.comUf) r[k++] = RegraDoBit(t.bit);
  }
  return r;
}();
static_assert(std::none_of(kRegras.begin(), kRegras.end(), [](const Regra* r) { return r == nullptr; }),
              "every federal kind of the list has its rule");

constexpr std::string_view kAlfabeto = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr std::array<std::string_view, kQuantosMotivos> kIdentificadores{
    "VALIDO", "VAZIO", "CARACTERE", "MINUSCULA", "COMPRIMENTO", "REPETIDO", "DIGITO"};
constexpr std::array<std::string_view, kQuantosMotivos> kNomes{
    "válido", "vazio", "caractere não permitido", "letra minúscula", "comprimento errado",
    "caracteres todos iguais", "dígito verificador errado"};

// A masked number longer than this goes the long way.
constexpr std::size_t kMaximoMascarado = kMaximoComprimento + 8;

constexpr Codificacao CodificacaoDe(std::uint32_t opcoes) noexcept {
  return (opcoes & FISCOLIB_NUMERO_UTF8) != 0     ? Codificacao::Utf8
         : (opcoes & FISCOLIB_NUMERO_LATIN1) != 0 ? Codificacao::Latin1
                                                   : Codificacao::Bytes;
}

bool Repetido(std::string_view c) noexcept {
  return std::all_of(c.begin(), c.end(), [&](char x) { return x == c.front(); });
}

// The characters of a text without its mask, where each stands in the text
// given, and the first byte the reading refuses (anything but a digit, a
// letter or a mask character).
struct Leitura {
  Caracteres c;
  std::array<std::size_t, kMaximoComprimento> origem{};
  std::size_t total = 0;  // characters read, also past kMaximoComprimento
  std::size_t ruim = std::string_view::npos;
};

Leitura Le(std::string_view t) noexcept {
  Leitura l;
  const Aparo a = AparaBrancos(t.data(), t.size());
  for (std::size_t i = a.inicio; i < a.fim; ++i) {
    const Classe k = ClasseDe(t[i]);
    if (k == Classe::Mascara) continue;
    if (k == Classe::Outra) {
      l.ruim = i;
      break;
    }
    if (l.total < kMaximoComprimento) {
      l.c.c[l.total] = t[i];
      l.origem[l.total] = i;
    }
    ++l.total;
  }
  l.c.n = std::min(l.total, kMaximoComprimento);
  return l;
}

// A verdict before it reaches the caller's struct. posicao is an index into
// the text given: every byte before a position named is ASCII (the reading
// stops at the first that is not), so it counts characters under any
// encoding too.
struct Veredito {
  std::uint8_t codigo = 0;
  Motivo motivo = Motivo::Valido;
  const Regra* regra = nullptr;
  bool alfanumerico = false;
  std::size_t posicao = std::string_view::npos;
  std::size_t comprimento = 0;
  char esperado = '\0';
};

// One kind's verdict over characters of its length.
Veredito Julga(const Regra& g, const Leitura& l) noexcept {
  Veredito v;
  v.regra = &g;
  v.comprimento = l.total;
  const std::string_view c = l.c.Texto();
  const std::size_t corpo = g.comprimento - g.verificadores;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Classe k = ClasseDe(c[i]);
    if (k == Classe::Digito) continue;
    const bool letra = g.letras && i < corpo;
    if (letra && k == Classe::Maiuscula) {
      v.alfanumerico = true;
      continue;
    }
    v.codigo = 2;
    v.motivo = letra ? Motivo::Minuscula : Motivo::Caractere;
    v.posicao = l.origem[i];
    return v;
  }
  if (Repetido(c)) {
    v.codigo = 1;
    v.motivo = Motivo::Repetido;
    return v;
  }
  for (std::size_t k = corpo; k < g.comprimento; ++k) {
    const char d = g.digito(c, k);
    if (d != c[k]) {
      v.codigo = 1;
      v.motivo = Motivo::Digito;
      v.posicao = l.origem[k];
      v.esperado = d;
      return v;
    }
  }
  return v;
}

// The lengths the kinds of a set take, a bit each.
std::uint32_t Comprimentos(std::uint32_t tipos) noexcept {
  std::uint32_t bits = 0;
  for (const Regra* g : kRegras) {
    if ((g->tipo & tipos) != 0) bits |= 1u << g->comprimento;
  }
  return bits;
}

template <std::size_t N>
void Copia(std::string_view s, char (&campo)[N]) noexcept {
  const std::size_t n = std::min(s.size(), N - 1);
  s.copy(campo, n);
  campo[n] = '\0';
}

// The initialiser's struct, padding zeroed as every object of static storage
// has it: nothing of the call's stack reaches the caller.
constexpr fiscolib_numero_resultado kInicial = FISCOLIB_NUMERO_RESULTADO_INICIAL;

void Preenche(const Veredito& v, std::string_view texto, std::uint32_t tipos, std::uint32_t opcoes,
              fiscolib_numero_resultado* saida) noexcept {
  fiscolib_numero_resultado r;
  std::memcpy(&r, &kInicial, sizeof r);
  r.tamanho = saida->tamanho;
  r.codigo = v.codigo;
  r.motivo = static_cast<std::int32_t>(v.motivo);
  r.tipo = v.regra != nullptr ? v.regra->tipo : 0u;
  r.tipos = tipos;
  r.alfanumerico = v.alfanumerico ? 1 : 0;
  r.opcoes = opcoes;
  r.comprimento_longo = static_cast<std::int64_t>(v.comprimento);
  r.comprimento = static_cast<std::int32_t>(std::min<std::int64_t>(r.comprimento_longo, INT32_MAX));
  if (v.posicao != std::string_view::npos) {
    r.posicao_longa = static_cast<std::int64_t>(v.posicao) + 1;
    r.posicao = static_cast<std::int32_t>(std::min<std::int64_t>(r.posicao_longa, INT32_MAX));
  }
  switch (v.motivo) {
    case Motivo::Caractere:
    case Motivo::Minuscula:
    case Motivo::Digito: {
      const Codificacao c = CodificacaoDe(opcoes);
      const Elemento e = LeElemento(texto, v.posicao, c);
      if (e.caractere) {
        std::array<char, 4> u{};
        Copia({u.data(), EmUtf8(e.codigo, u.data())}, r.encontrado_texto);
        r.encontrado = e.codigo <= 0xFF ? static_cast<char>(e.codigo) : '?';
      } else {
        r.encontrado = static_cast<char>(e.codigo);
        r.byte = static_cast<std::int32_t>(e.codigo);
      }
      if (v.motivo == Motivo::Digito) r.esperado = v.esperado;
      break;
    }
    case Motivo::Comprimento:
      r.comprimentos = Comprimentos(tipos);
      break;
    default:
      break;
  }
  std::memcpy(saida, &r, std::min(saida->tamanho, sizeof r));
}

// The verdict of the kinds of a set with n characters at c, from their fast
// paths: 0 or 1, or 0xFF when one of them needs the long way or none has n.
// Unrolled over the rules, whose addresses are constants.
std::uint8_t Rapido(const char* c, std::size_t n, std::uint32_t tipos) noexcept {
  std::uint8_t r = 0xFF;
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    const auto um = [&](const Regra& g) {
      if ((g.tipo & tipos) == 0 || g.comprimento != n) return false;
      const std::uint8_t s = g.simples(c);
      r = s;
      return s != 1;
    };
    (um(*kRegras[K]) || ...);
  }(std::make_index_sequence<kRegras.size()>{});
  return r;
}

// Whether a caller's struct, of the size it says, holds a field.
#define FISCOLIB_TEM_CAMPO(r, campo) ((r).tamanho >= offsetof(fiscolib_numero_resultado, campo) + sizeof((r).campo))

std::string_view Campo(const char* c, std::size_t n) noexcept { return {c, ::strnlen(c, n)}; }

// The character a result names: the byte that is no character, else the
// character of its text; with neither, the struct's byte, which under an
// encoding is the NUL (a NUL has no text of its own) or a byte.
struct Achado {
  char32_t codigo;
  bool byte;
};

Achado Encontrado(const fiscolib_numero_resultado& r, Codificacao c) noexcept {
  if (FISCOLIB_TEM_CAMPO(r, byte) && r.byte >= 0 && r.byte <= 0xFF) return {static_cast<char32_t>(r.byte), true};
  const std::string_view texto =
      FISCOLIB_TEM_CAMPO(r, encontrado_texto) ? Campo(r.encontrado_texto, sizeof r.encontrado_texto) : std::string_view{};
  if (!texto.empty()) {
    const Elemento e = LeElemento(texto, 0, Codificacao::Utf8);
    return {e.codigo, !e.caractere};
  }
  const auto b = static_cast<unsigned char>(r.encontrado);
  return {b, c != Codificacao::Bytes && b != 0};
}

std::string_view NomeDe(const Regra& g) noexcept {
  const Tipo* t = TipoDe(g.tipo);
  return t != nullptr ? t->nome : std::string_view{};
}

// "o CPF", "a inscrição estadual".
void ComArtigo(Construtor& m, const Regra& g) noexcept {
  const Tipo* t = TipoDe(g.tipo);
  if (t != nullptr) m << (t->feminino ? "a " : "o ") << t->nome;
}

// The kinds' accepted lengths, each with the names of the kinds that have it
// when there are several kinds: "14", "11 (CPF ou PIS/PASEP/NIT) ou 14 (CNPJ)".
void Aceitos(Construtor& m, std::uint32_t bits, std::uint32_t tipos) noexcept {
  const auto lista = [&m](std::size_t i, std::size_t n) {
    if (i > 0) m << (i + 1 == n ? " ou " : ", ");
  };
  const auto comprimentos = static_cast<std::size_t>(std::popcount(bits));
  const bool nomes = std::popcount(tipos) > 1;
  std::size_t i = 0;
  for (unsigned len = 0; len < 32; ++len) {
    if ((bits >> len & 1u) == 0) continue;
    lista(i++, comprimentos);
    m << std::int64_t{len};
    std::size_t deste = 0;
    for (const Regra* g : kRegras) deste += (g->tipo & tipos) != 0 && g->comprimento == len ? 1u : 0u;
    if (!nomes || deste == 0) continue;
    m << " (";
    std::size_t k = 0;
    for (const Regra* g : kRegras) {
      if ((g->tipo & tipos) == 0 || g->comprimento != len) continue;
      lista(k++, deste);
      m << NomeDe(*g);
    }
    m << ")";
  }
}

void Escreve(Construtor& m, const fiscolib_numero_resultado& r) noexcept {
  if (r.motivo < 0 || static_cast<std::size_t>(r.motivo) >= kQuantosMotivos) {
    m << "motivo desconhecido";
    return;
  }
  const auto motivo = static_cast<Motivo>(r.motivo);
  const std::uint32_t opcoes = FISCOLIB_TEM_CAMPO(r, opcoes) ? r.opcoes : 0u;
  // Both encodings at once are neither.
  constexpr std::uint32_t kAmbas = FISCOLIB_NUMERO_UTF8 | FISCOLIB_NUMERO_LATIN1;
  const Codificacao cod = (opcoes & kAmbas) != kAmbas ? CodificacaoDe(opcoes) : Codificacao::Bytes;
  const Regra* regra = FISCOLIB_TEM_CAMPO(r, tipo) ? RegraDe(r.tipo) : nullptr;
  const std::uint32_t tipos = (FISCOLIB_TEM_CAMPO(r, tipos) ? r.tipos : 0u) & kTiposFederais;
  const std::int64_t posicao = std::max<std::int64_t>(FISCOLIB_TEM_CAMPO(r, posicao_longa) ? r.posicao_longa : r.posicao, 0);
  const std::int64_t comprimento =
      std::max<std::int64_t>(FISCOLIB_TEM_CAMPO(r, comprimento_longo) ? r.comprimento_longo : r.comprimento, 0);
  const bool alfanumerico = FISCOLIB_TEM_CAMPO(r, alfanumerico) && r.alfanumerico != 0;

  m << Nome(motivo);
  switch (motivo) {
    case Motivo::Valido:
      if (regra != nullptr) {
        m << " (" << NomeDe(*regra) << (alfanumerico && regra->letras ? " alfanumérico" : "") << ")";
      }
      break;
    case Motivo::Caractere:
    case Motivo::Minuscula: {
      m << " na posição " << posicao << ": ";
      const Achado a = Encontrado(r, cod);
      m.Caractere(a.codigo, a.byte, cod);
      const bool ascii = !a.byte && a.codigo < 0x80;
      const bool minuscula = ascii && ClasseDe(static_cast<char>(a.codigo)) == Classe::Minuscula;
      const bool letra = minuscula || (ascii && ClasseDe(static_cast<char>(a.codigo)) == Classe::Maiuscula);
      // A result filled by hand may hold any character under any reason:
      // the capital is offered for a lower-case ASCII letter alone, in the
      // name of a kind that takes letters.
      const Regra* maiusculas = regra != nullptr && regra->letras ? regra : nullptr;
      for (const Regra* g : kRegras) {
        if (maiusculas == nullptr && g->letras && (g->tipo & tipos) != 0) maiusculas = g;
      }
      if (motivo == Motivo::Minuscula && minuscula) {
        if (maiusculas != nullptr) {
          const char maiuscula = static_cast<char>(a.codigo - 'a' + 'A');
          m << " (";
          ComArtigo(m, *maiusculas);
          m << " usa letras maiúsculas: '" << std::string_view{&maiuscula, 1} << "')";
        }
      } else if (letra && regra != nullptr && !regra->letras) {
        m << " (";
        ComArtigo(m, *regra);
        m << " só tem algarismos)";
      } else if (letra && regra != nullptr) {
        m << " (os dígitos verificadores são algarismos)";
      }
      break;
    }
    case Motivo::Comprimento: {
      m << ": " << comprimento << (comprimento == 1 ? " caractere" : " caracteres");
      const std::uint32_t kinds = regra != nullptr ? regra->tipo : tipos;
      const std::uint32_t bits = r.comprimentos != 0 ? r.comprimentos : Comprimentos(kinds);
      if (bits != 0) {
        m << ", aceitos ";
        Aceitos(m, bits, kinds);
      }
      break;
    }
    case Motivo::Repetido:
      m << ": não é um número emitido";
      break;
    case Motivo::Digito: {
      const char esperado = EhDigito(r.esperado) ? r.esperado : '?';
      m << " na posição " << posicao << ": esperado " << std::string_view{&esperado, 1} << ", encontrado ";
      const Achado a = Encontrado(r, cod);
      if (!a.byte && a.codigo >= U'0' && a.codigo <= U'9') {
        const char digito = static_cast<char>(a.codigo);
        m << std::string_view{&digito, 1};
      } else {
        // Only a result filled by hand has anything but a digit here.
        m.Caractere(a.codigo, a.byte, cod);
      }
      break;
    }
    case Motivo::Vazio:
      break;
  }
}

#undef FISCOLIB_TEM_CAMPO

}  // namespace

const Regra* RegraDe(std::uint32_t tipo) noexcept {
  for (const Regra* g : kRegras) {
    if (g->tipo == tipo) return g;
  }
  return nullptr;
}

std::uint8_t Consiste(std::string_view texto, std::uint32_t tipos) noexcept {
  const Aparo a = AparaBrancos(texto.data(), texto.size());
  const char* p = texto.data() + a.inicio;
  const std::size_t n = a.fim - a.inicio;
  std::uint8_t r = Rapido(p, n, tipos);
  if (r == 0xFF && n <= kMaximoMascarado) {
    // A masked number: its characters into a buffer, each byte written and
    // counted unless it is a mask character, without a branch per byte.
    std::array<char, kMaximoMascarado> c;
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
      c[k] = p[i];
      k += ClasseDe(p[i]) != Classe::Mascara ? 1u : 0u;
    }
    r = Rapido(c.data(), k, tipos);
  }
  // Whatever needs a reason to tell its verdict goes the long way.
  return r != 0xFF ? r : Valida(texto, tipos, 0, nullptr);
}

std::uint8_t Valida(std::string_view texto, std::uint32_t tipos, std::uint32_t opcoes, fiscolib_numero_resultado* r,
                    Caracteres* saida, const Regra** regra) noexcept {
  // A set of one kind names that kind whatever goes wrong.
  const Regra* unica = std::has_single_bit(tipos) ? RegraDe(tipos) : nullptr;
  const Leitura l = Le(texto);
  Veredito v;
  v.regra = unica;
  if (l.ruim != std::string_view::npos) {
    v.codigo = 2;
    v.motivo = Motivo::Caractere;
    v.posicao = l.ruim;
  } else if (l.total == 0) {
    v.codigo = 1;
    v.motivo = Motivo::Vazio;
  } else {
    // The kinds of that length, in order: the first that finds it valid
    // answers, else the first.
    bool julgado = false;
    for (const Regra* g : kRegras) {
      if ((g->tipo & tipos) == 0 || g->comprimento != l.total) continue;
      const Veredito w = Julga(*g, l);
      if (!julgado || w.codigo == 0) v = w;
      julgado = true;
      if (w.codigo == 0) break;
    }
    if (!julgado) {
      v.codigo = 1;
      v.motivo = Motivo::Comprimento;
      v.comprimento = l.total;
    }
  }
  if (r != nullptr) Preenche(v, texto, tipos, opcoes, r);
  if (v.codigo == 0) {
    if (saida != nullptr) *saida = l.c;
    if (regra != nullptr) *regra = v.regra;
  }
  return v.codigo;
}

std::size_t Mensagem(const fiscolib_numero_resultado& r, std::span<char, kMaximoMensagem> saida) noexcept {
  Construtor m(saida);
  Escreve(m, r);
  return m.Tamanho();
}

std::size_t Mascara(const Regra& regra, const Caracteres& c, std::span<char, 24> saida) noexcept {
  std::size_t lido = 0;
  std::size_t escrito = 0;
  for (const char x : regra.mascara) {
    if (escrito == saida.size() || (x == '#' && lido == c.n)) break;
    saida[escrito++] = x == '#' ? c.c[lido++] : x;
  }
  return escrito;
}

Caracteres Gera(const Regra& regra, bool alfanumerico, std::uint64_t& semente) noexcept {
  Caracteres c;
  c.n = regra.comprimento;
  const std::size_t corpo = regra.comprimento - regra.verificadores;
  const std::size_t letras = alfanumerico && regra.letras ? kAlfabeto.size() : 10;
  for (;;) {
    bool temLetra = false;
    for (std::size_t i = 0; i < corpo; ++i) {
      // The remainder is below letras, a size_t: it fits on 32-bit targets too.
      c.c[i] = kAlfabeto[static_cast<std::size_t>(Proximo(semente) % letras)];
      temLetra |= ClasseDe(c.c[i]) == Classe::Maiuscula;
    }
    for (std::size_t k = corpo; k < regra.comprimento; ++k) c.c[k] = regra.digito(c.Texto(), k);
    if ((temLetra || letras == 10) && !Repetido(c.Texto())) return c;
  }
}

std::uint32_t TiposPeloComprimento(std::string_view texto, std::uint32_t tipos) noexcept {
  const Leitura l = Le(texto);
  // Only the characters before one the reading refuses are known.
  if (l.ruim != std::string_view::npos) return 0;
  std::uint32_t bits = 0;
  for (const Regra* g : kRegras) {
    if ((g->tipo & tipos) != 0 && g->comprimento == l.total) bits |= g->tipo;
  }
  return bits;
}

std::string_view Identificador(Motivo m) noexcept { return kIdentificadores[static_cast<std::size_t>(m)]; }
std::string_view Nome(Motivo m) noexcept { return kNomes[static_cast<std::size_t>(m)]; }

}  // namespace fiscolib::federal
