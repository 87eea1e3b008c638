// SPDX-License-Identifier: MIT
// fiscolib-ie's C interface, 1.x's structs and names over the state
// registration's one entry in the engine (validation/inscricao.h), which
// fiscolib-numero's calls share: each hands its arguments over once.
#include "fiscolib/ie.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "validation/caracteres.h"
#include "validation/consulta.h"
#include "validation/inscricao.h"
#include "validation/mensagem.h"

namespace {

namespace ie = fiscolib::inscricao;

// Pairs pointer and length without looking at either, so a null pointer or the
// FISCOLIB_IE_TERMINADA length reaches the engine just as the caller gave it.
ie::Texto T(const char* p, std::size_t n) noexcept { return {p, n}; }

using ie::detalhe::Le;

// An empty view may carry a null pointer, so it becomes "" and the caller gets a readable string.
// The length is dropped on the way out: a view cut from the middle of a longer text would read on
// past its end.
const char* Estatico(std::string_view s) noexcept {
  // Every static text the rules name ends where its literal ends.
  return s.empty() ? "" : s.data();
}

// A state named by its code as today's rules read it.
std::int32_t Formas(const char* uf, std::size_t uf_tam, const fiscolib::Uf*& estado) noexcept {
  // estado is set on both outcomes, to nullptr when the code names no state. The answer is either
  // a count of forms or FISCOLIB_IE_ERRO_UF, and fiscolib_ie_descreve_forma tells them apart by
  // sign, so that code has to stay below zero.
  estado = fiscolib::LeCodigoUf(Le(uf, uf_tam)).estado;
  if (estado == nullptr) return FISCOLIB_IE_ERRO_UF;
  return static_cast<std::int32_t>(estado->atuais->formas.size());
}

// The versions, from the header's macros.
constexpr std::uint32_t kVersao =
    (FISCOLIB_IE_VERSION_MAJOR << 16) | (FISCOLIB_IE_VERSION_MINOR << 8) | FISCOLIB_IE_VERSION_PATCH;
// Stops the build when the header's single number and its three parts fall out of step. Each part
// has eight bits below the major: 2.3.4 would give 0x020304, that is 131072 + 768 + 4 = 131844,
// while a minor or patch above 255 would spill into its neighbour.
static_assert(kVersao == FISCOLIB_IE_VERNUM);

}  // namespace

extern "C" {

FISCOLIB_IE_API const char* fiscolib_ie_versao(void) { return FISCOLIB_IE_VERSION_STRING; }
FISCOLIB_IE_API uint32_t fiscolib_ie_versao_numero(void) { return kVersao; }
// A literal of its own, not built from the version macros: raising the library's version leaves it
// as it is.
FISCOLIB_IE_API const char* fiscolib_ie_versao_regras(void) { return "2026-12"; }

FISCOLIB_IE_API int32_t fiscolib_ie_consiste(const char* inscricao, size_t inscricao_tam, const char* uf,
                                             size_t uf_tam, uint32_t opcoes) {
  return ie::Consiste(T(inscricao, inscricao_tam), T(uf, uf_tam), opcoes);
}

FISCOLIB_IE_API int32_t fiscolib_ie_valida(const char* inscricao, size_t inscricao_tam, const char* uf,
                                           size_t uf_tam, uint32_t opcoes, fiscolib_ie_resultado* resultado) {
  return ie::Valida(T(inscricao, inscricao_tam), T(uf, uf_tam), opcoes, resultado);
}

FISCOLIB_IE_API int32_t fiscolib_ie_consiste_lote(size_t n, const char* const* inscricoes,
                                                  const size_t* inscricao_tams, const char* const* ufs,
                                                  const size_t* uf_tams, uint32_t opcoes, int8_t* codigos) {
  // Refuses unknown bits and the two encodings together. This comes before the test of n, so wrong
  // options fail even for an empty batch.
  if ((opcoes & ~ie::kOpcoes) != 0 || (opcoes & (FISCOLIB_IE_UTF8 | FISCOLIB_IE_LATIN1)) == (FISCOLIB_IE_UTF8 | FISCOLIB_IE_LATIN1)) {
    return FISCOLIB_IE_ERRO_ARGUMENTO;
  }
  // An empty batch succeeds before the pointers are looked at, so they may be null.
  if (n == 0) return FISCOLIB_IE_OK;
  if (inscricoes == nullptr || ufs == nullptr || codigos == nullptr) return FISCOLIB_IE_ERRO_ARGUMENTO;
  for (std::size_t i = 0; i < n; ++i) {
    // Each row's outcome goes to its own code, narrowed to eight bits, so the engine's codes must
    // stay within -128 to 127. A bad row doesn't stop the batch or change the OK at the end. A
    // null array of lengths means that every text of that column is zero-terminated.
    codigos[i] = static_cast<std::int8_t>(
        ie::Consiste(T(inscricoes[i], inscricao_tams == nullptr ? FISCOLIB_IE_TERMINADA : inscricao_tams[i]),
                     T(ufs[i], uf_tams == nullptr ? FISCOLIB_IE_TERMINADA : uf_tams[i]), opcoes));
  }
  return FISCOLIB_IE_OK;
}

FISCOLIB_IE_API int32_t fiscolib_ie_consiste_contiguo(size_t n, const char* inscricoes, const size_t* inscricao_inicios,
                                                      const char* ufs, const size_t* uf_inicios, uint32_t opcoes,
                                                      int8_t* codigos) {
  return ie::ConsisteContiguo(n, inscricoes, inscricao_inicios, ufs, uf_inicios, opcoes, codigos);
}

FISCOLIB_IE_API int32_t fiscolib_ie_valida_contiguo(size_t n, const char* inscricoes, const size_t* inscricao_inicios,
                                                    const char* ufs, const size_t* uf_inicios, uint32_t opcoes,
                                                    int8_t* codigos, fiscolib_ie_resultado* resultados) {
  return ie::ValidaContiguo(n, inscricoes, inscricao_inicios, ufs, uf_inicios, opcoes, codigos, resultados);
}

FISCOLIB_IE_API int32_t fiscolib_ie_mensagem(const fiscolib_ie_resultado* resultado, char* saida, size_t capacidade,
                                             size_t* comprimento) {
  try {
    if (resultado == nullptr || resultado->tamanho < ie::kMinimoResultado) return FISCOLIB_IE_ERRO_ARGUMENTO;
    // Starting from the initial values lets a caller's shorter struct work: if it has 40 bytes and
    // r has 64, the first 40 are copied and the other 24 keep their defaults.
    fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
    std::memcpy(&r, resultado, std::min(resultado->tamanho, sizeof r));
    // The copy brought the caller's own size along; it is cut to sizeof r so that it never claims
    // bytes r doesn't have.
    r.tamanho = std::min(resultado->tamanho, sizeof r);
    std::array<char, fiscolib::kMaximoMensagem> texto{};
    const std::size_t n = fiscolib::EscreveMensagem(r, texto);
    return ie::Escreve(texto.data(), n, saida, capacidade, comprimento);
  } catch (...) {
    // No exception may cross the C boundary, so whatever is thrown becomes a code.
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API const char* fiscolib_ie_motivo_nome(int32_t motivo) { return fiscolib::NomeDoMotivo(motivo); }

FISCOLIB_IE_API int32_t fiscolib_ie_quantos_motivos(void) {
  return static_cast<std::int32_t>(fiscolib::kQuantosMotivos);
}

FISCOLIB_IE_API const char* fiscolib_ie_motivo_identificador(int32_t motivo) {
  return fiscolib::IdentificadorDoMotivo(motivo);
}

FISCOLIB_IE_API int32_t fiscolib_ie_ufs_que_aceitam(const char* inscricao, size_t inscricao_tam, uint32_t opcoes,
                                                    fiscolib_ie_aceitacao* saida, size_t capacidade) {
  try {
    constexpr std::uint32_t kCodificacoes = FISCOLIB_IE_UTF8 | FISCOLIB_IE_LATIN1;
    // With no other bit left, equality with kCodificacoes means both encodings at once. A null
    // saida is accepted only with capacity 0, which asks for the count alone.
    if ((opcoes & ~kCodificacoes) != 0 || opcoes == kCodificacoes || (saida == nullptr && capacidade > 0)) {
      return FISCOLIB_IE_ERRO_ARGUMENTO;
    }
    std::array<fiscolib::Aceitacao, fiscolib::kQuantasUfs> aceitas{};
    const std::size_t n = fiscolib::UfsQueAceitam(Le(inscricao, inscricao_tam), aceitas);
    // Writes no more than capacidade entries, yet n is returned whole: with 5 states and room for
    // 2, two are written and 5 is answered, which tells the caller how much room to bring.
    for (std::size_t i = 0; i < n && i < capacidade; ++i) {
      fiscolib_ie_aceitacao a;
      // Zeroes the padding too, and whatever follows the two letters in uf, since
      // string_view::copy writes no terminator.
      std::memset(&a, 0, sizeof a);
      aceitas[i].estado->sigla.copy(a.uf, 2);
      // A state can accept without naming a form; both texts are then "" and not null.
      a.forma = aceitas[i].forma == nullptr ? "" : Estatico(aceitas[i].forma->nome);
      a.codigo = aceitas[i].forma == nullptr ? "" : Estatico(aceitas[i].forma->codigo);
      saida[i] = a;
    }
    return static_cast<std::int32_t>(n);
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API int32_t fiscolib_ie_formata(const char* inscricao, size_t inscricao_tam, const char* uf,
                                            size_t uf_tam, char* saida, size_t capacidade, size_t* comprimento,
                                            fiscolib_ie_resultado* resultado) {
  // The 0 stands for the options, which this call doesn't take; true asks for the mask, where
  // fiscolib_ie_normaliza passes false.
  return ie::Transforma(T(inscricao, inscricao_tam), T(uf, uf_tam), 0, true, saida, capacidade, comprimento, resultado);
}

FISCOLIB_IE_API int32_t fiscolib_ie_normaliza(const char* inscricao, size_t inscricao_tam, const char* uf,
                                              size_t uf_tam, char* saida, size_t capacidade, size_t* comprimento,
                                              fiscolib_ie_resultado* resultado) {
  return ie::Transforma(T(inscricao, inscricao_tam), T(uf, uf_tam), 0, false, saida, capacidade, comprimento, resultado);
}

FISCOLIB_IE_API int32_t fiscolib_ie_gera(const char* uf, size_t uf_tam, const char* forma, uint64_t* semente,
                                         char* saida, size_t capacidade, size_t* comprimento) {
  return ie::Gera(T(uf, uf_tam), forma, semente, saida, capacidade, comprimento);
}

FISCOLIB_IE_API int32_t fiscolib_ie_quantas_ufs(void) { return static_cast<std::int32_t>(fiscolib::kQuantasUfs); }

FISCOLIB_IE_API const char* fiscolib_ie_uf(int32_t i) {
  // An index out of range answers nullptr, so a caller can also walk from 0 until it gets one.
  if (i < 0 || static_cast<std::size_t>(i) >= fiscolib::kQuantasUfs) return nullptr;
  return fiscolib::kUfs[static_cast<std::size_t>(i)].sigla.data();
}

FISCOLIB_IE_API int32_t fiscolib_ie_quantas_formas(const char* uf, size_t uf_tam) {
  const fiscolib::Uf* estado = nullptr;
  return Formas(uf, uf_tam, estado);
}

FISCOLIB_IE_API int32_t fiscolib_ie_descreve_forma(const char* uf, size_t uf_tam, int32_t i, fiscolib_ie_forma* forma) {
  // The caller sets tamanho before the call; a struct that ends before codigo has no room for any
  // description.
  if (forma == nullptr || forma->tamanho < offsetof(fiscolib_ie_forma, codigo)) return FISCOLIB_IE_ERRO_ARGUMENTO;
  const fiscolib::Uf* estado = nullptr;
  const std::int32_t n = Formas(uf, uf_tam, estado);
  if (n < 0) return n;
  // An index past the last form gives the same code as an unknown state.
  if (i < 0 || i >= n) return FISCOLIB_IE_ERRO_UF;
  const fiscolib::Forma& f = estado->atuais->formas[static_cast<std::size_t>(i)];
  fiscolib_ie_forma saida;
  std::memset(&saida, 0, sizeof saida);
  // The final copy covers this field as well, so the caller's own size is put back in it.
  saida.tamanho = forma->tamanho;
  saida.codigo = Estatico(f.codigo);
  saida.nome = Estatico(f.nome);
  saida.comprimento = f.comprimento;
  saida.antiga = f.antiga ? 1 : 0;
  saida.mascara = Estatico(f.mascara);
  // Prefixes are described only when the form's first field starts at position 0; otherwise the
  // text is "".
  saida.prefixos = f.campos.empty() || f.campos[0].posicao != 0 ? "" : Estatico(f.campos[0].descricao);
  saida.exemplo = Estatico(f.exemplo);
  saida.fonte = Estatico(f.fonte);
  saida.vigencia = Estatico(f.vigencia);
  // A shorter struct gets just the fields it has room for, and a longer one keeps its extra bytes
  // untouched.
  std::memcpy(forma, &saida, std::min(forma->tamanho, sizeof saida));
  return FISCOLIB_IE_OK;
}

}  // extern "C"
