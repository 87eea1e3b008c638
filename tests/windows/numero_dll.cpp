// SPDX-License-Identifier: MIT
// fiscolib-numero.dll used as a Windows host uses it: loaded by module name,
// every function of fiscolib/numero.h found by name, its list of kinds read,
// then every case file through the one set of calls, each row with the kind
// its tipo names: the state files and comum.tsv (verdict, reason, position,
// check digit, message, normaliza and formata), documentos.tsv (the same for
// every federal kind and the set documento), each kind's rows again as one
// batch laid end to end (the offsets are size_t: 32 bits in one DLL, 64 in
// the other), and the generated numbers of gera.tsv and documentos-gera.tsv,
// the PIS/PASEP/NIT's included. Prints "N passed, M failed" and exits
// non-zero on any failure.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "casos/casos.h"
#include "casos/mostra.h"
#include "fiscolib/numero.h"
#include "windows/placar.h"

namespace {

// The header's types, so that a change there shows here; the names are
// never called directly, only through GetProcAddress.
struct Funcoes {
  // A pointer stays null until AchaTodas fills it, and ConfereBiblioteca calls through these
  // fields only once every lookup has succeeded. They point into the loaded DLL, so none may be
  // called after FreeLibrary.
  decltype(fiscolib_numero_versao)* versao = nullptr;
  decltype(fiscolib_numero_quantos_tipos)* quantos_tipos = nullptr;
  decltype(fiscolib_numero_tipo)* tipo = nullptr;
  decltype(fiscolib_numero_tipo_identificador)* tipo_identificador = nullptr;
  decltype(fiscolib_numero_tipo_nome)* tipo_nome = nullptr;
  decltype(fiscolib_numero_tipo_com_uf)* tipo_com_uf = nullptr;
  decltype(fiscolib_numero_tipo_feminino)* tipo_feminino = nullptr;
  decltype(fiscolib_numero_tipo_procura)* tipo_procura = nullptr;
  decltype(fiscolib_numero_quantos_motivos)* quantos_motivos = nullptr;
  decltype(fiscolib_numero_motivo_identificador)* motivo_identificador = nullptr;
  decltype(fiscolib_numero_motivo_nome)* motivo_nome = nullptr;
  decltype(fiscolib_numero_quantas_series)* quantas_series = nullptr;
  decltype(fiscolib_numero_serie_identificador)* serie_identificador = nullptr;
  decltype(fiscolib_numero_consiste)* consiste = nullptr;
  decltype(fiscolib_numero_valida)* valida = nullptr;
  decltype(fiscolib_numero_consiste_contiguo)* consiste_contiguo = nullptr;
  decltype(fiscolib_numero_valida_contiguo)* valida_contiguo = nullptr;
  decltype(fiscolib_numero_mensagem)* mensagem = nullptr;
  decltype(fiscolib_numero_formata)* formata = nullptr;
  decltype(fiscolib_numero_normaliza)* normaliza = nullptr;
  decltype(fiscolib_numero_gera)* gera = nullptr;
  decltype(fiscolib_numero_tipos_pelo_comprimento)* tipos_pelo_comprimento = nullptr;
};

// F is deduced from the field passed in, so the type cast to is the header's own. Nothing ties
// that type to the text in `nome`: a name paired with the wrong field still compiles.
template <typename F>
bool Acha(HMODULE dll, const char* nome, F& f) {
  // The detour through void (*)() is the usual neutral step between two unrelated function pointer
  // types, which compilers accept without a cast warning.
  f = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, nome)));
  Confere(f != nullptr, std::string(nome) + " exported by name");
  return f != nullptr;
}

// Uses &= and not &&, so a missing export does not stop the lookups after it: one run reports
// every absent name. A new field in Funcoes needs its line here, or it stays null while this still
// returns true.
bool AchaTodas(HMODULE dll, Funcoes& f) {
  bool ok = Acha(dll, "fiscolib_numero_versao", f.versao);
  ok &= Acha(dll, "fiscolib_numero_quantos_tipos", f.quantos_tipos);
  ok &= Acha(dll, "fiscolib_numero_tipo", f.tipo);
  ok &= Acha(dll, "fiscolib_numero_tipo_identificador", f.tipo_identificador);
  ok &= Acha(dll, "fiscolib_numero_tipo_nome", f.tipo_nome);
  ok &= Acha(dll, "fiscolib_numero_tipo_com_uf", f.tipo_com_uf);
  ok &= Acha(dll, "fiscolib_numero_tipo_feminino", f.tipo_feminino);
  ok &= Acha(dll, "fiscolib_numero_tipo_procura", f.tipo_procura);
  ok &= Acha(dll, "fiscolib_numero_quantos_motivos", f.quantos_motivos);
  ok &= Acha(dll, "fiscolib_numero_motivo_identificador", f.motivo_identificador);
  ok &= Acha(dll, "fiscolib_numero_motivo_nome", f.motivo_nome);
  ok &= Acha(dll, "fiscolib_numero_quantas_series", f.quantas_series);
  ok &= Acha(dll, "fiscolib_numero_serie_identificador", f.serie_identificador);
  ok &= Acha(dll, "fiscolib_numero_consiste", f.consiste);
  ok &= Acha(dll, "fiscolib_numero_valida", f.valida);
  ok &= Acha(dll, "fiscolib_numero_consiste_contiguo", f.consiste_contiguo);
  ok &= Acha(dll, "fiscolib_numero_valida_contiguo", f.valida_contiguo);
  ok &= Acha(dll, "fiscolib_numero_mensagem", f.mensagem);
  ok &= Acha(dll, "fiscolib_numero_formata", f.formata);
  ok &= Acha(dll, "fiscolib_numero_normaliza", f.normaliza);
  ok &= Acha(dll, "fiscolib_numero_gera", f.gera);
  ok &= Acha(dll, "fiscolib_numero_tipos_pelo_comprimento", f.tipos_pelo_comprimento);
  return ok;
}

// A table's rows read, or a failure; none when it cannot be read.
fiscolib::casos::Tabela Le(const char* nome) {
  // A table that cannot be read costs one failed check and comes back empty, so the callers' loops
  // run zero times and the rest of the program goes on. A table that reads well but has no rows
  // fails its check too.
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
  // A missing column and an empty cell look the same to the caller. Optional expectations rely on
  // this: ConfereLinha takes "" to mean that the row claims nothing.
  const int i = t.Coluna(coluna);
  return i < 0 ? std::string() : l.celulas[static_cast<std::size_t>(i)].value_or("");
}

// One row of any case file, whatever its kind.
struct Linha {
  std::string onde;
  std::uint32_t tipos = 0;
  // Absent and empty are different inputs: an absent number or state reaches the DLL as a null
  // pointer, an empty one as a valid pointer with length 0.
  std::optional<std::string> numero;
  std::optional<std::string> uf;
  std::uint32_t opcoes = 0;
  int codigo = -1;
  // Expectations kept as text, whatever the source file; an empty one makes ConfereLinha skip that
  // check.
  std::string motivo, posicao, esperado, mensagem, normalizada, formatada;

  // The pointers borrow from this row's strings, so they hold only while the row lives unchanged.
  // Each must go with its own length: present text is passed by its size, a null pointer with
  // FISCOLIB_NUMERO_TERMINADA.
  const char* NumeroC() const { return numero ? numero->data() : nullptr; }
  std::size_t NumeroN() const { return numero ? numero->size() : FISCOLIB_NUMERO_TERMINADA; }
  const char* UfC() const { return uf ? uf->data() : nullptr; }
  std::size_t UfN() const { return uf ? uf->size() : FISCOLIB_NUMERO_TERMINADA; }
};

// Every kind the DLL lists, with its bit, and the set "documento".
std::map<std::string, std::uint32_t> ConfereTipos(const Funcoes& f) {
  // Filled from the DLL's own list, then used by Linhas and ConfereGerador to turn a file's kind
  // name into its bit.
  std::map<std::string, std::uint32_t> tipos;
  const std::int32_t n = f.quantos_tipos();
  // A lower bound only, so a kind added to the library does not fail here; ConfereBiblioteca then
  // asks for rows of it.
  Confere(n >= 4, "at least the state registration, the CNPJ, the CPF and the PIS: " + std::to_string(n));
  std::uint32_t vistos = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint32_t bit = f.tipo(i);
    const std::string id = f.tipo_identificador(bit);
    const std::string nome = f.tipo_nome(bit);
    // bit & (bit - 1) clears the lowest set bit, so it is zero only for a single bit: 4 & 3 is 0,
    // but 6 & 5 is 4. With `vistos` holding the bits already met, no two kinds may share one,
    // which is what lets kinds be joined with | into a set.
    Confere(bit != 0 && (bit & (bit - 1)) == 0 && (bit & vistos) == 0, "kind " + id + ": one bit of its own");
    vistos |= bit;
    Confere(!id.empty() && !nome.empty() && f.tipo_procura(id.data(), id.size()) == bit,
            "kind " + id + " (" + nome + ") found by its identifier");
    Confere(f.tipo_com_uf(bit) == 0 || f.tipo_com_uf(bit) == 1, "kind " + id + " says whether it takes a state");
    Confere(f.quantos_motivos(bit) > 1 && *f.motivo_identificador(bit, 0) != '\0', "kind " + id + "'s reasons");
    tipos[id] = bit;
  }
  // The index one past the last must answer kind 0, and kind 0 must have an empty identifier, not
  // a null one, since it is dereferenced here.
  Confere(f.tipo(n) == 0 && *f.tipo_identificador(0) == '\0', "nothing past the list");
  const std::uint32_t documento = f.tipo_procura("documento", FISCOLIB_NUMERO_TERMINADA);
  Confere(documento == FISCOLIB_NUMERO_DOCUMENTO, "the set documento by its name");
  // The set goes in beside the single kinds, so rows whose tipo is "documento" are found by the
  // same lookup and the set must have rows as well.
  tipos["documento"] = documento;
  Confere(f.quantas_series() == 3 && std::string(f.serie_identificador(FISCOLIB_NUMERO_SERIE_CONFERE)) == "confere",
          "the series' identifiers");
  return tipos;
}

// The rows of the state files and of documentos.tsv, each with its kind's bit.
std::vector<Linha> Linhas(const std::map<std::string, std::uint32_t>& tipos) {
  std::vector<Linha> linhas;
  // An unknown name is a failed check and gives 0; the row is still kept and run with no kind set.
  const auto bit = [&](const std::string& nome, const std::string& onde) -> std::uint32_t {
    const auto i = tipos.find(nome);
    Confere(i != tipos.end(), onde + ": the DLL has no kind " + nome);
    return i == tipos.end() ? 0u : i->second;
  };
  // An exception here becomes one failed check; the rows already gathered stay, and documentos.tsv
  // is read all the same.
  try {
    for (const fiscolib::casos::Caso& c : fiscolib::casos::TodosOsCasos()) {
      Linha l;
      l.onde = c.Onde() + ": " + Mostra(c.InscricaoC()) + " / " + Mostra(c.UfC()) + " " + c.regras;
      l.tipos = bit("ie", l.onde);
      l.numero = c.inscricao;
      l.uf = c.uf;
      l.opcoes = c.Exportadas() ? FISCOLIB_NUMERO_EXPORTADAS : 0u;
      l.codigo = c.codigo;
      l.motivo = c.motivo;
      // Turned into text to match the cells of documentos.tsv, with "" for a case that gives no
      // position.
      l.posicao = c.posicao ? std::to_string(*c.posicao) : std::string();
      l.esperado = c.esperado;
      l.mensagem = c.mensagem;
      l.normalizada = c.normalizada;
      l.formatada = c.formatada;
      linhas.push_back(std::move(l));
    }
  } catch (const std::exception& e) {
    Confere(false, e.what());
  }
  const fiscolib::casos::Tabela t = Le("documentos");
  for (const fiscolib::casos::Tabela::Linha& r : t.linhas) {
    Linha l;
    // Set before `onde`, which dereferences it. Celula returns a string, so the number of these
    // rows is never absent, only empty; the state stays absent and the options stay 0.
    l.numero = Celula(t, r, "numero");
    l.onde = "documentos.tsv:" + std::to_string(r.numero) + ": " + Celula(t, r, "tipo") + " " + Mostra(*l.numero) +
             " (" + Celula(t, r, "nota") + ")";
    l.tipos = bit(Celula(t, r, "tipo"), l.onde);
    // This cell must hold a number in every row: std::stoi throws on empty text.
    l.codigo = std::stoi(Celula(t, r, "codigo"));
    l.motivo = Celula(t, r, "motivo");
    l.posicao = Celula(t, r, "posicao");
    l.esperado = Celula(t, r, "esperado");
    l.mensagem = Celula(t, r, "mensagem");
    l.normalizada = Celula(t, r, "normalizada");
    l.formatada = Celula(t, r, "formatada");
    linhas.push_back(std::move(l));
  }
  return linhas;
}

// What formata or normaliza writes, or "(code N)".
template <typename F>
std::string Escreve(F f, const Linha& l, const std::string& texto) {
  // Serves both functions because they take the same arguments. The text is cut at the length
  // reported in n, not at a terminator, and a refusal turns into "(code N)", which shows up in the
  // failure message as the value obtained.
  std::array<char, 64> saida{};
  std::size_t n = 0;
  // Options are 0 here whatever the row's own option word says.
  const std::int32_t codigo = f(l.tipos, texto.data(), texto.size(), l.UfC(), l.UfN(), 0, saida.data(), saida.size(),
                                &n, nullptr);
  return codigo == FISCOLIB_NUMERO_OK ? std::string(saida.data(), n) : "(code " + std::to_string(codigo) + ")";
}

void ConfereLinha(const Funcoes& f, const Linha& l) {
  // Filled by valida and read by all the checks below, mensagem's included, so the call to valida
  // has to come first.
  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  const std::int32_t veredito = f.valida(l.tipos, l.NumeroC(), l.NumeroN(), l.UfC(), l.UfN(), l.opcoes, &r);
  Confere(veredito == l.codigo && r.codigo == l.codigo,
          l.onde + ": verdict " + std::to_string(veredito) + ", expected " + std::to_string(l.codigo));
  Confere(f.consiste(l.tipos, l.NumeroC(), l.NumeroN(), l.UfC(), l.UfN(), l.opcoes) == l.codigo,
          l.onde + ": consiste says what valida says");
  if (!l.motivo.empty()) {
    // The reason is a number that is looked up together with the row's kinds, so the same `tipos`
    // given to valida must be given here.
    const std::string motivo = f.motivo_identificador(l.tipos, r.motivo);
    Confere(motivo == l.motivo, l.onde + ": reason " + motivo + ", expected " + l.motivo);
  }
  if (!l.posicao.empty()) {
    // posicao_longa wins when it is not zero; at zero the position is taken from posicao.
    const std::int64_t p = r.posicao_longa != 0 ? r.posicao_longa : r.posicao;
    Confere(std::to_string(p) == l.posicao, l.onde + ": position " + std::to_string(p) + ", expected " + l.posicao);
  }
  if (!l.esperado.empty()) {
    // The result holds one character, so a cell matches only when it is exactly that character, as
    // "7" for '7'.
    Confere(std::string(1, r.esperado) == l.esperado,
            l.onde + ": check digit expected " + std::string(1, r.esperado) + ", the row says " + l.esperado);
  }
  if (!l.mensagem.empty()) {
    std::array<char, 600> saida{};
    std::size_t n = 0;
    const std::int32_t c = f.mensagem(&r, saida.data(), saida.size(), &n);
    // n is used only when the call succeeded; otherwise the text obtained is empty.
    const std::string obtida(saida.data(), c == FISCOLIB_NUMERO_OK ? n : 0);
    Confere(c == FISCOLIB_NUMERO_OK && obtida == l.mensagem,
            l.onde + ": message " + Mostra(obtida) + ", expected " + l.mensagem);
  }
  const std::string numero = l.numero.value_or("");
  if (!l.normalizada.empty()) {
    const std::string obtida = Escreve(f.normaliza, l, numero);
    Confere(obtida == l.normalizada, l.onde + ": normaliza gives " + obtida + ", expected " + l.normalizada);
  }
  if (!l.formatada.empty()) {
    const std::string obtida = Escreve(f.formata, l, numero);
    Confere(obtida == l.formatada, l.onde + ": formata gives " + obtida + ", expected " + l.formatada);
  }
}

// Each kind's rows, under each option word, as one batch: every row's
// verdict and reason those of its single call.
void ConfereLotes(const Funcoes& f, const std::vector<Linha>& linhas) {
  // One batch call takes a single kind word and a single option word, hence the pair as key. The
  // groups point into `linhas`, which must not change while they are in use; rows keep their file
  // order.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<const Linha*>> grupos;
  for (const Linha& l : linhas) grupos[{l.tipos, l.opcoes}].push_back(&l);
  for (const auto& [chave, grupo] : grupos) {
    std::string textos, ufs;
    // Row i spans inicios[i] to inicios[i + 1], so there is one offset more than there are rows.
    // Numbers "529", "" and "12" give the text "52912" and the offsets 0, 3, 3, 5; an empty row is
    // two equal offsets. States are laid out the same way.
    std::vector<std::size_t> inicios{0}, uf_inicios{0};
    for (const Linha* l : grupo) {
      textos += l->numero.value_or("");
      inicios.push_back(textos.size());
      ufs += l->uf.value_or("");
      uf_inicios.push_back(ufs.size());
    }
    // Filled with -1 beforehand, so a row that a batch never writes keeps that value for the
    // comparison below.
    std::vector<std::int8_t> codigos(grupo.size(), -1), so_codigos(grupo.size(), -1);
    const fiscolib_numero_resultado inicial = FISCOLIB_NUMERO_RESULTADO_INICIAL;
    std::vector<fiscolib_numero_resultado> resultados(grupo.size(), inicial);
    // An empty identifier is reported as the set documento, which has no single bit.
    const std::string nome = f.tipo_identificador(chave.first);
    const std::string onde = (nome.empty() ? std::string("documento") : nome) + ", options " +
                             std::to_string(chave.second) + ", " + std::to_string(grupo.size()) + " rows";
    const std::int32_t c = f.valida_contiguo(chave.first, grupo.size(), textos.data(), inicios.data(), ufs.data(),
                                             uf_inicios.data(), chave.second, codigos.data(), resultados.data());
    const std::int32_t d = f.consiste_contiguo(chave.first, grupo.size(), textos.data(), inicios.data(), ufs.data(),
                                               uf_inicios.data(), chave.second, so_codigos.data());
    Confere(c == FISCOLIB_NUMERO_OK && d == FISCOLIB_NUMERO_OK, onde + ": the batches ran");
    // Without two successful batches there is nothing to compare row by row.
    if (c != FISCOLIB_NUMERO_OK || d != FISCOLIB_NUMERO_OK) continue;
    int diferentes = 0;
    for (std::size_t i = 0; i < grupo.size(); ++i) {
      const Linha& l = *grupo[i];
      fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
      // Offsets cannot tell an absent value from an empty one, so the single call also gets ""
      // here, unlike ConfereLinha, which passes null. Both sides then answer the same input.
      const std::string numero = l.numero.value_or("");
      const std::string uf = l.uf.value_or("");
      const std::int32_t v = f.valida(l.tipos, numero.data(), numero.size(), uf.data(), uf.size(), l.opcoes, &r);
      if (codigos[i] != v || so_codigos[i] != v || resultados[i].motivo != r.motivo ||
          resultados[i].posicao_longa != r.posicao_longa) {
        // The count goes on past five but the details stop: eight differing rows give five
        // failures here and one more after the loop.
        if (++diferentes <= 5) Confere(false, l.onde + ": the batch's row answers otherwise than the single call");
      }
    }
    Confere(diferentes == 0, onde + ": every row of the batch as its single call");
  }
}

// The numbers the Linux build draws from the same seeds: gera.tsv (state
// registrations) and documentos-gera.tsv (every federal kind).
void ConfereGerador(const Funcoes& f, const std::map<std::string, std::uint32_t>& tipos) {
  // `semente` is this call's own copy, handed to gera by address on each draw, so the draws share
  // one running seed. With `vezes` at 3, gera runs three times and only the third number is
  // compared.
  const auto sorteia = [&](const std::string& onde, std::uint32_t tipo, const std::optional<std::string>& uf,
                           const std::optional<std::string>& forma, std::uint32_t opcoes, std::uint64_t semente,
                           long vezes, const std::string& esperado) {
    std::array<char, 32> saida{};
    std::size_t n = 0;
    // Starts as an error so that zero draws fail the check instead of comparing an empty text.
    std::int32_t codigo = FISCOLIB_NUMERO_ERRO_ARGUMENTO;
    for (long i = 0; i < vezes; ++i) {
      codigo = f.gera(tipo, uf ? uf->data() : nullptr, uf ? uf->size() : 0, forma ? forma->c_str() : nullptr, opcoes,
                      &semente, saida.data(), saida.size(), &n);
      if (codigo != FISCOLIB_NUMERO_OK) break;
    }
    const std::string obtido(saida.data(), codigo == FISCOLIB_NUMERO_OK ? n : 0);
    // The number must match the table and also pass consiste, with options 0 and the same state it
    // was drawn for.
    Confere(codigo == FISCOLIB_NUMERO_OK && obtido == esperado &&
                f.consiste(tipo, obtido.data(), obtido.size(), uf ? uf->data() : nullptr, uf ? uf->size() : 0, 0) ==
                    FISCOLIB_NUMERO_VALIDO,
            onde + ": drew " + obtido + " (code " + std::to_string(codigo) + "), expected " + esperado);
  };
  const fiscolib::casos::Tabela g = Le("gera");
  for (const fiscolib::casos::Tabela::Linha& l : g.linhas) {
    // Reads the cell itself and not through Celula, so a missing state or forma stays absent and
    // reaches gera as a null pointer, not as "".
    const auto celula = [&](const char* c) { return l.celulas[static_cast<std::size_t>(g.Coluna(c))]; };
    sorteia("gera.tsv:" + std::to_string(l.numero), FISCOLIB_NUMERO_IE, celula("uf"), celula("forma"), 0,
            std::stoull(Celula(g, l, "semente")), 1, Celula(g, l, "numero"));
  }
  const fiscolib::casos::Tabela d = Le("documentos-gera");
  for (const fiscolib::casos::Tabela::Linha& l : d.linhas) {
    const std::string onde = "documentos-gera.tsv:" + std::to_string(l.numero);
    const auto i = tipos.find(Celula(d, l, "tipo"));
    Confere(i != tipos.end(), onde + ": the DLL has no kind " + Celula(d, l, "tipo"));
    // The failure is already counted; without a bit there is nothing to draw.
    if (i == tipos.end()) continue;
    sorteia(onde, i->second, std::nullopt, std::nullopt,
            Celula(d, l, "opcoes") == "alfanumerico" ? FISCOLIB_NUMERO_ALFANUMERICO : 0u,
            std::stoull(Celula(d, l, "semente")), std::stol(Celula(d, l, "sorteio")), Celula(d, l, "numero"));
  }
}

// Returns on a failed load instead of exiting, so main still reports the count.
void ConfereBiblioteca() {
  // With no extension in the name, Windows appends .dll and searches its usual path; the path
  // printed below shows which copy was picked.
  HMODULE dll = LoadLibraryA("fiscolib-numero");
  if (dll == nullptr) {
    Confere(false, "LoadLibraryA(\"fiscolib-numero\"): error " + std::to_string(GetLastError()));
    return;
  }
  char caminho[MAX_PATH] = "";
  GetModuleFileNameA(dll, caminho, MAX_PATH);
  std::printf("loaded %s\n", caminho);
  Funcoes f;
  // One missing export skips every call into the DLL, since a null pointer could be among them,
  // but the unloading below is still checked.
  if (AchaTodas(dll, f)) {
    Confere(std::string(f.versao()) == FISCOLIB_NUMERO_VERSION_STRING,
            std::string("fiscolib_numero_versao() is ") + f.versao() + ", the header's " +
                FISCOLIB_NUMERO_VERSION_STRING);
    // The kinds come first: the rows and the generator both need this map.
    const std::map<std::string, std::uint32_t> tipos = ConfereTipos(f);
    const std::vector<Linha> linhas = Linhas(tipos);
    // Every kind, and the set, has its rows.
    for (const auto& [nome, bit] : tipos) {
      bool tem = false;
      // Compares the whole word, so a row of one kind does not count as a row of the set that
      // contains it.
      for (const Linha& l : linhas) tem = tem || l.tipos == bit;
      Confere(tem, "the case files have rows of " + nome);
    }
    for (const Linha& l : linhas) ConfereLinha(f, l);
    ConfereLotes(f, linhas);
    ConfereGerador(f, tipos);
    // The text has 14 characters but 11 digits, so the CNPJ, 14 characters long, must be left out
    // of the answer: the mask's punctuation does not count.
    Confere(f.tipos_pelo_comprimento(FISCOLIB_NUMERO_CNPJ | FISCOLIB_NUMERO_CPF | FISCOLIB_NUMERO_PIS,
                                     "120.46211.99-7", FISCOLIB_NUMERO_TERMINADA) ==
                (FISCOLIB_NUMERO_CPF | FISCOLIB_NUMERO_PIS),
            "the kinds of 11 digits");
  }
  Confere(FreeLibrary(dll) != 0, "FreeLibrary");
  // A null handle shows that the one FreeLibrary balanced the one LoadLibraryA and nothing else in
  // the process still holds the module.
  Confere(GetModuleHandleA("fiscolib-numero") == nullptr, "fiscolib-numero unloaded after FreeLibrary");
}

}  // namespace

int main() {
  ConfereBiblioteca();
  return Encerra();
}
