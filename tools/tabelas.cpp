// SPDX-License-Identifier: MIT
// fiscolib tabelas: the reference tables, for a person to read. The only
// command that builds them, through the tables' own library.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/conversao.h"
#include "tables/arqtexto.h"
#include "tables/carga.h"
#include "tables/erros.h"
#include "tools/comandos.h"
#include "tools/saida.h"
#include "tools/sistema.h"
#include "tools/texto.h"

namespace fiscolib::cli {
namespace {

// Frees the tables however the command ends.
struct TabelasCarregadas {
  TabelasCarregadas() { InicializaUtil(); }
  ~TabelasCarregadas() { FinalizaUtil(); }
  TabelasCarregadas(const TabelasCarregadas&) = delete;
  TabelasCarregadas& operator=(const TabelasCarregadas&) = delete;
};

void Lista() {
  std::printf("%-32s %-5s %s\n", "carregador", "tipo", "registros");
  for (const PassoCarga& passo : TodasAsArvores()) {
    const std::string tipo = passo.tipoRegistro ? std::to_string(*passo.tipoRegistro) : "-";
    const TAVL* arvore = ArvoreConstruida(passo);
    const std::string registros = arvore ? std::to_string(arvore->Quantidade()) : "(construída só quando pedida)";
    std::printf("%-32.*s %-5s %s\n", static_cast<int>(passo.carregador.size()), passo.carregador.data(), tipo.c_str(),
                registros.c_str());
  }
}

}  // namespace

int Tabelas(const OpcoesTabelas& o) {
  std::optional<std::int32_t> tipo;
  if (o.tipo) {
    tipo = plataforma::ConverteInteiro32(*o.tipo);
    if (!tipo) {
      Avisa("tabelas", "tipo de registro não numérico: " + Mostra(*o.tipo));
      return kSaidaUso;
    }
  }
  try {
    const TabelasCarregadas tabelas;
    if (!o.carregador) {
      Lista();
      return ConcluiStdio(0, "tabelas");
    }
    const TAVL& arvore = Carrega(PassoCarga{*o.carregador, tipo});
    TArqTexto saida(stdout);
    arvore.Grava(o.prefixo, saida);
    return ConcluiStdio(0, "tabelas");
  } catch (const ErroEntradaSaida&) {
    // The line writer flushes every line: the failure is standard output's.
    return FalhouGravacao(sistema::ErroAtual(), "tabelas");
  } catch (const std::exception& e) {
    // An unknown loader, or a table that cannot be built.
    Avisa("tabelas", Mostra(e.what()));
    return 1;
  }
}

}  // namespace fiscolib::cli
