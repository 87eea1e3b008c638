// SPDX-License-Identifier: MIT
// The constant rows of the reference tables, apart from the loaders that turn
// them into trees. Texts are Latin-1 bytes; a column a row leaves out is empty.
// The rows themselves are in tables/dados/*.h, as constant arrays the loaders
// read at compile time; these spans over them are for whoever reads the rows.
#pragma once

#include <span>
#include <string_view>

namespace fiscolib::dados {

struct Linha {
  std::string_view coluna1;
  std::string_view coluna2{};
  std::string_view coluna3{};
};

using Tabela = std::span<const Linha>;

extern const Tabela kSituacoesTributarias60;
extern const Tabela kSituacoesTributarias75;
extern const Tabela kModelos;
extern const Tabela kModelosRegistro50;
extern const Tabela kModelosRegistro53;
extern const Tabela kModelosRegistro54;
extern const Tabela kModelosRegistro60;
extern const Tabela kModelosRegistro61;
extern const Tabela kModelosRegistro70;
extern const Tabela kModelosRegistro71;
extern const Tabela kModelosRegistro711;
extern const Tabela kUFs;
extern const Tabela kUFsSemRetificacaoAditiva;
extern const Tabela kSeries;
extern const Tabela kCFOPs;
extern const Tabela kCFOPsRegistro70;
extern const Tabela kCFOPsSelecionadas;
extern const Tabela kSeriesCodificadas;
extern const Tabela kMunicipios;
extern const Tabela kSubCFOPs;
extern const Tabela kMapas;
extern const Tabela kReceitas;
extern const Tabela kServicos;
extern const Tabela kMensagens;
extern const Tabela kTributacoesICMS;
extern const Tabela kTiposDocumentoCarga;
extern const Tabela kCodigosPaises;

}  // namespace fiscolib::dados
