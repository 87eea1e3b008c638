// SPDX-License-Identifier: MIT
#include "validation/inscricao.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "fiscolib/ie.h"
#include "validation/caracteres.h"
#include "validation/consulta.h"
#include "validation/mensagem.h"

namespace fiscolib::inscricao {
namespace {

// Judges, explains, normalises, masks and generates state registrations, one text at a time or a
// whole column of them. A call first reads its option word through OpcoesDe; Entrada then turns
// the caller's pointers and lengths into views, ConsisteTextos or ValidaTextos has the rules judge
// them, and Preenche writes the result. Under the exported rules a UTF-8 text passes through
// Julgada on the way in and its verdict is translated on the way out. Nothing is kept between
// calls: the generator's seed belongs to the caller. These asserts let one reading of options and
// lengths serve both public sets of constants.
static_assert(FISCOLIB_IE_EXPORTADAS == FISCOLIB_NUMERO_EXPORTADAS && FISCOLIB_IE_UTF8 == FISCOLIB_NUMERO_UTF8 &&
              FISCOLIB_IE_LATIN1 == FISCOLIB_NUMERO_LATIN1 && FISCOLIB_IE_TERMINADA == FISCOLIB_NUMERO_TERMINADA);
// The functions below return the NUMERO codes whichever result type they are given, so callers
// that test the IE names depend on equal values.
static_assert(FISCOLIB_IE_ERRO_ARGUMENTO == FISCOLIB_NUMERO_ERRO_ARGUMENTO &&
              FISCOLIB_IE_ERRO_ESPACO == FISCOLIB_NUMERO_ERRO_ESPACO &&
              FISCOLIB_IE_ERRO_INVALIDA == FISCOLIB_NUMERO_ERRO_INVALIDO && FISCOLIB_IE_ERRO_UF == FISCOLIB_NUMERO_ERRO_UF &&
              FISCOLIB_IE_ERRO_INTERNO == FISCOLIB_NUMERO_ERRO_INTERNO &&
              FISCOLIB_IE_ERRO_FORMA == FISCOLIB_NUMERO_ERRO_FORMA);
// One constant guards `tamanho` for both result types, so `motivo` must sit at the same offset in
// each.
static_assert(kMinimoResultado == offsetof(fiscolib_ie_resultado, motivo) &&
              kMinimoResultado == offsetof(fiscolib_numero_resultado, motivo));

// The two encodings exclude each other: both bits set is an invalid word, neither means plain
// bytes.
constexpr std::uint32_t kCodificacoes = FISCOLIB_NUMERO_UTF8 | FISCOLIB_NUMERO_LATIN1;

using detalhe::InscricaoExportada;
using detalhe::Le;
using detalhe::LeUf;
using detalhe::UfExportada;

// What the exported function would read of a text: up to its first NUL.
std::string_view AteONulo(std::string_view t) noexcept { return t.substr(0, t.find('\0')); }

// The option word, read: the rule set and the encoding.
struct Opcoes {
  Regras regras = Regras::Atuais;
  Codificacao codificacao = Codificacao::Bytes;
  // The word as received, handed on to Preenche through Origem.
  std::uint32_t palavra = 0;
};

// False for a bit outside kOpcoes or for both encodings at once, with `saida` left as it was.
// Callers must stop there, before any text is read.
bool OpcoesDe(std::uint32_t opcoes, Opcoes& saida) noexcept {
  if ((opcoes & ~kOpcoes) != 0 || (opcoes & kCodificacoes) == kCodificacoes) return false;
  saida.regras = (opcoes & FISCOLIB_NUMERO_EXPORTADAS) != 0 ? Regras::Exportadas : Regras::Atuais;
  saida.codificacao = (opcoes & FISCOLIB_NUMERO_UTF8) != 0     ? Codificacao::Utf8
                      : (opcoes & FISCOLIB_NUMERO_LATIN1) != 0 ? Codificacao::Latin1
                                                               : Codificacao::Bytes;
  saida.palavra = opcoes;
  return true;
}

// The exported rules judge Latin-1 bytes. A UTF-8 text with characters
// beyond ASCII is judged as its Latin-1 transcoding (a character above
// U+00FF, or a byte that is no character, as one '?'), without the blanks
// around it. Past kGuardados characters no rule looks at any but the first
// two and the length, so only that many are transcoded and the length is
// given back apart.
class Julgada {
 public:
  static constexpr std::size_t kGuardados = 64;

  // A pure ASCII text is the same in both encodings, so it is judged in place, blanks included,
  // and its positions need no translation.
  explicit Julgada(std::string_view dada) noexcept {
    if (std::all_of(dada.begin(), dada.end(), [](char k) { return static_cast<unsigned char>(k) < 0x80; })) {
      texto_ = dada;
      return;
    }
    transcodificada_ = true;
    const Aparada a = Apara(dada);
    inicio_ = a.inicio;
    aparada_ = a.texto;
    std::size_t i = 0;
    std::size_t n = 0;
    while (i < aparada_.size() && n < kGuardados) {
      const Elemento e = LeElemento(aparada_, i, Codificacao::Utf8);
      // Each element gives exactly one byte, so an index into d_ is also an element's index in
      // aparada_; Traduz depends on that.
      d_[n++] = e.caractere && e.codigo <= 0xFF ? static_cast<char>(e.codigo) : '?';
      i += e.bytes;
    }
    // The view points into this object's own array, so a copy would still look at the first one's
    // bytes. Keep a Julgada where it was built.
    texto_ = {d_.data(), n};
    // The elements left after the loop stopped are counted without being stored: a text of 70
    // characters keeps 64 and adds 6.
    caracteres_ = i < aparada_.size() ? n + ContaElementos(aparada_.substr(i), Codificacao::Utf8) : n;
  }

  [[nodiscard]] std::string_view Texto() const noexcept { return texto_; }

  // A verdict on Texto() as one on the text given: positions as byte
  // offsets into it, the length in characters.
  void Traduz(Veredito& v) const noexcept {
    if (!transcodificada_) return;
    if (v.posicao != Veredito::kSemPosicao) {
      // From element index to byte offset in the trimmed text, then past the blanks cut in front.
      // In "  12É4X" the X is element 4, at byte 5 of the trimmed text since É takes two, so the
      // position is 2 + 5 = 7.
      v.posicao = inicio_ + InicioDoElemento(aparada_, v.posicao, Codificacao::Utf8);
    }
    // An exemption, an empty text or a verdict on the state code keeps the length Explica gave.
    // The others get the real count, which may exceed the 64 characters that were judged.
    if (v.motivo != Motivo::Isenta && v.motivo != Motivo::UfVazia && v.motivo != Motivo::UfDesconhecida &&
        v.motivo != Motivo::Vazia) {
      v.comprimento = caracteres_;
    }
  }

 private:
  // The caller's bytes without the blanks around them; set only when transcoded, and borrowed, so
  // the given text must outlive this object.
  std::string_view aparada_;
  std::string_view texto_;
  // Only the first Texto().size() are ever read: left uninitialised.
  std::array<char, kGuardados> d_;
  // Bytes trimmed before aparada_ begins.
  std::size_t inicio_ = 0;
  // Elements in the whole of aparada_, those beyond kGuardados included.
  std::size_t caracteres_ = 0;
  bool transcodificada_ = false;
};

// A call's texts: as given (for the exported rules, cut where that
// function stops reading), and the state code as the rules judge it.
struct Textos {
  std::string_view inscricao;
  std::string_view uf;
  // The exported rules' state code from UTF-8, transcoded.
  std::array<char, 2> ufLatin1{};
  std::size_t ufLatin1n = 0;
  bool transcodificada = false;

  // Built on demand because Textos is returned by value: a stored view into ufLatin1 could be left
  // pointing at the old object. The view lasts only as long as this Textos.
  [[nodiscard]] std::string_view UfJulgada() const noexcept {
    return transcodificada ? std::string_view{ufLatin1.data(), ufLatin1n} : uf;
  }
};

// The current rules get both texts whole. The exported ones get them cut at the first NUL, with at
// most two characters of state code; a null state code stays an empty view.
Textos Entrada(Texto inscricao, Texto uf, const Opcoes& o) noexcept {
  Textos t;
  t.inscricao = Le(inscricao);
  if (o.regras == Regras::Atuais) {
    t.uf = Le(uf);
    return t;
  }
  // The exported function reads the state code's first two characters: a
  // NUL-terminated one is not measured past them.
  if (uf.p != nullptr) {
    // Two UTF-8 characters take at most 8 bytes.
    const std::size_t maximo = o.codificacao == Codificacao::Utf8 ? 8 : 2;
    if (uf.n != FISCOLIB_NUMERO_TERMINADA) {
      t.uf = AteONulo({uf.p, std::min(uf.n, maximo)});
    } else if (maximo == 2) {
      // The second byte is looked at only when the first is not NUL, so nothing past the
      // terminator is read: "S" gives 1, "SP" gives 2.
      t.uf = {uf.p, uf.p[0] == '\0' ? 0u : uf.p[1] == '\0' ? 1u : 2u};
    } else {
      t.uf = {uf.p, ::strnlen(uf.p, maximo)};
    }
  }
  // Only a text with a given length can hold a NUL inside: "12", a NUL and "34", given as 5 bytes,
  // is judged as "12".
  if (inscricao.n != FISCOLIB_NUMERO_TERMINADA) t.inscricao = AteONulo(t.inscricao);
  // In the other encodings a character is one byte, so the state code is already in the form the
  // rules judge.
  if (o.codificacao != Codificacao::Utf8) return t;
  std::size_t i = 0;
  std::size_t n = 0;
  while (i < t.uf.size() && n < 2) {
    const Elemento e = LeElemento(t.uf, i, o.codificacao);
    t.ufLatin1[n++] = e.caractere && e.codigo <= 0xFF ? static_cast<char>(e.codigo) : '?';
    i += e.bytes;
  }
  // Keeps just the bytes the two characters came from, so that the result reports the same stretch
  // that was judged. For "ÉSP" that is 3 bytes: two for É, one for S.
  t.uf = t.uf.substr(0, i);
  t.ufLatin1n = n;
  t.transcodificada = true;
  return t;
}

// Only the exported rules on UTF-8 need transcoding. Elsewhere the bytes go to the rules as they
// stand, and UfJulgada is simply the state code's view.
Resposta ConsisteTextos(const Textos& t, const Opcoes& o) noexcept {
  if (o.regras == Regras::Atuais || o.codificacao != Codificacao::Utf8) {
    return fiscolib::Consiste(t.inscricao, t.UfJulgada(), o.regras);
  }
  const Julgada j(t.inscricao);
  return fiscolib::Consiste(j.Texto(), t.UfJulgada(), Regras::Exportadas);
}

template <typename R>
Resposta ValidaTextos(const Textos& t, const Opcoes& o, R* resultado) noexcept {
  if (resultado == nullptr) return ConsisteTextos(t, o);
  // Holds the caller's own bytes, not the transcoded ones, so positions in the verdict must refer
  // to those bytes by the time Preenche runs.
  const Origem origem{t.inscricao, t.uf, o.codificacao, o.regras, o.palavra};
  Completada completada;
  if (o.regras == Regras::Atuais) {
    const Veredito v = Explica(t.inscricao, t.uf, Regras::Atuais, &completada);
    Preenche(v, origem, &completada, resultado);
    return v.resposta;
  }
  if (o.codificacao != Codificacao::Utf8) {
    const Veredito v = Explica(t.inscricao, t.UfJulgada(), Regras::Exportadas, &completada);
    Preenche(v, origem, &completada, resultado);
    return v.resposta;
  }
  const Julgada j(t.inscricao);
  Veredito v = Explica(j.Texto(), t.UfJulgada(), Regras::Exportadas, &completada);
  // Must come between Explica and Preenche: until here the position counts transcoded characters,
  // while `origem` holds the UTF-8 text.
  j.Traduz(v);
  Preenche(v, origem, &completada, resultado);
  return v.resposta;
}

using detalhe::Inicios;

// Row i lies between two neighbouring offsets, so n rows need n + 1 of them: 0, 3, 3, 7 describe
// rows of 3, 0 and 4 bytes. A null column gives an empty text for each row.
Texto Linha(const char* textos, const std::size_t* inicios, std::size_t i) noexcept {
  if (textos == nullptr) return {};
  return {textos + inicios[i], inicios[i + 1] - inicios[i]};
}

}  // namespace

std::int32_t Escreve(const char* texto, std::size_t n, char* saida, std::size_t capacidade,
                     std::size_t* comprimento) noexcept {
  // Set before the room is checked, so a call with a null `saida` works as a size query. The count
  // leaves out the NUL: 6 characters need a capacity of 7.
  if (comprimento != nullptr) *comprimento = n;
  if (saida == nullptr || capacidade <= n) return FISCOLIB_NUMERO_ERRO_ESPACO;
  // With nothing to copy `texto` may be null, which memcpy does not allow even for zero bytes.
  if (n > 0) std::memcpy(saida, texto, n);
  saida[n] = '\0';
  return FISCOLIB_NUMERO_OK;
}

std::int32_t detalhe::ConsisteComOpcoes(Texto inscricao, Texto uf, std::uint32_t opcoes) noexcept {
  Opcoes o;
  if (!OpcoesDe(opcoes, o)) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  return static_cast<std::int32_t>(ConsisteTextos(Entrada(inscricao, uf, o), o));
}

template <typename R>
std::int32_t Valida(Texto inscricao, Texto uf, std::uint32_t opcoes, R* resultado) noexcept {
  // `tamanho` is input: the caller sets it before the call, and a result too short to reach
  // `motivo` is refused unwritten.
  if (resultado != nullptr && resultado->tamanho < kMinimoResultado) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  // Bytes, the usual call: no transcoding to consider.
  if (opcoes == 0 || opcoes == FISCOLIB_NUMERO_EXPORTADAS) {
    if (resultado == nullptr) return Consiste(inscricao, uf, opcoes);
    const bool exportadas = opcoes == FISCOLIB_NUMERO_EXPORTADAS;
    const Regras regras = exportadas ? Regras::Exportadas : Regras::Atuais;
    const std::string_view i = exportadas ? InscricaoExportada(inscricao) : Le(inscricao);
    const std::string_view u = exportadas ? UfExportada(uf) : LeUf(uf);
    Completada completada;
    const Veredito v = Explica(i, u, regras, &completada);
    Preenche(v, {i, u, Codificacao::Bytes, regras, opcoes}, &completada, resultado);
    return static_cast<std::int32_t>(v.resposta);
  }
  Opcoes o;
  if (!OpcoesDe(opcoes, o)) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  return static_cast<std::int32_t>(ValidaTextos(Entrada(inscricao, uf, o), o, resultado));
}

// The return value speaks for the call alone; each row's verdict goes to `codigos`. The options
// are checked even when n is 0, the pointers only when there are rows.
std::int32_t ConsisteContiguo(std::size_t n, const char* inscricoes, const std::size_t* inscricao_inicios,
                              const char* ufs, const std::size_t* uf_inicios, std::uint32_t opcoes,
                              std::int8_t* codigos) noexcept {
  Opcoes o;
  if (!OpcoesDe(opcoes, o)) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  if (n == 0) return FISCOLIB_NUMERO_OK;
  if (codigos == nullptr || !Inicios(n, inscricoes, inscricao_inicios) || !Inicios(n, ufs, uf_inicios)) {
    return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Textos t = Entrada(Linha(inscricoes, inscricao_inicios, i), Linha(ufs, uf_inicios, i), o);
    codigos[i] = static_cast<std::int8_t>(ConsisteTextos(t, o));
  }
  return FISCOLIB_NUMERO_OK;
}

// Here `resultados` is required and `codigos` may be null. Only the first element's `tamanho` is
// read, and it stands for the whole array.
template <typename R>
std::int32_t ValidaContiguo(std::size_t n, const char* inscricoes, const std::size_t* inscricao_inicios,
                            const char* ufs, const std::size_t* uf_inicios, std::uint32_t opcoes, std::int8_t* codigos,
                            R* resultados) noexcept {
  Opcoes o;
  if (!OpcoesDe(opcoes, o)) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  if (n == 0) return FISCOLIB_NUMERO_OK;
  if (resultados == nullptr || resultados->tamanho < kMinimoResultado || !Inicios(n, inscricoes, inscricao_inicios) ||
      !Inicios(n, ufs, uf_inicios)) {
    return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  }
  // The caller's elements, of the size its first one says: each built
  // here and copied out, so that no stride is too odd to write through.
  const std::size_t passo = resultados->tamanho;
  // A caller with a shorter struct gets just the fields that fit; with a longer one, the bytes
  // past sizeof(R) in each element stay untouched.
  const std::size_t escrito = std::min(passo, sizeof(R));
  auto* base = reinterpret_cast<unsigned char*>(resultados);
  for (std::size_t i = 0; i < n; ++i) {
    R r;
    // Preenche is told the size that will really be copied out, not the caller's stride.
    r.tamanho = escrito;
    const Textos t = Entrada(Linha(inscricoes, inscricao_inicios, i), Linha(ufs, uf_inicios, i), o);
    const Resposta a = ValidaTextos(t, o, &r);
    // The caller's own size goes back in before the copy, so each element ends up saying the same
    // `tamanho` as the first.
    r.tamanho = passo;
    std::memcpy(base + i * passo, &r, escrito);
    if (codigos != nullptr) codigos[i] = static_cast<std::int8_t>(a);
  }
  return FISCOLIB_NUMERO_OK;
}

template <typename R>
std::int32_t Transforma(Texto inscricao, Texto uf, std::uint32_t opcoes, bool mascara, char* saida,
                        std::size_t capacidade, std::size_t* comprimento, R* resultado) noexcept {
  if (resultado != nullptr && resultado->tamanho < kMinimoResultado) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  Opcoes o;
  // Normalising exists for the current rules alone, so the exported option is an argument error
  // here.
  if (!OpcoesDe(opcoes, o) || o.regras != Regras::Atuais) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  const Textos t = Entrada(inscricao, uf, o);
  Normalizada n;
  const Veredito v = Normaliza(t.inscricao, t.uf, n);
  // Filled before the verdict is tested, so a refused number still leaves its reason in
  // `resultado`.
  Preenche(v, {t.inscricao, t.uf, o.codificacao, o.regras, o.palavra}, nullptr, resultado);
  if (v.resposta != Resposta::Sim) {
    if (comprimento != nullptr) *comprimento = 0;
    return FISCOLIB_NUMERO_ERRO_INVALIDO;
  }
  // An exemption has no number to mask, so it gives the same word with or without `mascara`, and
  // leaves before the form is needed.
  if (v.motivo == Motivo::Isenta) return Escreve("ISENTO", 6, saida, capacidade, comprimento);
  if (!mascara) {
    const std::string_view s = n.Texto();
    return Escreve(s.data(), s.size(), saida, capacidade, comprimento);
  }
  // The mask comes from the form; a valid number without one cannot be masked, though the unmasked
  // path above does not need it.
  if (n.forma == nullptr) return FISCOLIB_NUMERO_ERRO_INTERNO;
  std::array<char, kMaximoMascara> m{};
  const std::size_t escrito = Mascara(n, m);
  return Escreve(m.data(), escrito, saida, capacidade, comprimento);
}

std::int32_t Gera(Texto uf, const char* forma, std::uint64_t* semente, char* saida, std::size_t capacidade,
                  std::size_t* comprimento) noexcept {
  if (semente == nullptr) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  const Uf* estado = LeCodigoUf(Le(uf)).estado;
  if (estado == nullptr) return FISCOLIB_NUMERO_ERRO_UF;
  const std::string_view codigo = Le({forma, FISCOLIB_NUMERO_TERMINADA});
  const Forma* escolhida = nullptr;
  // The forms are tried in table order, and an empty code takes the first.
  for (const Forma& f : estado->atuais->formas) {
    if (codigo.empty() || f.codigo == codigo) {
      escolhida = &f;
      break;
    }
  }
  if (escolhida == nullptr) return FISCOLIB_NUMERO_ERRO_FORMA;
  // The seed moves on only once the number is written: a size query
  // followed by the call with room gives the same number.
  std::uint64_t proxima = *semente;
  const Normalizada n = fiscolib::Gera(*escolhida, proxima);
  const std::string_view s = n.Texto();
  const std::int32_t r = Escreve(s.data(), s.size(), saida, capacidade, comprimento);
  // On too little room the seed stays put, so the retry draws the same number.
  if (r == FISCOLIB_NUMERO_OK) *semente = proxima;
  return r;
}

#define FISCOLIB_INSTANCIA(R)                                                                                       \
  template std::int32_t Valida<R>(Texto, Texto, std::uint32_t, R*) noexcept;                                       \
  template std::int32_t ValidaContiguo<R>(std::size_t, const char*, const std::size_t*, const char*,             \
                                          const std::size_t*, std::uint32_t, std::int8_t*, R*) noexcept;         \
  template std::int32_t Transforma<R>(Texto, Texto, std::uint32_t, bool, char*, std::size_t, std::size_t*, R*) noexcept;
// The templates are defined in this file, so other files can link only to the types instantiated
// here. A further result type needs its own line, and `motivo` at the offset asserted above.
FISCOLIB_INSTANCIA(fiscolib_ie_resultado)
FISCOLIB_INSTANCIA(fiscolib_numero_resultado)
#undef FISCOLIB_INSTANCIA

}  // namespace fiscolib::inscricao
