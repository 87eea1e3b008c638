// SPDX-License-Identifier: MIT
#include "tools/lote/trabalhador.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/lote/codificacao.h"
#include "tools/lote/opcoes.h"

namespace fiscolib::cli::lote {
namespace {

// A chunk's output and its reports of malformed lines may not grow past
// these: input that swells (short malformed lines) is written out in parts.
constexpr std::size_t kLimiteSaida = 512 * kKiB;
constexpr std::size_t kLimiteAvisos = 16 * kKiB;
constexpr std::size_t kCurta = 32;  // lines this short are copied as a block
static_assert(kCurta <= kFolga);

}  // namespace

Trabalhador::Trabalhador(const Plano& plano, const Formatador& formato, std::vector<const Juiz*> juizes,
                         std::vector<const IndiceUfs*> ufs, std::function<void(Fatia&)> cheia)
    : plano_(plano),
      formato_(formato),
      juizes_(std::move(juizes)),
      ufs_(std::move(ufs)),
      juiz_(*juizes_.at(0)),
      cheia_(std::move(cheia)),
      // The scan marks one byte: a longer delimiter takes the reading by fields.
      rapido_(!plano.porColunas && formato.SoVeredito() && plano.delimitador.Tamanho() == 1),
      ufPrimeiro_(plano.inscricao == 1),
      entradaLatin1_(formato.EntradaLatin1()),
      largura_(plano.LarguraDoRegistro()),
      julgamentos_(juizes_.size()) {}

void Trabalhador::Processa(Fatia& f, bool primeira) {
  f.saida.Limpa();
  f.registros = 0;
  f.avisos.clear();
  f.contagem.Zera();
  if (f.pedaco.ativo) {
    Pedaco(f);
    return;
  }
  char* const base = f.entrada.get();
  char* const fim = base + f.tamanho;
  std::memset(fim, 0, kFolga);
  char* inicio = base;
  Varredura v;
  std::uint32_t indice = 0;  // records
  std::uint32_t linha = 0;   // lines
  // A record written already that holds line ends runs up to this one.
  const char* ate = nullptr;
  const auto registro = [&](char* ultimo) {
    const bool cabecalho = primeira && plano_.cabecalho && indice == 0;
    char* fimRegistro = ultimo;
    if (v.outras && !cabecalho) {
      fimRegistro = const_cast<char*>(
          FimDoRegistro(inicio, ultimo, fim, plano_.delimitador, plano_.fimDeLinha, largura_, false).fim);
      // The scan saw its first line only: the encoding of the rest is checked.
      if (fimRegistro != ultimo) v.altos = true;
    }
    Registro(f, linha, inicio, fimRegistro, v, cabecalho);
    ++indice;
    ++linha;
    if (fimRegistro != ultimo) {
      const auto quebras = static_cast<std::uint32_t>(std::count(ultimo, fimRegistro, plano_.fimDeLinha));
      linha += quebras;
      f.contagem.quebras += quebras;
      ate = fimRegistro;
    }
  };
  for (char* bloco = base; bloco < fim; bloco += kBloco) {
    Marcas m = Marca(bloco, plano_.fimDeLinha, plano_.delimitador.Primeiro());
    std::uint64_t dentro = ~std::uint64_t{0};  // the bits of the data in this block
    if (const auto resta = static_cast<std::size_t>(fim - bloco); resta < kBloco) {
      dentro = (std::uint64_t{1} << resta) - 1;
    }
    m.fim &= dentro;
    std::uint64_t desde = dentro;  // the bits of the current line in this block
    for (std::uint64_t nl = m.fim; nl != 0; nl &= nl - 1) {
      const int k = std::countr_zero(nl);
      char* const aqui = bloco + k;
      if (ate == nullptr) {
        v.Soma(bloco, m, desde & ((std::uint64_t{1} << k) - 1));
        registro(aqui);
        if (f.saida.Tamanho() >= kLimiteSaida || f.avisos.size() >= kLimiteAvisos) cheia_(f);
      } else if (aqui == ate) {
        ate = nullptr;
      }
      if (ate == nullptr) {
        inicio = aqui + 1;
        v = {};
        desde = k == 63 ? 0 : dentro & (~std::uint64_t{0} << (k + 1));
      }
    }
    v.Soma(bloco, m, desde);
  }
  if (inicio < fim && ate == nullptr) registro(fim);
  f.contagem.linhas = indice;
}

// A piece of a record too long to be held: reported and counted with its
// first piece, written as it comes.
void Trabalhador::Pedaco(Fatia& f) {
  const std::string_view texto{f.entrada.get(), f.tamanho};
  if (f.pedaco.primeiro) {
    f.avisos.push_back({0, Malformacao::Longa});
    ++f.contagem.malformadas;
    f.contagem.linhas = 1;
  }
  f.contagem.quebras += static_cast<std::uint64_t>(std::count(texto.begin(), texto.end(), plano_.fimDeLinha));
  formato_.Longa(f.saida, texto, f.pedaco.primeiro, f.pedaco.ultimo, f.pedaco.fim);
  if (f.pedaco.ultimo) ++f.registros;
}

bool Trabalhador::Latin1(Fatia& f, std::uint32_t indice, std::string_view texto, const Varredura& v) const {
  if (entradaLatin1_) return true;
  // Only a record with a byte past ASCII can break UTF-8.
  if (!v.altos || EhUtf8(texto, false)) return false;
  f.avisos.push_back({indice, Malformacao::Longa, true});
  ++f.contagem.codificacao;
  return true;
}

inline void Trabalhador::Conta(Fatia& f, std::size_t parte) noexcept {
  const Julgamento& j = julgamentos_[parte];
  f.contagem.Conta(parte, ufs_[parte]->Indice(j.uf[0], j.uf[1]), j.codigo, j.motivo, j.serieNova);
}

// The record [p, fim): fim at its line end, or at the end of the input. v
// holds what the scan saw of its first line.
void Trabalhador::Registro(Fatia& f, std::uint32_t indice, char* p, char* fim, const Varredura& v, bool cabecalho) {
  std::size_t tipoFim = plano_.fimDeLinha == '\r' ? 2 : 0;
  if (tipoFim == 0 && fim > p && fim[-1] == '\r') {
    --fim;
    tipoFim = 1;
  }
  const std::string_view terminador = Formatador::kFins[tipoFim];
  const auto n = static_cast<std::size_t>(fim - p);
  if (rapido_ && !v.outras && v.delimitadores == 1 && n <= kMaxLinha && !cabecalho &&
      (!v.altos || entradaLatin1_ || EhUtf8({p, n}, false))) {
    // The common line: two plain fields, copied as they are, the verdict's
    // columns after them as a block.
    char* o = f.saida.Reserva(kCurta + n + Formatador::MaiorFimFixo());
    // A copy of fixed size is a few instructions; one of the exact size, a call.
    if (n <= kCurta) {
      std::memcpy(o, p, kCurta);
    } else {
      std::memcpy(o, p, n);
    }
    const auto d = static_cast<std::size_t>(v.delimitador - p);
    const std::string_view primeiro{p, d};
    const std::string_view segundo{p + d + 1, n - d - 1};
    Julgamento& j = julgamentos_[0];
    juiz_.Julga(ufPrimeiro_ ? segundo : primeiro, ufPrimeiro_ ? primeiro : segundo, j);
    f.saida.Avanca(formato_.FimFixo(o + n, j.codigo >= 0 && j.codigo <= 2 ? static_cast<std::size_t>(j.codigo) : 2,
                                    tipoFim));
    ++f.registros;
    Conta(f, 0);
    return;
  }
  const std::string_view linha{p, n};
  if (cabecalho) {
    // The header, however long, names the columns (the reading has seen it
    // whole).
    ++f.contagem.cabecalho;
    formato_.Cabecalho(f.saida, linha, terminador, Latin1(f, indice, linha, v));
    if (formato_.EscreveCabecalho()) ++f.registros;
    return;
  }
  if (n > kMaxLinha) {
    Malformada(f, indice, Malformacao::Longa, linha, nullptr, terminador);
    return;
  }
  if (n == 0) {
    ++f.contagem.vazias;
    formato_.Vazia(f.saida, terminador);
    if (formato_.EscreveVazia()) ++f.registros;
    return;
  }
  const bool latin1 = Latin1(f, indice, linha, v);
  if (rapido_ && !v.outras && v.delimitadores != 1) {
    campos_.SeparaSimples(linha, plano_.delimitador);
    Malformada(f, indice, v.delimitadores == 0 ? Malformacao::SemDelimitador : Malformacao::CamposDemais, linha,
               &campos_, terminador, latin1);
    return;
  }
  if (v.outras) {
    if (const auto m = campos_.Separa(linha, plano_.delimitador)) {
      Malformada(f, indice, *m, linha, nullptr, terminador, latin1);
      return;
    }
  } else {
    campos_.SeparaSimples(linha, plano_.delimitador);
  }
  const std::size_t quantos = campos_.Quantos();
  std::optional<Malformacao> erro;
  if (!plano_.porColunas && quantos != 2) {
    erro = quantos < 2 ? Malformacao::SemDelimitador : Malformacao::CamposDemais;
  } else if (plano_.porColunas && quantos <= plano_.Ultimo()) {
    erro = Malformacao::FaltamCampos;
  } else if (plano_.colunas != 0 && quantos > plano_.colunas) {
    erro = Malformacao::AlemDoCabecalho;
  }
  if (erro) {
    Malformada(f, indice, *erro, linha, &campos_, terminador, latin1);
    return;
  }
  for (std::size_t k = 0; k < juizes_.size(); ++k) {
    const Plano::Campo& c = plano_.partes[k];
    juizes_[k]->Julga(campos_[c.numero], c.uf == Plano::kSemCampo ? std::string_view() : campos_[c.uf],
                      julgamentos_[k]);
  }
  if (plano_.colunas > quantos && !formato_.Jsonl()) {
    // A short record (trailing empty fields left out, as some programs
    // write them): its result columns still go under their names.
    std::string completo(linha);
    for (std::size_t k = quantos; k < plano_.colunas; ++k) completo += plano_.delimitador.Bytes();
    formato_.Registro(f.saida, completo, campos_, julgamentos_.data(), terminador, latin1);
  } else {
    formato_.Registro(f.saida, linha, campos_, julgamentos_.data(), terminador, latin1);
  }
  ++f.registros;
  for (std::size_t k = 0; k < juizes_.size(); ++k) Conta(f, k);
}

void Trabalhador::Malformada(Fatia& f, std::uint32_t indice, Malformacao m, std::string_view texto,
                             const Campos* campos, std::string_view fim, bool latin1) {
  formato_.Malformada(f.saida, texto, campos, m, fim, latin1);
  ++f.registros;
  f.avisos.push_back({indice, m});
  ++f.contagem.malformadas;
}

}  // namespace fiscolib::cli::lote
