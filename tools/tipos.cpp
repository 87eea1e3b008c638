// SPDX-License-Identifier: MIT
#include "tools/tipos.h"

#include <array>
#include <map>

#include "fiscolib/numero.h"
#include "tools/texto.h"

namespace fiscolib::cli {
namespace {

// The sets every face names, each resolved by the library.
constexpr std::array<std::string_view, 1> kConjuntos = {"documento"};

Tipo Um(std::uint32_t bit) {
  Tipo t;
  t.bits = bit;
  t.identificador = fiscolib_numero_tipo_identificador(bit);
  t.nome = fiscolib_numero_tipo_nome(bit);
  t.numero = t.nome;
  t.comUf = fiscolib_numero_tipo_com_uf(bit) == 1;
  t.feminino = fiscolib_numero_tipo_feminino(bit) == 1;
  t.membros = {bit};
  // A kind with a state code is not tried, because the trial below names no state; its
  // alfanumerico stays false.
  if (!t.comUf) {
    // A kind whose generator draws letters takes the option; the others refuse it.
    std::uint64_t semente = 0;
    std::array<char, 64> texto{};
    std::size_t n = 0;
    t.alfanumerico = fiscolib_numero_gera(bit, nullptr, 0, nullptr, FISCOLIB_NUMERO_ALFANUMERICO, &semente,
                                          texto.data(), texto.size(), &n) == FISCOLIB_NUMERO_OK;
  }
  return t;
}

// The single kinds go in first, because each set is put together from the entries already in the
// vector.
std::vector<Tipo> Lista() {
  std::vector<Tipo> tipos;
  tipos.reserve(static_cast<std::size_t>(fiscolib_numero_quantos_tipos()) + kConjuntos.size());
  for (std::int32_t i = 0; i < fiscolib_numero_quantos_tipos(); ++i) tipos.push_back(Um(fiscolib_numero_tipo(i)));
  for (const std::string_view nome : kConjuntos) {
    Tipo t;
    t.bits = fiscolib_numero_tipo_procura(nome.data(), nome.size());
    // A name the library does not resolve gives no bits, and its set is left out of the list.
    if (t.bits == 0) continue;
    t.identificador = nome;
    t.conjunto = true;
    // Starts true because the members are joined with "and"; comUf starts false because they are
    // joined with "or".
    t.feminino = true;
    std::vector<std::string> nomes;
    for (const Tipo& k : tipos) {
      if ((k.bits & t.bits) == 0) continue;
      t.membros.push_back(k.bits);
      nomes.push_back(k.nome);
      t.comUf = t.comUf || k.comUf;
      // "o documento": masculine unless every kind in it is feminine.
      t.feminino = t.feminino && k.feminino;
    }
    t.numero = Enumera(nomes);
    t.nome = Junta({t.identificador, " (", t.numero, ")"});
    tipos.push_back(std::move(t));
  }
  return tipos;
}

}  // namespace

std::string Tipo::ComArtigo() const { return Junta({feminino ? "uma " : "um ", nome}); }

// Built on the first call and unchanged after, so the pointers TipoDe and TiposFederais hand out
// stay valid.
const std::vector<Tipo>& Tipos() {
  static const std::vector<Tipo> tipos = Lista();
  return tipos;
}

const Tipo* TipoDe(std::string_view identificador) {
  for (const Tipo& t : Tipos()) {
    if (t.identificador == identificador) return &t;
  }
  return nullptr;
}

std::vector<const Tipo*> TiposFederais() {
  std::vector<const Tipo*> federais;
  for (const Tipo& t : Tipos()) {
    if (!t.comUf) federais.push_back(&t);
  }
  return federais;
}

std::string Comprimentos(const Tipo& t) {
  // The lengths a kind takes, as it says of a text of none of them.
  std::map<int, std::vector<std::string>> porComprimento;
  for (const std::uint32_t k : t.membros) {
    fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    // The call is made for its length mask, not its verdict, and r is fresh for each kind so that
    // masks do not mix.
    fiscolib_numero_valida(k, "12", 2, nullptr, 0, 0, &r);
    for (int n = 0; n < 32; ++n) {
      // Bit n stands for length n: a mask of 0x4800 has bits 11 and 14 set and files the kind
      // under both.
      if ((r.comprimentos >> n & 1u) != 0) porComprimento[n].push_back(Um(k).ComArtigo());
    }
  }
  std::vector<std::string> partes;
  partes.reserve(porComprimento.size());
  for (const auto& [n, nomes] : porComprimento) partes.push_back(Junta({std::to_string(n), " ", Enumera(nomes)}));
  std::string s;
  for (const std::string& p : partes) s += Junta({s.empty() ? "" : ", ", p});
  return s;
}

std::string Enumera(const std::vector<std::string>& itens, std::string_view conjuncao) {
  std::string s;
  for (std::size_t i = 0; i < itens.size(); ++i) {
    // The conjunction goes only before the last of two or more items: for three, i = 1 adds ", "
    // and i = 2 adds conjuncao, which must bring its own blanks.
    if (i > 0) s += i + 1 == itens.size() ? conjuncao : std::string_view(", ");
    s += itens[i];
  }
  return s;
}

}  // namespace fiscolib::cli
