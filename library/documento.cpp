// SPDX-License-Identifier: MIT
// fiscolib-documento's C interface: thin shims over validation/documento,
// each catching everything, so that no exception crosses into the caller.
#include "fiscolib/documento.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "validation/documento.h"

namespace {

namespace doc = fiscolib::documento;

constexpr std::uint32_t kCodificacoes = FISCOLIB_DOCUMENTO_UTF8 | FISCOLIB_DOCUMENTO_LATIN1;

std::string_view Le(const char* texto, std::size_t tamanho) noexcept {
  if (texto == nullptr) return {};
  if (tamanho == FISCOLIB_DOCUMENTO_TERMINADA) return {texto, std::strlen(texto)};
  return {texto, tamanho};
}

bool TipoDe(std::int32_t tipo, doc::Tipo& saida) noexcept {
  if (tipo < FISCOLIB_DOCUMENTO_QUALQUER || tipo > FISCOLIB_DOCUMENTO_CPF) return false;
  saida = static_cast<doc::Tipo>(tipo);
  return true;
}

bool CodificacaoDe(std::uint32_t opcoes, std::uint32_t outras, doc::Codificacao& saida) noexcept {
  if ((opcoes & ~(kCodificacoes | outras)) != 0 || (opcoes & kCodificacoes) == kCodificacoes) return false;
  saida = (opcoes & FISCOLIB_DOCUMENTO_UTF8) != 0     ? doc::Codificacao::Utf8
          : (opcoes & FISCOLIB_DOCUMENTO_LATIN1) != 0 ? doc::Codificacao::Latin1
                                                      : doc::Codificacao::Bytes;
  return true;
}

constexpr std::size_t kMinimoResultado = offsetof(fiscolib_documento_resultado, motivo);

bool Utilizavel(const fiscolib_documento_resultado* r) noexcept {
  return r == nullptr || r->tamanho >= kMinimoResultado;
}

void Preenche(const doc::Veredito& v, std::uint32_t opcoes, fiscolib_documento_resultado* saida) noexcept {
  if (saida == nullptr) return;
  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  r.tamanho = saida->tamanho;
  r.codigo = v.codigo;
  r.motivo = static_cast<std::int32_t>(v.motivo);
  r.tipo = static_cast<std::int32_t>(v.tipo);
  r.alfanumerico = v.alfanumerico ? 1 : 0;
  r.posicao = static_cast<std::int64_t>(v.posicao);
  r.comprimento = static_cast<std::int64_t>(v.comprimento);
  r.opcoes = opcoes;
  if (v.motivo == doc::Motivo::Digito) r.esperado = v.esperado;
  if (v.motivo == doc::Motivo::Caractere || v.motivo == doc::Motivo::Minuscula || v.motivo == doc::Motivo::Digito) {
    if (v.encontradoByte) {
      r.byte = static_cast<std::int32_t>(v.encontrado);
    } else {
      fiscolib::EmUtf8(v.encontrado, r.encontrado);
    }
  }
  std::memcpy(saida, &r, std::min(saida->tamanho, sizeof r));
}

// The verdict as the rule keeps it, from the caller's struct.
doc::Veredito DeVolta(const fiscolib_documento_resultado& r) noexcept {
  doc::Veredito v;
  v.codigo = static_cast<std::uint8_t>(r.codigo);
  v.motivo = static_cast<doc::Motivo>(r.motivo);
  v.tipo = r.tipo >= 0 && r.tipo <= 2 ? static_cast<doc::Tipo>(r.tipo) : doc::Tipo::Qualquer;
  v.alfanumerico = r.alfanumerico != 0;
  v.posicao = r.posicao > 0 ? static_cast<std::uint64_t>(r.posicao) : 0;
  v.comprimento = r.comprimento > 0 ? static_cast<std::uint64_t>(r.comprimento) : 0;
  v.esperado = r.esperado >= '0' && r.esperado <= '9' ? r.esperado : '?';
  if (r.byte >= 0 && r.byte <= 255) {
    v.encontrado = static_cast<char32_t>(r.byte);
    v.encontradoByte = true;
  } else {
    // The character the struct holds, read back from its UTF-8 (a field the
    // caller changed by hand is read safely: a bad byte stays a byte).
    const std::string_view u{r.encontrado, ::strnlen(r.encontrado, sizeof r.encontrado)};
    // U+0000 has no text of its own: an empty field is the NUL.
    if (!u.empty()) {
      const fiscolib::Elemento e = fiscolib::LeElemento(u, 0, fiscolib::Codificacao::Utf8);
      v.encontrado = e.codigo;
      v.encontradoByte = !e.caractere;
    }
  }
  return v;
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
    doc::Tipo t{};
    doc::Codificacao c{};
    if (!TipoDe(tipo, t) || !CodificacaoDe(opcoes, 0, c) || !Utilizavel(resultado)) {
      return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    doc::Caracteres caracteres;
    const doc::Veredito v = doc::Valida(Le(texto, tamanho), t, c, &caracteres);
    Preenche(v, opcoes, resultado);
    if (v.codigo != 0) {
      if (comprimento != nullptr) *comprimento = 0;
      return FISCOLIB_DOCUMENTO_ERRO_INVALIDO;
    }
    return forma(caracteres, saida, capacidade, comprimento);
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
    doc::Tipo t{};
    doc::Codificacao c{};
    if (!TipoDe(tipo, t) || !CodificacaoDe(opcoes, 0, c)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    return doc::Consiste(Le(texto, tamanho), t);
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_valida(const char* texto, size_t tamanho, int32_t tipo,
                                                         uint32_t opcoes, fiscolib_documento_resultado* resultado) {
  try {
    doc::Tipo t{};
    doc::Codificacao c{};
    if (!TipoDe(tipo, t) || !CodificacaoDe(opcoes, 0, c) || !Utilizavel(resultado)) {
      return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    if (resultado == nullptr) return doc::Consiste(Le(texto, tamanho), t);
    const doc::Veredito v = doc::Valida(Le(texto, tamanho), t, c, nullptr);
    Preenche(v, opcoes, resultado);
    return v.codigo;
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_consiste_contiguo(size_t n, const char* textos,
                                                                    const size_t* inicios, int32_t tipo,
                                                                    uint32_t opcoes, int8_t* codigos) {
  try {
    doc::Tipo t{};
    doc::Codificacao c{};
    if (!TipoDe(tipo, t) || !CodificacaoDe(opcoes, 0, c)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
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
      codigos[i] = static_cast<std::int8_t>(doc::Consiste(texto, t));
    }
    return FISCOLIB_DOCUMENTO_OK;
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_tipo(const char* texto, size_t tamanho, uint32_t opcoes) {
  doc::Codificacao c{};
  if (!CodificacaoDe(opcoes, 0, c)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
  return static_cast<std::int32_t>(doc::TipoPeloComprimento(Le(texto, tamanho)));
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_mensagem(const fiscolib_documento_resultado* resultado,
                                                           char* saida, size_t capacidade, size_t* comprimento) {
  try {
    if (resultado == nullptr || !Utilizavel(resultado)) return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
    std::memcpy(&r, resultado, std::min(resultado->tamanho, sizeof r));
    if (r.motivo < 0 || r.motivo >= FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS) {
      return Escreve("motivo desconhecido", saida, capacidade, comprimento);
    }
    doc::Codificacao c = doc::Codificacao::Bytes;
    if (!CodificacaoDe(r.opcoes, FISCOLIB_DOCUMENTO_ALFANUMERICO, c)) c = doc::Codificacao::Bytes;
    std::array<char, 160> texto{};
    const std::size_t n = doc::Mensagem(DeVolta(r), c, texto);
    return Escreve({texto.data(), n}, saida, capacidade, comprimento);
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_quantos_motivos(void) { return FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS; }

FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_motivo_identificador(int32_t motivo) {
  if (motivo < 0 || motivo >= FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS) return "";
  return doc::Identificador(static_cast<doc::Motivo>(motivo)).data();
}

FISCOLIB_DOCUMENTO_API const char* fiscolib_documento_motivo_nome(int32_t motivo) {
  if (motivo < 0 || motivo >= FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS) return "";
  return doc::Nome(static_cast<doc::Motivo>(motivo)).data();
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_formata(const char* texto, size_t tamanho, int32_t tipo,
                                                          uint32_t opcoes, char* saida, size_t capacidade,
                                                          size_t* comprimento,
                                                          fiscolib_documento_resultado* resultado) {
  return Transforma(texto, tamanho, tipo, opcoes, saida, capacidade, comprimento, resultado,
                    [](const doc::Caracteres& c, char* s, std::size_t cap, std::size_t* k) noexcept {
                      std::array<char, 18> m{};
                      const std::size_t n = doc::Mascara(c, m);
                      return Escreve({m.data(), n}, s, cap, k);
                    });
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_normaliza(const char* texto, size_t tamanho, int32_t tipo,
                                                            uint32_t opcoes, char* saida, size_t capacidade,
                                                            size_t* comprimento,
                                                            fiscolib_documento_resultado* resultado) {
  return Transforma(texto, tamanho, tipo, opcoes, saida, capacidade, comprimento, resultado,
                    [](const doc::Caracteres& c, char* s, std::size_t cap, std::size_t* k) noexcept {
                      return Escreve(c.Texto(), s, cap, k);
                    });
}

FISCOLIB_DOCUMENTO_API int32_t fiscolib_documento_gera(int32_t tipo, uint32_t opcoes, uint64_t* semente, char* saida,
                                                       size_t capacidade, size_t* comprimento) {
  try {
    if (semente == nullptr || (tipo != FISCOLIB_DOCUMENTO_CNPJ && tipo != FISCOLIB_DOCUMENTO_CPF) ||
        (opcoes & ~FISCOLIB_DOCUMENTO_ALFANUMERICO) != 0) {
      return FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    }
    std::uint64_t estado = *semente;
    const doc::Caracteres c =
        doc::Gera(static_cast<doc::Tipo>(tipo), (opcoes & FISCOLIB_DOCUMENTO_ALFANUMERICO) != 0, estado);
    const std::int32_t r = Escreve(c.Texto(), saida, capacidade, comprimento);
    // A size query changes nothing: the retry gets the same number.
    if (r == FISCOLIB_DOCUMENTO_OK) *semente = estado;
    return r;
  } catch (...) {
    return FISCOLIB_DOCUMENTO_ERRO_INTERNO;
  }
}

}  // extern "C"
