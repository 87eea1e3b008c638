// What the JavaScript side needs beyond the C interface itself: where the
// fields of the two structs lie in this build, and the batch call in the shape
// JavaScript can fill cheaply (every text of a batch laid end to end in one
// buffer, with a length per row, instead of an array of pointers).
#include <cstddef>
#include <cstdint>

#include "fiscolib/ie.h"

namespace {

// Rows handed to fiscolib_ie_consiste_lote at a time: the pointer arrays live
// on the stack, so a batch of any size needs no allocation here.
constexpr std::size_t kBloco = 256;

}  // namespace

extern "C" {

// Field offsets, in the order the loader reads them (the loader checks the
// count).
__attribute__((used, visibility("default"))) int32_t fiscolib_js_deslocamentos(int32_t* saida, int32_t capacidade) {
  const std::size_t valores[] = {
      sizeof(fiscolib_ie_resultado),
      offsetof(fiscolib_ie_resultado, codigo),
      offsetof(fiscolib_ie_resultado, motivo),
      offsetof(fiscolib_ie_resultado, posicao),
      offsetof(fiscolib_ie_resultado, comprimento),
      offsetof(fiscolib_ie_resultado, comprimentos),
      offsetof(fiscolib_ie_resultado, esperado),
      offsetof(fiscolib_ie_resultado, encontrado),
      offsetof(fiscolib_ie_resultado, uf),
      offsetof(fiscolib_ie_resultado, prefixo),
      offsetof(fiscolib_ie_resultado, aceitos),
      offsetof(fiscolib_ie_resultado, forma),
      sizeof(fiscolib_ie_forma),
      offsetof(fiscolib_ie_forma, codigo),
      offsetof(fiscolib_ie_forma, nome),
      offsetof(fiscolib_ie_forma, comprimento),
      offsetof(fiscolib_ie_forma, antiga),
      offsetof(fiscolib_ie_forma, mascara),
      offsetof(fiscolib_ie_forma, prefixos),
      offsetof(fiscolib_ie_forma, exemplo),
  };
  constexpr auto quantos = static_cast<int32_t>(sizeof(valores) / sizeof(valores[0]));
  if (saida == nullptr || capacidade < quantos) {
    return quantos;
  }
  for (int32_t i = 0; i < quantos; ++i) {
    saida[i] = static_cast<int32_t>(valores[i]);
  }
  return quantos;
}

// codigos[i] gets the verdict of row i. The registrations lie end to end in
// `textos`, row i taking tams[i] bytes; so do the state codes in `ufs` with
// uf_tams[i], or, when uf_tams is null, every row takes the one state code
// ufs[0 .. uf_tam_unico). Returns what fiscolib_ie_consiste_lote returns.
__attribute__((used, visibility("default"))) int32_t fiscolib_js_consiste_lote(
    uint32_t n, const char* textos, const uint32_t* tams, const char* ufs, const uint32_t* uf_tams,
    uint32_t uf_tam_unico, uint32_t opcoes, int8_t* codigos) {
  if (n > 0 && (textos == nullptr || tams == nullptr || codigos == nullptr)) {
    return FISCOLIB_IE_ERRO_ARGUMENTO;
  }
  const char* inscricoes[kBloco];
  std::size_t inscricao_tams[kBloco];
  const char* siglas[kBloco];
  std::size_t sigla_tams[kBloco];
  for (uint32_t inicio = 0; inicio < n;) {
    const uint32_t resto = n - inicio;
    const auto k = static_cast<uint32_t>(resto < kBloco ? resto : kBloco);
    for (uint32_t i = 0; i < k; ++i) {
      inscricoes[i] = textos;
      inscricao_tams[i] = tams[inicio + i];
      textos += inscricao_tams[i];
      siglas[i] = ufs;
      if (uf_tams != nullptr) {
        sigla_tams[i] = uf_tams[inicio + i];
        ufs += sigla_tams[i];
      } else {
        sigla_tams[i] = uf_tam_unico;
      }
    }
    const int32_t r =
        fiscolib_ie_consiste_lote(k, inscricoes, inscricao_tams, siglas, sigla_tams, opcoes, codigos + inicio);
    if (r != FISCOLIB_IE_OK) {
      return r;
    }
    inicio += k;
  }
  return FISCOLIB_IE_OK;
}

}  // extern "C"
