// SPDX-License-Identifier: MIT
// fiscolib-numero's C interface: each call checks its arguments and hands
// them once to the engine's entry for the kind asked, the state
// registration's (validation/inscricao.h) or the federal numbers'
// (validation/federal.h), which fill the caller's result.
#include "fiscolib/numero.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "fiscolib/ie.h"
#include "validation/federal.h"
#include "validation/inscricao.h"
#include "validation/mensagem.h"
#include "validation/tipos.h"

namespace {

namespace ie = fiscolib::inscricao;
namespace federal = fiscolib::federal;

// Serves both as the mask of permitted bits and as the one combination of them that is refused.
constexpr std::uint32_t kCodificacoes = FISCOLIB_NUMERO_UTF8 | FISCOLIB_NUMERO_LATIN1;

// What a kind argument names: the state registration alone, or a set of
// federal kinds.
enum class Conjunto : std::uint8_t { Nenhum, Inscricao, Federal };

// The state registration matches only by equality, while the federal kinds may come several at
// once. Zero, or any other set with a bit outside kTiposFederais, gives Nenhum, and each call then
// answers in its own way: an argument error, 0 or a fixed text.
constexpr Conjunto ConjuntoDe(std::uint32_t tipos) noexcept {
  if (tipos == FISCOLIB_NUMERO_IE) return Conjunto::Inscricao;
  if (tipos != 0 && (tipos & ~fiscolib::kTiposFederais) == 0) return Conjunto::Federal;
  return Conjunto::Nenhum;
}

// The federal kinds take an encoding bit, at most one.
constexpr bool OpcoesFederais(std::uint32_t opcoes) noexcept {
  // Were the two encoding bits 1 and 2, then 0, 1 and 2 would pass, 3 would fail as both at once,
  // and 4 as an unknown bit.
  return (opcoes & ~kCodificacoes) == 0 && opcoes != kCodificacoes;
}

using fiscolib::inscricao::detalhe::Inicios;
using fiscolib::inscricao::detalhe::Le;

// Row i ends where row i + 1 starts, so n rows need n + 1 offsets: {0, 11, 11, 25} gives rows of
// 11, 0 and 14 characters. The subtraction is unsigned, and a falling offset would wrap to a huge
// length; callers therefore run Inicios over the arrays first.
std::string_view Linha(const char* textos, const std::size_t* inicios, std::size_t i) noexcept {
  if (textos == nullptr) return {};
  return {textos + inicios[i], inicios[i + 1] - inicios[i]};
}

// Indexed by the series value itself, so the order of the texts must follow that of the constants.
// The assertion below ties only the size to the last constant, not the order.
constexpr std::array<const char*, 3> kSeries{"nao_conferida", "confere", "nao_confere"};
static_assert(FISCOLIB_NUMERO_SERIE_NAO_CONFERE + 1 == kSeries.size());

// Relies on the text being zero-terminated, since only the pointer goes out.
const char* Estatico(std::string_view s) noexcept { return s.empty() ? "" : s.data(); }

}  // namespace

extern "C" {

FISCOLIB_NUMERO_API const char* fiscolib_numero_versao(void) { return FISCOLIB_NUMERO_VERSION_STRING; }

FISCOLIB_NUMERO_API int32_t fiscolib_numero_quantos_tipos(void) {
  return static_cast<std::int32_t>(fiscolib::kTipos.size());
}

FISCOLIB_NUMERO_API uint32_t fiscolib_numero_tipo(int32_t i) {
  // 0 is never a usable kind: ConjuntoDe gives Nenhum for it.
  if (i < 0 || static_cast<std::size_t>(i) >= fiscolib::kTipos.size()) return 0;
  return fiscolib::kTipos[static_cast<std::size_t>(i)].bit;
}

FISCOLIB_NUMERO_API const char* fiscolib_numero_tipo_identificador(uint32_t tipo) {
  const fiscolib::Tipo* t = fiscolib::TipoDe(tipo);
  return t == nullptr ? "" : Estatico(t->identificador);
}

FISCOLIB_NUMERO_API const char* fiscolib_numero_tipo_nome(uint32_t tipo) {
  const fiscolib::Tipo* t = fiscolib::TipoDe(tipo);
  return t == nullptr ? "" : Estatico(t->nome);
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_tipo_com_uf(uint32_t tipo) {
  const fiscolib::Tipo* t = fiscolib::TipoDe(tipo);
  // Three outcomes: an unknown kind gives the error code, not 0, so a caller should compare with 1
  // and not take every nonzero answer as yes.
  return t == nullptr ? FISCOLIB_NUMERO_ERRO_ARGUMENTO : t->comUf ? 1 : 0;
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_tipo_feminino(uint32_t tipo) {
  const fiscolib::Tipo* t = fiscolib::TipoDe(tipo);
  return t == nullptr ? FISCOLIB_NUMERO_ERRO_ARGUMENTO : t->feminino ? 1 : 0;
}

FISCOLIB_NUMERO_API uint32_t fiscolib_numero_tipo_procura(const char* nome, size_t tamanho) {
  const std::string_view n = Le(nome, tamanho);
  // Tested ahead of the table, so this name gives its constant whatever kTipos holds. The other
  // names must match an identifier exactly, case included, and an unknown one gives 0.
  if (n == "documento") return FISCOLIB_NUMERO_DOCUMENTO;
  for (const fiscolib::Tipo& t : fiscolib::kTipos) {
    if (t.identificador == n) return t.bit;
  }
  return 0;
}

// The state registration and the federal kinds number their reasons separately, so a reason's
// number means something only together with the kinds it was asked for. All federal sets share one
// count.
FISCOLIB_NUMERO_API int32_t fiscolib_numero_quantos_motivos(uint32_t tipos) {
  switch (ConjuntoDe(tipos)) {
    case Conjunto::Inscricao:
      return static_cast<std::int32_t>(fiscolib::kQuantosMotivos);
    case Conjunto::Federal:
      return static_cast<std::int32_t>(federal::kQuantosMotivos);
    case Conjunto::Nenhum:
      break;
  }
  return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
}

FISCOLIB_NUMERO_API const char* fiscolib_numero_motivo_identificador(uint32_t tipos, int32_t motivo) {
  const std::int32_t n = fiscolib_numero_quantos_motivos(tipos);
  // Covers unknown kinds too: n is then the error code, and as long as that is negative, every
  // motivo from 0 up is already >= n.
  if (motivo < 0 || motivo >= n) return "";
  if (ConjuntoDe(tipos) == Conjunto::Inscricao) return fiscolib::IdentificadorDoMotivo(motivo);
  return Estatico(federal::Identificador(static_cast<federal::Motivo>(motivo)));
}

FISCOLIB_NUMERO_API const char* fiscolib_numero_motivo_nome(uint32_t tipos, int32_t motivo) {
  const std::int32_t n = fiscolib_numero_quantos_motivos(tipos);
  // The same test as in fiscolib_numero_motivo_identificador, so the two calls answer "" for the
  // same numbers.
  if (motivo < 0 || motivo >= n) return "";
  if (ConjuntoDe(tipos) == Conjunto::Inscricao) return fiscolib::NomeDoMotivo(motivo);
  return Estatico(federal::Nome(static_cast<federal::Motivo>(motivo)));
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_quantas_series(void) { return static_cast<std::int32_t>(kSeries.size()); }

FISCOLIB_NUMERO_API const char* fiscolib_numero_serie_identificador(int32_t serie) {
  if (serie < 0 || static_cast<std::size_t>(serie) >= kSeries.size()) return "";
  return kSeries[static_cast<std::size_t>(serie)];
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_consiste(uint32_t tipos, const char* texto, size_t tamanho,
                                                     const char* uf, size_t uf_tam, uint32_t opcoes) {
  switch (ConjuntoDe(tipos)) {
    case Conjunto::Inscricao:
      // Pointer and length go on unread, with the options unchecked here; only the federal branch
      // tests them in this function.
      return ie::Consiste({texto, tamanho}, {uf, uf_tam}, opcoes);
    case Conjunto::Federal:
      // Leaving the switch leads to the one argument error at the end; the other calls built on
      // ConjuntoDe use the same way out.
      if (!OpcoesFederais(opcoes)) break;
      // The state isn't looked at for federal kinds, so uf may be anything, null included.
      return federal::Consiste(Le(texto, tamanho), tipos);
    case Conjunto::Nenhum:
      break;
  }
  return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_valida(uint32_t tipos, const char* texto, size_t tamanho, const char* uf,
                                                   size_t uf_tam, uint32_t opcoes,
                                                   fiscolib_numero_resultado* resultado) {
  switch (ConjuntoDe(tipos)) {
    case Conjunto::Inscricao:
      return ie::Valida({texto, tamanho}, {uf, uf_tam}, opcoes, resultado);
    case Conjunto::Federal:
      // A null result is allowed, so its size is tested only when there is one.
      if (!OpcoesFederais(opcoes) || (resultado != nullptr && resultado->tamanho < ie::kMinimoResultado)) break;
      // With nowhere to write details, only the verdict is computed.
      if (resultado == nullptr) return federal::Consiste(Le(texto, tamanho), tipos);
      return federal::Valida(Le(texto, tamanho), tipos, opcoes, resultado);
    case Conjunto::Nenhum:
      break;
  }
  return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_consiste_contiguo(uint32_t tipos, size_t n, const char* textos,
                                                              const size_t* inicios, const char* ufs,
                                                              const size_t* uf_inicios, uint32_t opcoes,
                                                              int8_t* codigos) {
  switch (ConjuntoDe(tipos)) {
    case Conjunto::Inscricao:
      return ie::ConsisteContiguo(n, textos, inicios, ufs, uf_inicios, opcoes, codigos);
    case Conjunto::Federal:
      if (!OpcoesFederais(opcoes)) break;
      // Comes after the options and before the pointers: an empty batch may pass null arrays, but
      // not wrong options.
      if (n == 0) return FISCOLIB_NUMERO_OK;
      // Inicios has to accept the offsets before Linha reads inicios[i + 1] and subtracts.
      if (codigos == nullptr || !Inicios(n, textos, inicios)) break;
      for (std::size_t i = 0; i < n; ++i) {
        // An invalid row only sets its own code; the call still answers OK, so the caller must
        // read codigos to learn the verdicts.
        codigos[i] = static_cast<std::int8_t>(federal::Consiste(Linha(textos, inicios, i), tipos));
      }
      return FISCOLIB_NUMERO_OK;
    case Conjunto::Nenhum:
      break;
  }
  return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_valida_contiguo(uint32_t tipos, size_t n, const char* textos,
                                                            const size_t* inicios, const char* ufs,
                                                            const size_t* uf_inicios, uint32_t opcoes,
                                                            int8_t* codigos, fiscolib_numero_resultado* resultados) {
  switch (ConjuntoDe(tipos)) {
    case Conjunto::Inscricao:
      return ie::ValidaContiguo(n, textos, inicios, ufs, uf_inicios, opcoes, codigos, resultados);
    case Conjunto::Federal: {
      if (!OpcoesFederais(opcoes)) break;
      if (n == 0) return FISCOLIB_NUMERO_OK;
      // Only the first element's tamanho is read, and it stands for the whole array; the caller
      // needn't set it in the others.
      if (resultados == nullptr || resultados->tamanho < ie::kMinimoResultado || !Inicios(n, textos, inicios)) break;
      // Each element built whole and copied out at the caller's stride.
      const std::size_t passo = resultados->tamanho;
      // With a stride of 96 and a struct of 80 bytes, 80 are written per element and the last 16
      // stay untouched; with a stride of 48, each element gets the first 48 bytes.
      const std::size_t escrito = std::min(passo, sizeof(fiscolib_numero_resultado));
      // Elements are found by counting bytes, because indexing resultados would step by this
      // build's struct size and not by the caller's.
      auto* base = reinterpret_cast<unsigned char*>(resultados);
      for (std::size_t i = 0; i < n; ++i) {
        // Fresh for each row, so nothing of one row's result carries over to the next.
        fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
        const std::uint8_t a = federal::Valida(Linha(textos, inicios, i), tipos, opcoes, &r);
        // Set after Valida and before the copy, so that every element ends up holding the caller's
        // own stride, even one larger than the struct here.
        r.tamanho = passo;
        std::memcpy(base + i * passo, &r, escrito);
        // Optional here, as the results already hold each row's outcome;
        // fiscolib_numero_consiste_contiguo requires it.
        if (codigos != nullptr) codigos[i] = static_cast<std::int8_t>(a);
      }
      return FISCOLIB_NUMERO_OK;
    }
    case Conjunto::Nenhum:
      break;
  }
  return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_mensagem(const fiscolib_numero_resultado* resultado, char* saida,
                                                     size_t capacidade, size_t* comprimento) {
  if (resultado == nullptr || resultado->tamanho < ie::kMinimoResultado) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  // Fields beyond the end of the caller's struct keep these initial values, and the choice of kind
  // below reads them like any others.
  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  const std::size_t tamanho = std::min(resultado->tamanho, sizeof r);
  std::memcpy(&r, resultado, tamanho);
  // The kind that judged, else the one asked; a struct too short to say is
  // a state registration's, as fiscolib-ie's are.
  const std::uint32_t tipo = r.tipo != 0 ? r.tipo : r.tipos != 0 ? r.tipos : FISCOLIB_NUMERO_IE;
  // When tipo is 0, the whole set in tipos decides, and several federal bits together still lead
  // to the federal text.
  switch (ConjuntoDe(tipo)) {
    case Conjunto::Inscricao: {
      fiscolib_ie_resultado ier = FISCOLIB_IE_RESULTADO_INICIAL;
      // Holds only while the state registration's struct is no larger than this one and its fields
      // lie at the same offsets at the start; a change to either layout must keep that.
      std::memcpy(&ier, &r, sizeof ier);
      // The copy brought the caller's size, which may exceed both structs; it is cut to the bytes
      // that ier really has.
      ier.tamanho = std::min(tamanho, sizeof ier);
      std::array<char, fiscolib::kMaximoMensagem> texto{};
      const std::size_t n = fiscolib::EscreveMensagem(ier, texto);
      return ie::Escreve(texto.data(), n, saida, capacidade, comprimento);
    }
    case Conjunto::Federal: {
      // Replaces the caller's size by the number of bytes actually copied into r.
      r.tamanho = tamanho;
      std::array<char, federal::kMaximoMensagem> texto{};
      const std::size_t n = federal::Mensagem(r, texto);
      return ie::Escreve(texto.data(), n, saida, capacidade, comprimento);
    }
    case Conjunto::Nenhum:
      break;
  }
  constexpr std::string_view kDesconhecido = "motivo desconhecido";
  // A result naming kinds that don't go together still gets a text, and the answer is whatever
  // Escreve gives, not an argument error.
  return ie::Escreve(kDesconhecido.data(), kDesconhecido.size(), saida, capacidade, comprimento);
}

namespace {

std::int32_t TransformaFederal(std::uint32_t tipos, std::string_view texto, std::uint32_t opcoes, bool mascara,
                               char* saida, std::size_t capacidade, std::size_t* comprimento,
                               fiscolib_numero_resultado* resultado) noexcept {
  if (!OpcoesFederais(opcoes) || (resultado != nullptr && resultado->tamanho < ie::kMinimoResultado)) {
    return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  }
  federal::Caracteres c;
  const federal::Regra* regra = nullptr;
  // Validation also hands back the characters and the rule that accepted them, which the mask
  // needs. A missing rule counts as invalid, since it is dereferenced below.
  if (federal::Valida(texto, tipos, opcoes, resultado, &c, &regra) != 0 || regra == nullptr) {
    // Nothing is written to saida on this path, so the length is set to 0 lest the caller use an
    // old one.
    if (comprimento != nullptr) *comprimento = 0;
    return FISCOLIB_NUMERO_ERRO_INVALIDO;
  }
  // Without the mask, the characters that validation left in c go out as they are.
  if (!mascara) return ie::Escreve(c.c.data(), c.n, saida, capacidade, comprimento);
  // Must hold the longest text that Mascara writes; a new kind with a longer mask means raising
  // the 24.
  std::array<char, 24> m{};
  const std::size_t n = federal::Mascara(*regra, c, m);
  return ie::Escreve(m.data(), n, saida, capacidade, comprimento);
}

// Shared by formatting and normalising, which differ only in mascara. The state goes to the
// registration's branch alone.
std::int32_t Transforma(std::uint32_t tipos, const char* texto, std::size_t tamanho, const char* uf,
                        std::size_t uf_tam, std::uint32_t opcoes, bool mascara, char* saida, std::size_t capacidade,
                        std::size_t* comprimento, fiscolib_numero_resultado* resultado) noexcept {
  switch (ConjuntoDe(tipos)) {
    case Conjunto::Inscricao:
      return ie::Transforma({texto, tamanho}, {uf, uf_tam}, opcoes, mascara, saida, capacidade, comprimento,
                            resultado);
    case Conjunto::Federal:
      return TransformaFederal(tipos, Le(texto, tamanho), opcoes, mascara, saida, capacidade, comprimento, resultado);
    case Conjunto::Nenhum:
      break;
  }
  return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
}

}  // namespace

FISCOLIB_NUMERO_API int32_t fiscolib_numero_formata(uint32_t tipos, const char* texto, size_t tamanho, const char* uf,
                                                    size_t uf_tam, uint32_t opcoes, char* saida, size_t capacidade,
                                                    size_t* comprimento, fiscolib_numero_resultado* resultado) {
  return Transforma(tipos, texto, tamanho, uf, uf_tam, opcoes, true, saida, capacidade, comprimento, resultado);
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_normaliza(uint32_t tipos, const char* texto, size_t tamanho,
                                                      const char* uf, size_t uf_tam, uint32_t opcoes, char* saida,
                                                      size_t capacidade, size_t* comprimento,
                                                      fiscolib_numero_resultado* resultado) {
  return Transforma(tipos, texto, tamanho, uf, uf_tam, opcoes, false, saida, capacidade, comprimento, resultado);
}

FISCOLIB_NUMERO_API int32_t fiscolib_numero_gera(uint32_t tipo, const char* uf, size_t uf_tam, const char* forma,
                                                 uint32_t opcoes, uint64_t* semente, char* saida, size_t capacidade,
                                                 size_t* comprimento) {
  if (tipo == FISCOLIB_NUMERO_IE) {
    // The registration's generator takes no options, so any bit is refused rather than ignored.
    if (opcoes != 0) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
    return ie::Gera({uf, uf_tam}, forma, semente, saida, capacidade, comprimento);
  }
  const federal::Regra* regra = federal::RegraDe(tipo);
  // The seed is required, as it is both read and written back below.
  if (regra == nullptr || semente == nullptr) return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  // Letters are drawn only where the kind takes them.
  if ((opcoes & ~FISCOLIB_NUMERO_ALFANUMERICO) != 0 || (opcoes != 0 && !regra->letras)) {
    return FISCOLIB_NUMERO_ERRO_ARGUMENTO;
  }
  // A copy for the generator to advance; the caller's seed stays as it was until the number has
  // been delivered.
  std::uint64_t proxima = *semente;
  // The checks above leave only 0 or FISCOLIB_NUMERO_ALFANUMERICO, so a nonzero opcoes means
  // letters were asked for and the kind takes them.
  const federal::Caracteres c = federal::Gera(*regra, opcoes != 0, proxima);
  // A size query changes nothing: the retry gets the same number.
  const std::int32_t r = ie::Escreve(c.c.data(), c.n, saida, capacidade, comprimento);
  // Successive successful calls with the same variable go on from where the last one stopped. If
  // writing answers anything but OK with the seed at 7, it is still 7.
  if (r == FISCOLIB_NUMERO_OK) *semente = proxima;
  return r;
}

FISCOLIB_NUMERO_API uint32_t fiscolib_numero_tipos_pelo_comprimento(uint32_t tipos, const char* texto,
                                                                    size_t tamanho) {
  // The state registration gives 0 here, as do sets that mix in unknown bits; this call has no
  // error code to tell them apart.
  if (ConjuntoDe(tipos) != Conjunto::Federal) return 0;
  return federal::TiposPeloComprimento(Le(texto, tamanho), tipos);
}

}  // extern "C"
