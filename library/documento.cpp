// SPDX-License-Identifier: MIT
// fiscolib-documento's C interface: the CNPJ and the CPF as they were before
// every kind of number shared one interface, each call a thin shim over
// fiscolib-numero's (inside this library, not exported), catching
// everything, so that no exception crosses into the caller.
#include "fiscolib/documento.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

#include "fiscolib/numero.h"
#include "validation/federal.h"

namespace {

// Translates between two C interfaces. A call's kind and options are checked first, the kind is
// mapped to the engine's set of kinds, the engine does the work, and Preenche copies its result
// into the caller's struct. DeVolta goes the other way, so that the engine can word a message from
// a documento result. No state is kept between calls. The caller's struct carries its own size in
// tamanho, which must be set before the call, because it bounds what is read and written.
constexpr std::uint32_t kCodificacoes = FISCOLIB_DOCUMENTO_UTF8 | FISCOLIB_DOCUMENTO_LATIN1;
// Option bits are handed to the engine untranslated, and that is right only while both interfaces
// give them the same values.
static_assert(FISCOLIB_DOCUMENTO_UTF8 == FISCOLIB_NUMERO_UTF8 && FISCOLIB_DOCUMENTO_LATIN1 == FISCOLIB_NUMERO_LATIN1 &&
              FISCOLIB_DOCUMENTO_ALFANUMERICO == FISCOLIB_NUMERO_ALFANUMERICO);

// The kinds a fiscolib-documento kind asks for: QUALQUER is the documento set.
constexpr std::array<std::uint32_t, 3> kTiposDoDocumento{FISCOLIB_NUMERO_DOCUMENTO, FISCOLIB_NUMERO_CNPJ,
                                                         FISCOLIB_NUMERO_CPF};
// The kind's value is the index into the table above, so these three values fix the order of its
// entries.
static_assert(FISCOLIB_DOCUMENTO_QUALQUER == 0 && FISCOLIB_DOCUMENTO_CNPJ == 1 && FISCOLIB_DOCUMENTO_CPF == 2);

// Looks the kind up by index: 2 gives the CPF, while -1 and 3 are refused and leave `tipos` as it
// was. The sign is tested before the cast, which would turn a negative kind into a huge index.
bool TiposDe(std::int32_t tipo, std::uint32_t& tipos) noexcept {
  if (tipo < 0 || static_cast<std::size_t>(tipo) >= kTiposDoDocumento.size()) return false;
  tipos = kTiposDoDocumento[static_cast<std::size_t>(tipo)];
  return true;
}

// A value that is not exactly one of the two kinds, such as zero or a set of several, comes back
// as QUALQUER.
std::int32_t TipoDoDocumento(std::uint32_t tipo) noexcept {
  return tipo == FISCOLIB_NUMERO_CNPJ  ? FISCOLIB_DOCUMENTO_CNPJ
         : tipo == FISCOLIB_NUMERO_CPF ? FISCOLIB_DOCUMENTO_CPF
                                       : FISCOLIB_DOCUMENTO_QUALQUER;
}

// Refuses an unknown bit, and both encodings at once; naming no encoding is accepted. `outras`
// holds the further bits that the calling function allows.
bool OpcoesValidas(std::uint32_t opcoes, std::uint32_t outras) noexcept {
  return (opcoes & ~(kCodificacoes | outras)) == 0 && (opcoes & kCodificacoes) != kCodificacoes;
}

// A caller's struct must reach at least to where motivo begins. Later fields may be missing, since
// copies in and out stop at tamanho.
constexpr std::size_t kMinimoResultado = offsetof(fiscolib_documento_resultado, motivo);

// Null passes because the result is optional in most calls; a function that needs one has to test
// for null itself.
bool Utilizavel(const fiscolib_documento_resultado* r) noexcept {
  return r == nullptr || r->tamanho >= kMinimoResultado;
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, where a bare cast would give a
// negative position.
std::int32_t Satura(std::int64_t v) noexcept { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// The zeroed initialisers: nothing of the call's stack reaches the caller.
constexpr fiscolib_documento_resultado kInicialDocumento = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
constexpr fiscolib_numero_resultado kInicialNumero = FISCOLIB_NUMERO_RESULTADO_INICIAL;

// Builds a whole result locally, then copies out only the part the caller has room for. Expects a
// `saida` that already passed Utilizavel.
void Preenche(const fiscolib_numero_resultado& n, fiscolib_documento_resultado* saida) noexcept {
  if (saida == nullptr) return;
  fiscolib_documento_resultado r;
  // Copied as bytes so that any padding between fields is set as well, since the struct later goes
  // out as bytes too.
  std::memcpy(&r, &kInicialDocumento, sizeof r);
  // The final copy overwrites the caller's tamanho, so its own value is put back here and the
  // struct can be used again.
  r.tamanho = saida->tamanho;
  r.codigo = n.codigo;
  r.motivo = n.motivo;
  r.tipo = TipoDoDocumento(n.tipo);
  r.alfanumerico = n.alfanumerico;
  // The engine's wide position and length are the ones taken, so a text beyond the 32-bit range is
  // still reported exactly.
  r.posicao = n.posicao_longa;
  r.comprimento = n.comprimento_longo;
  r.opcoes = n.opcoes;
  r.byte = n.byte;
  r.esperado = n.esperado;
  static_assert(sizeof r.encontrado == sizeof n.encontrado_texto);
  std::memcpy(r.encontrado, n.encontrado_texto, sizeof r.encontrado);
  // A shorter struct gets just its first tamanho bytes; in a longer one, the bytes past sizeof r
  // stay untouched.
  std::memcpy(saida, &r, std::min(saida->tamanho, sizeof r));
}

// A result of this library as the engine's, for its message: one filled by
// hand too, whatever it holds.
fiscolib_numero_resultado DeVolta(const fiscolib_documento_resultado& r) noexcept {
  fiscolib_numero_resultado n;
  std::memcpy(&n, &kInicialNumero, sizeof n);
  n.codigo = r.codigo;
  n.motivo = r.motivo;
  n.posicao_longa = r.posicao;
  // The engine's result holds each position twice, wide and narrow; the narrow copy saturates.
  n.posicao = Satura(r.posicao);
  n.comprimento_longo = r.comprimento;
  n.comprimento = Satura(r.comprimento);
  n.tipo = r.tipo == FISCOLIB_DOCUMENTO_CNPJ  ? FISCOLIB_NUMERO_CNPJ
           : r.tipo == FISCOLIB_DOCUMENTO_CPF ? FISCOLIB_NUMERO_CPF
                                              : 0u;
  // The set is never left empty: a tipo that is neither CNPJ nor CPF falls back to the documento
  // set.
  n.tipos = n.tipo != 0 ? n.tipo : FISCOLIB_NUMERO_DOCUMENTO;
  n.alfanumerico = r.alfanumerico != 0 ? 1 : 0;
  // An option word this library does not take reads as no encoding.
  n.opcoes = OpcoesValidas(r.opcoes, FISCOLIB_DOCUMENTO_ALFANUMERICO) ? r.opcoes : r.opcoes & ~kCodificacoes;
  n.byte = r.byte;
  n.esperado = r.esperado;
  std::memcpy(n.encontrado_texto, r.encontrado, sizeof n.encontrado_texto);
  return n;
}

// formata and normaliza: the numero call, its result copied back whenever
// it judged the number.
template <typename Forma>
std::int32_t Transforma(const char* texto, std::size_t tamanho, std::int32_t tipo, std::uint32_t opcoes, char* saida,
                        std::size_t capacidade, std::size_t* comprimento, fiscolib_documento_resultado* resultado,
                        Forma forma) noexcept {
  try {
    std::uint32_t tipos = 0;
    // Checked before the engine is called, so an argument error leaves both the text buffer and
    // the result unwritten.
    if (!TiposDe(tipo, tipos) || !OpcoesValidas(opcoes, 0) || !Utilizavel(resultado)) {
      return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    fiscolib_numero_resultado n = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    const std::int32_t r = forma(tipos, texto, tamanho, nullptr, 0, opcoes, saida, capacidade, comprimento, &n);
    // These three codes mean that `n` was filled, even when the buffer was too small or the number
    // invalid. After another code the caller's result stays as it was.
    if (r == FISCOLIB_NUMERO_OK || r == FISCOLIB_NUMERO_ERRO_ESPACO || r == FISCOLIB_NUMERO_ERRO_INVALIDO) {
      Preenche(n, resultado);
    }
    return r;
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

}  // namespace

extern "C" {

FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_versao(void) { return FISCOLIB_DOCUMENTO_VERSION_STRING; }

// A null text counts as empty whatever `tamanho` says, and FISCOLIB_DOCUMENTO_TERMINADA has the
// length measured up to the terminator. `opcoes` is only checked here, as the engine's entry does
// not take it.
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_consiste(const char* texto, size_t tamanho, int32_t tipo,
                                                           uint32_t opcoes) {
  try {
    std::uint32_t tipos = 0;
    if (!TiposDe(tipo, tipos) || !OpcoesValidas(opcoes, 0)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    // The verdict alone, the hot call: straight to the engine's entry, the
    // one fiscolib_numero_consiste hands over to.
    const std::string_view t = texto == nullptr                        ? std::string_view{}
                               : tamanho == FISCOLIB_DOCUMENTO_TERMINADA ? std::string_view{texto}
                                                                         : std::string_view{texto, tamanho};
    return fiscolib::federal::Consiste(t, tipos);
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_valida(const char* texto, size_t tamanho, int32_t tipo,
                                                         uint32_t opcoes, fiscolib_documento_resultado* resultado) {
  try {
    std::uint32_t tipos = 0;
    if (!TiposDe(tipo, tipos) || !OpcoesValidas(opcoes, 0) || !Utilizavel(resultado)) {
      return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    // With no result to fill, the verdict-only call is enough.
    if (resultado == nullptr) return fiscolib_numero_consiste(tipos, texto, tamanho, nullptr, 0, opcoes);
    fiscolib_numero_resultado n = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    const std::int32_t codigo = fiscolib_numero_valida(tipos, texto, tamanho, nullptr, 0, opcoes, &n);
    // Negative codes are errors, not verdicts, and leave the caller's result untouched.
    if (codigo >= 0) Preenche(n, resultado);
    return codigo;
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_consiste_contiguo(size_t n, const char* textos,
                                                                    const size_t* inicios, int32_t tipo,
                                                                    uint32_t opcoes, int8_t* codigos) {
  try {
    std::uint32_t tipos = 0;
    if (!TiposDe(tipo, tipos) || !OpcoesValidas(opcoes, 0)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    return fiscolib_numero_consiste_contiguo(tipos, n, textos, inicios, nullptr, nullptr, opcoes, codigos);
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

// Goes by the length of the text alone, so an answer of CNPJ or CPF does not mean that the number
// is valid.
FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_tipo(const char* texto, size_t tamanho, uint32_t opcoes) {
  if (!OpcoesValidas(opcoes, 0)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
  return TipoDoDocumento(fiscolib_numero_tipos_pelo_comprimento(FISCOLIB_NUMERO_DOCUMENTO, texto, tamanho));
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_mensagem(const fiscolib_documento_resultado* resultado,
                                                           char* saida, size_t capacidade, size_t* comprimento) {
  try {
    // Utilizavel accepts null, hence the separate test; the size must be known good before the
    // copy below relies on it.
    if (resultado == nullptr || !Utilizavel(resultado)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
    // Fields beyond the caller's tamanho keep their initial values, so a shorter struct still
    // gives a complete result to word.
    std::memcpy(&r, resultado, std::min(resultado->tamanho, sizeof r));
    const fiscolib_numero_resultado n = DeVolta(r);
    return fiscolib_numero_mensagem(&n, saida, capacidade, comprimento);
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_quantos_motivos(void) { return FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS; }

// Reason numbers are the engine's own, read within the documento set; Preenche copies them
// unchanged, so a result's motivo can be passed straight in.
FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_motivo_identificador(int32_t motivo) {
  return fiscolib_numero_motivo_identificador(FISCOLIB_NUMERO_DOCUMENTO, motivo);
}

FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_motivo_nome(int32_t motivo) {
  return fiscolib_numero_motivo_nome(FISCOLIB_NUMERO_DOCUMENTO, motivo);
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_formata(const char* texto, size_t tamanho, int32_t tipo,
                                                          uint32_t opcoes, char* saida, size_t capacidade,
                                                          size_t* comprimento,
                                                          fiscolib_documento_resultado* resultado) {
  // Differs from normaliza only in the engine function passed; the checks, the copying back and
  // the catch are all in Transforma.
  return Transforma(texto, tamanho, tipo, opcoes, saida, capacidade, comprimento, resultado, fiscolib_numero_formata);
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_normaliza(const char* texto, size_t tamanho, int32_t tipo,
                                                            uint32_t opcoes, char* saida, size_t capacidade,
                                                            size_t* comprimento,
                                                            fiscolib_documento_resultado* resultado) {
  return Transforma(texto, tamanho, tipo, opcoes, saida, capacidade, comprimento, resultado, fiscolib_numero_normaliza);
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_gera(int32_t tipo, uint32_t opcoes, uint64_t* semente, char* saida,
                                                       size_t capacidade, size_t* comprimento) {
  try {
    std::uint32_t tipos = 0;
    // A single kind must be named, as QUALQUER would leave open what to draw. The encoding bits
    // are refused here, unlike in the calls that read a text.
    if (semente == nullptr || tipo == FISCOLIB_DOCUMENTO_QUALQUER || !TiposDe(tipo, tipos) ||
        (opcoes & ~FISCOLIB_DOCUMENTO_ALFANUMERICO) != 0) {
      return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    // This library always took the option for a CPF too, and drew digits.
    const std::uint32_t letras = tipos == FISCOLIB_NUMERO_CNPJ ? opcoes : 0u;
    return fiscolib_numero_gera(tipos, nullptr, 0, nullptr, letras, semente, saida, capacidade, comprimento);
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

}  // extern "C"
