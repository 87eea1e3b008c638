// SPDX-License-Identifier: MIT
// Every row of the shared case files (tests/casos), state files included,
// through the batch: one run per kind (and rule set) over a CSV of that
// kind's rows, under its --coluna-<kind>, whose result columns must say what
// the row says the library answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "casos/casos.h"
#include "tools/execucao.h"

namespace {

using fiscolib::teste::Executa;
using fiscolib::teste::Linhas;
using fiscolib::teste::Pasta;

// A flat JSON object the command wrote, by key: a string's text with its
// escapes undone, or a number or null as written.
std::map<std::string, std::string> Objeto(const std::string& s) {
  std::map<std::string, std::string> campos;
  std::size_t i = 1;
  const auto texto = [&] {
    std::string t;
    for (++i; i < s.size() && s[i] != '"'; ++i) {
      if (s[i] != '\\') {
        t += s[i];
        continue;
      }
      const char e = s[++i];
      if (e == 'u') {
        const auto c = static_cast<unsigned>(std::stoul(s.substr(i + 1, 4), nullptr, 16));
        i += 4;
        if (c < 0x80) {
          t += static_cast<char>(c);
        } else if (c < 0x800) {
          t += static_cast<char>(0xC0 | (c >> 6));
          t += static_cast<char>(0x80 | (c & 0x3F));
        } else {
          t += static_cast<char>(0xE0 | (c >> 12));
          t += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          t += static_cast<char>(0x80 | (c & 0x3F));
        }
      } else {
        t += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
      }
    }
    ++i;
    return t;
  };
  while (i < s.size() && s[i] == '"') {
    const std::string chave = texto();
    ++i;  // the colon
    if (s[i] == '"') {
      campos[chave] = texto();
    } else {
      const std::size_t fim = s.find_first_of(",}", i);
      campos[chave] = s.substr(i, fim - i);
      i = fim;
    }
    if (i < s.size() && s[i] == ',') ++i;
  }
  return campos;
}

bool Imprimivel(std::string_view s) {
  return std::ranges::all_of(s, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

std::string Campo(std::string_view s) {
  std::string c = "\"";
  for (const char ch : s) c += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return c + "\"";
}

// One row as the test checks it.
struct Linha {
  std::string onde;
  std::string numero;
  std::string uf;
  int codigo = -1;
  std::string motivo, posicao, esperado, mensagem, formatada;
};

// The rows of one kind through the batch: each row's result columns against
// what the row says. comUf: with --coluna-uf; extras: more options.
void Confere(const Pasta& p, const std::string& tipo, bool comUf, const std::vector<Linha>& linhas,
             const std::vector<std::string>& extras) {
  std::string csv = comUf ? "numero;uf;n\n" : "numero;n\n";
  for (std::size_t k = 0; k < linhas.size(); ++k) {
    csv += Campo(linhas[k].numero);
    // One piece at a time: g++ 12's -Wrestrict misreads ";" + a string.
    if (comUf) {
      csv += ';';
      csv += Campo(linhas[k].uf);
    }
    csv += ';';
    csv += std::to_string(k);
    csv += '\n';
  }
  std::vector<std::string> args = {"consiste", "--arquivo", p.Arquivo(tipo + ".csv", csv).string(), "--coluna-" + tipo,
                                   "numero", "--motivo", "--formata", "--formato", "jsonl", "--codificacao", "utf-8",
                                   "--silencioso"};
  if (comUf) args.insert(args.end(), {"--coluna-uf", "uf"});
  args.insert(args.end(), extras.begin(), extras.end());
  const auto r = Executa(p, args);
  ASSERT_EQ(r.saida, 0) << tipo << r.err;
  EXPECT_NE(r.err.find(" 0 malformadas"), std::string::npos) << tipo << r.err;
  const auto objetos = Linhas(r.out);
  ASSERT_EQ(objetos.size(), linhas.size()) << tipo;
  const std::string x = tipo + "_";
  for (const std::string& o : objetos) {
    auto j = Objeto(o);
    const Linha& l = linhas.at(std::stoul(j.at("n")));
    EXPECT_EQ(j[x + "codigo"], std::to_string(l.codigo)) << l.onde << "\n" << o;
    if (!l.motivo.empty()) {
      EXPECT_EQ(j[x + "motivo"], l.motivo) << l.onde;
    }
    // Positions and messages count characters here, the row's bytes: the
    // same in printable ASCII.
    if (Imprimivel(l.numero) && Imprimivel(l.uf)) {
      for (const auto& [coluna, esperado] : {std::pair{"posicao", &l.posicao}, std::pair{"esperado", &l.esperado},
                                              std::pair{"mensagem", &l.mensagem}}) {
        if (!esperado->empty()) {
          EXPECT_EQ(j[x + coluna], *esperado) << l.onde << " " << coluna;
        }
      }
    }
    if (!l.formatada.empty() && l.codigo == 0) {
      EXPECT_EQ(j.contains(x + "formatada") ? j[x + "formatada"] : j[x + "formatado"], l.formatada) << l.onde;
    }
  }
}

// A text no record holds whole: a NUL (no CSV field has one), or past the
// longest record the batch keeps.
bool ForaDoLote(std::string_view s) { return s.find('\0') != std::string_view::npos || s.size() > 60000; }

TEST(CasosNoLote, StateFilesUnderBothRuleSets) {
  const Pasta p;
  std::map<std::string, std::vector<Linha>> porRegras;
  for (const auto& c : fiscolib::casos::TodosOsCasos()) {
    if (ForaDoLote(c.Inscricao()) || ForaDoLote(c.Uf())) continue;
    Linha l;
    l.onde = c.Onde() + " (" + c.nota + ")";
    l.numero = std::string(c.Inscricao());
    l.uf = std::string(c.Uf());
    l.codigo = c.codigo;
    l.motivo = c.motivo;
    l.posicao = c.posicao ? std::to_string(*c.posicao) : "";
    l.esperado = c.esperado;
    l.mensagem = c.mensagem;
    l.formatada = c.formatada;
    porRegras[c.regras].push_back(std::move(l));
  }
  ASSERT_EQ(porRegras.size(), 2U);
  for (const auto& [regras, linhas] : porRegras) {
    EXPECT_GT(linhas.size(), 100U) << regras;
    Confere(p, "ie", true, linhas, {"--regras", regras});
  }
}

TEST(CasosNoLote, FederalFileByKind) {
  const Pasta p;
  const auto t = fiscolib::casos::LeTabela(fiscolib::casos::Caminho("documentos"));
  const auto celula = [&](const fiscolib::casos::Tabela::Linha& l, const char* nome) {
    const auto& c = l.celulas.at(static_cast<std::size_t>(t.Coluna(nome)));
    return c ? *c : std::string();
  };
  std::map<std::string, std::vector<Linha>> porTipo;
  for (const auto& r : t.linhas) {
    Linha l;
    l.numero = celula(r, "numero");
    if (ForaDoLote(l.numero)) continue;
    l.onde = "documentos.tsv:" + std::to_string(r.numero) + " (" + celula(r, "nota") + ")";
    l.codigo = std::stoi(celula(r, "codigo"));
    l.motivo = celula(r, "motivo");
    l.posicao = celula(r, "posicao");
    l.esperado = celula(r, "esperado");
    l.mensagem = celula(r, "mensagem");
    l.formatada = celula(r, "formatada");
    porTipo[celula(r, "tipo")].push_back(std::move(l));
  }
  for (const char* tipo : {"cnpj", "cpf", "pis", "documento"}) {
    EXPECT_TRUE(porTipo.contains(tipo)) << "no rows of " << tipo;
  }
  for (const auto& [tipo, linhas] : porTipo) Confere(p, tipo, false, linhas, {});
}

}  // namespace
