// SPDX-License-Identifier: MIT
// Two pieces of the tables' groundwork on arbitrary bytes.
//
// The text-to-integer conversions, against a model of the forms they accept
// written here from those forms alone: the whole input and every key below
// go through ConverteInteiro32 and ConverteInteiro64, and each answer must
// be the model's.
//
// The ordered tree: the input becomes a run of codes inserted one by one as
// TElementoCompCod records. The first byte picks how: odd, the codes are the
// input's pieces between commas, as written; even, every three bytes make a
// number below 512 (so that keys repeat) written in one of several forms
// that all denote it ("7", "0007", "+7", " 7\t"). After every insertion the
// in-order walk ascends strictly, every node's balance is the real height
// difference of its subtrees, the height keeps within the balanced-tree
// bound, the count is right, and a refused record compares equal to one in
// the tree. When every code is a number the tree must hold exactly the
// distinct numbers inserted, in order.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casos/mostra.h"
#include "platform/conversao.h"
#include "tables/avl.h"
#include "tables/elemento.h"

namespace {

using fiscolib::TAVL;
using fiscolib::TElemento;
using fiscolib::TElementoCompCod;
using fiscolib::TNo;
using fiscolib::TNoRegistro;

[[noreturn]] void Falha(const char* propriedade, std::string_view texto) {
  std::fprintf(stderr, "property broken: %s\n  text: \"%s\"\n", propriedade, Mostra(texto).c_str());
  std::abort();
}

// ---- The model of the conversions ----------------------------------------

constexpr bool Decimal(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool Hexa(char c) noexcept { return Decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr std::uint64_t ValorHexa(char c) noexcept {
  return static_cast<std::uint64_t>(Decimal(c) ? c - '0' : (c | 0x20) - 'a' + 10);
}

bool Todos(std::string_view t, bool (*classe)(char)) { return !t.empty() && std::all_of(t.begin(), t.end(), classe); }

std::string_view SemZerosAEsquerda(std::string_view t) {
  while (t.size() > 1 && t.front() == '0') t.remove_prefix(1);
  return t;
}

// Decimal digits no greater, as a number, than the digits of `limite`:
// shorter is smaller, equal lengths compare as text.
bool NaoPassa(std::string_view digitos, std::string_view limite) {
  digitos = SemZerosAEsquerda(digitos);
  return digitos.size() < limite.size() || (digitos.size() == limite.size() && digitos <= limite);
}

struct Forma {
  bool negativo = false;
  bool hexadecimal = false;
  std::string_view digitos;
};

// Leading blanks, then an optional sign, then the digits of one base: every
// prefix in `prefixosHexa` introduces hexadecimal digits, none decimal ones.
std::optional<Forma> Le(std::string_view t, std::initializer_list<std::string_view> prefixosHexa) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  Forma f;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    f.negativo = t.front() == '-';
    t.remove_prefix(1);
  }
  if (Todos(t, Decimal)) {
    f.digitos = t;
    return f;
  }
  for (const std::string_view prefixo : prefixosHexa) {
    if (t.starts_with(prefixo) && Todos(t.substr(prefixo.size()), Hexa)) {
      f.hexadecimal = true;
      f.digitos = t.substr(prefixo.size());
      return f;
    }
  }
  return std::nullopt;
}

std::uint64_t Valor(std::string_view digitos, std::uint64_t base) {
  std::uint64_t v = 0;
  for (const char c : digitos) v = v * base + ValorHexa(c);
  return v;
}

std::optional<std::int32_t> Modelo32(std::string_view t) {
  const auto f = Le(t, {"$", "0x", "0X", "x", "X"});
  if (!f) return std::nullopt;
  std::uint64_t magnitude = 0;
  if (f->hexadecimal) {
    const std::string_view significativos = SemZerosAEsquerda(f->digitos);
    if (significativos.size() > 8) return std::nullopt;
    magnitude = Valor(significativos, 16);
  } else {
    if (!NaoPassa(f->digitos, f->negativo ? "2147483648" : "2147483647")) return std::nullopt;
    magnitude = Valor(SemZerosAEsquerda(f->digitos), 10);
  }
  // The value itself must be a 32-bit integer, whatever the base.
  if (magnitude > (f->negativo ? 2147483648U : 2147483647U)) return std::nullopt;
  const auto v = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(f->negativo ? -v : v);
}

std::optional<std::int64_t> Modelo64(std::string_view t) {
  const auto f = Le(t, {"$", "0x", "0X"});
  if (!f) return std::nullopt;
  if (f->hexadecimal) {
    // Up to 16 significant digits: the bit pattern, negated as such.
    const std::string_view significativos = SemZerosAEsquerda(f->digitos);
    if (significativos.size() > 16) return std::nullopt;
    const std::uint64_t padrao = Valor(significativos, 16);
    return static_cast<std::int64_t>(f->negativo ? ~padrao + 1 : padrao);
  }
  if (!NaoPassa(f->digitos, f->negativo ? "9223372036854775808" : "9223372036854775807")) return std::nullopt;
  const std::uint64_t magnitude = Valor(SemZerosAEsquerda(f->digitos), 10);
  return static_cast<std::int64_t>(f->negativo ? ~magnitude + 1 : magnitude);
}

void ConfereConversoes(std::string_view t) {
  if (fiscolib::plataforma::ConverteInteiro32(t) != Modelo32(t)) Falha("ConverteInteiro32 differs from the model", t);
  if (fiscolib::plataforma::ConverteInteiro64(t) != Modelo64(t)) Falha("ConverteInteiro64 differs from the model", t);
  if (!t.empty()) {
    const auto d = fiscolib::plataforma::ConverteDigito(t.front());
    const std::optional<int> esperado = Decimal(t.front()) ? std::optional<int>(t.front() - '0') : std::nullopt;
    if (d != esperado) Falha("ConverteDigito differs from the model", t.substr(0, 1));
  }
}

// ---- The tree ---------------------------------------------------------------

const std::string& Codigo(const TNo& no) {
  const auto* elemento = dynamic_cast<const TElemento*>(&no.Registro());
  if (elemento == nullptr) Falha("a node holds a record that is no TElemento", "");
  return elemento->Codigo();
}

// The subtree's height, checking every balance on the way; its nodes, in
// order, go to `ordem`.
int Altura(const TNo* no, std::vector<const TNo*>& ordem) {
  if (no == nullptr) return 0;
  const int esquerda = Altura(no->Esquerda(), ordem);
  ordem.push_back(no);
  const int direita = Altura(no->Direita(), ordem);
  if (no->Balanco() != direita - esquerda) Falha("a balance is not the height difference", Codigo(*no));
  if (no->Balanco() < -1 || no->Balanco() > 1) Falha("a node is out of balance", Codigo(*no));
  return 1 + std::max(esquerda, direita);
}

// The record as the tree keeps it: trimmed of bytes 0 to 32 at both ends.
std::string_view Aparado(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32) t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32) t.remove_suffix(1);
  return t;
}

class Arvore {
 public:
  void Insere(const std::string& codigo) {
    std::unique_ptr<TNoRegistro> registro = std::make_unique<TElementoCompCod>(codigo, "");
    const TNoRegistro* endereco = registro.get();
    const std::int32_t antes = arvore_.Quantidade();
    const bool inserido = arvore_.Insere(registro);
    if (inserido != (registro == nullptr)) Falha("Insere answered otherwise than it did", codigo);
    if (arvore_.Quantidade() != antes + (inserido ? 1 : 0)) Falha("Quantidade is off", codigo);

    ConfereConversoes(Aparado(codigo));
    const auto numero = Modelo32(Aparado(codigo));
    if (!numero) numeros_ = false;
    if (numeros_ && modelo_.emplace(*numero, endereco).second != inserido) {
      Falha(inserido ? "a repeated number was inserted" : "a new number was refused", codigo);
    }

    std::vector<const TNo*> ordem;
    const int altura = Altura(arvore_.Raiz(), ordem);
    const auto n = static_cast<double>(ordem.size());
    if (static_cast<double>(altura) > 1.4405 * std::log2(n + 2) - 0.3277) Falha("the tree is too high", codigo);
    if (static_cast<std::int32_t>(ordem.size()) != arvore_.Quantidade()) Falha("nodes lost or made up", codigo);

    if (numeros_) {
      // Exactly the records of the distinct numbers, in numeric order.
      auto esperado = modelo_.begin();
      for (const TNo* no : ordem) {
        if (&no->Registro() != (esperado++)->second) Falha("the tree is not the distinct numbers in order", codigo);
      }
      return;
    }
    bool encontrado = false;
    for (std::size_t i = 0; i < ordem.size(); ++i) {
      const TNoRegistro& r = ordem[i]->Registro();
      if (i + 1 < ordem.size()) {
        const TNoRegistro& seguinte = ordem[i + 1]->Registro();
        if (r.Compara(seguinte) != -1 || seguinte.Compara(r) != 1) {
          Falha("the in-order walk does not ascend", Codigo(*ordem[i]) + " | " + Codigo(*ordem[i + 1]));
        }
      }
      encontrado = encontrado || (inserido ? &r == endereco : registro->Compara(r) == 0);
    }
    if (!encontrado) Falha(inserido ? "the inserted record is not in the tree" : "refused with no equal key", codigo);
  }

 private:
  TAVL arvore_;
  // While every code is a number: each distinct number and its record.
  std::map<std::int32_t, const TNoRegistro*> modelo_;
  bool numeros_ = true;
};

constexpr std::size_t kMaximoCodigos = 64;

void InsereTrechos(std::string_view dados) {
  Arvore arvore;
  std::size_t codigos = 0;
  while (codigos++ < kMaximoCodigos) {
    const std::size_t virgula = dados.find(',');
    const std::string codigo(dados.substr(0, virgula));
    ConfereConversoes(codigo);
    arvore.Insere(codigo);
    if (virgula == std::string_view::npos) break;
    dados.remove_prefix(virgula + 1);
  }
}

void InsereNumeros(std::string_view dados) {
  Arvore arvore;
  for (std::size_t i = 0; i + 3 <= dados.size() && i / 3 < kMaximoCodigos; i += 3) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(dados[i + k])); };
    const std::string n = std::to_string((b(0) << 8U | b(1)) % 512);
    std::string codigo;
    switch (b(2) % 4) {
      case 0: codigo = n; break;
      case 1: codigo = std::string(b(2) / 4 % 4 + 1, '0') + n; break;
      case 2: codigo = "+" + n; break;
      default: codigo = std::string(1, static_cast<char>(b(2) / 4 % 33)) + n + "\t"; break;
    }
    ConfereConversoes(codigo);
    arvore.Insere(codigo);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const std::string_view texto{reinterpret_cast<const char*>(dados), tamanho};
  ConfereConversoes(texto);
  if (tamanho == 0) return 0;
  if ((dados[0] & 1U) != 0) {
    InsereTrechos(texto.substr(1));
  } else {
    InsereNumeros(texto.substr(1));
  }
  return 0;
}
