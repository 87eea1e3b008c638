// SPDX-License-Identifier: MIT
// The constant tables as spans over their rows, for the loaders and whoever
// reads the rows.
#include "tables/dados.h"

#include "tables/dados/cfops.h"
#include "tables/dados/curtas.h"
#include "tables/dados/mapas.h"
#include "tables/dados/mensagens.h"
#include "tables/dados/municipios.h"
#include "tables/dados/paises.h"
#include "tables/dados/subcfops.h"

namespace fiscolib::dados {

// The extern declarations in tables/dados.h give these constants external linkage; without that
// header a const at namespace scope would stay private to this file. Each span takes its length
// from its array's bound, so a row added to the array shows up here unaided.
const Tabela kCFOPs{linhas::kLinhasCFOPs};
const Tabela kCFOPsRegistro70{linhas::kLinhasCFOPs70};
const Tabela kSituacoesTributarias60{linhas::kLinhasSituacoes60};
const Tabela kSituacoesTributarias75{linhas::kLinhasSituacoes75};
const Tabela kModelos{linhas::kLinhasModelos};
const Tabela kModelosRegistro50{linhas::kLinhasModelos50};
const Tabela kModelosRegistro53{linhas::kLinhasModelos53};
const Tabela kModelosRegistro54{linhas::kLinhasModelos54};
// This span is ready like the others, while the tree over the same rows is left out of the
// initialisation and waits for its first request.
const Tabela kModelosRegistro60{linhas::kLinhasModelos60};
const Tabela kModelosRegistro61{linhas::kLinhasModelos61};
const Tabela kModelosRegistro70{linhas::kLinhasModelos70};
// Record type 71 takes the same models as record type 70.
const Tabela kModelosRegistro71{linhas::kLinhasModelos70};
const Tabela kModelosRegistro711{linhas::kLinhasModelos711};
// An index here is one less than the code the loader gives: kUFs[0] is AC, whose record gets code
// 1.
const Tabela kUFs{linhas::kLinhasUFs};
const Tabela kUFsSemRetificacaoAditiva{linhas::kLinhasUFsSemRetificacaoAditiva};
const Tabela kSeries{linhas::kLinhasSeries};
const Tabela kCFOPsSelecionadas{linhas::kLinhasCFOPsSelecionadas};
const Tabela kSeriesCodificadas{linhas::kLinhasSeriesCodificadas};
const Tabela kReceitas{linhas::kLinhasReceitas};
const Tabela kServicos{linhas::kLinhasServicos};
const Tabela kTributacoesICMS{linhas::kLinhasTributacoesICMS};
const Tabela kTiposDocumentoCarga{linhas::kLinhasTiposDocumentoCarga};
const Tabela kMapas{linhas::kLinhasMapas};
const Tabela kMensagens{linhas::kLinhasMensagens};
const Tabela kMunicipios{linhas::kLinhasMunicipios};
const Tabela kCodigosPaises{linhas::kLinhasPaises};
// The two parts of a code are still apart here; the loader joins them, column 2 first.
const Tabela kSubCFOPs{linhas::kLinhasSubCFOPs};

}  // namespace fiscolib::dados
