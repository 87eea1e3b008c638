// SPDX-License-Identifier: MIT
#include "tables/carga.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "tables/dados.h"
#include "tables/dados/cfops.h"
#include "tables/dados/curtas.h"
#include "tables/dados/mapas.h"
#include "tables/dados/mensagens.h"
#include "tables/dados/municipios.h"
#include "tables/dados/paises.h"
#include "tables/dados/subcfops.h"
#include "tables/elemento.h"
#include "tables/erros.h"
#include "tables/forma.h"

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

// The key each kind of record is ordered by, as its class's Compara reads
// it from the record the row becomes.
template <Tipo T>
constexpr forma::Chave ChaveDaLinha(const dados::Linha& linha) noexcept {
  if constexpr (T == Tipo::Codigo) return forma::ChaveDeCodigo(forma::Apara(linha.coluna1));
  if constexpr (T == Tipo::NomeNumerado) return forma::ChaveDeNome(forma::Apara(linha.coluna1));
  if constexpr (T == Tipo::CodigoENome) return forma::ChaveDeNome(forma::Apara(linha.coluna2));
  if constexpr (T == Tipo::CodigoComposto) return forma::ChaveDeCodigo(linha.coluna1, linha.coluna2);
  if constexpr (T == Tipo::Mensagem) return forma::ChaveDeCodigo(linha.coluna1);  // untrimmed
  return {};
}

// Each table's rows and the shape of its tree, both fixed at compile time.
template <Tipo T, const auto& Linhas>
constexpr auto kForma = forma::Calcula(Linhas, ChaveDaLinha<T>);

// A table's texts packed at compile time into one array of bytes, its rows
// as offsets into it. No pointers: the dynamic loader has nothing of it to
// relocate, and so nothing to write into, at every load. Only what the
// records take is kept, already as they keep it: a code trimmed, the two
// parts of a composite code joined. The records' constructors find nothing
// left to do with it, and do the same.
template <std::size_t N, std::size_t Bytes>
struct TextosCompactos {
  std::array<char, (Bytes > 0 ? Bytes : 1)> bytes{};
  // Where columns 1, 2 and 3 of a row start, and where column 3 ends.
  std::array<std::array<std::uint16_t, 4>, N> limites{};
};

// A row's columns as its kind of record takes them; a part of a column
// joined to column 1 comes first.
struct Partes {
  std::array<std::string_view, 3> coluna;
  std::string_view antes;  // goes before column 1
};

template <Tipo T>
constexpr Partes PartesDaLinha(const dados::Linha& l) noexcept {
  if constexpr (T == Tipo::Codigo || T == Tipo::NomeNumerado) return {{forma::Apara(l.coluna1), {}, {}}, {}};
  if constexpr (T == Tipo::CodigoENome) return {{forma::Apara(l.coluna1), forma::Apara(l.coluna2), {}}, {}};
  // Composite codes are digits only (their keys say so), so the join needs no
  // trimming.
  if constexpr (T == Tipo::CodigoComposto) return {{l.coluna1, {}, {}}, l.coluna2};
  return {{l.coluna1, l.coluna2, l.coluna3}, {}};
}

// The longest text a record of the table holds.
template <Tipo T, std::size_t N>
constexpr std::size_t MaiorTexto(const dados::Linha (&linhas)[N]) noexcept {
  std::size_t maior = 5;  // a row's position, as NomeNumerado writes it
  for (const dados::Linha& l : linhas) {
    const Partes p = PartesDaLinha<T>(l);
    maior = std::max({maior, p.antes.size() + p.coluna[0].size(), p.coluna[1].size(), p.coluna[2].size()});
  }
  return maior;
}

template <Tipo T, std::size_t N>
constexpr std::size_t TamanhoDosTextos(const dados::Linha (&linhas)[N]) noexcept {
  std::size_t n = 0;
  for (const dados::Linha& l : linhas) {
    const Partes p = PartesDaLinha<T>(l);
    n += p.antes.size() + p.coluna[0].size() + p.coluna[1].size() + p.coluna[2].size();
  }
  return n;
}

template <Tipo T, std::size_t Bytes, std::size_t N>
constexpr TextosCompactos<N, Bytes> Compacta(const dados::Linha (&linhas)[N]) noexcept {
  static_assert(Bytes < 65536, "offsets are 16-bit");
  TextosCompactos<N, Bytes> c{};
  std::size_t fim = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const Partes p = PartesDaLinha<T>(linhas[i]);
    for (std::size_t coluna = 0; coluna < 3; ++coluna) {
      c.limites[i][coluna] = static_cast<std::uint16_t>(fim);
      if (coluna == 0) {
        for (const char b : p.antes) c.bytes[fim++] = b;
      }
      for (const char b : p.coluna[coluna]) c.bytes[fim++] = b;
    }
    c.limites[i][3] = static_cast<std::uint16_t>(fim);
  }
  return c;
}

template <Tipo T, const auto& Linhas>
constexpr auto kTextos = Compacta<T, TamanhoDosTextos<T>(Linhas)>(Linhas);

// The rows of a table, read from its packed texts.
struct LinhasCompactas {
  const char* bytes = nullptr;
  const std::array<std::uint16_t, 4>* limites = nullptr;
  std::size_t quantas = 0;

  std::size_t size() const noexcept { return quantas; }
  dados::Linha operator[](std::size_t i) const noexcept {
    const std::array<std::uint16_t, 4>& l = limites[i];
    const auto texto = [this, &l](std::size_t coluna) {
      return std::string_view(bytes + l[coluna], static_cast<std::size_t>(l[coluna + 1] - l[coluna]));
    };
    return {texto(0), texto(1), texto(2)};
  }
};

template <Tipo T, const auto& Linhas>
constexpr LinhasCompactas LinhasDe() noexcept {
  return {kTextos<T, Linhas>.bytes.data(), kTextos<T, Linhas>.limites.data(), kTextos<T, Linhas>.limites.size()};
}

struct Tabela {
  PassoCarga passo;
  LinhasCompactas linhas;
  Tipo tipo;
  std::string_view mensagem;
  forma::Vista forma;
  std::size_t maiorTexto;
};

template <Tipo T, const auto& Linhas>
constexpr Tabela De(PassoCarga passo, std::string_view mensagem) {
  return {passo, LinhasDe<T, Linhas>(), T, mensagem, forma::VistaDe(kForma<T, Linhas>), MaiorTexto<T>(Linhas)};
}

constexpr std::string_view kSituacoes = "Não foi possível carregar as situações tributárias";
constexpr std::string_view kModelos = "Não foi possível carregar os modelos";
constexpr std::string_view kCFOPs = "Não foi possível carregar as CFOPs";

namespace l = dados::linhas;
using enum Tipo;

// Every tree, in initialisation order; the models of record type 60 last,
// being built only on demand. Everything here is constant-initialised: the
// library's load hook may run before any dynamic initialiser of this file.
constexpr std::array kTabelas{
    De<Codigo, l::kLinhasSituacoes60>({"CarregaSituacoesTributarias", 60}, kSituacoes),
    De<Codigo, l::kLinhasSituacoes75>({"CarregaSituacoesTributarias", 75}, kSituacoes),
    De<Codigo, l::kLinhasModelos>({"CarregaModelos", {}}, kModelos),
    De<Codigo, l::kLinhasModelos50>({"CarregaModelosPorRegistro", 50}, kModelos),
    De<Codigo, l::kLinhasModelos53>({"CarregaModelosPorRegistro", 53}, kModelos),
    De<Codigo, l::kLinhasModelos54>({"CarregaModelosPorRegistro", 54}, kModelos),
    De<Codigo, l::kLinhasModelos61>({"CarregaModelosPorRegistro", 61}, kModelos),
    De<Codigo, l::kLinhasModelos70>({"CarregaModelosPorRegistro", 70}, kModelos),
    // Record type 71 takes the same models as record type 70.
    De<Codigo, l::kLinhasModelos70>({"CarregaModelosPorRegistro", 71}, kModelos),
    De<Codigo, l::kLinhasModelos711>({"CarregaModelosPorRegistro", 711}, kModelos),
    De<NomeNumerado, l::kLinhasUFs>({"CarregaUFs", {}}, "Não foi possível carregar as UFs"),
    De<NomeNumerado, l::kLinhasUFsSemRetificacaoAditiva>({"CarregaUFsSemRetificacaoAditiva", {}},
                                                         "Não foi possível carregar as UFs sem retificação aditiva"),
    De<NomeNumerado, l::kLinhasSeries>({"CarregaSeries", {}}, "Não foi possível carregar as Series"),
    De<Codigo, l::kLinhasCFOPs>({"CarregaCFOPs", {}}, kCFOPs),
    De<Codigo, l::kLinhasCFOPs70>({"CarregaCFOPsRegistro", 70}, kCFOPs),
    De<Codigo, l::kLinhasCFOPsSelecionadas>({"CarregaCFOPsSelecionadas", {}}, kCFOPs),
    De<CodigoENome, l::kLinhasSeriesCodificadas>({"CarregaSeriesCodificadas", {}},
                                                 "Não foi possível carregar as series"),
    De<Codigo, l::kLinhasMunicipios>({"CarregaMunicipios", {}}, "Não foi possível carregar os municípios"),
    De<CodigoComposto, l::kLinhasSubCFOPs>({"CarregaSubCFOPs", {}}, "Não foi possível carregar as sub-CFOPs"),
    De<Codigo, l::kLinhasMapas>({"CarregaMapas", {}}, "Não foi possível carregar os mapas"),
    De<Codigo, l::kLinhasReceitas>({"CarregaReceitas", {}}, "Não foi possível carregar as receitas"),
    De<Codigo, l::kLinhasServicos>({"CarregaServicos", {}}, "Não foi possível carregar os servicos"),
    De<Mensagem, l::kLinhasMensagens>({"CarregaMensagens", {}}, "Não foi possível carregar as mensagens"),
    De<Codigo, l::kLinhasTributacoesICMS>({"CarregaTributacoesICMS", {}},
                                          "Não foi possível carregar as tributações pelo ICMS"),
    Tabela{{"CarregaArvoreVazia", {}}, {}, Vazia, {}, {}, 0},
    De<Codigo, l::kLinhasTiposDocumentoCarga>({"CarregaTiposDocumentoCarga", {}},
                                              "Não foi possível carregar os tipos de documentos de carga"),
    De<Codigo, l::kLinhasPaises>({"CarregaCodigosPaises", {}}, "Não foi possível carregar os códigos dos países"),
    De<Codigo, l::kLinhasModelos60>({"CarregaModelosPorRegistro", 60}, kModelos),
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

// The record of a row, built at `lugar`, for each kind of tree.
TNoRegistro* PorCodigo(void* lugar, const dados::Linha& linha, std::size_t) {
  return new (lugar) TElementoCompCod(linha.coluna1, std::string_view{});
}

TNoRegistro* PorNomeNumerado(void* lugar, const dados::Linha& linha, std::size_t posicao) {
  std::array<char, 24> numero{};
  auto* const fim = std::to_chars(numero.data(), numero.data() + numero.size(), posicao).ptr;
  return new (lugar)
      TElementoCompNome(std::string_view(numero.data(), static_cast<std::size_t>(fim - numero.data())), linha.coluna1);
}

TNoRegistro* PorCodigoENome(void* lugar, const dados::Linha& linha, std::size_t) {
  return new (lugar) TElementoCompNome(linha.coluna1, linha.coluna2);
}

// Column 1 holds the code already joined: column 2 followed by column 1.
TNoRegistro* PorCodigoComposto(void* lugar, const dados::Linha& linha, std::size_t) {
  return new (lugar) TElementoCompCod(linha.coluna1, std::string_view{});
}

TNoRegistro* PorMensagem(void* lugar, const dados::Linha& linha, std::size_t) {
  return new (lugar) TElementoMensagem(linha.coluna1, linha.coluna2, linha.coluna3);
}

// One of the above as a type of its own, so that the loop over a table's rows
// calls it directly.
template <TNoRegistro* (*Cria)(void*, const dados::Linha&, std::size_t)>
struct Criador {
  TNoRegistro* operator()(void* lugar, const dados::Linha& linha, std::size_t posicao) const {
    return Cria(lugar, linha, posicao);
  }
};

// A reference tree. One block holds every row's node and record, built in
// place in table order and linked as inserting the rows one by one would
// link them, by the shape worked out at compile time. What it holds, how it
// orders and balances, what it writes are a TAVL's.
class TArvoreDeTabela final : public TAVL {
 public:
  TArvoreDeTabela() noexcept = default;
  ~TArvoreDeTabela() override;
  TArvoreDeTabela(const TArvoreDeTabela&) = delete;
  TArvoreDeTabela& operator=(const TArvoreDeTabela&) = delete;

  // May throw (memory exhausted): the tree then holds the rows before the
  // failing one, as inserting them one by one would have left it.
  void Constroi(const Tabela& tabela);

 private:
  template <class Registro, class Cria>
  void Constroi(const Tabela& tabela, Cria cria);

  TNo* No(std::size_t linha) const noexcept {
    return std::launder(reinterpret_cast<TNo*>(bloco_.get() + linha * tamanhoVaga_));
  }

  std::unique_ptr<std::byte[]> bloco_;
  std::size_t tamanhoVaga_ = 0;
  // Whether every text of every record fits inside its string, so that the
  // records hold no memory of their own: then the block alone is freed.
  bool soOBloco_ = false;
};

TArvoreDeTabela::~TArvoreDeTabela() {
  // The nodes and records go before the block they live in. Records that own
  // nothing need no destructor run: nothing of theirs is left to free.
  if (soOBloco_) {
    (void)LigacaoRaiz().release();
  } else {
    LiberaNo(LigacaoRaiz());
  }
}

void TArvoreDeTabela::Constroi(const Tabela& tabela) {
  soOBloco_ = tabela.maiorTexto <= std::string().capacity();
  switch (tabela.tipo) {
    case Codigo: return Constroi<TElementoCompCod>(tabela, Criador<PorCodigo>{});
    case NomeNumerado: return Constroi<TElementoCompNome>(tabela, Criador<PorNomeNumerado>{});
    case CodigoENome: return Constroi<TElementoCompNome>(tabela, Criador<PorCodigoENome>{});
    case CodigoComposto: return Constroi<TElementoCompCod>(tabela, Criador<PorCodigoComposto>{});
    case Mensagem: return Constroi<TElementoMensagem>(tabela, Criador<PorMensagem>{});
    case Vazia: break;
  }
}

template <class Registro, class Cria>
void TArvoreDeTabela::Constroi(const Tabela& tabela, Cria cria) {
  // The room of a row: its node, then its record.
  constexpr std::size_t kRegistro = (sizeof(TNo) + alignof(Registro) - 1) / alignof(Registro) * alignof(Registro);
  constexpr std::size_t kVaga = (kRegistro + sizeof(Registro) + alignof(TNo) - 1) / alignof(TNo) * alignof(TNo);
  const forma::Vista& f = tabela.forma;
  const std::size_t n = tabela.linhas.size();
  tamanhoVaga_ = kVaga;
  bloco_.reset(new std::byte[n * kVaga]);
  const auto liga = [this](LigacaoNo& ligacao, std::int16_t linha) {
    if (linha >= 0) ligacao.reset(No(static_cast<std::size_t>(linha)));
  };
  std::size_t i = 0;
  try {
    for (; i < n; ++i) {
      // A refused duplicate is never built.
      if (!f.aceita[i]) continue;
      std::byte* const vaga = bloco_.get() + i * kVaga;
      TNo* const no = new (vaga) TNo(*cria(vaga + kRegistro, tabela.linhas[i], i + 1), TNo::EmBloco{});
      // Links to rows further on are addresses only, until those are built.
      liga(no->LigacaoEsquerda(), f.esquerda[i]);
      liga(no->LigacaoDireita(), f.direita[i]);
      no->DefineBalanco(f.balanco[i]);
    }
  } catch (...) {
    // The rows built so far, inserted one by one.
    for (std::size_t j = 0; j < i; ++j) {
      if (!f.aceita[j]) continue;
      TNo& no = *No(j);
      (void)no.LigacaoEsquerda().release();
      (void)no.LigacaoDireita().release();
      no.DefineBalanco(0);
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (!f.aceita[j]) continue;
      bool Cresceu = false;
      LigaNo(*No(j), LigacaoRaiz(), Cresceu);
    }
    throw;
  }
  liga(LigacaoRaiz(), f.raiz);
  ContaNos(f.aceitas);
}

// The module's tree references, none until a loader builds its tree. Plain
// pointers freed by FinalizaUtil alone: an array of owners would have its own
// destructor, which at process exit may run before the library's unload hook,
// and the hook would then free the trees a second time.
constinit std::array<TAVL*, kTabelas.size()> arvores{};

bool Iguais(const PassoCarga& a, const PassoCarga& b) noexcept {
  return a.carregador == b.carregador && a.tipoRegistro == b.tipoRegistro;
}

// The tree is stored before its first row, so that a load that fails
// part-way leaves what it built to be answered later and freed at unload.
const TAVL& Constroi(std::size_t indice) {
  const Tabela& tabela = kTabelas[indice];
  if (arvores[indice] != nullptr) return *arvores[indice];
  if (tabela.tipo == Vazia) {
    arvores[indice] = new TAVL();
    return *arvores[indice];
  }
  try {
    auto* arvore = new TArvoreDeTabela();
    arvores[indice] = arvore;
    arvore->Constroi(tabela);
    return *arvore;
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

// The records of a table's rows, each in memory of its own, built in it as a
// tree's block builds them.
template <class Registro, class Cria>
void CadaLinha(const Tabela& tabela, Cria cria, std::vector<std::unique_ptr<TNoRegistro>>& registros) {
  registros.reserve(tabela.linhas.size());
  for (std::size_t i = 0; i < tabela.linhas.size(); ++i) {
    void* lugar = ::operator new(sizeof(Registro));
    try {
      registros.emplace_back(cria(lugar, tabela.linhas[i], i + 1));
    } catch (...) {
      ::operator delete(lugar);
      throw;
    }
  }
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

std::vector<std::unique_ptr<TNoRegistro>> RegistrosDasLinhas(const PassoCarga& passo) {
  const Tabela& tabela = kTabelas[Indice(passo)];
  std::vector<std::unique_ptr<TNoRegistro>> registros;
  switch (tabela.tipo) {
    case Codigo: CadaLinha<TElementoCompCod>(tabela, PorCodigo, registros); break;
    case NomeNumerado: CadaLinha<TElementoCompNome>(tabela, PorNomeNumerado, registros); break;
    case CodigoENome: CadaLinha<TElementoCompNome>(tabela, PorCodigoENome, registros); break;
    case CodigoComposto: CadaLinha<TElementoCompCod>(tabela, PorCodigoComposto, registros); break;
    case Mensagem: CadaLinha<TElementoMensagem>(tabela, PorMensagem, registros); break;
    case Vazia: break;
  }
  return registros;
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
