// SPDX-License-Identifier: MIT
// fiscolib consiste (one number), formata, gera and ufs: through fiscolib-ie's
// public interface.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fiscolib/ie.h"
#include "tools/comandos.h"
#include "tools/lote/codificacao.h"
#include "tools/lote/formato.h"
#include "tools/lote/contagem.h"
#include "tools/saida.h"
#include "tools/texto.h"

namespace fiscolib::cli {
namespace {

std::string Mensagem(const fiscolib_ie_resultado& r) {
  std::array<char, 512> texto{};
  std::size_t n = 0;
  if (fiscolib_ie_mensagem(&r, texto.data(), texto.size(), &n) != FISCOLIB_IE_OK) return "?";
  return {texto.data(), n};
}

// Empty when the library refuses to mask the number; callers then show it bare or leave the mask
// out.
std::optional<std::string> Mascara(std::string_view inscricao, std::string_view uf) {
  std::array<char, 64> texto{};
  std::size_t n = 0;
  if (fiscolib_ie_formata(inscricao.data(), inscricao.size(), uf.data(), uf.size(), texto.data(), texto.size(), &n,
                          nullptr) != FISCOLIB_IE_OK) {
    return std::nullopt;
  }
  return std::string(texto.data(), n);
}

// Builds "code verdict: text" and a newline, dropping the colon when there is no text. Formata
// takes the newline off again before it warns.
std::string Linha(int codigo, std::string_view texto) {
  std::string s = std::to_string(codigo);
  s += ' ';
  s += lote::Veredito(codigo);
  if (!texto.empty()) (s += ": ") += texto;
  s += '\n';
  return s;
}

// Columns as a terminal shows them: UTF-8 continuation bytes take none.
std::size_t Colunas(std::string_view s) {
  // The top two bits of a continuation byte are 10: "á" is 0xC3 0xA1, where 0xC3 & 0xC0 is 0xC0
  // and counts, and 0xA1 & 0xC0 is 0x80 and does not, so two bytes make one column.
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Two passes: the first finds each column's widest cell, the second pads to it, so no row can be
// written before all are measured.
std::string Tabela(const std::vector<std::vector<std::string>>& linhas) {
  std::vector<std::size_t> largura;
  for (const auto& l : linhas) {
    largura.resize(std::max(largura.size(), l.size()));
    for (std::size_t i = 0; i < l.size(); ++i) largura[i] = std::max(largura[i], Colunas(l[i]));
  }
  std::string s;
  for (const auto& l : linhas) {
    std::string linha;
    for (std::size_t i = 0; i < l.size(); ++i) {
      linha += l[i];
      // A two-character cell in a column five wide gets 5 - 2 + 2 = 5 blanks. The last cell of a
      // row gets none.
      if (i + 1 < l.size()) linha.append(largura[i] - Colunas(l[i]) + 2, ' ');
    }
    while (!linha.empty() && linha.back() == ' ') linha.pop_back();
    s += linha + '\n';
  }
  return s;
}

// The form a verdict names, and its code when it has one (the one gera
// --forma takes): "13 dígitos, código 13-digitos".
std::string Forma(const fiscolib_ie_resultado& r) {
  // A string_view may not be built from a null pointer, so a missing name or code becomes an empty
  // text.
  const std::string_view nome = r.forma != nullptr ? r.forma : "";
  const std::string_view codigo = r.forma_codigo != nullptr ? r.forma_codigo : "";
  return codigo.empty() ? std::string(nome) : Junta({nome, ", código ", codigo});
}

// The text mode for what was typed: as asked, else UTF-8, or Latin-1 when
// it is none.
std::uint32_t Texto(std::string_view inscricao, std::string_view uf, lote::Codificacao c) {
  if (c != lote::Codificacao::Automatico) return OpcoesDeTexto(c == lote::Codificacao::Latin1);
  // One option word covers both texts: if either is not UTF-8, both are read as Latin-1.
  return OpcoesDeTexto(!lote::EhUtf8(inscricao, false) || !lote::EhUtf8(uf, false));
}

}  // namespace

int ConsisteUma(std::string_view inscricao, std::string_view uf, Regras regras, lote::Codificacao codificacao) {
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  const std::int32_t codigo = fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(),
                                                 Opcoes(regras) | Texto(inscricao, uf, codificacao), &r);
  if (codigo < 0) {
    Avisa("consiste", "falha interna da biblioteca: " + std::to_string(codigo));
    return kSaidaSoftware;
  }
  std::string texto;
  // A valid verdict can have another reason, such as an exemption, which is no number to mask; it
  // is explained by its message.
  if (codigo == FISCOLIB_IE_VALIDA && r.motivo == FISCOLIB_IE_MOTIVO_VALIDA) {
    if (const auto m = Mascara(inscricao, uf)) texto = *m;
    if (r.forma != nullptr && *r.forma != '\0') {
      texto += texto.empty() ? "forma: " : " (forma: ";
      texto += Forma(r);
      // A leading 'f' is the mark that no mask came first and "forma: " opened without a
      // parenthesis, so none is closed. A change to that wording must keep this test in step.
      if (texto.front() != 'f') texto += ')';
    }
  } else {
    texto = Mensagem(r);
  }
  return Publica(Linha(codigo, texto), codigo, "consiste");
}

// Answers in order: the states that accept the number, then the exemption, then hints on why none
// does. Each step returns when it has an answer, so the hints are computed only for a number the
// first two steps did not settle.
int ConsisteSemUf(std::string_view inscricao, lote::Codificacao codificacao) {
  const std::uint32_t texto = Texto(inscricao, "", codificacao);
  std::array<fiscolib_ie_aceitacao, 32> aceitas{};
  const std::int32_t n = fiscolib_ie_ufs_que_aceitam(inscricao.data(), inscricao.size(), texto, aceitas.data(),
                                                     aceitas.size());
  if (n < 0) {
    Avisa("consiste", "falha interna da biblioteca: " + std::to_string(n));
    return kSaidaSoftware;
  }
  if (n > 0) {
    std::vector<std::vector<std::string>> linhas;
    // The count is held to the array's 32 places, so the loop stays inside it whatever number came
    // back.
    const auto quantas = static_cast<std::size_t>(std::min<std::int32_t>(n, static_cast<std::int32_t>(aceitas.size())));
    for (std::size_t i = 0; i < quantas; ++i) {
      const std::string uf(aceitas[i].uf, strnlen(aceitas[i].uf, sizeof aceitas[i].uf));
      // The form's code, for gera --forma, from the verdict in that state.
      fiscolib_ie_resultado c = FISCOLIB_IE_RESULTADO_INICIAL;
      fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(), FISCOLIB_IE_ATUAIS | texto, &c);
      // The code is added only when this second verdict names the same form as the list did;
      // string_view makes that a comparison of characters, not of pointers. Otherwise the name
      // stands alone.
      linhas.push_back({uf, Mascara(inscricao, uf).value_or(std::string(inscricao)),
                        Junta({"(forma: ", c.forma_codigo != nullptr && c.forma == std::string_view(aceitas[i].forma)
                                               ? Forma(c)
                                               : std::string(aceitas[i].forma),
                               ")"})});
    }
    return Publica(Junta({"0 válida em ", lote::Quantos(quantas, "UF", "UFs"), ":\n", Tabela(linhas)}), 0,
                   "consiste");
  }
  // ISENTO is no number: any state takes it.
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  if (fiscolib_ie_valida(inscricao.data(), inscricao.size(), "SP", 2, texto, &r) == FISCOLIB_IE_VALIDA &&
      r.motivo == FISCOLIB_IE_MOTIVO_ISENTA) {
    return Publica("0 válida: isenta, em qualquer UF\n", 0, "consiste");
  }
  // None takes it: what would, with its lost zeros back or in a series not
  // issued yet, is what a person wants to know next.
  std::vector<std::vector<std::string>> zeros;
  std::vector<std::vector<std::string>> series;
  std::string motivo;
  // A verdict has one reason, so a state lands in at most one of the two tables: zeros for a
  // length reason, series for a prefix or range reason.
  for (std::int32_t i = 0; i < fiscolib_ie_quantas_ufs(); ++i) {
    const std::string uf = fiscolib_ie_uf(i);
    r = FISCOLIB_IE_RESULTADO_INICIAL;
    if (fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(), texto, &r) < 0) continue;
    // These reasons are about the text itself, not a state's rules, so one message, the last,
    // serves for all.
    if (r.motivo == FISCOLIB_IE_MOTIVO_CARACTERE || r.motivo == FISCOLIB_IE_MOTIVO_VAZIA) motivo = Mensagem(r);
    if (r.motivo == FISCOLIB_IE_MOTIVO_COMPRIMENTO && r.zeros > 0) {
      const std::string completada(r.completada, strnlen(r.completada, sizeof r.completada));
      fiscolib_ie_resultado c = FISCOLIB_IE_RESULTADO_INICIAL;
      // Checked again only for the form's name and code. The typed text's encoding option is left
      // out, because the completed number comes from the library.
      fiscolib_ie_valida(completada.data(), completada.size(), uf.data(), uf.size(), FISCOLIB_IE_ATUAIS, &c);
      zeros.push_back({uf, Mascara(completada, uf).value_or(completada), Junta({"(forma: ", Forma(c), ")"})});
    }
    if ((r.motivo == FISCOLIB_IE_MOTIVO_PREFIXO || r.motivo == FISCOLIB_IE_MOTIVO_FAIXA) &&
        r.serie == FISCOLIB_IE_SERIE_CONFERE) {
      series.push_back({uf, Mensagem(r)});
    }
  }
  // r still holds the result of the last state tried. ERRO needs that result's code and a message
  // in motivo; otherwise the line says INVALIDA. The same choice is passed to Publica below, and
  // the two must agree.
  std::string s = Linha(r.codigo == FISCOLIB_IE_ERRO && !motivo.empty() ? FISCOLIB_IE_ERRO : FISCOLIB_IE_INVALIDA,
                        motivo.empty() ? "nenhuma UF a aceita" : motivo);
  if (!zeros.empty()) s += Junta({"com os zeros à esquerda que faltam, seria válida em:\n", Tabela(zeros)});
  if (!series.empty()) {
    s += "os dígitos verificadores conferem num prefixo não emitido (possível série nova) em:\n";
    s += Tabela(series);
  }
  return Publica(s, r.codigo == FISCOLIB_IE_ERRO && !motivo.empty() ? FISCOLIB_IE_ERRO : FISCOLIB_IE_INVALIDA,
                 "consiste");
}

// Unlike in ConsisteUma, a refusal here goes to Avisa and returns 1, so that only a transformed
// number is published.
int Formata(std::string_view inscricao, std::string_view uf, Regras regras, bool mascara,
            lote::Codificacao codificacao) {
  const std::string_view comando = mascara ? "formata" : "normaliza";
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  if (regras == Regras::Exportadas) {
    // Valid by the exported rules first; the mask is today's.
    const std::int32_t codigo = fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(),
                                                   FISCOLIB_IE_EXPORTADAS | Texto(inscricao, uf, codificacao), &r);
    if (codigo != FISCOLIB_IE_VALIDA) {
      std::string linha = Linha(codigo < 0 ? FISCOLIB_IE_ERRO : codigo, Mensagem(r));
      linha.pop_back();
      Avisa(comando, linha);
      return 1;
    }
  }
  std::array<char, 64> texto{};
  std::size_t n = 0;
  r = FISCOLIB_IE_RESULTADO_INICIAL;
  const auto transforma = mascara ? fiscolib_ie_formata : fiscolib_ie_normaliza;
  const std::int32_t e =
      transforma(inscricao.data(), inscricao.size(), uf.data(), uf.size(), texto.data(), texto.size(), &n, &r);
  if (e != FISCOLIB_IE_OK) {
    // The reason again with the text's encoding (formata takes no option
    // word), so that the message quotes the characters typed.
    fiscolib_ie_valida(inscricao.data(), inscricao.size(), uf.data(), uf.size(), Texto(inscricao, uf, codificacao), &r);
    std::string linha = Linha(r.codigo, Mensagem(r));
    linha.pop_back();
    // A number can pass the exported rules above and still be refused here, so the warning says
    // which rules refused it.
    if (regras == Regras::Exportadas) linha += " (pelas regras atuais, que dão a máscara)";
    Avisa(comando, linha);
    return 1;
  }
  return Publica(std::string(texto.data(), n) + "\n", 0, comando);
}

int Gera(const OpcoesGera& o) {
  const std::int32_t formas = fiscolib_ie_quantas_formas(o.uf.data(), o.uf.size());
  if (formas < 0) {
    Avisa("gera", "UF desconhecida: " + Mostra(o.uf));
    return kSaidaUso;
  }
  if (!o.forma.empty()) {
    bool existe = false;
    std::string lista;
    // The loop goes on after a match, since it also gathers the codes that the warning lists.
    for (std::int32_t i = 0; i < formas; ++i) {
      fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
      if (fiscolib_ie_descreve_forma(o.uf.data(), o.uf.size(), i, &f) != FISCOLIB_IE_OK) continue;
      existe = existe || o.forma == f.codigo;
      lista += (lista.empty() ? "" : ", ") + std::string(f.codigo);
    }
    if (!existe) {
      Avisa("gera", Junta({"forma desconhecida para ", Mostra(o.uf), ": ", Mostra(o.forma), " (formas: ", lista, ")"}));
      return kSaidaUso;
    }
  }
  // Without a seed given, 32 random bits go to the upper half and the clock's ticks are mixed in
  // by XOR, which also varies the lower half. One variable serves all the draws; resetting it
  // inside the loop would start each draw from the same seed.
  std::uint64_t semente = o.semente ? *o.semente
                                    : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^
                                          static_cast<std::uint64_t>(
                                              std::chrono::steady_clock::now().time_since_epoch().count());
  std::string saida;
  for (std::uint64_t k = 0; k < o.quantidade; ++k) {
    std::array<char, 64> texto{};
    std::size_t n = 0;
    const std::int32_t e = fiscolib_ie_gera(o.uf.data(), o.uf.size(), o.forma.empty() ? nullptr : o.forma.c_str(),
                                            &semente, texto.data(), texto.size(), &n);
    // Numbers still in saida are dropped here, while blocks already published remain written.
    if (e != FISCOLIB_IE_OK) {
      Avisa("gera", "falha interna da biblioteca: " + std::to_string(e));
      return kSaidaSoftware;
    }
    std::string numero(texto.data(), n);
    if (o.formata) numero = Mascara(numero, o.uf).value_or(numero);
    saida += numero;
    saida += '\n';
    // Written as it goes, so that a large count needs no memory.
    if (saida.size() >= std::size_t{64} * 1024) {
      // A write that fails ends the run at once, without drawing the remaining numbers.
      if (const int r = Publica(saida, 0, "gera"); r != 0) return r;
      saida.clear();
    }
  }
  return Publica(saida, 0, "gera");
}

int Ufs(std::string_view uf) {
  // The titles are an ordinary row, so they count towards the widths. The last one is empty; its
  // column holds only the "(antiga)" mark.
  std::vector<std::vector<std::string>> linhas{
      {"UF", "forma", "nome", "comprimento", "máscara", "prefixos", "exemplo", ""}};
  bool achou = false;
  for (std::int32_t i = 0; i < fiscolib_ie_quantas_ufs(); ++i) {
    const std::string codigo = fiscolib_ie_uf(i);
    // The code as typed is tried first, then in capitals: for "sp", 's' - 'a' + 'A' is 115 - 97 +
    // 65 = 83, 'S'. Only a to z change, whatever the locale.
    if (!uf.empty() && codigo != uf) {
      std::string maiusculo(uf);
      for (char& c : maiusculo) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      if (codigo != maiusculo) continue;
    }
    achou = true;
    const std::int32_t formas = fiscolib_ie_quantas_formas(codigo.data(), codigo.size());
    for (std::int32_t k = 0; k < formas; ++k) {
      fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
      if (fiscolib_ie_descreve_forma(codigo.data(), codigo.size(), k, &f) != FISCOLIB_IE_OK) continue;
      linhas.push_back({codigo, f.codigo, f.nome, std::to_string(f.comprimento), f.mascara,
                        *f.prefixos != '\0' ? f.prefixos : "-", f.exemplo, f.antiga != 0 ? "(antiga)" : ""});
    }
  }
  if (!achou) {
    Avisa("ufs", "UF desconhecida: " + Mostra(uf));
    return kSaidaUso;
  }
  if (uf.empty()) return Publica(Tabela(linhas), 0, "ufs");
  // One state: where each form's rule comes from, and since when.
  std::string s = Tabela(linhas);
  // The search above accepted small letters, so the text is raised to capitals again before it is
  // used to ask for the forms.
  std::string codigo(uf);
  for (char& c : codigo) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  for (std::int32_t k = 0; k < fiscolib_ie_quantas_formas(codigo.data(), codigo.size()); ++k) {
    fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
    if (fiscolib_ie_descreve_forma(codigo.data(), codigo.size(), k, &f) != FISCOLIB_IE_OK) continue;
    s += Junta({"\n", f.codigo, ":\n  fonte: ", f.fonte, "\n  vigência: ", f.vigencia, "\n"});
  }
  s += Junta({"\nregras atuais de ", fiscolib_ie_versao_regras(), "\n"});
  return Publica(s, 0, "ufs");
}

}  // namespace fiscolib::cli
