// fiscolib consiste: one registration, or a file of them, judged by the
// library's export.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fiscolib.h"
#include "tools/comandos.h"
#include "tools/lote.h"

namespace fiscolib::cli {

// Reads the arguments of one command and decides between a single check and a batch. Consiste
// splits them into options and positionals, and the small readers before it turn option text into
// values, answering nullopt for what they refuse. A refusal leaves through ErroDeUso before any
// number is judged. The verdict words here also serve the batch, which writes them on its result
// lines.
std::string_view Veredito(int resultado) noexcept {
  switch (resultado) {
    case FISCOLIB_VALIDA: return "válida";
    case FISCOLIB_INVALIDA: return "inválida";
    case FISCOLIB_ERRO: return "erro";
    default: return "desconhecido";
  }
}

namespace {

int ConsisteUma(std::string_view inscricaoArg, std::string_view ufArg) {
  // The library takes C strings and a string_view promises no final NUL, hence the two copies.
  const std::string inscricao{inscricaoArg};
  const std::string uf{ufArg};
  const int resultado = ConsisteInscricaoEstadual(inscricao.c_str(), uf.c_str());
  const std::string_view palavra = Veredito(resultado);
  std::printf("%d %.*s\n", resultado, static_cast<int>(palavra.size()), palavra.data());
  return resultado;
}

constexpr const char* kUsoConsiste =
    "uso: fiscolib consiste <inscrição> <UF>\n"
    "     fiscolib consiste [--arquivo <caminho>|-] [--delimitador ';'|','|tab] [--ordem inscricao,uf|uf,inscricao]\n"
    "                       [--cabecalho] [--threads N] [--progresso|--sem-progresso]\n"
    "     (fiscolib --help explica cada opção)\n";

int ErroDeUso(const char* mensagem, std::string_view detalhe) {
  std::fprintf(stderr, "fiscolib consiste: %s%.*s\n", mensagem, static_cast<int>(detalhe.size()), detalhe.data());
  std::fputs(kUsoConsiste, stderr);
  return kSaidaUso;
}

std::optional<char> LeDelimitador(std::string_view v) {
  if (v == "tab" || v == "\\t" || v == "\t") return '\t';
  // A quote or a line end cannot separate fields.
  if (v.size() == 1 && v[0] != '"' && v[0] != '\r' && v[0] != '\n' && v[0] != '\0') return v[0];
  // Empty text and anything longer than one byte end here, so a character such as '§', two bytes
  // in UTF-8, is refused.
  return std::nullopt;
}

std::optional<Ordem> LeOrdem(std::string_view v) {
  if (v == "inscricao,uf" || v == "inscrição,uf") return Ordem::InscricaoUf;
  if (v == "uf,inscricao" || v == "uf,inscrição") return Ordem::UfInscricao;
  return std::nullopt;
}

std::optional<unsigned> LeThreads(std::string_view v) {
  unsigned n = 0;
  const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole text must be digits: "8x" stops before the end, "-1" and "" fail to parse, and an
  // overflow sets erro. Zero is refused because the batch reads it as "use the hardware's count".
  if (erro != std::errc{} || fim != v.data() + v.size() || n == 0 || n > kMaxThreads) return std::nullopt;
  return n;
}

}  // namespace

int Consiste(std::span<const std::string_view> argumentos) {
  OpcoesLote lote;
  bool emLote = false;
  std::vector<std::string_view> posicionais;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    std::string_view a = argumentos[i];
    if (a == "-" || a.size() < 2 || a.front() != '-') {
      posicionais.push_back(a);
      continue;
    }
    // --opção valor and --opção=valor alike.
    std::optional<std::string_view> valor;
    // Only the first '=' splits, so "--delimitador==" yields the value "=".
    if (const auto igual = a.find('='); igual != std::string_view::npos) {
      valor = a.substr(igual + 1);
      a = a.substr(0, igual);
    }
    // Each option that dereferences valor further down must be listed here, since this is what
    // guarantees it holds something.
    const bool levaValor = a == "--arquivo" || a == "--delimitador" || a == "--ordem" || a == "--threads";
    if (levaValor && !valor) {
      if (i + 1 == argumentos.size()) return ErroDeUso("falta o valor de ", a);
      // The next argument is taken whatever it looks like, which lets "--arquivo -" work, and
      // advancing i keeps it from being read again.
      valor = argumentos[++i];
    }
    if (!levaValor && valor) return ErroDeUso("esta opção não leva valor: ", a);
    emLote = true;
    if (a == "--arquivo") {
      if (valor->empty()) return ErroDeUso("caminho vazio em ", a);
      lote.arquivo = std::string(*valor);
    } else if (a == "--delimitador") {
      const auto d = LeDelimitador(*valor);
      if (!d) return ErroDeUso("delimitador inválido (use ';', ',', tab ou outro caractere): ", *valor);
      lote.delimitador = *d;
    } else if (a == "--ordem") {
      const auto o = LeOrdem(*valor);
      if (!o) return ErroDeUso("ordem inválida (inscricao,uf ou uf,inscricao): ", *valor);
      lote.ordem = *o;
    } else if (a == "--threads") {
      const auto n = LeThreads(*valor);
      if (!n) return ErroDeUso("número de threads inválido (de 1 a 256): ", *valor);
      lote.threads = *n;
    } else if (a == "--cabecalho") {
      lote.cabecalho = true;
    } else if (a == "--progresso") {
      lote.progresso = Progresso::Sempre;
    } else if (a == "--sem-progresso") {
      lote.progresso = Progresso::Nunca;
    } else {
      return ErroDeUso("opção desconhecida: ", argumentos[i]);
    }
  }

  // Any option rules this out: "--threads 4 123 SP" leaves two positionals but is refused below.
  if (!emLote && posicionais.size() == 2) return ConsisteUma(posicionais[0], posicionais[1]);
  // Otherwise a batch: of the file named by --arquivo, of "-", or of standard
  // input when nothing is named.
  if (posicionais.size() == 1 && posicionais[0] == "-" && lote.arquivo == "-") posicionais.clear();
  if (!posicionais.empty()) {
    return ErroDeUso(emLote ? "argumentos a mais para o modo em lote" : "são precisos a inscrição e a UF", "");
  }
  // A batch read and written to the end returns 0 however many lines were invalid, whereas
  // ConsisteUma returns the verdict itself.
  return ConsisteLote(lote);
}

}  // namespace fiscolib::cli
