// SPDX-License-Identifier: MIT
#include "validation/mensagem.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "validation/construtor.h"

namespace fiscolib {
namespace {

constexpr std::uint32_t kCodificacoes = FISCOLIB_IE_UTF8 | FISCOLIB_IE_LATIN1;

// N bytes zeroed, padding and all, in pieces of 64: each piece compiles to a
// few vector stores, where one memset of the whole struct compiles to a
// slow string store (or a call).
template <std::size_t N>
void Zera(void* destino) noexcept {
  auto* b = static_cast<unsigned char*>(destino);
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    (std::memset(b + K * 64, 0, 64), ...);
  }(std::make_index_sequence<N / 64>{});
  if constexpr (N % 64 != 0) std::memset(b + N / 64 * 64, 0, N % 64);
}

// A state code's byte as the struct's `uf` holds it: upper-cased, any byte
// that is not printable ASCII as '?'.
constexpr auto kLetrasUf = [] {
  std::array<char, 256> t{};
  for (std::size_t k = 0; k < t.size(); ++k) {
    const auto c = static_cast<char>(k);
    t[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : k > 0x20 && k < 0x7F ? c : '?';
  }
  return t;
}();

// fiscolib-numero's result: fiscolib-ie's, then the fields of every kind.
template <typename R>
inline constexpr bool kDeTodoTipo = std::is_same_v<R, fiscolib_numero_resultado>;
#define FISCOLIB_MESMO_CAMPO(campo) \
  static_assert(offsetof(fiscolib_ie_resultado, campo) == offsetof(fiscolib_numero_resultado, campo))
FISCOLIB_MESMO_CAMPO(codigo);
FISCOLIB_MESMO_CAMPO(motivo);
FISCOLIB_MESMO_CAMPO(posicao);
FISCOLIB_MESMO_CAMPO(comprimentos);
FISCOLIB_MESMO_CAMPO(esperado);
FISCOLIB_MESMO_CAMPO(uf);
FISCOLIB_MESMO_CAMPO(prefixo);
FISCOLIB_MESMO_CAMPO(aceitos);
FISCOLIB_MESMO_CAMPO(forma);
FISCOLIB_MESMO_CAMPO(posicao_longa);
FISCOLIB_MESMO_CAMPO(opcoes);
FISCOLIB_MESMO_CAMPO(serie);
FISCOLIB_MESMO_CAMPO(encontrado_texto);
FISCOLIB_MESMO_CAMPO(prefixo_texto);
FISCOLIB_MESMO_CAMPO(uf_texto);
FISCOLIB_MESMO_CAMPO(zeros);
FISCOLIB_MESMO_CAMPO(completada);
FISCOLIB_MESMO_CAMPO(forma_codigo);
#undef FISCOLIB_MESMO_CAMPO
static_assert(offsetof(fiscolib_numero_resultado, tipo) >=
              offsetof(fiscolib_ie_resultado, forma_codigo) + sizeof(const char*));

// Whether a caller's struct, of the size it says, holds a field.
#define FISCOLIB_TEM_CAMPO(r, campo) ((r).tamanho >= offsetof(fiscolib_ie_resultado, campo) + sizeof((r).campo))

Codificacao CodificacaoDe(std::uint32_t opcoes) noexcept {
  switch (opcoes & kCodificacoes) {
    case FISCOLIB_IE_UTF8:
      return Codificacao::Utf8;
    case FISCOLIB_IE_LATIN1:
      return Codificacao::Latin1;
    default:
      return Codificacao::Bytes;
  }
}

// One character found (CARACTERE, DIGITO), as the struct holds it: with no
// encoding (or a struct too old to hold its text), the byte; with one, the
// character's text, or the byte when it is none.
void Caractere(Construtor& m, const fiscolib_ie_resultado& r) noexcept {
  const auto b = static_cast<unsigned char>(r.encontrado);
  const bool texto = FISCOLIB_TEM_CAMPO(r, encontrado_texto) && FISCOLIB_TEM_CAMPO(r, opcoes);
  const Codificacao c = texto ? CodificacaoDe(r.opcoes) : Codificacao::Bytes;
  if (c == Codificacao::Bytes) {
    m.Caractere(b, false, c);
    return;
  }
  const std::string_view achado{r.encontrado_texto, ::strnlen(r.encontrado_texto, sizeof r.encontrado_texto)};
  if (achado.empty()) {
    // U+0000 has no text of its own; any other empty one is a byte.
    m.Caractere(b, b != 0, c);
    return;
  }
  const Elemento e = LeElemento(achado, 0, Codificacao::Utf8);
  m.Caractere(e.codigo, !e.caractere, c);
}

// "9", "9 ou 14", "8 a 10".
void Comprimentos(Construtor& m, std::uint32_t bits) noexcept {
  std::array<std::pair<unsigned, unsigned>, 32> faixas{};
  std::size_t n = 0;
  for (unsigned i = 0; i < 32; ++i) {
    if ((bits >> i & 1u) == 0) continue;
    if (n > 0 && faixas[n - 1].second + 1 == i) {
      faixas[n - 1].second = i;
    } else {
      faixas[n++] = {i, i};
    }
  }
  std::size_t partes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    partes += faixas[i].second - faixas[i].first >= 2 ? 1 : faixas[i].second - faixas[i].first + 1;
  }
  std::size_t escritas = 0;
  const auto parte = [&](auto&& escreve) {
    if (escritas > 0) m << (escritas + 1 == partes ? " ou " : ", ");
    escreve();
    ++escritas;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned de = faixas[i].first;
    const unsigned ate = faixas[i].second;
    if (ate - de >= 2) {
      parte([&] { m << std::int64_t{de} << " a " << std::int64_t{ate}; });
    } else {
      for (unsigned v = de; v <= ate; ++v) parte([&] { m << std::int64_t{v}; });
    }
  }
}

std::string_view Campo(const char* c, std::size_t n) noexcept { return {c, ::strnlen(c, n)}; }

// The leading zeros that would make the number valid, when the result has
// them: "; com um zero à esquerda seria válida: 070066515".
void Completa(Construtor& m, const fiscolib_ie_resultado& r) noexcept {
  const std::int32_t zeros = FISCOLIB_TEM_CAMPO(r, zeros) ? r.zeros : 0;
  const std::string_view completada =
      FISCOLIB_TEM_CAMPO(r, completada) ? Campo(r.completada, sizeof r.completada) : std::string_view{};
  if (zeros <= 0 || completada.empty()) return;
  if (zeros == 1) {
    m << "; com um zero à esquerda seria válida: ";
  } else {
    m << "; com " << std::int64_t{zeros} << " zeros à esquerda seria válida: ";
  }
  m.Seguro(completada);
}

constexpr std::array<const char*, kQuantosMotivos> kNomes{
    "válida",
    "isenta",
    "UF vazia",
    "UF desconhecida",
    "inscrição vazia",
    "caractere não permitido",
    "comprimento errado",
    "prefixo errado",
    "fora da faixa",
    "dígito verificador errado",
};

constexpr std::array<const char*, kQuantosMotivos> kIdentificadores{
    "VALIDA", "ISENTA", "UF_VAZIA", "UF_DESCONHECIDA", "VAZIA", "CARACTERE", "COMPRIMENTO", "PREFIXO", "FAIXA", "DIGITO",
};

static_assert(kQuantosMotivos == FISCOLIB_IE_QUANTOS_MOTIVOS);

void Escreve(Construtor& m, const fiscolib_ie_resultado& r) noexcept {
  const auto motivo = static_cast<std::size_t>(r.motivo);
  if (r.motivo < 0 || motivo >= kNomes.size()) {
    m << "motivo desconhecido";
    return;
  }
  const std::int64_t posicao = FISCOLIB_TEM_CAMPO(r, posicao_longa) ? r.posicao_longa : r.posicao;
  const std::int64_t comprimento = FISCOLIB_TEM_CAMPO(r, comprimento_longo) ? r.comprimento_longo : r.comprimento;
  const std::int32_t serie = FISCOLIB_TEM_CAMPO(r, serie) ? r.serie : FISCOLIB_IE_SERIE_NAO_CONFERIDA;
  // A size that ends inside the pointer leaves no pointer to follow.
  const std::string_view aceitos =
      r.aceitos == nullptr || !FISCOLIB_TEM_CAMPO(r, aceitos) ? std::string_view{} : std::string_view{r.aceitos};
  const std::string_view uf = Campo(r.uf, sizeof r.uf);
  // What a prefix found reads as: the struct's text, or the bytes of a
  // struct too old to have it.
  std::array<char, 48> prefixo{};
  if (FISCOLIB_TEM_CAMPO(r, prefixo_texto)) {
    Campo(r.prefixo_texto, sizeof r.prefixo_texto).copy(prefixo.data(), sizeof r.prefixo_texto - 1);
  } else {
    Representa(Campo(r.prefixo, sizeof r.prefixo), Codificacao::Bytes, false, prefixo.size() - 1, prefixo);
  }
  const std::string_view achado{prefixo.data(), ::strnlen(prefixo.data(), prefixo.size())};

  if (r.motivo == FISCOLIB_IE_MOTIVO_PREFIXO && serie != FISCOLIB_IE_SERIE_NAO_CONFERIDA) {
    // Fixed digits the state does not issue, and what the check digits say.
    if (posicao <= 1) {
      (m << "prefixo ").Seguro(achado) << " não emitido por ";
    } else {
      (m << (achado.size() == 1 ? "dígito " : "dígitos ")).Seguro(achado)
          << " na posição " << posicao << (achado.size() == 1 ? " não emitido por " : " não emitidos por ");
    }
    m.Seguro(uf);
    if (!aceitos.empty()) (m << " (aceitos ").Seguro(aceitos) << ")";
    m << (serie == FISCOLIB_IE_SERIE_CONFERE
              ? "; os dígitos verificadores conferem: pode ser uma série nova ainda não incluída nas regras"
              : "; os dígitos verificadores também não conferem");
    Completa(m, r);
    return;
  }

  m << kNomes[motivo];
  switch (r.motivo) {
    case FISCOLIB_IE_MOTIVO_ISENTA:
      m << " (ISENTO)";
      break;
    case FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA: {
      const std::string_view dado =
          FISCOLIB_TEM_CAMPO(r, uf_texto) ? Campo(r.uf_texto, sizeof r.uf_texto) : std::string_view{};
      if (!dado.empty()) {
        (m << ": ").Seguro(dado);
      } else if (!uf.empty() && std::all_of(uf.begin(), uf.end(), [](char c) { return c > 0x20 && c < 0x7F; })) {
        m << ": " << uf;
      }
      break;
    }
    case FISCOLIB_IE_MOTIVO_CARACTERE:
      m << " na posição " << posicao << ": ";
      Caractere(m, r);
      break;
    case FISCOLIB_IE_MOTIVO_COMPRIMENTO: {
      m << ": " << comprimento << (comprimento == 1 ? " caractere" : " caracteres");
      if (r.comprimentos != 0) m << ", aceitos ";
      Comprimentos(m, r.comprimentos);
      Completa(m, r);
      break;
    }
    case FISCOLIB_IE_MOTIVO_PREFIXO:
    case FISCOLIB_IE_MOTIVO_FAIXA:
      if (posicao > 1) m << " na posição " << posicao;
      if (!achado.empty()) (m << ": encontrado ").Seguro(achado);
      if (!aceitos.empty()) (m << (achado.empty() ? ": aceitos " : ", aceitos ")).Seguro(aceitos);
      Completa(m, r);
      break;
    case FISCOLIB_IE_MOTIVO_DIGITO:
      (m << " na posição " << posicao << ": esperado ").Seguro({&r.esperado, 1}) << ", encontrado ";
      if (r.encontrado >= '0' && r.encontrado <= '9') {
        m << std::string_view{&r.encontrado, 1};
      } else {
        Caractere(m, r);
      }
      break;
    default:
      break;
  }
}

// Copies a text into a fixed field, NUL-terminated.
template <std::size_t N>
void Copia(std::string_view s, char (&campo)[N]) noexcept {
  const std::size_t n = std::min(s.size(), N - 1);
  s.copy(campo, n);
  campo[n] = '\0';
}

const char* Estatico(std::string_view s) noexcept {
  // Every static text the rules name ends where its literal ends.
  return s.empty() ? "" : s.data();
}

// The code of the form a verdict names: today's rules record its row; the
// exported rules only its name, which is today's form's name or the start
// of it ("12 dígitos" for SP's "12 dígitos (indústria e comércio)"). A form
// today's rules do not have has no code.
std::string_view CodigoDaForma(const Veredito& v, const Origem& o) noexcept {
  if (v.formaAtual != nullptr) return v.formaAtual->codigo;
  if (v.forma.empty() || o.regras != Regras::Exportadas || o.uf.empty()) return {};
  const Uf* estado = UfDoCodigo(o.uf);
  if (estado == nullptr) return {};
  for (const Forma& f : estado->atuais->formas) {
    const std::string_view nome = f.nome;
    if (nome == v.forma || (nome.starts_with(v.forma) && nome.substr(v.forma.size()).starts_with(" ("))) {
      return f.codigo;
    }
  }
  return {};
}

}  // namespace


namespace {

// The whole struct of this version, zeroed and written; the caller says
// what of it reaches its own.
template <typename R>
[[gnu::always_inline]] inline void Monta(const Veredito& v, const Origem& o, const Completada* completada,
                                         std::size_t tamanho, R& r) noexcept {
  Zera<sizeof r>(&r);
  r.tamanho = tamanho;
  if constexpr (kDeTodoTipo<R>) {
    r.tipo = FISCOLIB_NUMERO_IE;
    r.tipos = FISCOLIB_NUMERO_IE;
    r.byte = -1;
  }
  r.codigo = static_cast<std::int32_t>(v.resposta);
  r.motivo = static_cast<std::int32_t>(v.motivo);
  r.opcoes = o.opcoes;
  const Codificacao c = o.codificacao;
  const std::string_view t = o.inscricao;

  if (v.posicao != Veredito::kSemPosicao) {
    const std::size_t caracteres = c == Codificacao::Utf8 ? ContaElementos(t.substr(0, v.posicao), c) : v.posicao;
    r.posicao_longa = static_cast<std::int64_t>(caracteres) + 1;
    r.posicao = static_cast<std::int32_t>(std::min<std::int64_t>(r.posicao_longa, INT32_MAX));
  }
  r.comprimento_longo = static_cast<std::int64_t>(v.comprimento);
  r.comprimento = static_cast<std::int32_t>(std::min<std::int64_t>(r.comprimento_longo, INT32_MAX));
  r.esperado = v.esperado;
  r.encontrado = v.encontrado;
  std::copy(v.prefixo.begin(), v.prefixo.end(), r.prefixo);
  r.aceitos = Estatico(v.aceitos);
  r.forma = Estatico(v.forma);
  r.forma_codigo = Estatico(CodigoDaForma(v, o));

  // The state code read: today's rules read it trimmed, the exported ones
  // its first two characters.
  const std::string_view codigo = o.regras == Regras::Atuais ? LeCodigoUf(o.uf).aparado : o.uf;
  if (!codigo.empty()) r.uf[0] = kLetrasUf[static_cast<unsigned char>(codigo[0])];
  if (codigo.size() > 1) r.uf[1] = kLetrasUf[static_cast<unsigned char>(codigo[1])];

  switch (v.motivo) {
    case Motivo::Caractere:
    case Motivo::Digito:
      if (v.posicao < t.size()) {
        // The character given, not the byte judged.
        const Elemento e = LeElemento(t, v.posicao, c);
        if (e.caractere) {
          std::array<char, 4> u{};
          Copia({u.data(), EmUtf8(e.codigo, u.data())}, r.encontrado_texto);
          if (c != Codificacao::Bytes) r.encontrado = e.codigo <= 0xFF ? static_cast<char>(e.codigo) : '?';
        } else {
          r.encontrado = static_cast<char>(e.codigo);
          if constexpr (kDeTodoTipo<R>) r.byte = static_cast<std::int32_t>(e.codigo);
        }
      }
      break;
    case Motivo::UfDesconhecida:
      Representa(codigo, c, true, 32, r.uf_texto);
      break;
    case Motivo::Comprimento:
      r.comprimentos = v.comprimentos;
      break;
    case Motivo::Prefixo: {
      r.serie = v.serie;
      const std::size_t n = ::strnlen(r.prefixo, sizeof r.prefixo);
      if (o.regras == Regras::Atuais || v.posicao >= t.size()) {
        // Today's rules judge the normalised digits.
        Representa({r.prefixo, n}, Codificacao::Bytes, false, sizeof r.prefixo_texto - 1, r.prefixo_texto);
      } else {
        const std::string_view dado = t.substr(v.posicao);
        Representa(dado.substr(0, InicioDoElemento(dado, n, c)), c, false, sizeof r.prefixo_texto - 1,
                   r.prefixo_texto);
      }
      break;
    }
    case Motivo::Faixa:
      r.serie = v.serie;
      break;
    default:
      break;
  }
  if (completada != nullptr && completada->zeros > 0 &&
      (v.motivo == Motivo::Comprimento || v.motivo == Motivo::Prefixo || v.motivo == Motivo::Faixa)) {
    r.zeros = static_cast<std::int32_t>(completada->zeros);
    Copia(completada->Texto(), r.completada);
  }
}

}  // namespace

template <typename R>
void Preenche(const Veredito& v, const Origem& o, const Completada* completada, R* saida) noexcept {
  if (saida == nullptr) return;
  // A caller's struct of this version or later is written in place; an
  // older, shorter one gets the part of a whole one it has room for.
  // Padding included: nothing of this call's stack reaches the caller.
  const std::size_t tamanho = saida->tamanho;
  if (tamanho >= sizeof(R)) {
    Monta(v, o, completada, tamanho, *saida);
    return;
  }
  R local;
  Monta(v, o, completada, tamanho, local);
  std::memcpy(saida, &local, tamanho);
}

template void Preenche(const Veredito&, const Origem&, const Completada*, fiscolib_ie_resultado*) noexcept;
template void Preenche(const Veredito&, const Origem&, const Completada*, fiscolib_numero_resultado*) noexcept;

std::size_t EscreveMensagem(const fiscolib_ie_resultado& r, std::span<char, kMaximoMensagem> saida) noexcept {
  Construtor m(saida);
  Escreve(m, r);
  return m.Tamanho();
}

const char* NomeDoMotivo(std::int32_t motivo) noexcept {
  return motivo >= 0 && static_cast<std::size_t>(motivo) < kNomes.size() ? kNomes[static_cast<std::size_t>(motivo)] : "";
}

const char* IdentificadorDoMotivo(std::int32_t motivo) noexcept {
  return motivo >= 0 && static_cast<std::size_t>(motivo) < kIdentificadores.size()
             ? kIdentificadores[static_cast<std::size_t>(motivo)]
             : "";
}

}  // namespace fiscolib
