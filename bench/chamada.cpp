// SPDX-License-Identifier: MIT
// The cost of one call of the export, loaded as a caller loads it, over a
// fixed corpus; the floor beside it; allocations, threads, load and unload.
// After the runs, the table of figures and whether each goal holds.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "contagem.h"
#include "corpus.h"
#include "fiscolib/ie.h"
#include "fiscolib/numero.h"

namespace fiscolib::bench {
namespace {

// Times the exported function, and the C calls of two sibling libraries, by running one generated
// corpus through Google Benchmark. Principal builds the corpus once with the library's own
// function and leaves it in a shared read-only pointer that the benchmark functions read, so it
// must be set before any of them runs. Each benchmark opens the libraries it needs and publishes
// its figures as named counters. Registro gathers those counters per benchmark and thread count,
// and Resumo looks them up by name to print the tables and judge the goals, which decide the exit
// status. A benchmark name or counter name changed on one side must be changed on the other.
constexpr std::size_t kEntradas = 100'000;
constexpr std::uint64_t kSemente = 0x1b873593;
// Caps the thread counts tried, even on a machine with more usable cores.
constexpr int kMaximoThreads = 8;

// The goals.
constexpr double kMisturaSobreBase = 2.5;
// The limits are also written out as text in the goal lines Resumo prints, so a changed value
// needs its label changed too.
constexpr double kErroSobreValida = 1.5;
// Throughput on N threads divided by N times the single-thread throughput. With 20 Mcalls/s on one
// thread, 4 threads must reach at least 64.
constexpr double kEscalaMinima = 0.8;
// Both fiscolib-ie limits are ratios to the export's time on the same mix, and the slower of the
// two rule sets is the one compared.
constexpr double kIeSemMotivo = 1.3;
constexpr double kIeComMotivo = 2.0;

// The library measured: the one built beside this program, or another build
// named by FISCOLIB_BENCH_SO (to compare two builds on one machine).
const char* Caminho() noexcept {
  const char* outro = std::getenv("FISCOLIB_BENCH_SO");
  // A variable that is set but empty counts as unset, so the library built beside the program is
  // used.
  return outro != nullptr && *outro != '\0' ? outro : FISCOLIB_SO;
}

// The library, opened for as long as one benchmark runs: between runs it is
// unloaded, so that the load benchmark always measures a real load.
class Biblioteca {
 public:
  // RTLD_NOW resolves the symbols at open, so no lazy binding falls inside the first timed calls.
  // Any failure ends the process in Falha, so a constructed object has both a handle and a
  // function.
  Biblioteca() : handle_(dlopen(Caminho(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) Falha(dlerror());
    consiste_ = reinterpret_cast<Funcao>(dlsym(handle_, "ConsisteInscricaoEstadual"));
    if (consiste_ == nullptr) Falha(dlerror());
  }
  // The pointer handed out by Consiste is only good while the object lives, so a caller keeps the
  // object in scope for as long as it calls.
  ~Biblioteca() { dlclose(handle_); }
  // A copy would close the same handle twice.
  Biblioteca(const Biblioteca&) = delete;
  Biblioteca& operator=(const Biblioteca&) = delete;

  Funcao Consiste() const noexcept { return consiste_; }

 private:
  [[noreturn]] static void Falha(const char* erro) {
    std::fprintf(stderr, "fiscolib_bench: %s: %s\n", Caminho(), erro != nullptr ? erro : "?");
    std::exit(1);
  }

  void* handle_;
  Funcao consiste_ = nullptr;
};

// A C library opened the same way, by its path: its verdict call and its
// call with the reason. fiscolib-ie's, and fiscolib-numero's on the state
// registration, which fiscolib-ie's calls are a view of.
template <typename C, typename V>
class BibliotecaC {
 public:
  // The path is kept as a bare pointer for the error messages, so the string must outlive the
  // object; the derived types pass build-time macros. The casts from dlsym check nothing: C and V
  // must match the real signatures of the two named functions.
  BibliotecaC(const char* caminho, const char* consiste, const char* valida)
      : caminho_(caminho), handle_(dlopen(caminho, RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) Falha(dlerror());
    consiste_ = reinterpret_cast<C>(dlsym(handle_, consiste));
    valida_ = reinterpret_cast<V>(dlsym(handle_, valida));
    if (consiste_ == nullptr || valida_ == nullptr) Falha(dlerror());
  }
  ~BibliotecaC() { dlclose(handle_); }
  BibliotecaC(const BibliotecaC&) = delete;
  BibliotecaC& operator=(const BibliotecaC&) = delete;

  C Consiste() const noexcept { return consiste_; }
  V Valida() const noexcept { return valida_; }

 private:
  [[noreturn]] void Falha(const char* erro) const {
    std::fprintf(stderr, "fiscolib_bench: %s: %s\n", caminho_, erro != nullptr ? erro : "?");
    std::exit(1);
  }

  const char* caminho_;
  void* handle_;
  C consiste_ = nullptr;
  V valida_ = nullptr;
};

struct BibliotecaIe
    : BibliotecaC<std::int32_t (*)(const char*, std::size_t, const char*, std::size_t, std::uint32_t),
                  std::int32_t (*)(const char*, std::size_t, const char*, std::size_t, std::uint32_t,
                                   fiscolib_ie_resultado*)> {
  BibliotecaIe() : BibliotecaC(FISCOLIB_IE_SO, "fiscolib_ie_consiste", "fiscolib_ie_valida") {}
};

// Differs from the fiscolib-ie signatures by a leading number that selects the kind of
// registration; ChamadaIe passes FISCOLIB_NUMERO_IE there.
struct BibliotecaNumero
    : BibliotecaC<std::int32_t (*)(std::uint32_t, const char*, std::size_t, const char*, std::size_t, std::uint32_t),
                  std::int32_t (*)(std::uint32_t, const char*, std::size_t, const char*, std::size_t, std::uint32_t,
                                   fiscolib_numero_resultado*)> {
  BibliotecaNumero() : BibliotecaC(FISCOLIB_NUMERO_SO, "fiscolib_numero_consiste", "fiscolib_numero_valida") {}
};

// Null until Principal points it at its own local corpus, which stays alive through the runs and
// the summary. Benchmark threads share it without a lock because it is only read.
const Corpus* corpus = nullptr;

// -1: the whole mix.
std::span<const Entrada> Entradas(int classe) {
  return classe < 0 ? corpus->Mistura() : corpus->DaClasse(static_cast<Classe>(classe));
}

// One iteration is a pass over the whole input set, so the calls are iterations times inputs.
// Despite its name the counter holds seconds: 10 iterations over 100,000 inputs in 0.05 s give
// 5e-8, which Resumo multiplies by 1e9 to show 50 ns.
void PorChamada(benchmark::State& state, std::size_t porIteracao) {
  const double chamadas = static_cast<double>(state.iterations()) * static_cast<double>(porIteracao);
  // Summed over the threads and divided by the time: the inverse is the
  // time of one call, or of one call's share of the throughput with threads.
  state.counters["ns/chamada"] = benchmark::Counter(chamadas, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<std::int64_t>(chamadas));
}

// The floor: each input's length, then one weighted sum modulo 11 over its
// bytes, the least any check-digit rule has to do.
void Base(benchmark::State& state, int classe) {
  const auto entradas = Entradas(classe);
  while (state.KeepRunning()) {
    for (const Entrada& e : entradas) {
      const char* const s = e.inscricao;
      const std::size_t n = std::strlen(s);
      unsigned soma = 0;
      for (std::size_t i = 0; i < n; ++i) {
        // The weights start at 2 and keep growing with the position: "12" gives 1*2 + 2*3 = 8. A
        // byte below '0' wraps around in unsigned arithmetic, which is well defined, so inputs
        // that are not digits need no branch here.
        soma += (static_cast<unsigned>(static_cast<unsigned char>(s[i])) - '0') * static_cast<unsigned>(i + 2);
      }
      unsigned resto = soma % 11;
      // Without this the compiler could drop the whole sum, since nothing else uses it.
      benchmark::DoNotOptimize(resto);
    }
  }
  PorChamada(state, entradas.size());
}

// Serves both the per-class runs and the threaded mix. With several threads each one runs this
// function and opens its own Biblioteca, which only adds a reference to the same loaded library.
// Opening comes before the first KeepRunning, where the timing starts, so it is not measured.
void Chamada(benchmark::State& state, int classe) {
  const Biblioteca biblioteca;
  const Funcao consiste = biblioteca.Consiste();
  const auto entradas = Entradas(classe);
  while (state.KeepRunning()) {
    for (const Entrada& e : entradas) benchmark::DoNotOptimize(consiste(e.inscricao, e.uf));
  }
  PorChamada(state, entradas.size());

  // Allocations over one more pass, untimed, that holds nothing but calls.
  const Alocacoes antes = AlocacoesDaThread();
  for (const Entrada& e : entradas) benchmark::DoNotOptimize(consiste(e.inscricao, e.uf));
  // Read before the counters are written, because adding entries to the counters map may itself
  // allocate on this thread.
  const Alocacoes depois = AlocacoesDaThread();
  const auto n = static_cast<double>(entradas.size());
  // The counts are per thread, so they are averaged over the threads; a plain sum would grow with
  // the thread count. 200,000 allocations over 100,000 calls show as 2.
  state.counters["new/chamada"] =
      benchmark::Counter(static_cast<double>(depois.novas - antes.novas) / n, benchmark::Counter::kAvgThreads);
  state.counters["malloc/chamada"] =
      benchmark::Counter(static_cast<double>(depois.mallocs - antes.mallocs) / n, benchmark::Counter::kAvgThreads);
}

// The caller takes antes right before an untimed pass of n calls and calls this right after it,
// with nothing else in between, or the extra allocations would be charged to the calls. The
// closing count is taken first for the same reason.
void ContaAlocacoes(benchmark::State& state, std::size_t n, const Alocacoes& antes) {
  const Alocacoes depois = AlocacoesDaThread();
  const auto quantas = static_cast<double>(n);
  state.counters["new/chamada"] =
      benchmark::Counter(static_cast<double>(depois.novas - antes.novas) / quantas, benchmark::Counter::kAvgThreads);
  state.counters["malloc/chamada"] = benchmark::Counter(static_cast<double>(depois.mallocs - antes.mallocs) / quantas,
                                                        benchmark::Counter::kAvgThreads);
}

// fiscolib-ie over the mix, under either rule set: the verdict alone, or
// with the reason (opcoes says which rules; motivo whether to explain);
// or the same calls through fiscolib-numero.
void ChamadaIe(benchmark::State& state, std::uint32_t opcoes, bool motivo, bool numero) {
  // Both libraries are opened whichever one is measured, so a failure to open either ends the
  // program.
  const BibliotecaIe ie;
  const BibliotecaNumero n;
  const auto entradas = Entradas(-1);
  // The timed loop and the allocation pass share this body, so the allocations counted belong to
  // exactly the calls that were timed.
  const auto passo = [&] {
    for (const Entrada& e : entradas) {
      const char* i = e.inscricao;
      const char* u = e.uf;
      constexpr std::size_t kT = FISCOLIB_IE_TERMINADA;
      if (motivo && numero) {
        // A fresh result for each call, so its initialisation is part of the time measured for the
        // calls with the reason.
        fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
        benchmark::DoNotOptimize(n.Valida()(FISCOLIB_NUMERO_IE, i, kT, u, kT, opcoes, &r));
        benchmark::DoNotOptimize(r);
      } else if (motivo) {
        fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
        benchmark::DoNotOptimize(ie.Valida()(i, kT, u, kT, opcoes, &r));
        benchmark::DoNotOptimize(r);
      } else if (numero) {
        benchmark::DoNotOptimize(n.Consiste()(FISCOLIB_NUMERO_IE, i, kT, u, kT, opcoes));
      } else {
        benchmark::DoNotOptimize(ie.Consiste()(i, kT, u, kT, opcoes));
      }
    }
  };
  while (state.KeepRunning()) passo();
  PorChamada(state, entradas.size());
  const Alocacoes antes = AlocacoesDaThread();
  passo();
  ContaAlocacoes(state, entradas.size(), antes);
}

void CargaDescarga(benchmark::State& state) {
  // RTLD_NOLOAD returns a handle only if the library is already in the process. In that case
  // dlopen and dlclose would merely move a reference count, so the benchmark is skipped rather
  // than timed. The probe takes a reference of its own and has to give it back.
  if (void* ja = dlopen(Caminho(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
    dlclose(ja);
    state.SkipWithError("the library is already loaded");
    return;
  }
  while (state.KeepRunning()) {
    void* handle = dlopen(Caminho(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      state.SkipWithError(dlerror());
      break;
    }
    dlclose(handle);
  }
  // Whether dlclose really unmapped it, or a load measured only the first time.
  void* resta = dlopen(Caminho(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  state.counters["descarregada"] = resta == nullptr ? 1 : 0;
  if (resta != nullptr) dlclose(resta);
}

int Nucleos() {
  int n = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t permitidos;
  if (sched_getaffinity(0, sizeof permitidos, &permitidos) == 0) n = std::min(n > 0 ? n : 1 << 20, CPU_COUNT(&permitidos));
  return std::max(n, 1);
}

// Every repetition's figures, by benchmark and thread count; the console
// shows each benchmark's median line only when there are repetitions, with
// the counters inline (the benchmarks do not all have the same ones).
class Registro : public benchmark::ConsoleReporter {
 public:
  Registro() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Color : OO_None) {}

  // The vectors get one entry per successful repetition, while the allocation figures keep the
  // worst repetition. A single failed repetition sets erro, and De then withholds the whole
  // benchmark.
  struct Medidas {
    std::vector<double> segundosPorChamada;
    std::vector<double> segundosPorIteracao;  // real time
    double novas = 0;
    double mallocs = 0;
    bool descarregada = true;
    std::string erro;
  };

  // Each repetition is recorded, shown or not. It is printed only when it is the sole one or
  // failed; otherwise the median line stands for them all.
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> mostrar;
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration) {
        Guarda(r);
        if (r.repetitions <= 1 || r.error_occurred) mostrar.push_back(r);
      } else if (r.aggregate_name == "median") {
        mostrar.push_back(r);
      }
    }
    if (!mostrar.empty()) ConsoleReporter::ReportRuns(mostrar);
  }

  // Null means not run, failed or without figures, and callers treat these alike. A non-null
  // result points into the map and stays good as later benchmarks are added.
  const Medidas* De(const std::string& nome, int threads = 1) const {
    const auto m = medidas_.find(Chave(nome, threads));
    return m == medidas_.end() || !m->second.erro.empty() || m->second.segundosPorIteracao.empty() ? nullptr
                                                                                                  : &m->second;
  }

 private:
  // The thread count is part of the key because the function name is the same for each count:
  // mistura_threads on 4 threads is kept as "mistura_threads#4".
  static std::string Chave(const std::string& nome, int threads) { return nome + "#" + std::to_string(threads); }

  void Guarda(const Run& r) {
    Medidas& m = medidas_[Chave(r.run_name.function_name, static_cast<int>(r.threads))];
    if (r.error_occurred) {
      m.erro = r.error_message;
      return;
    }
    const auto contador = [&r](const char* nome) -> std::optional<double> {
      const auto c = r.counters.find(nome);
      return c == r.counters.end() ? std::nullopt : std::optional<double>{c->second.value};
    };
    if (const auto s = contador("ns/chamada")) m.segundosPorChamada.push_back(*s);
    // The accumulated time covers the whole repetition, so it is divided by the iterations. This
    // is the figure used for load and unload, which publishes no time per call.
    m.segundosPorIteracao.push_back(r.real_accumulated_time / static_cast<double>(r.iterations));
    m.novas = std::max(m.novas, contador("new/chamada").value_or(0));
    m.mallocs = std::max(m.mallocs, contador("malloc/chamada").value_or(0));
    // Only the load benchmark publishes this counter; its absence counts as 1, so the others stay
    // marked as unloaded.
    if (contador("descarregada").value_or(1) == 0) m.descarregada = false;
  }

  std::map<std::string, Medidas> medidas_;
};

double Melhor(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Takes a copy because sorting would disturb the caller's order. The vector must not be empty:
// with no elements k - 1 would wrap. For 4, 1, 3, 2 the middle pair is 2 and 3, giving 2.5.
double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t k = v.size() / 2;
  return v.size() % 2 == 1 ? v[k] : (v[k - 1] + v[k]) / 2;
}

struct Veredito {
  bool medido = false;
  bool cumprido = false;
};

const char* Texto(const Veredito& v) {
  if (!v.medido) return "NOT MEASURED";
  return v.cumprido ? "MET" : "FAILED";
}

// The figures and the verdicts, from the best of each benchmark's
// repetitions: on a shared machine noise only ever adds time.
bool Resumo(const Registro& registro, int nucleos, const std::vector<int>& threads) {
  constexpr double kNs = 1e9;
  std::printf("\n=== Fiscolib: the cost of one call of ConsisteInscricaoEstadual ===\n");
  std::printf("library: %s\n", Caminho());
  std::printf("corpus: %zu inputs, all 27 states, seed 0x%llx; figures: best of the repetitions (median)\n\n",
              corpus->Mistura().size(), static_cast<unsigned long long>(kSemente));
  std::printf("%-16s %8s %12s %22s %8s %10s %12s\n", "class", "inputs", "baseline ns", "call ns (median)",
              "x base", "new/call", "malloc/call");

  std::vector<std::string> nomes{"mistura"};
  nomes.insert(nomes.end(), kNomesClasses.begin(), kNomesClasses.end());
  std::map<std::string, double> porChamada;
  double alocacoes = 0;
  bool alocacoesMedidas = false;
  for (std::size_t i = 0; i < nomes.size(); ++i) {
    const std::string& nome = nomes[i];
    // Position 0 is the mix, so class i - 1 belongs to name i; the names must follow the order of
    // the Classe values.
    const std::size_t quantas = i == 0 ? corpus->Mistura().size() : corpus->DaClasse(static_cast<Classe>(i - 1)).size();
    const Registro::Medidas* b = registro.De("base/" + nome);
    const Registro::Medidas* c = registro.De("chamada/" + nome);
    if (c == nullptr || c->segundosPorChamada.empty()) {
      std::printf("%-16s %8zu %12s\n", nome.c_str(), quantas, "(not run)");
      continue;
    }
    const double ns = Melhor(c->segundosPorChamada) * kNs;
    porChamada[nome] = ns;
    // The highest figure of any class and either counter, so one allocating class is enough to
    // miss the goal of zero.
    alocacoes = std::max({alocacoes, c->novas, c->mallocs});
    alocacoesMedidas = true;
    char base[32] = "-";
    char razao[32] = "-";
    if (b != nullptr && !b->segundosPorChamada.empty()) {
      const double nsBase = Melhor(b->segundosPorChamada) * kNs;
      porChamada["base/" + nome] = nsBase;
      std::snprintf(base, sizeof base, "%.2f", nsBase);
      std::snprintf(razao, sizeof razao, "%.2f", ns / nsBase);
    }
    char chamada[48];
    std::snprintf(chamada, sizeof chamada, "%.2f (%.2f)", ns, Mediana(c->segundosPorChamada) * kNs);
    std::printf("%-16s %8zu %12s %22s %8s %10.3g %12.3g\n", nome.c_str(), quantas, base, chamada, razao, c->novas,
                c->mallocs);
  }

  std::printf("\n%-8s %22s %14s\n", "threads", "Mcalls/s (median)", "x (N x 1)");
  std::map<int, double> vazao;
  for (const int n : threads) {
    const Registro::Medidas* m = registro.De("mistura_threads", n);
    if (m == nullptr || m->segundosPorChamada.empty()) continue;
    // Seconds per call turned into millions of calls per second: 5e-8 s gives 20. The lowest time
    // is therefore the highest throughput.
    vazao[n] = 1e-6 / Melhor(m->segundosPorChamada);
    char escala[32] = "-";
    // The list of thread counts starts at 1, so the single-thread figure is there before the
    // others need it, unless that run was left out or failed.
    if (vazao.contains(1)) std::snprintf(escala, sizeof escala, "%.3f", vazao[n] / (n * vazao[1]));
    char texto[48];
    std::snprintf(texto, sizeof texto, "%.1f (%.1f)", vazao[n], 1e-6 / Mediana(m->segundosPorChamada));
    std::printf("%-8d %22s %14s\n", n, texto, escala);
  }

  if (const Registro::Medidas* m = registro.De("carga_descarga")) {
    std::printf("\nload + unload (dlopen RTLD_NOW|RTLD_LOCAL, dlclose): %.1f us (median %.1f us)%s\n",
                Melhor(m->segundosPorIteracao) * 1e6, Mediana(m->segundosPorIteracao) * 1e6,
                m->descarregada ? "" : "  -- NOT unloaded by dlclose: only the first load was real");
  }

  // fiscolib-ie on the same mix, against the exported function's call.
  std::printf("\nfiscolib-ie on the mix (same inputs, lengths read up to the NUL)\n");
  std::printf("%-26s %22s %10s %10s %10s %12s\n", "call", "ns (median)", "x base", "x export", "new/call",
              "malloc/call");
  std::map<std::string, double> ie;
  double alocacoesIe = 0;
  bool alocacoesIeMedidas = false;
  for (const char* nome : {"ie_consiste/exportadas", "ie_consiste/atuais", "ie_valida/exportadas", "ie_valida/atuais",
                           "numero_consiste/exportadas", "numero_consiste/atuais", "numero_valida/exportadas",
                           "numero_valida/atuais"}) {
    const Registro::Medidas* m = registro.De(nome);
    if (m == nullptr || m->segundosPorChamada.empty()) {
      std::printf("%-26s %22s\n", nome, "(not run)");
      continue;
    }
    ie[nome] = Melhor(m->segundosPorChamada) * kNs;
    alocacoesIe = std::max({alocacoesIe, m->novas, m->mallocs});
    alocacoesIeMedidas = true;
    char texto[48];
    std::snprintf(texto, sizeof texto, "%.2f (%.2f)", ie[nome], Mediana(m->segundosPorChamada) * kNs);
    char razao[32] = "-";
    if (porChamada.contains("mistura")) std::snprintf(razao, sizeof razao, "%.2f", ie[nome] / porChamada["mistura"]);
    char base[32] = "-";
    if (porChamada.contains("base/mistura")) {
      std::snprintf(base, sizeof base, "%.2f", ie[nome] / porChamada["base/mistura"]);
    }
    std::printf("%-26s %22s %10s %10s %10.3g %12.3g\n", nome, texto, base, razao, m->novas, m->mallocs);
  }
  // The slower of two rule sets relative to the export, or 0 when a figure is missing, which the
  // verdicts read as not measured. With the export at 50 ns and the sets at 55 and 60, the result
  // is 1.2.
  const auto pior = [&](const char* a, const char* b) {
    if (!ie.contains(a) || !ie.contains(b) || !porChamada.contains("mistura")) return 0.0;
    return std::max(ie[a], ie[b]) / porChamada["mistura"];
  };
  const double ieSemMotivo = pior("ie_consiste/exportadas", "ie_consiste/atuais");
  const double ieComMotivo = pior("ie_valida/exportadas", "ie_valida/atuais");

  const Contagem contagem = ContagemAtiva();
  Veredito mistura;
  if (porChamada.contains("mistura") && porChamada.contains("base/mistura")) {
    mistura = {true, porChamada["mistura"] <= kMisturaSobreBase * porChamada["base/mistura"]};
  }
  Veredito erro;
  if (porChamada.contains("nao_digito") && porChamada.contains("valida")) {
    erro = {true, porChamada["nao_digito"] <= kErroSobreValida * porChamada["valida"]};
  }
  const Veredito semAlocacao{alocacoesMedidas && contagem.novas, alocacoes == 0};
  Veredito escala;
  double piorEscala = 0;
  int piorN = 0;
  if (vazao.contains(1) && vazao.size() > 1) {
    // Starts above any real ratio so that the first count other than 1 replaces it; the worst
    // count is kept for the label.
    piorEscala = 1e300;
    for (const auto& [n, v] : vazao) {
      if (n == 1) continue;
      const double e = v / (n * vazao[1]);
      if (e < piorEscala) {
        piorEscala = e;
        piorN = n;
      }
    }
    escala = {true, piorEscala >= kEscalaMinima};
  }

  std::printf("\ngoals (cores: %d)\n", nucleos);
  const auto razao = [&porChamada](const char* a, const char* b) {
    // The map's operator[] would insert a zero for a missing name, so both names are checked first
    // and 0 is returned instead.
    return porChamada.contains(a) && porChamada.contains(b) ? porChamada[a] / porChamada[b] : 0.0;
  };
  std::printf("  %-44s %8.2f  %s\n", "mix <= 2.5 x baseline", razao("mistura", "base/mistura"), Texto(mistura));
  std::printf("  %-44s %8.2f  %s\n", "error (nao_digito) <= 1.5 x valid", razao("nao_digito", "valida"), Texto(erro));
  std::printf("  %-44s %8.3g  %s%s\n", "zero heap allocations per call", alocacoes, Texto(semAlocacao),
              contagem.novas ? (contagem.mallocs ? "" : " (operator new counted, malloc not)")
                             : " (counting inactive in this build)");
  char rotulo[64];
  std::snprintf(rotulo, sizeof rotulo, "N threads >= 0.8 x N x 1 thread (worst N=%d)", piorN);
  std::printf("  %-44s %8.3f  %s\n", rotulo, piorEscala, Texto(escala));

  const Veredito ieSem{ieSemMotivo > 0, ieSemMotivo > 0 && ieSemMotivo <= kIeSemMotivo};
  const Veredito ieCom{ieComMotivo > 0, ieComMotivo > 0 && ieComMotivo <= kIeComMotivo};
  const Veredito ieSemAlocacao{alocacoesIeMedidas && contagem.novas, alocacoesIe == 0};
  std::printf("  %-44s %8.2f  %s\n", "fiscolib-ie verdict <= 1.3 x export (worst set)", ieSemMotivo, Texto(ieSem));
  std::printf("  %-44s %8.2f  %s\n", "fiscolib-ie with reason <= 2 x export (worst)", ieComMotivo, Texto(ieCom));
  std::printf("  %-44s %8.3g  %s\n", "fiscolib-ie: zero heap allocations per call", alocacoesIe, Texto(ieSemAlocacao));
  // fiscolib-numero's state registration against fiscolib-ie's, call for
  // call: one engine, so within the noise of two runs (10 %).
  double piorNumero = 0;
  for (const char* c : {"consiste/exportadas", "consiste/atuais", "valida/exportadas", "valida/atuais"}) {
    const std::string a = std::string("numero_") + c;
    const std::string b = std::string("ie_") + c;
    // Compared pair by pair, same call and same rule set, keeping the worst ratio. Pairs with a
    // benchmark that did not run are passed over.
    if (ie.contains(a) && ie.contains(b)) piorNumero = std::max(piorNumero, ie[a] / ie[b]);
  }
  const Veredito numero{piorNumero > 0, piorNumero > 0 && piorNumero <= 1.1};
  std::printf("  %-44s %8.2f  %s\n", "fiscolib-numero <= 1.1 x fiscolib-ie (worst)", piorNumero, Texto(numero));

  return mistura.cumprido && erro.cumprido && semAlocacao.cumprido && escala.cumprido && ieSem.cumprido &&
         ieCom.cumprido && ieSemAlocacao.cumprido && numero.cumprido;
}

int Principal(int argc, char** argv) {
  // Defaults first, so that the command line overrides them.
  std::vector<char*> argumentos{argv[0]};
  // The argument list holds pointers into these strings, so they must stay alive and unmodified
  // while the benchmark library parses them.
  std::string repeticoes = "--benchmark_repetitions=5";
  std::string tempo = "--benchmark_min_time=0.2";
  // Repetitions of different benchmarks in random order: a load that comes
  // and goes on a shared machine then spreads over all of them alike.
  std::string intercalado = "--benchmark_enable_random_interleaving=true";
  argumentos.push_back(repeticoes.data());
  argumentos.push_back(tempo.data());
  argumentos.push_back(intercalado.data());
  argumentos.insert(argumentos.end(), argv + 1, argv + argc);
  int n = static_cast<int>(argumentos.size());
  // Initialize removes the flags it recognises and lowers n, so whatever is left afterwards is an
  // unknown argument and ends the program with 2.
  benchmark::Initialize(&n, argumentos.data());
  if (benchmark::ReportUnrecognizedArguments(n, argumentos.data())) return 2;

  std::optional<Corpus> gerado;
  try {
    // Closed at the end of the try block, before any benchmark runs; left open, it would make
    // carga_descarga skip itself. The corpus is held in an optional outside the block so that it
    // outlives the library.
    const Biblioteca biblioteca;
    gerado.emplace(biblioteca.Consiste(), kEntradas, kSemente);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fiscolib_bench: corpus: %s\n", e.what());
    return 1;
  }
  corpus = &*gerado;

  const int nucleos = Nucleos();
  const int maximo = std::min(nucleos, kMaximoThreads);
  std::vector<int> threads;
  // Powers of two below the maximum, then the maximum itself: 6 usable cores give 1, 2, 4, 6 and a
  // single core gives just 1.
  for (int t = 1; t < maximo; t *= 2) threads.push_back(t);
  threads.push_back(maximo);

  benchmark::RegisterBenchmark("carga_descarga", CargaDescarga)->UseRealTime()->Unit(benchmark::kMicrosecond);
  // Starts at -1, the value Entradas takes as the whole mix, then goes through each class.
  for (int c = -1; c < static_cast<int>(kClasses); ++c) {
    const std::string nome{c < 0 ? "mistura" : kNomesClasses[static_cast<std::size_t>(c)]};
    benchmark::RegisterBenchmark(("base/" + nome).c_str(), Base, c)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("chamada/" + nome).c_str(), Chamada, c)->Unit(benchmark::kMicrosecond);
  }
  for (const auto& [nome, opcoes] : {std::pair{"exportadas", FISCOLIB_IE_EXPORTADAS}, std::pair{"atuais", FISCOLIB_IE_ATUAIS}}) {
    for (const bool numero : {false, true}) {
      const std::string lib = numero ? "numero_" : "ie_";
      benchmark::RegisterBenchmark((lib + "consiste/" + nome).c_str(), ChamadaIe, opcoes, false, numero)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((lib + "valida/" + nome).c_str(), ChamadaIe, opcoes, true, numero)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  auto* comThreads = benchmark::RegisterBenchmark("mistura_threads", Chamada, -1);
  for (const int t : threads) comThreads->Threads(t);
  // Wall time, because throughput across threads depends on how long the whole group takes, not on
  // the processor time each thread spends.
  comThreads->UseRealTime()->Unit(benchmark::kMicrosecond);

  Registro registro;
  benchmark::RunSpecifiedBenchmarks(&registro);
  benchmark::Shutdown();
  // Exit status 3 means a goal was not met, apart from 1 for a failed setup and 2 for bad
  // arguments. Filtering out the mix or the threaded runs also ends in 3, since their verdicts
  // then keep the default of not met.
  return Resumo(registro, nucleos, threads) ? 0 : 3;
}

}  // namespace
}  // namespace fiscolib::bench

int main(int argc, char** argv) { return fiscolib::bench::Principal(argc, argv); }
