// SPDX-License-Identifier: MIT
// fiscolib-documento's C interface: the CNPJ and the CPF as they were before
// every kind of number shared one engine, each call a thin shim over it,
// catching everything, so that no exception crosses into the caller.
#include "fiscolib/documento.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string_view>

#include "fiscolib/numero.h"
#include "validation/federal.h"

namespace {

namespace fed = fiscolib::federal;

constexpr std::uint32_t kCodificacoes = FISCOLIB_DOCUMENTO_UTF8 | FISCOLIB_DOCUMENTO_LATIN1;
static_assert(FISCOLIB_DOCUMENTO_UTF8 == FISCOLIB_NUMERO_UTF8 && FISCOLIB_DOCUMENTO_LATIN1 == FISCOLIB_NUMERO_LATIN1 &&
              FISCOLIB_DOCUMENTO_ALFANUMERICO == FISCOLIB_NUMERO_ALFANUMERICO);
static_assert(FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS == fed::kQuantosMotivos);

std::string_view Le(const char* texto, std::size_t tamanho) noexcept {
  if (texto == nullptr) return {};
  if (tamanho == FISCOLIB_DOCUMENTO_TERMINADA) return {texto, std::strlen(texto)};
  return {texto, tamanho};
}

// The kinds a fiscolib-documento kind asks for: QUALQUER is the documento set.
bool TiposDe(std::int32_t tipo, std::uint32_t& tipos) noexcept {
  switch (tipo) {
    case FISCOLIB_DOCUMENTO_QUALQUER:
      tipos = FISCOLIB_NUMERO_DOCUMENTO;
      return true;
    case FISCOLIB_DOCUMENTO_CNPJ:
      tipos = FISCOLIB_NUMERO_CNPJ;
      return true;
    case FISCOLIB_DOCUMENTO_CPF:
      tipos = FISCOLIB_NUMERO_CPF;
      return true;
    default:
      return false;
  }
}

std::int32_t TipoDoDocumento(std::uint32_t tipo) noexcept {
  return tipo == FISCOLIB_NUMERO_CNPJ  ? FISCOLIB_DOCUMENTO_CNPJ
         : tipo == FISCOLIB_NUMERO_CPF ? FISCOLIB_DOCUMENTO_CPF
                                       : FISCOLIB_DOCUMENTO_QUALQUER;
}

bool OpcoesValidas(std::uint32_t opcoes, std::uint32_t outras) noexcept {
  return (opcoes & ~(kCodificacoes | outras)) == 0 && (opcoes & kCodificacoes) != kCodificacoes;
}

constexpr std::size_t kMinimoResultado = offsetof(fiscolib_documento_resultado, motivo);

bool Utilizavel(const fiscolib_documento_resultado* r) noexcept {
  return r == nullptr || r->tamanho >= kMinimoResultado;
}

std::int32_t Satura(std::int64_t v) noexcept { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// The zeroed initialisers: nothing of the call's stack reaches the caller.
constexpr fiscolib_documento_resultado kInicialDocumento = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
constexpr fiscolib_numero_resultado kInicialNumero = FISCOLIB_NUMERO_RESULTADO_INICIAL;

void Preenche(const fiscolib_numero_resultado& n, fiscolib_documento_resultado* saida) noexcept {
  if (saida == nullptr) return;
  fiscolib_documento_resultado r;
  std::memcpy(&r, &kInicialDocumento, sizeof r);
  r.tamanho = saida->tamanho;
  r.codigo = n.codigo;
  r.motivo = n.motivo;
  r.tipo = TipoDoDocumento(n.tipo);
  r.alfanumerico = n.alfanumerico;
  r.posicao = n.posicao_longa;
  r.comprimento = n.comprimento_longo;
  r.opcoes = n.opcoes;
  r.byte = n.byte;
  r.esperado = n.esperado;
  static_assert(sizeof r.encontrado == sizeof n.encontrado_texto);
  std::memcpy(r.encontrado, n.encontrado_texto, sizeof r.encontrado);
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
  n.posicao = Satura(r.posicao);
  n.comprimento_longo = r.comprimento;
  n.comprimento = Satura(r.comprimento);
  n.tipo = r.tipo == FISCOLIB_DOCUMENTO_CNPJ  ? FISCOLIB_NUMERO_CNPJ
           : r.tipo == FISCOLIB_DOCUMENTO_CPF ? FISCOLIB_NUMERO_CPF
                                              : 0u;
  n.tipos = n.tipo != 0 ? n.tipo : FISCOLIB_NUMERO_DOCUMENTO;
  n.alfanumerico = r.alfanumerico != 0 ? 1 : 0;
  // An option word this library does not take reads as no encoding.
  n.opcoes = OpcoesValidas(r.opcoes, FISCOLIB_DOCUMENTO_ALFANUMERICO) ? r.opcoes : r.opcoes & ~kCodificacoes;
  n.byte = r.byte;
  n.esperado = r.esperado;
  std::memcpy(n.encontrado_texto, r.encontrado, sizeof n.encontrado_texto);
  return n;
}

std::int32_t Escreve(std::string_view texto, char* saida, std::size_t capacidade, std::size_t* comprimento) noexcept {
  if (comprimento != nullptr) *comprimento = texto.size();
  if (saida == nullptr || capacidade <= texto.size()) return FISCOLIB_DOCUMENTO_ERRO_ESPACO;
  texto.copy(saida, texto.size());
  saida[texto.size()] = '\0';
  return FISCOLIB_DOCUMENTO_OK;
}

template <typename Forma>
std::int32_t Transforma(const char* texto, std::size_t tamanho, std::int32_t tipo, std::uint32_t opcoes, char* saida,
                        std::size_t capacidade, std::size_t* comprimento, fiscolib_documento_resultado* resultado,
                        Forma forma) noexcept {
  try {
    std::uint32_t tipos = 0;
    if (!TiposDe(tipo, tipos) || !OpcoesValidas(opcoes, 0) || !Utilizavel(resultado)) {
      return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    fiscolib_numero_resultado n = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    fed::Caracteres caracteres;
    const fed::Regra* regra = nullptr;
    const std::uint8_t codigo = fed::Valida(Le(texto, tamanho), tipos, opcoes, &n, &caracteres, &regra);
    Preenche(n, resultado);
    if (codigo != 0) {
      if (comprimento != nullptr) *comprimento = 0;
      return FISCOLIB_DOCUMENTO_ERRO_INVALIDO;
    }
    return forma(*regra, caracteres, saida, capacidade, comprimento);
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

}  // namespace

extern "C" {

FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_versao(void) { return FISCOLIB_DOCUMENTO_VERSION_STRING; }

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_consiste(const char* texto, size_t tamanho, int32_t tipo,
                                                           uint32_t opcoes) {
  try {
    std::uint32_t tipos = 0;
    if (!TiposDe(tipo, tipos) || !OpcoesValidas(opcoes, 0)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    return fed::Consiste(Le(texto, tamanho), tipos);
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
    if (resultado == nullptr) return fed::Consiste(Le(texto, tamanho), tipos);
    fiscolib_numero_resultado n = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    const std::uint8_t codigo = fed::Valida(Le(texto, tamanho), tipos, opcoes, &n);
    Preenche(n, resultado);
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
    if (n == 0) return FISCOLIB_DOCUMENTO_OK;
    if (inicios == nullptr || codigos == nullptr || (textos == nullptr && inicios[n] != inicios[0])) {
      return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (inicios[i] > inicios[i + 1]) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view texto = textos == nullptr ? std::string_view{}
                                                       : std::string_view{textos + inicios[i], inicios[i + 1] - inicios[i]};
      codigos[i] = static_cast<std::int8_t>(fed::Consiste(texto, tipos));
    }
    return FISCOLIB_DOCUMENTO_OK;
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_tipo(const char* texto, size_t tamanho, uint32_t opcoes) {
  if (!OpcoesValidas(opcoes, 0)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
  return TipoDoDocumento(fed::TiposPeloComprimento(Le(texto, tamanho), FISCOLIB_NUMERO_DOCUMENTO));
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_mensagem(const fiscolib_documento_resultado* resultado,
                                                           char* saida, size_t capacidade, size_t* comprimento) {
  try {
    if (resultado == nullptr || !Utilizavel(resultado)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
    std::memcpy(&r, resultado, std::min(resultado->tamanho, sizeof r));
    std::array<char, fed::kMaximoMensagem> texto{};
    const std::size_t n = fed::Mensagem(DeVolta(r), texto);
    return Escreve({texto.data(), n}, saida, capacidade, comprimento);
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_quantos_motivos(void) { return FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS; }

FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_motivo_identificador(int32_t motivo) {
  if (motivo < 0 || motivo >= FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS) return "";
  return fed::Identificador(static_cast<fed::Motivo>(motivo)).data();
}

FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_motivo_nome(int32_t motivo) {
  if (motivo < 0 || motivo >= FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS) return "";
  return fed::Nome(static_cast<fed::Motivo>(motivo)).data();
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_formata(const char* texto, size_t tamanho, int32_t tipo,
                                                          uint32_t opcoes, char* saida, size_t capacidade,
                                                          size_t* comprimento,
                                                          fiscolib_documento_resultado* resultado) {
  return Transforma(texto, tamanho, tipo, opcoes, saida, capacidade, comprimento, resultado,
                    [](const fed::Regra& g, const fed::Caracteres& c, char* s, std::size_t cap, std::size_t* k) noexcept {
                      std::array<char, 24> m{};
                      const std::size_t n = fed::Mascara(g, c, m);
                      return Escreve({m.data(), n}, s, cap, k);
                    });
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_normaliza(const char* texto, size_t tamanho, int32_t tipo,
                                                            uint32_t opcoes, char* saida, size_t capacidade,
                                                            size_t* comprimento,
                                                            fiscolib_documento_resultado* resultado) {
  return Transforma(texto, tamanho, tipo, opcoes, saida, capacidade, comprimento, resultado,
                    [](const fed::Regra&, const fed::Caracteres& c, char* s, std::size_t cap, std::size_t* k) noexcept {
                      return Escreve(c.Texto(), s, cap, k);
                    });
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_gera(int32_t tipo, uint32_t opcoes, uint64_t* semente, char* saida,
                                                       size_t capacidade, size_t* comprimento) {
  try {
    std::uint32_t tipos = 0;
    if (semente == nullptr || tipo == FISCOLIB_DOCUMENTO_QUALQUER || !TiposDe(tipo, tipos) ||
        (opcoes & ~FISCOLIB_DOCUMENTO_ALFANUMERICO) != 0) {
      return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    std::uint64_t estado = *semente;
    const fed::Caracteres c =
        fed::Gera(*fed::RegraDe(tipos), (opcoes & FISCOLIB_DOCUMENTO_ALFANUMERICO) != 0, estado);
    const std::int32_t r = Escreve(c.Texto(), saida, capacidade, comprimento);
    // A size query changes nothing: the retry gets the same number.
    if (r == FISCOLIB_DOCUMENTO_OK) *semente = estado;
    return r;
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

}  // extern "C"
