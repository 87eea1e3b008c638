// SPDX-License-Identifier: MIT
// Module Util's reference tables: one balanced tree of records per table,
// built once at load and freed at unload. Nothing on the validation path
// reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tables/avl.h"

namespace fiscolib {

// Each loader answers its tree, building it on the first call; the module
// keeps ownership. A failure raises ErroGeral with the loader's message
// (a record type it does not take fails the same way).
const TAVL& CarregaSituacoesTributarias(std::int32_t tipoRegistro);  // 60, 75
const TAVL& CarregaModelos();
const TAVL& CarregaModelosPorRegistro(std::int32_t tipoRegistro);  // 50 53 54 60 61 70 71 711
const TAVL& CarregaUFs();
const TAVL& CarregaUFsSemRetificacaoAditiva();
const TAVL& CarregaSeries();
const TAVL& CarregaCFOPs();
const TAVL& CarregaCFOPsRegistro(std::int32_t tipoRegistro);  // 70
const TAVL& CarregaCFOPsSelecionadas();
const TAVL& CarregaSeriesCodificadas();
const TAVL& CarregaMunicipios();
const TAVL& CarregaSubCFOPs();
const TAVL& CarregaMapas();
const TAVL& CarregaReceitas();
const TAVL& CarregaServicos();
const TAVL& CarregaMensagens();
const TAVL& CarregaTributacoesICMS();
const TAVL& CarregaArvoreVazia();
const TAVL& CarregaTiposDocumentoCarga();
const TAVL& CarregaCodigosPaises();

// One step of the initialisation: a loader and, for those that take one,
// its record type.
struct PassoCarga {
  std::string_view carregador;
  std::optional<std::int32_t> tipoRegistro;
};

// The initialisation's steps, in order.
std::span<const PassoCarga> PassosIniciais() noexcept;

// Runs the steps in order; the first failure leaves as its exception and the
// steps after it are not run.
void ExecutaPassos(std::span<const PassoCarga> passos);

// The tree of a step, building it if need be. Throws ErroGeral with the
// loader's message for a record type it does not take, and
// std::invalid_argument for a loader that does not exist.
const TAVL& Carrega(const PassoCarga& passo);

// Every tree the module can hold, in initialisation order (record type 60 of
// the models last), with the tree when it has been built.
std::span<const PassoCarga> TodasAsArvores() noexcept;
const TAVL* ArvoreConstruida(const PassoCarga& passo) noexcept;

// The records of a step's table, one per row in table order (a duplicate
// that the tree refuses included), made as its loader makes them: inserted
// one by one with TAVL::Insere, they give the tree the loader builds. Throws
// like Carrega for a step that does not exist.
std::vector<std::unique_ptr<TNoRegistro>> RegistrosDasLinhas(const PassoCarga& passo);

// Builds every reference tree in its fixed order.
void InicializaUtil();

// Frees every tree that exists.
void FinalizaUtil() noexcept;

}  // namespace fiscolib
