// fiscolib-ie's C interface: thin shims over the rules in validation/, each
// catching everything, so that no exception crosses into the caller.
#include "fiscolib/ie.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "validation/consulta.h"

namespace {

using fiscolib::Motivo;
using fiscolib::Regras;
using fiscolib::Resposta;
using fiscolib::Veredito;

constexpr std::uint32_t kOpcoesConhecidas = FISCOLIB_IE_EXPORTADAS;

std::string_view Le(const char* texto, std::size_t tamanho) noexcept {
  if (texto == nullptr) return {};
  if (tamanho == FISCOLIB_IE_TERMINADA) return {texto, std::strlen(texto)};
  return {texto, tamanho};
}

// A state code: only its first two characters are ever read, so a
// NUL-terminated one is not measured past them.
std::string_view LeUf(const char* uf, std::size_t tamanho) noexcept {
  if (uf == nullptr) return {};
  if (tamanho == FISCOLIB_IE_TERMINADA) return {uf, uf[0] == '\0' ? 0u : uf[1] == '\0' ? 1u : 2u};
  return {uf, tamanho};
}

// What the exported function would read of a text: up to its first NUL.
std::string_view AteONulo(std::string_view t) noexcept { return t.substr(0, t.find('\0')); }

bool RegrasDe(std::uint32_t opcoes, Regras& regras) noexcept {
  if ((opcoes & ~kOpcoesConhecidas) != 0) return false;
  regras = (opcoes & FISCOLIB_IE_EXPORTADAS) != 0 ? Regras::Exportadas : Regras::Atuais;
  return true;
}

struct Textos {
  std::string_view inscricao;
  std::string_view uf;
};

Textos Entrada(const char* inscricao, std::size_t inscricao_tam, const char* uf, std::size_t uf_tam,
               Regras regras) noexcept {
  Textos t{Le(inscricao, inscricao_tam), LeUf(uf, uf_tam)};
  // A text read up to its NUL has none inside.
  if (regras == Regras::Exportadas) {
    if (inscricao_tam != FISCOLIB_IE_TERMINADA) t.inscricao = AteONulo(t.inscricao);
    if (uf_tam != FISCOLIB_IE_TERMINADA) t.uf = AteONulo(t.uf);
  }
  return t;
}

constexpr std::size_t kMinimoResultado = offsetof(fiscolib_ie_resultado, motivo);

bool ResultadoUtilizavel(const fiscolib_ie_resultado* r) noexcept {
  return r == nullptr || r->tamanho >= kMinimoResultado;
}

const char* Estatico(std::string_view s) noexcept {
  // Every static text the rules name ends where its literal ends.
  return s.empty() ? "" : s.data();
}

// The reason as the caller's struct holds it, written no further than the
// size the caller says it has.
void Preenche(const Veredito& v, std::string_view uf, fiscolib_ie_resultado* saida) noexcept {
  if (saida == nullptr) return;
  fiscolib_ie_resultado r{};
  r.tamanho = saida->tamanho;
  r.codigo = static_cast<std::int32_t>(v.resposta);
  r.motivo = static_cast<std::int32_t>(v.motivo);
  r.posicao = v.posicao == Veredito::kSemPosicao ? 0 : static_cast<std::int32_t>(v.posicao + 1);
  r.comprimento = static_cast<std::int32_t>(std::min<std::size_t>(v.comprimento, INT32_MAX));
  r.comprimentos = v.motivo == Motivo::Comprimento ? v.comprimentos : 0u;
  r.esperado = v.esperado;
  r.encontrado = v.encontrado;
  for (std::size_t i = 0; i < 2 && i < uf.size(); ++i) {
    const char c = uf[i];
    r.uf[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  std::copy(v.prefixo.begin(), v.prefixo.end(), r.prefixo);
  r.aceitos = Estatico(v.aceitos);
  r.forma = Estatico(v.forma);
  std::memcpy(saida, &r, std::min(saida->tamanho, sizeof r));
}

// snprintf-style: the length needed, and the text when it fits with its NUL.
std::int32_t Escreve(std::string_view texto, char* saida, std::size_t capacidade, std::size_t* comprimento) noexcept {
  if (comprimento != nullptr) *comprimento = texto.size();
  if (saida == nullptr || capacidade <= texto.size()) return FISCOLIB_IE_ERRO_ESPACO;
  texto.copy(saida, texto.size());
  saida[texto.size()] = '\0';
  return FISCOLIB_IE_OK;
}

// A message, built in a fixed buffer.
class Mensagem {
 public:
  Mensagem& operator<<(std::string_view s) noexcept {
    for (const char c : s) {
      if (n_ < texto_.size()) texto_[n_++] = c;
    }
    return *this;
  }
  Mensagem& operator<<(std::int64_t v) noexcept {
    std::array<char, 24> d{};
    std::size_t k = 0;
    const bool negativo = v < 0;
    std::uint64_t u = negativo ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
    do {
      d[k++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (negativo) *this << "-";
    while (k > 0) *this << std::string_view{&d[--k], 1};
    return *this;
  }
  // A character as a person can read it: itself when printable ASCII, its
  // byte value otherwise.
  Mensagem& Caractere(char c) noexcept {
    const auto b = static_cast<unsigned char>(c);
    if (b > 0x20 && b < 0x7F) return *this << "'" << std::string_view{&c, 1} << "'";
    constexpr std::string_view kHex = "0123456789ABCDEF";
    return *this << "byte 0x" << std::string_view{&kHex[b >> 4], 1} << std::string_view{&kHex[b & 15], 1};
  }
  // "9", "9 ou 14", "0 a 9".
  Mensagem& Comprimentos(std::uint32_t bits) noexcept {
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
    for (std::size_t i = 0; i < n; ++i) partes += faixas[i].second - faixas[i].first >= 2 ? 1 : faixas[i].second - faixas[i].first + 1;
    std::size_t escritas = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned de = faixas[i].first;
      const unsigned ate = faixas[i].second;
      const auto parte = [&](auto&& escreve) {
        if (escritas > 0) *this << (escritas + 1 == partes ? " ou " : ", ");
        escreve();
        ++escritas;
      };
      if (ate - de >= 2) {
        parte([&] { *this << std::int64_t{de} << " a " << std::int64_t{ate}; });
      } else {
        for (unsigned v = de; v <= ate; ++v) parte([&] { *this << std::int64_t{v}; });
      }
    }
    return *this;
  }
  [[nodiscard]] std::string_view Texto() const noexcept { return {texto_.data(), n_}; }

 private:
  std::array<char, 256> texto_{};
  std::size_t n_ = 0;
};

constexpr std::array<const char*, 10> kNomes{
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

void Escreve(Mensagem& m, const fiscolib_ie_resultado& r) noexcept {
  const auto motivo = static_cast<std::size_t>(r.motivo);
  if (motivo >= kNomes.size()) {
    m << "motivo desconhecido";
    return;
  }
  m << kNomes[motivo];
  switch (r.motivo) {
    case FISCOLIB_IE_MOTIVO_ISENTA:
      m << " (ISENTO)";
      break;
    case FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA: {
      const std::string_view uf{r.uf, ::strnlen(r.uf, sizeof r.uf)};
      if (!uf.empty() && std::all_of(uf.begin(), uf.end(), [](char c) { return c > 0x20 && c < 0x7F; })) {
        m << ": " << uf;
      }
      break;
    }
    case FISCOLIB_IE_MOTIVO_CARACTERE:
      m << " na posição " << std::int64_t{r.posicao} << ": ";
      m.Caractere(r.encontrado);
      break;
    case FISCOLIB_IE_MOTIVO_COMPRIMENTO:
      m << ": " << std::int64_t{r.comprimento} << (r.comprimento == 1 ? " caractere" : " caracteres");
      if (r.comprimentos != 0) m << ", aceitos ";
      m.Comprimentos(r.comprimentos);
      break;
    case FISCOLIB_IE_MOTIVO_PREFIXO:
    case FISCOLIB_IE_MOTIVO_FAIXA: {
      if (r.posicao > 1) m << " na posição " << std::int64_t{r.posicao};
      const std::string_view achado{r.prefixo, ::strnlen(r.prefixo, sizeof r.prefixo)};
      if (!achado.empty()) m << ": encontrado " << achado;
      if (r.aceitos != nullptr && r.aceitos[0] != '\0') m << (achado.empty() ? ": aceitos " : ", aceitos ") << r.aceitos;
      break;
    }
    case FISCOLIB_IE_MOTIVO_DIGITO:
      m << " na posição " << std::int64_t{r.posicao} << ": esperado " << std::string_view{&r.esperado, 1}
        << ", encontrado ";
      if (r.encontrado >= '0' && r.encontrado <= '9') {
        m << std::string_view{&r.encontrado, 1};
      } else {
        m.Caractere(r.encontrado);
      }
      break;
    default:
      break;
  }
}

// formata and normaliza: today's verdict, then the number in one shape.
template <typename Forma>
std::int32_t Transforma(const char* inscricao, std::size_t inscricao_tam, const char* uf, std::size_t uf_tam,
                        char* saida, std::size_t capacidade, std::size_t* comprimento,
                        fiscolib_ie_resultado* resultado, Forma forma) noexcept {
  try {
    if (!ResultadoUtilizavel(resultado)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    const Textos t = Entrada(inscricao, inscricao_tam, uf, uf_tam, Regras::Atuais);
    fiscolib::Normalizada n;
    const Veredito v = fiscolib::Normaliza(t.inscricao, t.uf, n);
    Preenche(v, t.uf, resultado);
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

std::int32_t Formas(const char* uf, std::size_t uf_tam, const fiscolib::Uf*& estado) noexcept {
  const std::string_view codigo = Le(uf, uf_tam);
  estado = codigo.empty() ? nullptr : fiscolib::UfDoCodigo(codigo);
  if (estado == nullptr) return FISCOLIB_IE_ERRO_UF;
  return static_cast<std::int32_t>(estado->atuais->formas.size());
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
  try {
    Regras regras{};
    if (!RegrasDe(opcoes, regras)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    const Textos t = Entrada(inscricao, inscricao_tam, uf, uf_tam, regras);
    return static_cast<std::int32_t>(fiscolib::Consiste(t.inscricao, t.uf, regras));
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API int32_t fiscolib_ie_valida(const char* inscricao, size_t inscricao_tam, const char* uf,
                                           size_t uf_tam, uint32_t opcoes, fiscolib_ie_resultado* resultado) {
  try {
    Regras regras{};
    if (!RegrasDe(opcoes, regras) || !ResultadoUtilizavel(resultado)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    const Textos t = Entrada(inscricao, inscricao_tam, uf, uf_tam, regras);
    if (resultado == nullptr) return static_cast<std::int32_t>(fiscolib::Consiste(t.inscricao, t.uf, regras));
    const Veredito v = fiscolib::Explica(t.inscricao, t.uf, regras);
    Preenche(v, t.uf, resultado);
    return static_cast<std::int32_t>(v.resposta);
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API int32_t fiscolib_ie_consiste_lote(size_t n, const char* const* inscricoes,
                                                  const size_t* inscricao_tams, const char* const* ufs,
                                                  const size_t* uf_tams, uint32_t opcoes, int8_t* codigos) {
  try {
    Regras regras{};
    if (!RegrasDe(opcoes, regras)) return FISCOLIB_IE_ERRO_ARGUMENTO;
    if (n == 0) return FISCOLIB_IE_OK;
    if (inscricoes == nullptr || ufs == nullptr || codigos == nullptr) return FISCOLIB_IE_ERRO_ARGUMENTO;
    for (std::size_t i = 0; i < n; ++i) {
      const Textos t = Entrada(inscricoes[i], inscricao_tams == nullptr ? FISCOLIB_IE_TERMINADA : inscricao_tams[i],
                               ufs[i], uf_tams == nullptr ? FISCOLIB_IE_TERMINADA : uf_tams[i], regras);
      codigos[i] = static_cast<std::int8_t>(fiscolib::Consiste(t.inscricao, t.uf, regras));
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
    Mensagem m;
    Escreve(m, r);
    return Escreve(m.Texto(), saida, capacidade, comprimento);
  } catch (...) {
    return FISCOLIB_IE_ERRO_INTERNO;
  }
}

FISCOLIB_IE_API const char* fiscolib_ie_motivo_nome(int32_t motivo) {
  return motivo >= 0 && static_cast<std::size_t>(motivo) < kNomes.size() ? kNomes[static_cast<std::size_t>(motivo)] : "";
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
    if (escolhida == nullptr) return FISCOLIB_IE_ERRO_UF;
    const fiscolib::Normalizada n = fiscolib::Gera(*escolhida, *semente);
    return Escreve(n.Texto(), saida, capacidade, comprimento);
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
  fiscolib_ie_forma saida{};
  saida.tamanho = forma->tamanho;
  saida.codigo = Estatico(f.codigo);
  saida.nome = Estatico(f.nome);
  saida.comprimento = f.comprimento;
  saida.antiga = f.antiga ? 1 : 0;
  saida.mascara = Estatico(f.mascara);
  saida.prefixos = f.campos.empty() || f.campos[0].posicao != 0 ? "" : Estatico(f.campos[0].descricao);
  saida.exemplo = Estatico(f.exemplo);
  std::memcpy(forma, &saida, std::min(forma->tamanho, sizeof saida));
  return FISCOLIB_IE_OK;
}

}  // extern "C"
