// SPDX-License-Identifier: MIT
// The batch's threads: the main thread reads the input into a ring of chunks
// cut at line ends; a pool of workers judges the lines of one chunk each into
// that chunk's own output; one writer writes the chunks in input order and
// hands their slots back to the reader. A chunk whose output swells past a
// bound is written out in parts by its worker, once the chunks before it are
// written.
#include "tools/lote/lote.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tools/lote/campos.h"
#include "tools/lote/codificacao.h"
#include "tools/lote/contagem.h"
#include "tools/lote/escrita.h"
#include "tools/lote/formato.h"
#include "tools/lote/leitura.h"
#include "tools/lote/ordem.h"
#include "tools/lote/progresso.h"
#include "tools/lote/trabalhador.h"
#include "tools/sistema.h"
#include "tools/texto.h"

namespace fiscolib::cli::lote {
namespace {

constexpr unsigned kMaxFatias = 32;  // chunks in flight, whatever the thread count
constexpr std::uint64_t kMaxAvisos = 20;  // reports of each kind of line, then only the summary's count
constexpr std::string_view kBom = "\xEF\xBB\xBF";

void Diz(int fd, std::string_view s) noexcept {
  std::size_t feito = 0;
  while (feito < s.size()) {
    const std::int64_t r = sistema::Grava(fd, s.data() + feito, s.size() - feito);
    if (r <= 0) return;  // nowhere left to say it
    feito += static_cast<std::size_t>(r);
  }
}

bool Interrompido() { return sistema::Interrompido() != 0; }

// The indexes of a column in the header's names (UTF-8): exact, or else
// as Dobra compares them.
std::vector<std::size_t> PorNome(const std::vector<std::string>& nomes, std::string_view dado) {
  // A name typed on a Latin-1 terminal reads as Latin-1.
  const std::string utf8 = ParaUtf8(dado, !EhUtf8(dado, false));
  const std::string_view nome = utf8;
  std::vector<std::size_t> achados;
  for (std::size_t i = 0; i < nomes.size(); ++i) {
    if (nomes[i] == nome) achados.push_back(i);
  }
  if (!achados.empty()) return achados;
  const std::string alvo = Dobra(nome);
  for (std::size_t i = 0; i < nomes.size(); ++i) {
    if (Dobra(nomes[i]) == alvo) achados.push_back(i);
  }
  return achados;
}

// JSON keys: the header's names, with a name for the empty ones and a
// number after the repeated ones.
std::vector<std::string> Chaves(std::vector<std::string> nomes) {
  for (std::size_t i = 0; i < nomes.size(); ++i) {
    if (nomes[i].empty()) nomes[i] = Junta({"coluna", std::to_string(i + 1)});
    for (std::size_t j = 0, n = 2; j < i; ++j) {
      if (nomes[j] == nomes[i]) {
        nomes[i] += Junta({"_", std::to_string(n++)});
        j = static_cast<std::size_t>(-1);  // again from the start, with the new name
      }
    }
  }
  return nomes;
}

class Execucao {
 public:
  Execucao(const OpcoesLote& o, std::vector<Pedido> pedidos, int entrada, std::string nome,
           std::optional<std::uint64_t> tamanho, int saida, int erros)
      : o_(o),
        pedidos_(std::move(pedidos)),
        nome_(std::move(nome)),
        tamanho_(tamanho),
        erros_(erros),
        saida_(saida),
        // A read waiting for input also ends once the run stops for another
        // reason (the output's reader went away, a write failed).
        leitor_(entrada, [this] { return Interrompido() || (anel_ && anel_->Parado()); }),
        total_() {
    for (const Pedido& p : pedidos_) {
      ufs_.push_back(std::make_unique<IndiceUfs>(p.juiz->Ufs()));
      ResumoParte r;
      r.nome = p.juiz->Nome();
      r.feminino = p.juiz->Feminino();
      r.ufs = ufs_.back().get();
      for (int m = 0; m < p.juiz->QuantosMotivos(); ++m) r.motivos.push_back(p.juiz->NomeMotivo(m));
      resumo_.push_back(std::move(r));
      Parte parte;
      parte.prefixo = p.juiz->Prefixo();
      parte.feminino = p.juiz->Feminino();
      parte.sugere = p.juiz->Sugere();
      for (int m = 0; m < p.juiz->QuantosMotivos(); ++m) parte.motivos.push_back(p.juiz->IdentificadorMotivo(m));
      partes_.push_back(std::move(parte));
    }
  }

  int Executa() {
    const MarcaDeOrdem marca = leitor_.Inicio();
    if (marca == MarcaDeOrdem::Utf16Le || marca == MarcaDeOrdem::Utf16Be) {
      const char* qual = marca == MarcaDeOrdem::Utf16Le ? "UTF-16LE" : "UTF-16BE";
      Diz(Junta({nome_, " está em ", qual,
                 " (a marca de ordem de bytes o diz); converta para UTF-8 antes, por exemplo: iconv -f ", qual,
                 " -t UTF-8 ", o_.arquivo == "-" ? std::string("arquivo.csv") : Mostra(o_.arquivo),
                 " > arquivo-utf8.csv"}));
      return kSaidaDados;
    }
    Textos textos;
    textos.entradaLatin1 = EntradaLatin1(marca);
    textos.saidaLatin1 = o_.codificacaoSaida == Codificacao::Automatico ? textos.entradaLatin1
                                                                        : o_.codificacaoSaida == Codificacao::Latin1;
    latin1_ = textos.entradaLatin1;
    // The delimiter's bytes, now that the encodings are known: a character
    // Latin-1 lacks cannot be one in a Latin-1 file, nor be written in one.
    const std::optional<Delimitador> delimitador = Delimitador::De(o_.delimitador, textos.entradaLatin1);
    const bool escreveDelimitador =
        o_.formato == Formato::Csv || (o_.formato == Formato::Codigo && pedidos_.size() > 1);
    if (!delimitador || (escreveDelimitador && !Delimitador::De(o_.delimitador, textos.saidaLatin1))) {
      Diz(Junta({"--delimitador ", o_.delimitador, ": ",
                 delimitador ? std::string_view("a saída") : std::string_view(nome_),
                 " está em Latin-1, que não tem esse caractere; use um que o Latin-1 tenha (como ; ou §), ou ",
                 delimitador ? "a saída em UTF-8 (--codificacao-saida utf-8)"
                             : "o arquivo em UTF-8 (se ele já é, dê --codificacao utf-8)"}));
      return kSaidaUso;
    }
    plano_.delimitador = *delimitador;
    if (const int r = Planeja(); r != 0) return r;
    for (const Pedido& p : pedidos_) p.juiz->Texto(textos.entradaLatin1);
    leitor_.PorRegistros(plano_.delimitador, plano_.LarguraDoRegistro(), plano_.cabecalho);
    formato_.emplace(o_, nomes_, plano_.porColunas ? plano_.colunas : 2, textos, partes_);
    const char fimSaida = o_.formato == Formato::Csv ? plano_.fimDeLinha : '\n';
    escritor_.emplace(saida_, fimSaida);
    // The mark stays with the UTF-8 it marks.
    if (marca == MarcaDeOrdem::Utf8 && !textos.saidaLatin1 && o_.formato == Formato::Csv) escritor_->Grava(kBom, 0);

    const unsigned workers = std::clamp(o_.threads != 0 ? o_.threads : sistema::Nucleos(), 1U, kMaxThreads);
    anel_ = std::make_unique<Anel>(std::min(2 * workers + 2, kMaxFatias));
    IniciaBarra();
    {
      std::vector<std::unique_ptr<sistema::Fio>> fios;
      fios.push_back(std::make_unique<sistema::Fio>([this] { Escreve(); }));
      for (unsigned i = 0; i < workers; ++i) {
        fios.push_back(std::make_unique<sistema::Fio>([this] { Protegido([this] { Trabalha(); }); }));
      }
      Protegido([this] { Le(); });
      anel_->EsperaEscrita([this] {
        if (!Interrompido()) return false;
        escritor_->Para();
        return true;
      });
      for (auto& f : fios) f->Junta();
    }
    if (barra_) barra_->Apaga();
    return Conclui();
  }

 private:
  void Diz(const std::string& texto) const { lote::Diz(erros_, Junta({"fiscolib consiste: ", texto, "\n"})); }

  // The input's encoding: as asked, else UTF-8 when it has the mark or when
  // what the start holds is UTF-8 throughout (ASCII is), else Latin-1.
  bool EntradaLatin1(MarcaDeOrdem marca) const {
    switch (o_.codificacao) {
      case Codificacao::Latin1: return true;
      case Codificacao::Utf8: return false;
      case Codificacao::Automatico: break;
    }
    if (marca == MarcaDeOrdem::Utf8) return false;
    return !EhUtf8(leitor_.Lido(), !leitor_.Acabou());
  }

  // The header's text, for a person: UTF-8.
  std::string Texto(std::string_view s) const { return ParaUtf8(s, latin1_); }

  // How records are read, from the options and the header.
  int Planeja() {
    plano_.fimDeLinha = leitor_.FimDeLinha();
    plano_.cabecalho = o_.cabecalho;
    for (const Pedido& p : pedidos_) {
      plano_.porColunas = plano_.porColunas || p.coluna.Dada() || p.colunaUf.Dada();
      plano_.cabecalho = plano_.cabecalho || !p.coluna.nome.empty() || !p.colunaUf.nome.empty();
    }
    std::vector<std::string> cabecalho;  // as read
    std::vector<std::string> nomes;      // in UTF-8
    if (plano_.cabecalho) {
      const auto primeira = leitor_.PrimeiraLinha();
      if (!primeira) {
        Diz(Junta({nome_, ": a primeira linha, o cabeçalho, passa de ", std::to_string(kInicio), " bytes"}));
        return kSaidaDados;
      }
      Campos campos;
      if (const auto m = campos.Separa(*primeira, plano_.delimitador)) {
        Diz(Junta({nome_, ": cabeçalho malformado: ", TextoMalformacao(*m)}));
        return kSaidaDados;
      }
      for (std::size_t i = 0; i < campos.Quantos(); ++i) {
        cabecalho.emplace_back(campos[i]);
        nomes.push_back(Texto(campos[i]));
      }
      // The result's names are ours alone: a file that has one already would
      // come out with it twice.
      for (const std::string& nosso : ColunasDoResultado(o_, partes_)) {
        for (const std::string& n : nomes) {
          if (Dobra(n) == nosso) {
            Diz(Junta({nome_, ": o cabeçalho já tem uma coluna \"", Mostra(n),
                       "\", um dos nomes que o resultado acrescenta; renomeie-a antes"}));
            return kSaidaUso;
          }
        }
      }
      if (plano_.porColunas) plano_.colunas = nomes.size();
    }
    if (plano_.porColunas) {
      const auto lista = [&] {
        std::string s;
        for (const std::string& n : nomes) s += Junta({s.empty() ? "" : ", ", "\"", Mostra(n), "\""});
        return s;
      };
      const auto resolve = [&](const Coluna& c, std::string_view opcao, std::size_t& indice) {
        if (c.numero != 0) {
          indice = c.numero - 1;
          return true;
        }
        const std::vector<std::size_t> achados = PorNome(nomes, c.nome);
        if (achados.size() == 1) {
          indice = achados[0];
          return true;
        }
        if (achados.empty()) {
          Diz(Junta({opcao, ": não há coluna \"", Mostra(ParaUtf8(c.nome, !EhUtf8(c.nome, false))), "\" no cabeçalho de ",
                     nome_, " (colunas: ", lista(), ")"}));
        } else {
          Diz(Junta({opcao, ": o cabeçalho de ", nome_, " tem ", std::to_string(achados.size()), " colunas \"",
                     Mostra(ParaUtf8(c.nome, !EhUtf8(c.nome, false))), "\" (", std::to_string(achados[0] + 1), "ª e ", std::to_string(achados[1] + 1),
                     "ª); dê o número da coluna"}));
        }
        return false;
      };
      // Each column asked for, and the option that asked; no two the same.
      std::vector<std::pair<std::size_t, std::string_view>> dadas;
      for (const Pedido& p : pedidos_) {
        Plano::Campo c;
        if (!resolve(p.coluna, p.opcao, c.numero)) return kSaidaUso;
        dadas.emplace_back(c.numero, p.opcao);
        if (p.juiz->ComUf()) {
          if (!resolve(p.colunaUf, "--coluna-uf", c.uf)) return kSaidaUso;
          dadas.emplace_back(c.uf, "--coluna-uf");
          plano_.inscricao = c.numero;
          plano_.uf = c.uf;
        }
        plano_.partes.push_back(c);
      }
      for (std::size_t i = 0; i < dadas.size(); ++i) {
        for (std::size_t k = 0; k < i; ++k) {
          if (dadas[i].first != dadas[k].first) continue;
          Diz(Junta({dadas[k].second, " e ", dadas[i].second, " dão a mesma coluna (a ",
                     std::to_string(dadas[i].first + 1), "ª); cada uma vem de uma coluna sua"}));
          return kSaidaUso;
        }
      }
    } else {
      plano_.inscricao = o_.ordem == Ordem::InscricaoUf ? 0 : 1;
      plano_.uf = 1 - plano_.inscricao;
      plano_.partes.push_back({plano_.inscricao, plano_.uf});
    }
    if (!cabecalho.empty()) {
      nomes_ = Chaves(cabecalho);
    } else if (!plano_.porColunas) {
      nomes_ = o_.ordem == Ordem::InscricaoUf ? std::vector<std::string>{"inscricao", "uf"}
                                              : std::vector<std::string>{"uf", "inscricao"};
    }
    return 0;
  }

  void IniciaBarra() {
    bool mostra = false;
    std::chrono::steady_clock::duration espera{};
    switch (o_.progresso) {
      case Progresso::Sempre: mostra = true; break;
      case Progresso::Nunca: break;
      case Progresso::Automatico:
        // Only a person watching a large input wants it.
        mostra = sistema::EhTerminal(erros_) && (!tamanho_ || *tamanho_ >= 32ULL * kKiB * kKiB);
        espera = std::chrono::seconds(1);
        break;
    }
    if (mostra) barra_.emplace(erros_, tamanho_, espera);
  }

  template <typename F>
  void Protegido(F&& f) noexcept {
    try {
      f();
    } catch (const std::exception& e) {
      Falha(e.what());
    } catch (...) {
      Falha("exceção desconhecida");
    }
  }

  void Falha(const char* que) {
    {
      const std::lock_guard l(m_);
      if (erroInterno_.empty()) erroInterno_ = que;
    }
    anel_->Para();
  }

  void Le() {
    for (std::uint64_t seq = 0;; ++seq) {
      Fatia* f = anel_->Livre(seq, Interrompido);
      if (f == nullptr) break;
      if (!leitor_.Proxima(*f)) break;
      f->seq = seq;
      anel_->Lida(*f);
      if (Interrompido()) break;
    }
    if (leitor_.Interrompida() || Interrompido()) {
      anel_->Para();
      escritor_->Para();
    }
    anel_->FimDaLeitura();
  }

  void Trabalha() {
    std::uint64_t seq = 0;
    std::vector<const Juiz*> juizes;
    std::vector<const IndiceUfs*> ufs;
    for (std::size_t k = 0; k < pedidos_.size(); ++k) {
      juizes.push_back(pedidos_[k].juiz);
      ufs.push_back(ufs_[k].get());
    }
    Trabalhador trabalhador(plano_, *formato_, std::move(juizes), std::move(ufs),
                            [&](Fatia& f) { Descarrega(f, seq); });
    for (;;) {
      Fatia* f = anel_->ParaJulgar();
      if (f == nullptr) return;
      seq = f->seq;
      trabalhador.Processa(*f, seq == 0);
      anel_->Julgada(*f);
    }
  }

  // A chunk's output so far, in the worker's turn: the chunks before it are
  // all written, and the writer waits for this one.
  void Descarrega(Fatia& f, std::uint64_t seq) {
    if (anel_->EsperaVez(seq) && !GravaFatia(f)) anel_->Para();
    f.saida.Limpa();
    f.registros = 0;
    f.avisos.clear();
  }

  // Writes the chunk's output and reports its malformed lines. Only the
  // thread whose turn it is calls this: the writer, or the worker of the
  // chunk the writer waits for.
  bool GravaFatia(const Fatia& f) {
    if (!escritor_->Grava(f.saida.Texto(), f.registros)) return false;
    if (f.avisos.empty() || o_.silencioso) return true;
    if (barra_) barra_->Apaga();
    std::string texto;
    for (const Aviso& a : f.avisos) {
      std::uint64_t& avisados = a.codificacao ? avisadosCodificacao_ : avisados_;
      if (avisados == kMaxAvisos) {
        texto += a.codificacao ? "fiscolib consiste: outras linhas que não são UTF-8 não são listadas; o resumo dá o total\n"
                               : "fiscolib consiste: outras linhas malformadas não são listadas; o resumo dá o total\n";
      }
      if (avisados++ >= kMaxAvisos) continue;
      texto += nome_;
      texto += ':';
      texto += std::to_string(total_.linhas + total_.quebras + a.indice + 1);
      if (a.codificacao) {
        // The start of the input said UTF-8; this line's bytes say otherwise.
        texto += ": bytes que não são UTF-8: linha lida como Latin-1 (se o arquivo todo é Latin-1, dê --codificacao latin1)";
      } else {
        texto += ": linha malformada: ";
        texto += TextoMalformacao(a.motivo);
      }
      texto += '\n';
    }
    lote::Diz(erros_, texto);
    return true;
  }

  void Escreve() {
    Protegido([this] {
      for (std::uint64_t seq = 0;; ++seq) {
        Fatia* f = anel_->ParaGravar(seq);
        if (f == nullptr) break;
        if (!GravaFatia(*f)) {
          anel_->Para();
          break;
        }
        total_.Soma(f->contagem);
        bytesLidos_ += f->bytesLidos;
        if (barra_) barra_->Mostra(bytesLidos_, total_.linhas);
        anel_->Gravada(*f);
      }
    });
    anel_->EscritaTerminada();
  }

  int Conclui() {
    if (!erroInterno_.empty()) {
      Diz(Junta({"falha interna: ", erroInterno_}));
      return kSaidaSoftware;
    }
    if (const int e = escritor_->Erro(); e != 0) {
      if (e == EPIPE) sistema::TerminaPipeFechado();
      Diz(Junta({"erro ao gravar a saída: ", sistema::Erro(e)}));
      return kSaidaES;
    }
    if (const int sinal = sistema::Interrompido(); sinal != 0 || leitor_.Interrompida()) {
      Diz(Junta({"interrompido: ", Quantos(escritor_->Gravados(), "linha gravada", "linhas gravadas")}));
      return sistema::SaidaInterrompida(sinal != 0 ? sinal : 2);
    }
    if (const int e = leitor_.Erro(); e != 0) {
      Diz(Junta({"erro ao ler ", nome_, ": ", sistema::Erro(e)}));
      return kSaidaES;
    }
    if (o_.aoConcluir) {
      if (const int r = o_.aoConcluir(); r != 0) return r;
    }
    lote::Diz(erros_, Resumo(total_, resumo_));
    if (o_.estrito) {
      if (total_.malformadas > 0 || total_.codificacao > 0) return kSaidaDados;
      for (std::size_t k = 0; k < pedidos_.size(); ++k) {
        if (total_.Resultado(k, 1) + total_.Resultado(k, 2) > 0) return 1;
      }
    }
    return 0;
  }

  const OpcoesLote& o_;
  const std::vector<Pedido> pedidos_;
  const std::string nome_;
  const std::optional<std::uint64_t> tamanho_;
  const int erros_;
  const int saida_;
  Leitor leitor_;
  std::vector<std::unique_ptr<IndiceUfs>> ufs_;
  std::vector<ResumoParte> resumo_;
  std::vector<Parte> partes_;
  Plano plano_;
  bool latin1_ = false;  // the input's encoding
  std::vector<std::string> nomes_;
  std::optional<Formatador> formato_;
  std::unique_ptr<Anel> anel_;
  std::optional<Escritor> escritor_;
  std::optional<Barra> barra_;

  sistema::Trava m_;
  std::string erroInterno_;
  // The turn's: whoever writes.
  Contagem total_;
  std::uint64_t bytesLidos_ = 0;
  std::uint64_t avisados_ = 0;
  std::uint64_t avisadosCodificacao_ = 0;
};

}  // namespace

int ConsisteRegistro(const OpcoesLote& opcoes, Juiz& juiz, std::string_view inscricao, std::string_view uf,
                     std::string& saida) {
  const bool comUf = juiz.ComUf();
  const bool latin1 = opcoes.codificacao != Codificacao::Automatico
                          ? opcoes.codificacao == Codificacao::Latin1
                          : !EhUtf8(inscricao, false) || (comUf && !EhUtf8(uf, false));
  juiz.Texto(latin1);
  const bool ufPrimeiro = comUf && opcoes.ordem == Ordem::UfInscricao;
  // The record as a line of the two-field form would hold it (one field
  // for a kind without a state).
  const Delimitador d = Delimitador::De(opcoes.delimitador, latin1).value_or(Delimitador{});
  std::string linha(2 * (inscricao.size() + uf.size()) + 8, '\0');
  char* p = linha.data();
  p = EscreveCampo(p, ufPrimeiro ? uf : inscricao, d);
  if (comUf) {
    p = d.Escreve(p);
    p = EscreveCampo(p, ufPrimeiro ? inscricao : uf, d);
  }
  linha.resize(static_cast<std::size_t>(p - linha.data()));
  Campos campos;
  if (campos.Separa(linha, d)) return -1;
  Parte parte;
  parte.prefixo = juiz.Prefixo();
  parte.feminino = juiz.Feminino();
  parte.sugere = juiz.Sugere();
  for (int m = 0; m < juiz.QuantosMotivos(); ++m) parte.motivos.push_back(juiz.IdentificadorMotivo(m));
  std::vector<std::string> nomes = !comUf      ? std::vector<std::string>{juiz.Prefixo()}
                                   : ufPrimeiro ? std::vector<std::string>{"uf", "inscricao"}
                                                : std::vector<std::string>{"inscricao", "uf"};
  const Formatador f(opcoes, nomes, comUf ? 2 : 1, Textos{latin1, latin1}, {std::move(parte)});
  Julgamento j;
  juiz.Julga(inscricao, uf, j);
  Buffer b;
  f.Registro(b, linha, campos, j, "\n", latin1);
  saida = b.Texto();
  return j.codigo;
}

int ConsisteLote(const OpcoesLote& opcoes, const std::vector<Pedido>& todos, int saida, int erros) {
  std::vector<Pedido> pedidos;
  const bool porColunas = std::any_of(todos.begin(), todos.end(), [](const Pedido& p) {
    return p.juiz != nullptr && (p.coluna.Dada() || (p.juiz->ComUf() && p.colunaUf.Dada()));
  });
  for (const Pedido& p : todos) {
    if (p.juiz == nullptr) continue;
    if (porColunas ? p.coluna.Dada() : p.juiz->ComUf()) {
      pedidos.push_back(p);
    }
    // The two-field form has one kind.
    if (!porColunas && !pedidos.empty()) break;
  }
  if (pedidos.empty() || pedidos.size() > kMaxPartes) {
    std::string lista;
    for (std::size_t i = 0; i < todos.size(); ++i) {
      lista += Junta({i == 0 ? "" : i + 1 == todos.size() ? " ou " : ", ", todos[i].opcao});
    }
    Diz(erros, Junta({"fiscolib consiste: nada a validar: dê a coluna de um dos números (", lista, ")\n"}));
    return kSaidaUso;
  }
  const bool padrao = opcoes.arquivo == "-";
  const int entrada = padrao ? sistema::kEntrada : sistema::Abre(opcoes.arquivo);
  if (entrada < 0) {
    Diz(erros, Junta({"fiscolib consiste: não foi possível abrir ", Mostra(opcoes.arquivo), ": ", sistema::Erro(-entrada),
                      "\n"}));
    return kSaidaSemEntrada;
  }
  struct Fecha {
    int fd;
    bool fechar;
    ~Fecha() {
      if (fechar) sistema::Fecha(fd);
    }
  } fecha{entrada, !padrao};
  std::optional<std::uint64_t> tamanho;
  if (const auto tipo = sistema::TipoDe(entrada)) {
    if (tipo->diretorio) {
      Diz(erros, Junta({"fiscolib consiste: ", Mostra(opcoes.arquivo), " é um diretório\n"}));
      return kSaidaSemEntrada;
    }
    tamanho = tipo->tamanho;
  }
  try {
    Execucao e(opcoes, std::move(pedidos), entrada, padrao ? "(entrada padrão)" : Mostra(opcoes.arquivo), tamanho, saida,
               erros);
    return e.Executa();
  } catch (const std::exception& e) {
    Diz(erros, Junta({"fiscolib consiste: falha interna: ", e.what(), "\n"}));
    return kSaidaSoftware;
  }
}

}  // namespace fiscolib::cli::lote
