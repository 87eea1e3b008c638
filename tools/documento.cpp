// SPDX-License-Identifier: MIT
// fiscolib cnpj, cpf, pis and documento: one number of a kind without a
// state, through fiscolib-numero's public interface.
#include <array>
#include <chrono>
#include <random>
#include <string>

#include "fiscolib/numero.h"
#include "tools/comandos.h"
#include "tools/lote/codificacao.h"
#include "tools/lote/formato.h"
#include "tools/lote/lote.h"
#include "tools/regras.h"
#include "tools/saida.h"
#include "tools/texto.h"

namespace fiscolib::cli {
namespace {

// Generates numbers, or judges, masks or normalizes one given number, and hands the text to
// Publica with the code to finish with. Documento tries its paths in a fixed order: generation,
// then the record form, then formatting or normalizing, then a plain verdict, so an earlier option
// wins over a later one. The caller must have set o.tipo, which each path dereferences. Mensagem
// turns the library's result into text and falls back to "?", so the code printed before it still
// gets out.
std::string Mensagem(const fiscolib_numero_resultado& r) {
  std::array<char, 256> texto{};
  std::size_t n = 0;
  if (fiscolib_numero_mensagem(&r, texto.data(), texto.size(), &n) != FISCOLIB_NUMERO_OK) return "?";
  return {texto.data(), n};
}

int Gera(const OpcoesDocumento& o) {
  const std::uint32_t tipo = o.tipo->bits;
  // A given seed is used as it is, even 0; otherwise a random draw fills the upper half and the
  // clock is mixed in, as the standard lets random_device be deterministic.
  std::uint64_t semente = o.semente ? *o.semente
                                    : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                          static_cast<std::uint64_t>(
                                              std::chrono::steady_clock::now().time_since_epoch().count());
  const std::uint32_t opcoes = o.alfanumerico ? FISCOLIB_NUMERO_ALFANUMERICO : 0u;
  std::string saida;
  for (std::uint64_t k = 0; k < o.quantidade; ++k) {
    std::array<char, 32> texto{};
    std::size_t n = 0;
    // The same semente goes in by address each time, so what the library leaves in it carries over
    // to the next number.
    if (const std::int32_t e =
            fiscolib_numero_gera(tipo, nullptr, 0, nullptr, opcoes, &semente, texto.data(), texto.size(), &n);
        e != FISCOLIB_NUMERO_OK) {
      Avisa(o.nome, "falha interna da biblioteca: " + std::to_string(e));
      return kSaidaSoftware;
    }
    std::array<char, 32> mascara{};
    std::size_t m = 0;
    // A number the mask refuses is written bare, so the line count still matches o.quantidade.
    if (o.formata && fiscolib_numero_formata(tipo, texto.data(), n, nullptr, 0, 0, mascara.data(), mascara.size(), &m,
                                             nullptr) == FISCOLIB_NUMERO_OK) {
      saida.append(mascara.data(), m);
    } else {
      saida.append(texto.data(), n);
    }
    saida += '\n';
    // Written as it goes, so that a large count needs no memory.
    if (saida.size() >= std::size_t{64} * 1024) {
      // With lines of 15 bytes this first happens at the 4370th, at 65550 bytes.
      if (const int r = Publica(saida, 0, o.nome); r != 0) return r;
      saida.clear();
    }
  }
  return Publica(saida, 0, o.nome);
}

}  // namespace

int Documento(const OpcoesDocumento& o) {
  if (o.gera) return Gera(o);
  const std::uint32_t tipo = o.tipo->bits;
  const std::string_view numero = o.numero;
  const std::uint32_t texto = OpcoesDeTexto(!lote::EhUtf8(numero, false));
  if (o.registro) {
    // As the batch writes a record of one column, for a program that reads one format.
    lote::OpcoesLote l;
    l.motivo = o.motivo;
    l.formata = o.formata;
    l.formato = o.formato;
    JuizNumero juiz(*o.tipo, Regras::Atuais, o.motivo, o.formata);
    std::string saida;
    const int codigo = lote::ConsisteRegistro(l, juiz, numero, {}, saida);
    // A negative code is no verdict, so saida is dropped unpublished.
    if (codigo < 0) {
      Avisa(o.nome, "o número tem um byte nulo");
      return kSaidaUso;
    }
    return Publica(saida, codigo, o.nome);
  }
  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  if (o.formata || o.normaliza) {
    std::array<char, 64> saida{};
    std::size_t n = 0;
    const auto transforma = o.formata ? fiscolib_numero_formata : fiscolib_numero_normaliza;
    if (transforma(tipo, numero.data(), numero.size(), nullptr, 0, texto, saida.data(), saida.size(), &n, &r) !=
        FISCOLIB_NUMERO_OK) {
      Avisa(o.nome, Junta({std::to_string(r.codigo), " ", lote::Veredito(r.codigo, o.tipo->feminino), ": ",
                           Mensagem(r)}));
      // The result is 1 for any refusal, whatever r.codigo says.
      return 1;
    }
    return Publica(Junta({{saida.data(), n}, "\n"}), 0, o.nome);
  }
  const std::int32_t codigo = fiscolib_numero_valida(tipo, numero.data(), numero.size(), nullptr, 0, texto, &r);
  if (codigo < 0) {
    Avisa(o.nome, "falha interna da biblioteca: " + std::to_string(codigo));
    return kSaidaSoftware;
  }
  // The message of a valid number starts with the word itself.
  const std::string mensagem = Mensagem(r);
  const std::string_view palavra = lote::Veredito(codigo, o.tipo->feminino);
  std::string linha = std::to_string(codigo);
  linha += ' ';
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // keeps the word from being printed twice.
  if (mensagem.rfind(palavra, 0) == 0) {
    linha += mensagem;
  } else {
    linha += Junta({palavra, ": ", mensagem});
  }
  linha += '\n';
  return Publica(linha, codigo, o.nome);
}

}  // namespace fiscolib::cli
