// SPDX-License-Identifier: MIT
// fiscolib-documento.dll used as a Windows host uses it: loaded by module
// name, every function of fiscolib/documento.h found by name, then the
// shared cases of documentos.tsv (verdict, reason, position, check digit
// expected, message, normaliza and formata, the fast path and the batch
// agreeing) and the generated numbers of documentos-gera.tsv, and freed.
// Prints "N passed, M failed" and exits non-zero on any failure.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "casos/casos.h"
#include "casos/mostra.h"
#include "fiscolib/documento.h"
#include "windows/placar.h"

namespace {

// The header's types, so that a change there shows here; the names are
// never called directly, only through GetProcAddress.
struct Funcoes {
  decltype(fiscolib_documento_versao)* versao = nullptr;
  decltype(fiscolib_documento_consiste)* consiste = nullptr;
  decltype(fiscolib_documento_valida)* valida = nullptr;
  decltype(fiscolib_documento_consiste_contiguo)* contiguo = nullptr;
  decltype(fiscolib_documento_tipo)* tipo = nullptr;
  decltype(fiscolib_documento_mensagem)* mensagem = nullptr;
  decltype(fiscolib_documento_quantos_motivos)* quantos = nullptr;
  decltype(fiscolib_documento_motivo_identificador)* identificador = nullptr;
  decltype(fiscolib_documento_motivo_nome)* nome = nullptr;
  decltype(fiscolib_documento_formata)* formata = nullptr;
  decltype(fiscolib_documento_normaliza)* normaliza = nullptr;
  decltype(fiscolib_documento_gera)* gera = nullptr;
};

template <typename F>
bool Acha(HMODULE dll, const char* nome, F& f) {
  f = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, nome)));
  Confere(f != nullptr, std::string(nome) + " exported by name");
  return f != nullptr;
}

bool AchaTodas(HMODULE dll, Funcoes& f) {
  bool ok = Acha(dll, "fiscolib_documento_versao", f.versao);
  ok &= Acha(dll, "fiscolib_documento_consiste", f.consiste);
  ok &= Acha(dll, "fiscolib_documento_valida", f.valida);
  ok &= Acha(dll, "fiscolib_documento_consiste_contiguo", f.contiguo);
  ok &= Acha(dll, "fiscolib_documento_tipo", f.tipo);
  ok &= Acha(dll, "fiscolib_documento_mensagem", f.mensagem);
  ok &= Acha(dll, "fiscolib_documento_quantos_motivos", f.quantos);
  ok &= Acha(dll, "fiscolib_documento_motivo_identificador", f.identificador);
  ok &= Acha(dll, "fiscolib_documento_motivo_nome", f.nome);
  ok &= Acha(dll, "fiscolib_documento_formata", f.formata);
  ok &= Acha(dll, "fiscolib_documento_normaliza", f.normaliza);
  ok &= Acha(dll, "fiscolib_documento_gera", f.gera);
  return ok;
}

// A table's rows read, or a failure; none when it cannot be read.
fiscolib::casos::Tabela Le(const char* nome) {
  try {
    fiscolib::casos::Tabela t = fiscolib::casos::LeTabela(fiscolib::casos::Caminho(nome));
    Confere(!t.linhas.empty(), std::string(nome) + ".tsv has rows");
    return t;
  } catch (const std::exception& e) {
    Confere(false, e.what());
    return {};
  }
}

// A row's cell by its column's name: "" when the column or the value is missing.
std::string Celula(const fiscolib::casos::Tabela& t, const fiscolib::casos::Tabela::Linha& l, const char* coluna) {
  const int i = t.Coluna(coluna);
  return i < 0 ? std::string() : l.celulas[static_cast<std::size_t>(i)].value_or("");
}

// A row's kind as this library names it, or -1 for a kind it does not have
// (the PIS/PASEP/NIT is fiscolib-numero's alone): such rows are skipped.
std::int32_t Tipo(const std::string& nome) {
  if (nome == "cnpj") return FISCOLIB_DOCUMENTO_CNPJ;
  if (nome == "cpf") return FISCOLIB_DOCUMENTO_CPF;
  if (nome == "documento") return FISCOLIB_DOCUMENTO_QUALQUER;
  return -1;
}

// What formata or normaliza writes, or "(code N)".
template <typename F>
std::string Escreve(F f, const std::string& texto, std::int32_t tipo) {
  std::array<char, 64> saida{};
  std::size_t n = 0;
  const std::int32_t codigo = f(texto.data(), texto.size(), tipo, 0, saida.data(), saida.size(), &n, nullptr);
  return codigo == FISCOLIB_DOCUMENTO_OK ? std::string(saida.data(), n) : "(code " + std::to_string(codigo) + ")";
}

void ConfereCasos(const Funcoes& f) {
  const fiscolib::casos::Tabela t = Le("documentos");
  for (const fiscolib::casos::Tabela::Linha& l : t.linhas) {
    const std::int32_t tipo = Tipo(Celula(t, l, "tipo"));
    if (tipo < 0) continue;
    const std::string onde = "documentos.tsv:" + std::to_string(l.numero) + ": " + Mostra(Celula(t, l, "numero")) +
                             " (" + Celula(t, l, "nota") + ")";
    const std::string texto = Celula(t, l, "numero");
    const int codigo = std::stoi(Celula(t, l, "codigo"));

    fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
    const std::int32_t veredito = f.valida(texto.data(), texto.size(), tipo, 0, &r);
    Confere(veredito == codigo && r.codigo == codigo,
            onde + ": verdict " + std::to_string(veredito) + ", expected " + std::to_string(codigo));
    const std::string motivo = f.identificador(r.motivo);
    Confere(motivo == Celula(t, l, "motivo"), onde + ": reason " + motivo + ", expected " + Celula(t, l, "motivo"));
    if (const std::string p = Celula(t, l, "posicao"); !p.empty()) {
      Confere(r.posicao == std::stoll(p), onde + ": position " + std::to_string(r.posicao) + ", expected " + p);
    }
    if (const std::string e = Celula(t, l, "esperado"); !e.empty()) {
      Confere(std::string(1, r.esperado) == e, onde + ": check digit expected " + std::string(1, r.esperado) +
                                                   ", the row says " + e);
    }
    if (const std::string m = Celula(t, l, "mensagem"); !m.empty()) {
      std::array<char, 256> saida{};
      std::size_t n = 0;
      const std::int32_t c = f.mensagem(&r, saida.data(), saida.size(), &n);
      const std::string obtida(saida.data(), c == FISCOLIB_DOCUMENTO_OK ? n : 0);
      Confere(c == FISCOLIB_DOCUMENTO_OK && obtida == m, onde + ": message " + Mostra(obtida) + ", expected " + m);
    }
    if (const std::string s = Celula(t, l, "normalizada"); !s.empty()) {
      const std::string obtida = Escreve(f.normaliza, texto, tipo);
      Confere(obtida == s, onde + ": normaliza gives " + obtida + ", expected " + s);
    }
    if (const std::string s = Celula(t, l, "formatada"); !s.empty()) {
      const std::string obtida = Escreve(f.formata, texto, tipo);
      Confere(obtida == s, onde + ": formata gives " + obtida + ", expected " + s);
    }
    // The fast path and the batch say what the reason's verdict says.
    const std::int32_t rapido = f.consiste(texto.data(), texto.size(), tipo, 0);
    const std::array<std::size_t, 2> inicios{0, texto.size()};
    std::int8_t lote = -1;
    const std::int32_t c = f.contiguo(1, texto.data(), inicios.data(), tipo, 0, &lote);
    Confere(rapido == codigo && c == FISCOLIB_DOCUMENTO_OK && lote == codigo,
            onde + ": consiste " + std::to_string(rapido) + ", the batch " + std::to_string(lote));
  }
}

// The numbers the Linux build draws from the same seeds (documentos-gera.tsv,
// read by documento_chamador.c there).
void ConfereGerador(const Funcoes& f) {
  const fiscolib::casos::Tabela t = Le("documentos-gera");
  for (const fiscolib::casos::Tabela::Linha& l : t.linhas) {
    const std::int32_t tipo = Tipo(Celula(t, l, "tipo"));
    if (tipo < 0) continue;
    const std::uint32_t opcoes = Celula(t, l, "opcoes") == "alfanumerico" ? FISCOLIB_DOCUMENTO_ALFANUMERICO : 0u;
    std::uint64_t semente = std::stoull(Celula(t, l, "semente"));
    const long vezes = std::stol(Celula(t, l, "sorteio"));
    std::array<char, 32> saida{};
    std::size_t n = 0;
    std::int32_t codigo = FISCOLIB_DOCUMENTO_ERRO_ARGUMENTO;
    for (long i = 0; i < vezes; ++i) {
      codigo = f.gera(tipo, opcoes, &semente, saida.data(), saida.size(), &n);
      if (codigo != FISCOLIB_DOCUMENTO_OK) break;
    }
    const std::string obtido(saida.data(), codigo == FISCOLIB_DOCUMENTO_OK ? n : 0);
    Confere(obtido == Celula(t, l, "numero"), "documentos-gera.tsv:" + std::to_string(l.numero) + ": drew " + obtido +
                                                  " (code " + std::to_string(codigo) + "), expected " +
                                                  Celula(t, l, "numero"));
  }
}

void ConfereBiblioteca() {
  HMODULE dll = LoadLibraryA("fiscolib-documento");
  if (dll == nullptr) {
    Confere(false, "LoadLibraryA(\"fiscolib-documento\"): error " + std::to_string(GetLastError()));
    return;
  }
  char caminho[MAX_PATH] = "";
  GetModuleFileNameA(dll, caminho, MAX_PATH);
  std::printf("loaded %s\n", caminho);
  Funcoes f;
  if (AchaTodas(dll, f)) {
    Confere(std::string(f.versao()) == FISCOLIB_DOCUMENTO_VERSION_STRING,
            std::string("fiscolib_documento_versao() is ") + f.versao() + ", the header's " +
                FISCOLIB_DOCUMENTO_VERSION_STRING);
    Confere(f.quantos() == FISCOLIB_DOCUMENTO_QUANTOS_MOTIVOS, "the header's count of reasons");
    Confere(std::string(f.nome(FISCOLIB_DOCUMENTO_MOTIVO_DIGITO)) == "dígito verificador errado",
            "a reason's name, UTF-8");
    Confere(f.tipo("12.ABC.345/01DE-35", FISCOLIB_DOCUMENTO_TERMINADA, 0) == FISCOLIB_DOCUMENTO_CNPJ &&
                f.tipo("123.456.789-09", FISCOLIB_DOCUMENTO_TERMINADA, 0) == FISCOLIB_DOCUMENTO_CPF,
            "the kind told by length");
    ConfereCasos(f);
    ConfereGerador(f);
  }
  Confere(FreeLibrary(dll) != 0, "FreeLibrary");
  Confere(GetModuleHandleA("fiscolib-documento") == nullptr, "fiscolib-documento unloaded after FreeLibrary");
}

}  // namespace

int main() {
  ConfereBiblioteca();
  return Encerra();
}
