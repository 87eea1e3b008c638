// SPDX-License-Identifier: MIT
// fiscolib-ie's C interface: thin shims over the rules in validation/, each
// catching everything, so that no exception crosses into the caller.
#include "fiscolib/ie.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "validation/caracteres.h"
#include "validation/consulta.h"
#include "validation/mensagem.h"

namespace {

using fiscolib::Codificacao;
using fiscolib::Motivo;
using fiscolib::Regras;
using fiscolib::Resposta;
using fiscolib::Veredito;

constexpr std::uint32_t kCodificacoes = FISCOLIB_IE_UTF8 | FISCOLIB_IE_LATIN1;
constexpr std::uint32_t kOpcoesConhecidas = FISCOLIB_IE_EXPORTADAS | kCodificacoes;

std::string_view Le(const char* texto, std::size_t tamanho) noexcept {
  if (texto == nullptr) return {};
  if (tamanho == FISCOLIB_IE_TERMINADA) return {texto, std::strlen(texto)};
  return {texto, tamanho};
}

// A state code under today's rules: nearly always two bytes, measured
// without a call.
std::string_view LeUf(const char* uf, std::size_t tamanho) noexcept {
  if (uf == nullptr) return {};
  if (tamanho != FISCOLIB_IE_TERMINADA) return {uf, tamanho};
  std::size_t n = 0;
  while (n < 3 && uf[n] != '\0') ++n;
  return {uf, n < 3 ? n : n + std::strlen(uf + n)};
}

// What the exported function would read of a text: up to its first NUL.
std::string_view AteONulo(std::string_view t) noexcept { return t.substr(0, t.find('\0')); }

// The option word, read: the rule set and the encoding.
struct Opcoes {
  Regras regras = Regras::Atuais;
  Codificacao codificacao = Codificacao::Bytes;
  std::uint32_t palavra = 0;
};

bool OpcoesDe(std::uint32_t opcoes, Opcoes& saida) noexcept {
  if ((opcoes & ~kOpcoesConhecidas) != 0 || (opcoes & kCodificacoes) == kCodificacoes) return false;
  saida.regras = (opcoes & FISCOLIB_IE_EXPORTADAS) != 0 ? Regras::Exportadas : Regras::Atuais;
  saida.codificacao = (opcoes & FISCOLIB_IE_UTF8) != 0     ? Codificacao::Utf8
                      : (opcoes & FISCOLIB_IE_LATIN1) != 0 ? Codificacao::Latin1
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

  explicit Julgada(std::string_view dada) noexcept {
    if (std::all_of(dada.begin(), dada.end(), [](char k) { return static_cast<unsigned char>(k) < 0x80; })) {
      texto_ = dada;
      return;
    }
    transcodificada_ = true;
    const fiscolib::Aparada a = fiscolib::Apara(dada);
    inicio_ = a.inicio;
    aparada_ = a.texto;
    std::size_t i = 0;
    std::size_t n = 0;
    while (i < aparada_.size() && n < kGuardados) {
      const fiscolib::Elemento e = fiscolib::LeElemento(aparada_, i, Codificacao::Utf8);
      d_[n++] = e.caractere && e.codigo <= 0xFF ? static_cast<char>(e.codigo) : '?';
      i += e.bytes;
    }
    texto_ = {d_.data(), n};
    caracteres_ = i < aparada_.size() ? n + fiscolib::ContaElementos(aparada_.substr(i), Codificacao::Utf8) : n;
  }

  [[nodiscard]] std::string_view Texto() const noexcept { return texto_; }

  // A verdict on Texto() as one on the text given: positions as byte
  // offsets into it, the length in characters.
  void Traduz(Veredito& v) const noexcept {
    if (!transcodificada_) return;
    if (v.posicao != Veredito::kSemPosicao) {
      v.posicao = inicio_ + fiscolib::InicioDoElemento(aparada_, v.posicao, Codificacao::Utf8);
    }
    if (v.motivo != Motivo::Isenta && v.motivo != Motivo::UfVazia && v.motivo != Motivo::UfDesconhecida &&
        v.motivo != Motivo::Vazia) {
      v.comprimento = caracteres_;
    }
  }

 private:
  std::string_view aparada_;
  std::string_view texto_;
  // Only the first Texto().size() are ever read: left uninitialised.
  std::array<char, kGuardados> d_;
  std::size_t inicio_ = 0;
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

  [[nodiscard]] std::string_view UfJulgada() const noexcept {
    return transcodificada ? std::string_view{ufLatin1.data(), ufLatin1n} : uf;
  }
};

// The exported rules' texts in bytes: the registration up to its first NUL,
// the state code's first two bytes (a NUL-terminated one is not measured
// past them).
[[gnu::always_inline]] inline std::string_view InscricaoExportada(const char* inscricao,
                                                                 std::size_t inscricao_tam) noexcept {
  const std::string_view t = Le(inscricao, inscricao_tam);
  return inscricao_tam == FISCOLIB_IE_TERMINADA ? t : AteONulo(t);
}

std::string_view UfExportada(const char* uf, std::size_t uf_tam) noexcept {
  if (uf == nullptr) return {};
  if (uf_tam != FISCOLIB_IE_TERMINADA) return AteONulo({uf, std::min<std::size_t>(uf_tam, 2)});
  return {uf, uf[0] == '\0' ? 0u : uf[1] == '\0' ? 1u : 2u};
}

Textos Entrada(const char* inscricao, std::size_t inscricao_tam, const char* uf, std::size_t uf_tam,
               const Opcoes& o) noexcept {
  Textos t;
  t.inscricao = Le(inscricao, inscricao_tam);
  if (o.regras == Regras::Atuais) {
    t.uf = Le(uf, uf_tam);
    return t;
  }
  // The exported function reads the state code's first two characters: a
  // NUL-terminated one is not measured past them.
  if (uf != nullptr) {
    // Two UTF-8 characters take at most 8 bytes.
    const std::size_t maximo = o.codificacao == Codificacao::Utf8 ? 8 : 2;
    if (uf_tam != FISCOLIB_IE_TERMINADA) {
      t.uf = AteONulo({uf, std::min(uf_tam, maximo)});
    } else if (maximo == 2) {
      t.uf = {uf, uf[0] == '\0' ? 0u : uf[1] == '\0' ? 1u : 2u};
    } else {
      t.uf = {uf, ::strnlen(uf, maximo)};
    }
  }
  if (inscricao_tam != FISCOLIB_IE_TERMINADA) t.inscricao = AteONulo(t.inscricao);
  if (o.codificacao != Codificacao::Utf8) return t;
  std::size_t i = 0;
  std::size_t n = 0;
  while (i < t.uf.size() && n < 2) {
    const fiscolib::Elemento e = fiscolib::LeElemento(t.uf, i, o.codificacao);
    t.ufLatin1[n++] = e.caractere && e.codigo <= 0xFF ? static_cast<char>(e.codigo) : '?';
    i += e.bytes;
  }
  t.uf = t.uf.substr(0, i);
  t.ufLatin1n = n;
  t.transcodificada = true;
  return t;
}

Resposta Consiste(const Textos& t, const Opcoes& o) noexcept {
  if (o.regras == Regras::Atuais || o.codificacao != Codificacao::Utf8) {
    return fiscolib::Consiste(t.inscricao, t.UfJulgada(), o.regras);
  }
  const Julgada j(t.inscricao);
  return fiscolib::Consiste(j.Texto(), t.UfJulgada(), Regras::Exportadas);
}

Resposta Valida(const Textos& t, const Opcoes& o, fiscolib_ie_resultado* resultado) noexcept {
  if (resultado == nullptr) return Consiste(t, o);
  const fiscolib::Origem origem{t.inscricao, t.uf, o.codificacao, o.regras, o.palavra};
  fiscolib::Completada completada;
  if (o.regras == Regras::Atuais) {
    const Veredito v = fiscolib::Explica(t.inscricao, t.uf, Regras::Atuais, &completada);
    fiscolib::Preenche(v, origem, &completada, resultado);
    return v.resposta;
  }
  if (o.codificacao != Codificacao::Utf8) {
    const Veredito v = fiscolib::Explica(t.inscricao, t.UfJulgada(), Regras::Exportadas, &completada);
    fiscolib::Preenche(v, origem, &completada, resultado);
    return v.resposta;
  }
  const Julgada j(t.inscricao);
  Veredito v = fiscolib::Explica(j.Texto(), t.UfJulgada(), Regras::Exportadas, &completada);
  j.Traduz(v);
  fiscolib::Preenche(v, origem, &completada, resultado);
  return v.resposta;
}

constexpr std::size_t kMinimoResultado = offsetof(fiscolib_ie_resultado, motivo);

bool ResultadoUtilizavel(const fiscolib_ie_resultado* r) noexcept {
  return r == nullptr || r->tamanho >= kMinimoResultado;
}

const char* Estatico(std::string_view s) noexcept {
  // Every static text the rules name ends where its literal ends.
  return s.empty() ? "" : s.data();
}

// snprintf-style: the length needed, and the text when it fits with its NUL.
std::int32_t Escreve(std::string_view texto, char* saida, std::size_t capacidade, std::size_t* comprimento) noexcept {
  if (comprimento != nullptr) *comprimento = texto.size();
  if (saida == nullptr || capacidade <= texto.size()) return FISCOLIB_IE_ERRO_ESPACO;
  texto.copy(saida, texto.size());
  saida[texto.size()] = '\0';
  return FISCOLIB_IE_OK;
}

// formata and normaliza: today's verdict, then the number in one shape.
template <typename Forma>
std::int32_t Transforma(const char* inscricao, std::size_t inscricao_tam, const char* uf, std::size_t uf_tam,
                        char* saida, std::size_t capacidade, std::size_t* comprimento,
                        fiscolib_ie_resultado* resultado, Forma forma) noexcept {
  try {
    if (!ResultadoUtilizavel(resultado)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    const Opcoes o;
    const Textos t = Entrada(inscricao, inscricao_tam, uf, uf_tam, o);
    fiscolib::Normalizada n;
    const Veredito v = fiscolib::Normaliza(t.inscricao, t.uf, n);
    fiscolib::Preenche(v, {t.inscricao, t.uf, o.codificacao, o.regras, o.palavra}, nullptr, resultado);
    if (v.resposta != Resposta::Sim) {
      if (comprimento != nullptr) *comprimento = 0;
      return FISCOLIB_IE_ERRO_INVALIDA;
    }
    if (v.motivo == Motivo::Isenta) return Escreve("ISENTO", saida, capacidade, comprimento);
    return forma(n, saida, capacidade, comprimento);
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

// A state named by its code as today's rules read it.
std::int32_t Formas(const char* uf, std::size_t uf_tam, const fiscolib::Uf*& estado) noexcept {
  estado = fiscolib::LeCodigoUf(Le(uf, uf_tam)).estado;
  if (estado == nullptr) return FISCOLIB_IE_ERRO_UF;
  return static_cast<std::int32_t>(estado->atuais->formas.size());
}

// A batch over texts laid end to end: each offset array n + 1 entries,
// never decreasing.
bool Inicios(std::size_t n, const char* textos, const std::size_t* inicios) noexcept {
  if (inicios == nullptr) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (inicios[i + 1] < inicios[i]) return false;
  }
  return textos != nullptr || inicios[n] == inicios[0];
}

std::string_view Linha(const char* textos, const std::size_t* inicios, std::size_t i) noexcept {
  if (textos == nullptr) return {};
  return {textos + inicios[i], inicios[i + 1] - inicios[i]};
}

// The versions, from the header's macros.
constexpr std::uint32_t kVersao =
    (FISCOLIB_IE_VERSION_MAJOR << 16) | (FISCOLIB_IE_VERSION_MINOR << 8) | FISCOLIB_IE_VERSION_PATCH;
static_assert(kVersao == FISCOLIB_IE_VERNUM);

}  // namespace

extern "C" {

FISCOLIB_IE_API const char* fiscolib_ie_versao(void) { return FISCOLIB_IE_VERSION_STRING; }
FISCOLIB_IE_API uint32_t fiscolib_ie_versao_numero(void) { return kVersao; }
FISCOLIB_IE_API const char* fiscolib_ie_versao_regras(void) { return "2026-12"; }

FISCOLIB_IE_API int32_t fiscolib_ie_consiste(const char* inscricao, size_t inscricao_tam, const char* uf,
                                             size_t uf_tam, uint32_t opcoes) {
  // Bytes, the usual call: straight to the rules, which throw nothing.
  if (opcoes == FISCOLIB_IE_ATUAIS) {
    return static_cast<std::int32_t>(
        fiscolib::Consiste(Le(inscricao, inscricao_tam), LeUf(uf, uf_tam), Regras::Atuais));
  }
  if (opcoes == FISCOLIB_IE_EXPORTADAS) {
    return static_cast<std::int32_t>(
        fiscolib::Consiste(InscricaoExportada(inscricao, inscricao_tam), UfExportada(uf, uf_tam), Regras::Exportadas));
  }
  try {
    Opcoes o;
    if (!OpcoesDe(opcoes, o)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    return static_cast<std::int32_t>(Consiste(Entrada(inscricao, inscricao_tam, uf, uf_tam, o), o));
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API int32_t fiscolib_ie_valida(const char* inscricao, size_t inscricao_tam, const char* uf,
                                           size_t uf_tam, uint32_t opcoes, fiscolib_ie_resultado* resultado) {
  // Bytes, the usual call: no transcoding to consider.
  if (opcoes == FISCOLIB_IE_ATUAIS || opcoes == FISCOLIB_IE_EXPORTADAS) {
    if (resultado == nullptr) return fiscolib_ie_consiste(inscricao, inscricao_tam, uf, uf_tam, opcoes);
    if (resultado->tamanho < kMinimoResultado) return FISCOLIB_IE_ERRO_ARGUMENTO;
    const bool exportadas = opcoes == FISCOLIB_IE_EXPORTADAS;
    const Regras regras = exportadas ? Regras::Exportadas : Regras::Atuais;
    const std::string_view i = exportadas ? InscricaoExportada(inscricao, inscricao_tam) : Le(inscricao, inscricao_tam);
    const std::string_view u = exportadas ? UfExportada(uf, uf_tam) : LeUf(uf, uf_tam);
    fiscolib::Completada completada;
    const Veredito v = fiscolib::Explica(i, u, regras, &completada);
    fiscolib::Preenche(v, {i, u, Codificacao::Bytes, regras, opcoes}, &completada, resultado);
    return static_cast<std::int32_t>(v.resposta);
  }
  try {
    Opcoes o;
    if (!OpcoesDe(opcoes, o) || !ResultadoUtilizavel(resultado)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    return static_cast<std::int32_t>(Valida(Entrada(inscricao, inscricao_tam, uf, uf_tam, o), o, resultado));
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API int32_t fiscolib_ie_consiste_lote(size_t n, const char* const* inscricoes,
                                                  const size_t* inscricao_tams, const char* const* ufs,
                                                  const size_t* uf_tams, uint32_t opcoes, int8_t* codigos) {
  try {
    Opcoes o;
    if (!OpcoesDe(opcoes, o)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    if (n == 0) return FISCOLIB_IE_OK;
    if (inscricoes == nullptr || ufs == nullptr || codigos == nullptr) return FISCOLIB_IE_ERRO_ARGUMENTO;
    for (std::size_t i = 0; i < n; ++i) {
      const Textos t = Entrada(inscricoes[i], inscricao_tams == nullptr ? FISCOLIB_IE_TERMINADA : inscricao_tams[i],
                               ufs[i], uf_tams == nullptr ? FISCOLIB_IE_TERMINADA : uf_tams[i], o);
      codigos[i] = static_cast<std::int8_t>(Consiste(t, o));
    }
    return FISCOLIB_IE_OK;
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API int32_t fiscolib_ie_consiste_contiguo(size_t n, const char* inscricoes, const size_t* inscricao_inicios,
                                                      const char* ufs, const size_t* uf_inicios, uint32_t opcoes,
                                                      int8_t* codigos) {
  try {
    Opcoes o;
    if (!OpcoesDe(opcoes, o)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    if (n == 0) return FISCOLIB_IE_OK;
    if (codigos == nullptr || !Inicios(n, inscricoes, inscricao_inicios) || !Inicios(n, ufs, uf_inicios)) {
      return FISCOLIB_IE_ERRO_ARGUMENTO;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view inscricao = Linha(inscricoes, inscricao_inicios, i);
      const std::string_view uf = Linha(ufs, uf_inicios, i);
      const Textos t = Entrada(inscricao.data(), inscricao.size(), uf.data(), uf.size(), o);
      codigos[i] = static_cast<std::int8_t>(Consiste(t, o));
    }
    return FISCOLIB_IE_OK;
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API int32_t fiscolib_ie_valida_contiguo(size_t n, const char* inscricoes, const size_t* inscricao_inicios,
                                                    const char* ufs, const size_t* uf_inicios, uint32_t opcoes,
                                                    int8_t* codigos, fiscolib_ie_resultado* resultados) {
  try {
    Opcoes o;
    if (!OpcoesDe(opcoes, o)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    if (n == 0) return FISCOLIB_IE_OK;
    if (resultados == nullptr || resultados->tamanho < kMinimoResultado ||
        !Inicios(n, inscricoes, inscricao_inicios) || !Inicios(n, ufs, uf_inicios)) {
      return FISCOLIB_IE_ERRO_ARGUMENTO;
    }
    // The caller's elements, of the size its first one says: each built
    // here and copied out, so that no stride is too odd to write through.
    const std::size_t passo = resultados->tamanho;
    const std::size_t escrito = std::min(passo, sizeof(fiscolib_ie_resultado));
    auto* base = reinterpret_cast<unsigned char*>(resultados);
    for (std::size_t i = 0; i < n; ++i) {
      fiscolib_ie_resultado r;
      r.tamanho = escrito;
      const std::string_view inscricao = Linha(inscricoes, inscricao_inicios, i);
      const std::string_view uf = Linha(ufs, uf_inicios, i);
      const Resposta a = Valida(Entrada(inscricao.data(), inscricao.size(), uf.data(), uf.size(), o), o, &r);
      r.tamanho = passo;
      std::memcpy(base + i * passo, &r, escrito);
      if (codigos != nullptr) codigos[i] = static_cast<std::int8_t>(a);
    }
    return FISCOLIB_IE_OK;
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API int32_t fiscolib_ie_mensagem(const fiscolib_ie_resultado* resultado, char* saida, size_t capacidade,
                                             size_t* comprimento) {
  try {
    if (resultado == nullptr || !ResultadoUtilizavel(resultado)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
    std::memcpy(&r, resultado, std::min(resultado->tamanho, sizeof r));
    r.tamanho = std::min(resultado->tamanho, sizeof r);
    std::array<char, fiscolib::kMaximoMensagem> texto{};
    const std::size_t n = fiscolib::EscreveMensagem(r, texto);
    return Escreve({texto.data(), n}, saida, capacidade, comprimento);
  } catch (...) {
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
    Opcoes o;
    if (!OpcoesDe(opcoes, o) || o.regras != Regras::Atuais || (saida == nullptr && capacidade > 0)) {
      return FISCOLIB_IE_ERRO_ARGUMENTO;
    }
    std::array<fiscolib::Aceitacao, fiscolib::kQuantasUfs> aceitas{};
    const std::size_t n = fiscolib::UfsQueAceitam(Le(inscricao, inscricao_tam), aceitas);
    for (std::size_t i = 0; i < n && i < capacidade; ++i) {
      fiscolib_ie_aceitacao a;
      std::memset(&a, 0, sizeof a);
      aceitas[i].estado->sigla.copy(a.uf, 2);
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
  return Transforma(inscricao, inscricao_tam, uf, uf_tam, saida, capacidade, comprimento, resultado,
                    [](const fiscolib::Normalizada& n, char* s, std::size_t c, std::size_t* k) noexcept {
                      if (n.forma == nullptr) return FISCOLIB_IE_ERRO_INTERNO;
                      std::array<char, fiscolib::kMaximoMascara> mascara{};
                      const std::size_t escrito = fiscolib::Mascara(n, mascara);
                      return Escreve({mascara.data(), escrito}, s, c, k);
                    });
}

FISCOLIB_IE_API int32_t fiscolib_ie_normaliza(const char* inscricao, size_t inscricao_tam, const char* uf,
                                              size_t uf_tam, char* saida, size_t capacidade, size_t* comprimento,
                                              fiscolib_ie_resultado* resultado) {
  return Transforma(inscricao, inscricao_tam, uf, uf_tam, saida, capacidade, comprimento, resultado,
                    [](const fiscolib::Normalizada& n, char* s, std::size_t c, std::size_t* k) noexcept {
                      return Escreve(n.Texto(), s, c, k);
                    });
}

FISCOLIB_IE_API int32_t fiscolib_ie_gera(const char* uf, size_t uf_tam, const char* forma, uint64_t* semente,
                                         char* saida, size_t capacidade, size_t* comprimento) {
  try {
    if (semente == nullptr) return FISCOLIB_IE_ERRO_ARGUMENTO;
    const fiscolib::Uf* estado = nullptr;
    if (Formas(uf, uf_tam, estado) < 0) return FISCOLIB_IE_ERRO_UF;
    const std::string_view codigo = Le(forma, FISCOLIB_IE_TERMINADA);
    const fiscolib::Forma* escolhida = nullptr;
    for (const fiscolib::Forma& f : estado->atuais->formas) {
      if (codigo.empty() || f.codigo == codigo) {
        escolhida = &f;
        break;
      }
    }
    if (escolhida == nullptr) return FISCOLIB_IE_ERRO_FORMA;
    // The seed moves on only once the number is written: a size query
    // followed by the call with room gives the same number.
    std::uint64_t proxima = *semente;
    const fiscolib::Normalizada n = fiscolib::Gera(*escolhida, proxima);
    const std::int32_t r = Escreve(n.Texto(), saida, capacidade, comprimento);
    if (r == FISCOLIB_IE_OK) *semente = proxima;
    return r;
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API int32_t fiscolib_ie_quantas_ufs(void) { return static_cast<std::int32_t>(fiscolib::kQuantasUfs); }

FISCOLIB_IE_API const char* fiscolib_ie_uf(int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= fiscolib::kQuantasUfs) return nullptr;
  return fiscolib::kUfs[static_cast<std::size_t>(i)].sigla.data();
}

FISCOLIB_IE_API int32_t fiscolib_ie_quantas_formas(const char* uf, size_t uf_tam) {
  const fiscolib::Uf* estado = nullptr;
  return Formas(uf, uf_tam, estado);
}

FISCOLIB_IE_API int32_t fiscolib_ie_descreve_forma(const char* uf, size_t uf_tam, int32_t i, fiscolib_ie_forma* forma) {
  if (forma == nullptr || forma->tamanho < offsetof(fiscolib_ie_forma, codigo)) return FISCOLIB_IE_ERRO_ARGUMENTO;
  const fiscolib::Uf* estado = nullptr;
  const std::int32_t n = Formas(uf, uf_tam, estado);
  if (n < 0) return n;
  if (i < 0 || i >= n) return FISCOLIB_IE_ERRO_UF;
  const fiscolib::Forma& f = estado->atuais->formas[static_cast<std::size_t>(i)];
  fiscolib_ie_forma saida;
  std::memset(&saida, 0, sizeof saida);
  saida.tamanho = forma->tamanho;
  saida.codigo = Estatico(f.codigo);
  saida.nome = Estatico(f.nome);
  saida.comprimento = f.comprimento;
  saida.antiga = f.antiga ? 1 : 0;
  saida.mascara = Estatico(f.mascara);
  saida.prefixos = f.campos.empty() || f.campos[0].posicao != 0 ? "" : Estatico(f.campos[0].descricao);
  saida.exemplo = Estatico(f.exemplo);
  saida.fonte = Estatico(f.fonte);
  saida.vigencia = Estatico(f.vigencia);
  std::memcpy(forma, &saida, std::min(forma->tamanho, sizeof saida));
  return FISCOLIB_IE_OK;
}

}  // extern "C"
