// SPDX-License-Identifier: MIT
#include "corpus.h"

#include "validation/sorteio.h"
#include "validation/ufs.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace fiscolib::bench {
namespace {

// splitmix64: the same sequence on every platform and standard library,
// which std::uniform_int_distribution does not promise.
class Sorteio {
 public:
  explicit Sorteio(std::uint64_t semente) noexcept : estado_(semente) {}

  std::uint64_t Proximo() noexcept {
    std::uint64_t z = (estado_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }

  // 0 .. n-1 (the bias of the modulo is far below anything measured here).
  std::size_t Abaixo(std::size_t n) noexcept { return static_cast<std::size_t>(Proximo() % n); }

  char Digito() noexcept { return static_cast<char>('0' + Abaixo(10)); }

  template <typename T>
  const T& Um(std::span<const T> opcoes) noexcept {
    return opcoes[Abaixo(opcoes.size())];
  }

 private:
  std::uint64_t estado_;
};

// A state's number shapes: 'n' any digit, 'm' a digit 1-9, 'c' a check digit
// (searched until the library accepts the number); anything else is fixed,
// and only where the state's rule tests it.
// Shapes listed more than once are drawn more often.
struct Estado {
  std::string_view uf;
  std::array<std::string_view, 4> moldes;

  std::span<const std::string_view> Moldes() const noexcept {
    const auto n = static_cast<std::size_t>(
        std::count_if(moldes.begin(), moldes.end(), [](std::string_view m) { return !m.empty(); }));
    return {moldes.data(), n};
  }
};

constexpr std::array<Estado, kQuantasUfs> kPrimeirasFormas{{
    {"AC", {"nnnnnnnnnnncc"}},
    {"AL", {"24nnnnnnc"}},
    {"AM", {"nnnnnnnnc"}},
    {"AP", {"03nnnnnnc"}},
    {"BA", {"nnnnnncc"}},
    {"CE", {"nnnnnnnnc"}},
    {"DF", {"07nnnnnnnnncc"}},
    {"ES", {"nnnnnnnnc"}},
    {"GO", {"nnnnnnnnc"}},
    {"MA", {"12nnnnnnc"}},
    {"MG", {"nnnnnnnnnnncc", "nnnnnnnnnnncc", "nnnnnnnnnnncc", "PRnnnnnnn"}},
    {"MS", {"28nnnnnnc"}},
    {"MT", {"nnnnnnnnnnc"}},
    {"PA", {"15nnnnnnc"}},
    {"PB", {"nnnnnnnnc"}},
    {"PE", {"18mnnnnnnnnnnc"}},
    {"PI", {"nnnnnnnnc"}},
    {"PR", {"nnnnnnnncc"}},
    {"RJ", {"nnnnnnnc"}},
    {"RN", {"20nnnnnnc", "20nnnnnnnc"}},
    {"RO", {"nnnnnnnnnnnnnc"}},
    {"RR", {"nnnnnnnnc"}},
    {"RS", {"nnnnnnnnnc"}},
    {"SC", {"nnnnnnnnc"}},
    {"SE", {"nnnnnnnnc"}},
    {"SP", {"nnnnnnnncnnc", "nnnnnnnncnnc", "nnnnnnnncnnc", "Pnnnnnnnncnnn"}},
    {"TO", {"nnnnnnnnc"}},
}};

// One row per state, in the order of the one list of them.
constexpr bool NaOrdemDasUfs() noexcept {
  for (std::size_t i = 0; i < kPrimeirasFormas.size(); ++i) {
    if (kPrimeirasFormas[i].uf != kUfs[i].sigla) return false;
  }
  return kPrimeirasFormas.size() == kQuantasUfs;
}
static_assert(NaOrdemDasUfs());

constexpr std::array<Estado, 3> kSegundasFormas{{
    {"RO", {"nnnnnnnnc"}},
    {"SE", {"1nnnnnnnnc", "5nnnnnnnnc", "8nnnnnnnnc", "9nnnnnnnnc"}},
    {"TO", {"nn01nnnnnnc", "nn02nnnnnnc", "nn03nnnnnnc", "nn99nnnnnnc"}},
}};

// Characters a typist or a formatted export puts among the digits.
constexpr std::string_view kNaoDigitos = "ABCKPXZabxz.-/,";
// What surrounds a field read from a fixed-width or line-oriented file.
constexpr std::string_view kBrancos = " \t\r\n\v\f\x01\x1f";

constexpr int kTentativas = 2000;

struct Numero {
  std::string texto;
  std::string_view molde;
};

class Gerador {
 public:
  Gerador(Funcao consiste, std::uint64_t semente) noexcept : consiste_(consiste), sorteio_(semente) {}

  // One input of the class, with its state code.
  std::pair<std::string, std::string> Gera(Classe classe) {
    switch (classe) {
      case Classe::Valida: {
        const Estado& e = sorteio_.Um<Estado>(kPrimeirasFormas);
        return {Valido(e).texto, std::string{e.uf}};
      }
      case Classe::SegundaForma: {
        const Estado& e = sorteio_.Um<Estado>(kSegundasFormas);
        return {Valido(e).texto, std::string{e.uf}};
      }
      case Classe::DigitoErrado: return Alterado(classe, 1, [this](Numero& n) { return TrocaDigito(n); });
      case Classe::FormatoErrado: return Alterado(classe, 1, [this](Numero& n) { return TrocaFormato(n); });
      case Classe::NaoDigito: return Alterado(classe, 2, [this](Numero& n) { return PoeNaoDigito(n); });
      case Classe::Isento: {
        std::string t = "ISENTO";
        for (char& c : t) {
          if (sorteio_.Abaixo(2) == 0) c = static_cast<char>(c - 'A' + 'a');
        }
        return Aceito(std::move(t), std::string{sorteio_.Um<Estado>(kPrimeirasFormas).uf}, classe, 0);
      }
      case Classe::ComBrancos: {
        const Estado& e = sorteio_.Um<Estado>(kPrimeirasFormas);
        std::string t = Brancos() + Valido(e).texto + Brancos();
        std::string uf{e.uf};
        // Half of them with the state code in lower case, as typed.
        if (sorteio_.Abaixo(2) == 0) {
          for (char& c : uf) c = static_cast<char>(c - 'A' + 'a');
        }
        return Aceito(std::move(t), std::move(uf), classe, 0);
      }
    }
    throw std::logic_error("classe desconhecida");
  }

 private:
  std::int32_t Consiste(const std::string& t, std::string_view uf) const {
    const std::string u{uf};
    return consiste_(t.c_str(), u.c_str());
  }

  std::pair<std::string, std::string> Aceito(std::string t, std::string uf, Classe classe, std::int32_t esperado) {
    if (Consiste(t, uf) != esperado) {
      throw std::runtime_error(std::string{kNomesClasses[static_cast<std::size_t>(classe)]} + ": " + uf + " \"" + t +
                               "\" não responde " + std::to_string(esperado));
    }
    return {std::move(t), std::move(uf)};
  }

  // A number of one of the state's shapes that the library accepts: the
  // free digits drawn, then every combination of the check digits tried
  // from a random start.
  Numero Valido(const Estado& e) {
    for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
      const std::string_view molde = sorteio_.Um<std::string_view>(e.Moldes());
      std::string t{molde};
      std::vector<std::size_t> verificadores;
      for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == 'n') t[i] = sorteio_.Digito();
        if (t[i] == 'm') t[i] = static_cast<char>('1' + sorteio_.Abaixo(9));
        if (t[i] == 'c') verificadores.push_back(i);
      }
      std::size_t combinacoes = 1;
      for (std::size_t k = 0; k < verificadores.size(); ++k) combinacoes *= 10;
      const std::size_t inicio = sorteio_.Abaixo(combinacoes);
      for (std::size_t j = 0; j < combinacoes; ++j) {
        std::size_t v = (inicio + j) % combinacoes;
        for (const std::size_t p : verificadores) {
          t[p] = static_cast<char>('0' + v % 10);
          v /= 10;
        }
        if (Consiste(t, e.uf) == 0) return {t, molde};
      }
    }
    throw std::runtime_error(std::string{e.uf} + ": nenhum número válido encontrado");
  }

  // A valid number of any state changed by `altera` until the library gives
  // the class's answer.
  template <typename Altera>
  std::pair<std::string, std::string> Alterado(Classe classe, std::int32_t esperado, Altera altera) {
    const Estado& e = sorteio_.Um<Estado>(kPrimeirasFormas);
    for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
      Numero n = Valido(e);
      if (altera(n) && Consiste(n.texto, e.uf) == esperado) return {std::move(n.texto), std::string{e.uf}};
    }
    throw std::runtime_error(std::string{kNomesClasses[static_cast<std::size_t>(classe)]} + ": " +
                             std::string{e.uf} + ": nenhuma entrada encontrada");
  }

  std::size_t PosicaoDe(const Numero& n, std::string_view tipos) {
    std::vector<std::size_t> posicoes;
    for (std::size_t i = 0; i < n.molde.size(); ++i) {
      if (tipos.find(n.molde[i]) != std::string_view::npos) posicoes.push_back(i);
    }
    return posicoes.empty() ? std::string_view::npos : posicoes[sorteio_.Abaixo(posicoes.size())];
  }

  bool TrocaDigito(Numero& n) {
    const std::size_t p = PosicaoDe(n, "c");
    if (p == std::string_view::npos) return false;
    n.texto[p] = static_cast<char>('0' + (n.texto[p] - '0' + 1 + static_cast<int>(sorteio_.Abaixo(9))) % 10);
    return true;
  }

  bool TrocaFormato(Numero& n) {
    switch (sorteio_.Abaixo(3)) {
      case 0: n.texto.erase(sorteio_.Abaixo(n.texto.size()), 1); return true;
      case 1: n.texto.insert(sorteio_.Abaixo(n.texto.size() + 1), 1, sorteio_.Digito()); return true;
      default: {
        // A character the rule tests before any digit, when the shape has one.
        const std::size_t p = PosicaoDe(n, "0123456789Pm");
        if (p == std::string_view::npos) return false;
        const char c = n.texto[p];
        n.texto[p] = n.molde[p] == 'm' || c == '9' || c == 'P' ? '0' : static_cast<char>(c + 1);
        return true;
      }
    }
  }

  bool PoeNaoDigito(Numero& n) {
    const std::size_t p = PosicaoDe(n, "nm");
    if (p == std::string_view::npos) return false;
    n.texto[p] = kNaoDigitos[sorteio_.Abaixo(kNaoDigitos.size())];
    return true;
  }

  std::string Brancos() {
    std::string b(1 + sorteio_.Abaixo(3), ' ');
    for (char& c : b) c = kBrancos[sorteio_.Abaixo(kBrancos.size())];
    return b;
  }

  Funcao consiste_;
  Sorteio sorteio_;
};

}  // namespace

Corpus::Corpus(Funcao consiste, std::size_t quantas, std::uint64_t semente) {
  // Each class's exact share, the rounding left to the valid ones.
  std::vector<Classe> classes;
  classes.reserve(quantas);
  for (std::size_t c = 1; c < kClasses; ++c) {
    classes.insert(classes.end(), quantas * static_cast<std::size_t>(kPesosClasses[c]) / 100, static_cast<Classe>(c));
  }
  classes.insert(classes.begin(), quantas - classes.size(), Classe::Valida);

  Sorteio embaralha{semente ^ 0x5bd1e995u};
  for (std::size_t i = classes.size(); i > 1; --i) std::swap(classes[i - 1], classes[embaralha.Abaixo(i)]);

  Gerador gerador{consiste, semente};
  std::vector<std::pair<std::string, std::string>> entradas;
  entradas.reserve(quantas);
  std::size_t tamanho = 0;
  for (const Classe c : classes) {
    entradas.push_back(gerador.Gera(c));
    tamanho += entradas.back().first.size() + entradas.back().second.size() + 2;
  }

  // One buffer, in mix order, like records read from a file; the pointers
  // are taken once it no longer grows.
  textos_.reserve(tamanho);
  std::vector<std::pair<std::size_t, std::size_t>> inicios;
  inicios.reserve(entradas.size());
  for (const auto& [inscricao, uf] : entradas) {
    const std::size_t i = textos_.size();
    textos_.insert(textos_.end(), inscricao.begin(), inscricao.end());
    textos_.push_back('\0');
    const std::size_t u = textos_.size();
    textos_.insert(textos_.end(), uf.begin(), uf.end());
    textos_.push_back('\0');
    inicios.emplace_back(i, u);
  }
  mistura_.reserve(entradas.size());
  for (std::size_t k = 0; k < entradas.size(); ++k) {
    const Entrada e{textos_.data() + inicios[k].first, textos_.data() + inicios[k].second};
    mistura_.push_back(e);
    porClasse_[static_cast<std::size_t>(classes[k])].push_back(e);
  }
}

}  // namespace fiscolib::bench
