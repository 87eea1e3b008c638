// fiscolib tabelas: the reference tables, for a person to read.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "platform/conversao.h"
#include "tables/arqtexto.h"
#include "tables/carga.h"
#include "tools/comandos.h"

namespace fiscolib::cli {
namespace {

constexpr const char* kUsoTabelas = "uso: fiscolib tabelas [<carregador> [<tipo de registro>] [--prefixo <texto>]]\n";

// Frees the tables however the command ends.
struct TabelasCarregadas {
  TabelasCarregadas() { InicializaUtil(); }
  ~TabelasCarregadas() { FinalizaUtil(); }
  TabelasCarregadas(const TabelasCarregadas&) = delete;
  TabelasCarregadas& operator=(const TabelasCarregadas&) = delete;
};

int Lista() {
  std::printf("%-32s %-5s %s\n", "carregador", "tipo", "registros");
  for (const PassoCarga& passo : TodasAsArvores()) {
    const std::string tipo = passo.tipoRegistro ? std::to_string(*passo.tipoRegistro) : "-";
    const TAVL* arvore = ArvoreConstruida(passo);
    const std::string registros = arvore ? std::to_string(arvore->Quantidade()) : "(construída só quando pedida)";
    std::printf("%-32.*s %-5s %s\n", static_cast<int>(passo.carregador.size()), passo.carregador.data(), tipo.c_str(),
                registros.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int Tabelas(std::span<const std::string_view> argumentos) {
  std::optional<std::string_view> carregador;
  std::optional<std::int32_t> tipo;
  std::string_view prefixo;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    const std::string_view a = argumentos[i];
    // An unknown option, or a third word: usage.
    const bool opcao = a.starts_with("-");
    if (opcao && a == "--prefixo" && i + 1 < argumentos.size()) {
      prefixo = argumentos[++i];
      continue;
    }
    if (opcao || (carregador && tipo)) {
      std::fputs(kUsoTabelas, stderr);
      return kSaidaUso;
    }
    if (!carregador) {
      carregador = a;
      continue;
    }
    tipo = plataforma::ConverteInteiro32(a);
    if (!tipo) {
      std::fprintf(stderr, "fiscolib tabelas: tipo de registro não numérico: %.*s\n", static_cast<int>(a.size()),
                   a.data());
      return kSaidaUso;
    }
  }

  try {
    const TabelasCarregadas tabelas;
    if (!carregador) return Lista();
    const TAVL& arvore = Carrega(PassoCarga{*carregador, tipo});
    TArqTexto saida(stdout);
    arvore.Grava(prefixo, saida);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace fiscolib::cli
