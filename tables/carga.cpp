#include "tables/carga.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "tables/dados.h"
#include "tables/elemento.h"
#include "tables/erros.h"

namespace fiscolib {
namespace {

// How a table's rows become records.
enum class Tipo {
  Codigo,          // TElementoCompCod: column 1 as code, no name
  NomeNumerado,    // TElementoCompNome: the row's position as code, column 1 as name
  CodigoENome,     // TElementoCompNome: columns 1 and 2
  CodigoComposto,  // TElementoCompCod: column 2 followed by column 1
  Mensagem,        // TElementoMensagem: columns 1, 2 and 3
  Vazia,           // no rows at all
};

struct Tabela {
  PassoCarga passo;
  const dados::Tabela* linhas;
  Tipo tipo;
  std::string_view mensagem;
};

constexpr std::string_view kSituacoes = "Não foi possível carregar as situações tributárias";
constexpr std::string_view kModelos = "Não foi possível carregar os modelos";
constexpr std::string_view kCFOPs = "Não foi possível carregar as CFOPs";

// Every tree, in initialisation order; the models of record type 60 last,
// being built only on demand. Everything here is constant-initialised: the
// library's load hook may run before any dynamic initialiser of this file.
constexpr std::array kTabelas{
    Tabela{{"CarregaSituacoesTributarias", 60}, &dados::kSituacoesTributarias60, Tipo::Codigo, kSituacoes},
    Tabela{{"CarregaSituacoesTributarias", 75}, &dados::kSituacoesTributarias75, Tipo::Codigo, kSituacoes},
    Tabela{{"CarregaModelos", {}}, &dados::kModelos, Tipo::Codigo, kModelos},
    Tabela{{"CarregaModelosPorRegistro", 50}, &dados::kModelosRegistro50, Tipo::Codigo, kModelos},
    Tabela{{"CarregaModelosPorRegistro", 53}, &dados::kModelosRegistro53, Tipo::Codigo, kModelos},
    Tabela{{"CarregaModelosPorRegistro", 54}, &dados::kModelosRegistro54, Tipo::Codigo, kModelos},
    Tabela{{"CarregaModelosPorRegistro", 61}, &dados::kModelosRegistro61, Tipo::Codigo, kModelos},
    Tabela{{"CarregaModelosPorRegistro", 70}, &dados::kModelosRegistro70, Tipo::Codigo, kModelos},
    Tabela{{"CarregaModelosPorRegistro", 71}, &dados::kModelosRegistro71, Tipo::Codigo, kModelos},
    Tabela{{"CarregaModelosPorRegistro", 711}, &dados::kModelosRegistro711, Tipo::Codigo, kModelos},
    Tabela{{"CarregaUFs", {}}, &dados::kUFs, Tipo::NomeNumerado, "Não foi possível carregar as UFs"},
    Tabela{{"CarregaUFsSemRetificacaoAditiva", {}}, &dados::kUFsSemRetificacaoAditiva, Tipo::NomeNumerado,
           "Não foi possível carregar as UFs sem retificação aditiva"},
    Tabela{{"CarregaSeries", {}}, &dados::kSeries, Tipo::NomeNumerado, "Não foi possível carregar as Series"},
    Tabela{{"CarregaCFOPs", {}}, &dados::kCFOPs, Tipo::Codigo, kCFOPs},
    Tabela{{"CarregaCFOPsRegistro", 70}, &dados::kCFOPsRegistro70, Tipo::Codigo, kCFOPs},
    Tabela{{"CarregaCFOPsSelecionadas", {}}, &dados::kCFOPsSelecionadas, Tipo::Codigo, kCFOPs},
    Tabela{{"CarregaSeriesCodificadas", {}}, &dados::kSeriesCodificadas, Tipo::CodigoENome,
           "Não foi possível carregar as series"},
    Tabela{{"CarregaMunicipios", {}}, &dados::kMunicipios, Tipo::Codigo, "Não foi possível carregar os municípios"},
    Tabela{{"CarregaSubCFOPs", {}}, &dados::kSubCFOPs, Tipo::CodigoComposto, "Não foi possível carregar as sub-CFOPs"},
    Tabela{{"CarregaMapas", {}}, &dados::kMapas, Tipo::Codigo, "Não foi possível carregar os mapas"},
    Tabela{{"CarregaReceitas", {}}, &dados::kReceitas, Tipo::Codigo, "Não foi possível carregar as receitas"},
    Tabela{{"CarregaServicos", {}}, &dados::kServicos, Tipo::Codigo, "Não foi possível carregar os servicos"},
    Tabela{{"CarregaMensagens", {}}, &dados::kMensagens, Tipo::Mensagem, "Não foi possível carregar as mensagens"},
    Tabela{{"CarregaTributacoesICMS", {}}, &dados::kTributacoesICMS, Tipo::Codigo,
           "Não foi possível carregar as tributações pelo ICMS"},
    Tabela{{"CarregaArvoreVazia", {}}, nullptr, Tipo::Vazia, {}},
    Tabela{{"CarregaTiposDocumentoCarga", {}}, &dados::kTiposDocumentoCarga, Tipo::Codigo,
           "Não foi possível carregar os tipos de documentos de carga"},
    Tabela{{"CarregaCodigosPaises", {}}, &dados::kCodigosPaises, Tipo::Codigo,
           "Não foi possível carregar os códigos dos países"},
    Tabela{{"CarregaModelosPorRegistro", 60}, &dados::kModelosRegistro60, Tipo::Codigo, kModelos},
};

constexpr std::size_t kConstruidasNaCarga = 27;

// The steps of the initialisation: every tree but the last of kTabelas.
constexpr auto kPassos = []() {
  std::array<PassoCarga, kConstruidasNaCarga> passos{};
  for (std::size_t i = 0; i < passos.size(); ++i) passos[i] = kTabelas[i].passo;
  return passos;
}();

constexpr auto kTodosOsPassos = []() {
  std::array<PassoCarga, kTabelas.size()> passos{};
  for (std::size_t i = 0; i < passos.size(); ++i) passos[i] = kTabelas[i].passo;
  return passos;
}();

// The module's tree references, none until a loader builds its tree. Plain
// pointers freed by FinalizaUtil alone: an array of owners would have its own
// destructor, which at process exit may run before the library's unload hook,
// and the hook would then free the trees a second time.
constinit std::array<TAVL*, kTabelas.size()> arvores{};

bool Iguais(const PassoCarga& a, const PassoCarga& b) noexcept {
  return a.carregador == b.carregador && a.tipoRegistro == b.tipoRegistro;
}

std::unique_ptr<TNoRegistro> Registro(Tipo tipo, const dados::Linha& linha, std::size_t posicao) {
  switch (tipo) {
    case Tipo::Codigo:
      return std::make_unique<TElementoCompCod>(linha.coluna1, std::string_view{});
    case Tipo::NomeNumerado:
      return std::make_unique<TElementoCompNome>(std::to_string(posicao), linha.coluna1);
    case Tipo::CodigoENome:
      return std::make_unique<TElementoCompNome>(linha.coluna1, linha.coluna2);
    case Tipo::CodigoComposto:
      return std::make_unique<TElementoCompCod>(std::string(linha.coluna2).append(linha.coluna1), std::string_view{});
    case Tipo::Mensagem:
      return std::make_unique<TElementoMensagem>(linha.coluna1, linha.coluna2, linha.coluna3);
    case Tipo::Vazia:
      break;
  }
  throw std::logic_error("tabela sem registros");
}

// The tree is stored before its first row, so that a load that fails
// part-way leaves what it built to be answered later and freed at unload.
const TAVL& Constroi(std::size_t indice) {
  const Tabela& tabela = kTabelas[indice];
  if (arvores[indice] != nullptr) return *arvores[indice];
  if (tabela.tipo == Tipo::Vazia) {
    arvores[indice] = new TAVL();
    return *arvores[indice];
  }
  try {
    arvores[indice] = new TAVL();
    TAVL& arvore = *arvores[indice];
    std::size_t posicao = 0;
    for (const dados::Linha& linha : *tabela.linhas) {
      std::unique_ptr<TNoRegistro> registro = Registro(tabela.tipo, linha, ++posicao);
      // A refused duplicate is freed right here, as `registro` goes.
      arvore.Insere(registro);
    }
    return arvore;
  } catch (...) {
    throw ErroGeral(std::string(tabela.mensagem));
  }
}

// The table of a loader and record type; a record type the loader does not
// take fails with the loader's message.
std::size_t Indice(const PassoCarga& passo) {
  std::string_view mensagem;
  for (std::size_t i = 0; i < kTabelas.size(); ++i) {
    if (Iguais(kTabelas[i].passo, passo)) return i;
    if (kTabelas[i].passo.carregador == passo.carregador) mensagem = kTabelas[i].mensagem;
  }
  if (mensagem.empty()) throw std::invalid_argument("carregador desconhecido: " + std::string(passo.carregador));
  throw ErroGeral(std::string(mensagem));
}

const TAVL& Carrega(std::string_view carregador, std::optional<std::int32_t> tipoRegistro = std::nullopt) {
  return Constroi(Indice({carregador, tipoRegistro}));
}

}  // namespace

const TAVL& CarregaSituacoesTributarias(std::int32_t tipoRegistro) {
  return Carrega("CarregaSituacoesTributarias", tipoRegistro);
}
const TAVL& CarregaModelos() { return Carrega("CarregaModelos"); }
const TAVL& CarregaModelosPorRegistro(std::int32_t tipoRegistro) {
  return Carrega("CarregaModelosPorRegistro", tipoRegistro);
}
const TAVL& CarregaUFs() { return Carrega("CarregaUFs"); }
const TAVL& CarregaUFsSemRetificacaoAditiva() { return Carrega("CarregaUFsSemRetificacaoAditiva"); }
const TAVL& CarregaSeries() { return Carrega("CarregaSeries"); }
const TAVL& CarregaCFOPs() { return Carrega("CarregaCFOPs"); }
const TAVL& CarregaCFOPsRegistro(std::int32_t tipoRegistro) { return Carrega("CarregaCFOPsRegistro", tipoRegistro); }
const TAVL& CarregaCFOPsSelecionadas() { return Carrega("CarregaCFOPsSelecionadas"); }
const TAVL& CarregaSeriesCodificadas() { return Carrega("CarregaSeriesCodificadas"); }
const TAVL& CarregaMunicipios() { return Carrega("CarregaMunicipios"); }
const TAVL& CarregaSubCFOPs() { return Carrega("CarregaSubCFOPs"); }
const TAVL& CarregaMapas() { return Carrega("CarregaMapas"); }
const TAVL& CarregaReceitas() { return Carrega("CarregaReceitas"); }
const TAVL& CarregaServicos() { return Carrega("CarregaServicos"); }
const TAVL& CarregaMensagens() { return Carrega("CarregaMensagens"); }
const TAVL& CarregaTributacoesICMS() { return Carrega("CarregaTributacoesICMS"); }
const TAVL& CarregaArvoreVazia() { return Carrega("CarregaArvoreVazia"); }
const TAVL& CarregaTiposDocumentoCarga() { return Carrega("CarregaTiposDocumentoCarga"); }
const TAVL& CarregaCodigosPaises() { return Carrega("CarregaCodigosPaises"); }

std::span<const PassoCarga> PassosIniciais() noexcept { return kPassos; }

std::span<const PassoCarga> TodasAsArvores() noexcept { return kTodosOsPassos; }

const TAVL& Carrega(const PassoCarga& passo) { return Constroi(Indice(passo)); }

const TAVL* ArvoreConstruida(const PassoCarga& passo) noexcept {
  for (std::size_t i = 0; i < kTabelas.size(); ++i) {
    if (Iguais(kTabelas[i].passo, passo)) return arvores[i];
  }
  return nullptr;
}

void ExecutaPassos(std::span<const PassoCarga> passos) {
  for (const PassoCarga& passo : passos) Carrega(passo);
}

void InicializaUtil() { ExecutaPassos(kPassos); }

void FinalizaUtil() noexcept {
  for (TAVL*& arvore : arvores) {
    delete arvore;
    arvore = nullptr;
  }
}

}  // namespace fiscolib
