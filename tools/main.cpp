// fiscolib: validates Brazilian state tax registrations from the command line.
#include <CLI/CLI.hpp>

#include <charconv>
#include <memory>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fiscolib/ie.h"
#include "tools/comandos.h"
#include "tools/lote/lote.h"
#include "tools/regras.h"
#include "tools/saida.h"
#include "tools/sistema.h"
#include "tools/texto.h"

namespace fiscolib::cli {
namespace {

constexpr std::string_view kRodapeConsiste =
    "Com a inscrição e a UF, valida uma inscrição e sai com o resultado: 0 válida,\n"
    "1 inválida, 2 erro. Escreve o código, a palavra e o motivo; quando válida, o\n"
    "número na máscara da UF e a forma reconhecida.\n"
    "\n"
    "Sem elas, valida em lote o arquivo de --arquivo, ou a entrada padrão (sem\n"
    "--arquivo, ou com -): uma inscrição e sua UF por linha (--ordem), ou as colunas\n"
    "de --coluna-inscricao e --coluna-uf de um CSV de qualquer número de colunas.\n"
    "Cada linha sai como veio, na ordem da entrada, com as colunas do resultado\n"
    "acrescentadas: codigo e resultado; com --motivo, motivo (o código) e mensagem;\n"
    "com --formata, formatada. Uma marca UTF-8 (BOM) no início é mantida; um\n"
    "arquivo UTF-16 é recusado. Linhas vazias saem vazias. Uma linha malformada (sem\n"
    "delimitador, campos de menos ou de mais, aspas sem fecho, mais de 65536 bytes)\n"
    "sai com código vazio e a palavra malformada, o texto da linha no primeiro campo,\n"
    "e seu número vai para a saída de erros (as 20 primeiras). Ao fim, um resumo na\n"
    "saída de erros: linhas lidas, válidas, inválidas, com erro, malformadas, e as\n"
    "contagens por UF e por motivo.\n"
    "\n"
    "Saída: 0 quando leu e gravou tudo (com --estrito: 1 se alguma linha é inválida\n"
    "ou com erro, 65 se alguma é malformada), 64 num erro de uso, 65 numa entrada\n"
    "UTF-16, 66 se não abre a entrada, 74 num erro de leitura ou de gravação, 130\n"
    "ou 143 quando interrompido (o que foi gravado termina numa linha inteira).\n"
    "Uma inscrição que começa com - vem depois de --: fiscolib consiste -- -123 SP";

constexpr std::string_view kUsoConsiste =
    "uso: fiscolib consiste [opções] <inscrição> <UF>\n"
    "     fiscolib consiste [opções do lote] [--arquivo <caminho>|-]\n"
    "     (fiscolib consiste --help explica cada opção)\n";

std::string UsoDe(std::string_view comando) {
  if (comando == "consiste") return std::string(kUsoConsiste);
  std::string s;
  if (comando == "formata") s = "uso: fiscolib formata [--regras atuais|exportadas] <inscrição> <UF>\n";
  if (comando == "gera") s = "uso: fiscolib gera <UF> [--forma <forma>] [--quantidade <N>] [--semente <S>] [--formata]\n";
  if (comando == "ufs") s = "uso: fiscolib ufs [<UF>]\n";
  if (comando == "tabelas") s = "uso: fiscolib tabelas [<carregador> [<tipo de registro>]] [--prefixo <texto>]\n";
  if (s.empty()) {
    return "uso: fiscolib <comando> [opções] [argumentos]\n"
           "     (fiscolib --help lista os comandos; fiscolib <comando> --help explica cada opção)\n";
  }
  return Junta({s, "     (fiscolib ", comando, " --help explica cada opção)\n"});
}

// The usage lines of each command, in place of the ones CLI11 would make up.
class Formatador : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App* app, std::string) const override {
    std::string uso = UsoDe(app->get_parent() == nullptr ? "" : app->get_name());
    uso.pop_back();
    return uso;
  }
};

// The values as typed; each is checked after parsing, with its own message.
struct Valores {
  std::vector<std::string> posicionais;
  std::string regras = "atuais";
  std::string arquivo;
  std::string delimitador = ";";
  std::string ordem = "inscricao,uf";
  std::string colunaInscricao;
  std::string colunaUf;
  std::string formato = "csv";
  std::string threads;
  bool cabecalho = false;
  bool motivo = false;
  bool formata = false;
  bool progresso = false;
  bool semProgresso = false;
  bool silencioso = false;
  bool estrito = false;

  std::vector<std::string> formataPos;
  std::string formataRegras = "atuais";

  std::string geraUf;
  std::string geraForma;
  std::string geraQuantidade = "1";
  std::string geraSemente;
  bool geraFormata = false;

  std::vector<std::string> ufsPos;
  std::vector<std::string> tabelasPos;
  std::string prefixo;
};

class ErroUso : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::optional<std::uint64_t> Numero(std::string_view v) {
  std::uint64_t n = 0;
  int base = 10;
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    v.remove_prefix(2);
    base = 16;
  }
  const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), n, base);
  if (v.empty() || erro != std::errc{} || fim != v.data() + v.size()) return std::nullopt;
  return n;
}

Regras LeRegras(const std::string& v) {
  if (v == "atuais") return Regras::Atuais;
  if (v == "exportadas") return Regras::Exportadas;
  throw ErroUso(Junta({"--regras: use atuais ou exportadas, não ", v}));
}

char LeDelimitador(const std::string& v) {
  if (v == "tab" || v == "\\t" || v == "\t") return '\t';
  if (v.size() != 1) throw ErroUso(Junta({"--delimitador: um só caractere, ou tab; não ", v}));
  const char c = v[0];
  // Digits are the registration's; a quote opens fields; a line end ends them.
  if ((c >= '0' && c <= '9') || c == '"' || c == '\r' || c == '\n' || c == '\0') {
    throw ErroUso("--delimitador: um algarismo, aspas ou fim de linha não separam campos");
  }
  return c;
}

lote::Coluna LeColuna(const std::string& v, const char* opcao) {
  lote::Coluna c;
  if (v.empty()) throw ErroUso(Junta({opcao, ": vazio; dê o número da coluna (de 1) ou seu nome no cabeçalho"}));
  if (const auto n = Numero(v); n && v.find_first_not_of("0123456789") == std::string::npos) {
    if (*n == 0 || *n > 100000) throw ErroUso(Junta({opcao, ": as colunas contam de 1"}));
    c.numero = static_cast<std::size_t>(*n);
  } else {
    c.nome = v;
  }
  return c;
}

lote::OpcoesLote LeLote(const Valores& v, CLI::App& consiste) {
  lote::OpcoesLote o;
  if (!v.arquivo.empty()) o.arquivo = v.arquivo;
  if (v.posicionais.size() == 1) o.arquivo = "-";
  o.delimitador = LeDelimitador(v.delimitador);
  if (v.ordem == "inscricao,uf" || v.ordem == "inscrição,uf") {
    o.ordem = lote::Ordem::InscricaoUf;
  } else if (v.ordem == "uf,inscricao" || v.ordem == "uf,inscrição") {
    o.ordem = lote::Ordem::UfInscricao;
  } else {
    throw ErroUso(Junta({"--ordem: use inscricao,uf ou uf,inscricao, não ", v.ordem}));
  }
  const bool i = consiste.count("--coluna-inscricao") > 0;
  const bool u = consiste.count("--coluna-uf") > 0;
  if (i != u) throw ErroUso("--coluna-inscricao e --coluna-uf vão juntas");
  if (i && consiste.count("--ordem") > 0) throw ErroUso("--ordem é da forma de dois campos; com as colunas, não se usa");
  if (i) {
    o.colunaInscricao = LeColuna(v.colunaInscricao, "--coluna-inscricao");
    o.colunaUf = LeColuna(v.colunaUf, "--coluna-uf");
  }
  o.cabecalho = v.cabecalho;
  o.motivo = v.motivo;
  o.formata = v.formata;
  if (v.formato == "csv") {
    o.formato = lote::Formato::Csv;
  } else if (v.formato == "jsonl") {
    o.formato = lote::Formato::Jsonl;
  } else {
    throw ErroUso(Junta({"--formato: use csv ou jsonl, não ", v.formato}));
  }
  if (!v.threads.empty()) {
    const auto n = Numero(v.threads);
    if (!n || *n == 0 || *n > lote::kMaxThreads) throw ErroUso(Junta({"--threads: de 1 a 256, não ", v.threads}));
    o.threads = static_cast<unsigned>(*n);
  }
  if (v.progresso && v.semProgresso) throw ErroUso("--progresso ou --sem-progresso, não as duas");
  if (v.progresso) o.progresso = lote::Progresso::Sempre;
  if (v.semProgresso) o.progresso = lote::Progresso::Nunca;
  o.silencioso = v.silencioso;
  o.estrito = v.estrito;
  return o;
}

void ParaErros(std::string_view texto) {
  std::size_t feito = 0;
  while (feito < texto.size()) {
    const std::int64_t r = sistema::Grava(sistema::kErros, texto.data() + feito, texto.size() - feito);
    if (r <= 0) return;
    feito += static_cast<std::size_t>(r);
  }
}

int Uso(std::string_view comando, const std::string& mensagem, std::string_view uso) {
  Avisa(comando, mensagem);
  ParaErros(uso);
  return kSaidaUso;
}

int Consiste(const Valores& v, CLI::App& consiste) {
  const Regras regras = LeRegras(v.regras);
  static constexpr const char* kDoLote[] = {
      "--arquivo", "--delimitador", "--ordem", "--coluna-inscricao", "--coluna-uf", "--cabecalho", "--motivo",
      "--formata", "--formato", "--threads", "--progresso", "--sem-progresso", "--silencioso", "--estrito"};
  bool lote = false;
  for (const char* o : kDoLote) lote = lote || consiste.count(o) > 0;
  if (v.posicionais.size() == 2) {
    if (lote) throw ErroUso("com a inscrição e a UF, só --regras; as outras opções são do lote");
    return ConsisteUma(v.posicionais[0], v.posicionais[1], regras);
  }
  if (v.posicionais.size() == 1 && (v.posicionais[0] != "-" || !v.arquivo.empty())) {
    throw ErroUso(lote ? "argumentos a mais para o modo em lote" : "são precisas a inscrição e a UF");
  }
  lote::OpcoesLote o = LeLote(v, consiste);
  // Nothing to read but what a person would type: say how instead of waiting.
  if (v.posicionais.empty() && v.arquivo.empty() && sistema::EhTerminal(sistema::kEntrada)) {
    return Uso("consiste", "nada a validar: dê a inscrição e a UF, ou um arquivo (--arquivo), ou dados na entrada padrão",
               kUsoConsiste);
  }
  const JuizIe juiz(regras, o.motivo, o.formata);
  sistema::Intercepta();
  return lote::ConsisteLote(o, juiz, sistema::kSaida, sistema::kErros);
}

// CLI11's complaint, said in Portuguese.
std::string Traduz(const CLI::ParseError& e, bool semComando) {
  std::string what = e.what();
  const auto depois = [&](std::string_view s) {
    const std::size_t p = what.rfind(": ");
    return std::string(p == std::string::npos ? what : what.substr(p + 2)) + std::string(s);
  };
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    const std::string extra = depois("");
    if (semComando) return Junta({"comando desconhecido: ", extra});
    if (!extra.empty() && extra[0] == '-') {
      return Junta({"opção desconhecida: ", extra, " (uma inscrição que começa com - vem depois de --)"});
    }
    return Junta({"argumentos a mais: ", extra});
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    const std::string nome = what.substr(0, what.find(':'));
    if (nome.find('_') != std::string::npos) return "argumentos a mais ou de menos";
    return Junta({"número errado de valores para ", nome});
  }
  if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr) return Junta({"valor inválido: ", depois("")});
  if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) return Junta({"falta um argumento: ", depois("")});
  return what;
}

int Principal(int argc, char** argv) {
  Valores v;
  CLI::App app{"Valida inscrições estaduais brasileiras pelas regras de hoje (atuais) ou pelas da função exportada\n"
               "ConsisteInscricaoEstadual (exportadas).",
               "fiscolib"};
  app.formatter(std::make_shared<Formatador>());
  app.get_formatter()->label("Usage", "uso");
  app.get_formatter()->label("OPTIONS", "opções");
  app.get_formatter()->label("SUBCOMMAND", "comando");
  app.get_formatter()->label("SUBCOMMANDS", "comandos");
  app.get_formatter()->label("Positionals", "Argumentos");
  app.get_formatter()->label("REQUIRED", "(obrigatório)");
  app.get_formatter()->label("TEXT", "<texto>");
  app.get_formatter()->column_width(34);
  app.option_defaults()->group("Opções");
  app.set_help_flag("-h,--help", "mostra esta ajuda e sai");
  const std::string versao = std::string("fiscolib ") + fiscolib_ie_versao() + " (regras atuais de " +
                             fiscolib_ie_versao_regras() + ")";
  app.set_version_flag("--version", versao, "mostra a versão e sai");
  app.require_subcommand(0, 1);

  CLI::App* consiste = app.add_subcommand("consiste", "valida uma inscrição, ou um arquivo delas em lote");
  consiste->group("Comandos");
  consiste->footer(std::string(kRodapeConsiste));
  consiste->add_option("inscricao_uf", v.posicionais, "a inscrição e a UF; sem elas, o lote; - é a entrada padrão")
      ->expected(0, 2)
      ->type_name("<inscrição> <UF>");
  consiste->add_option("--regras", v.regras, "atuais (padrão): as de hoje; exportadas: as de ConsisteInscricaoEstadual")
      ->type_name("<regras>");
  consiste->add_option("--arquivo", v.arquivo, "o arquivo a validar em lote; - é a entrada padrão")
      ->type_name("<caminho>");
  consiste->add_option("--delimitador", v.delimitador, "; (padrão), , ou tab; campos entre aspas são aceitos")
      ->type_name("<d>");
  consiste->add_option("--ordem", v.ordem, "de dois campos: inscricao,uf (padrão) ou uf,inscricao")
      ->type_name("<ordem>");
  consiste->add_option("--coluna-inscricao", v.colunaInscricao,
                       "a coluna da inscrição: seu número (de 1) ou seu nome no cabeçalho")
      ->type_name("<n|nome>");
  consiste->add_option("--coluna-uf", v.colunaUf, "a coluna da UF: seu número (de 1) ou seu nome no cabeçalho")
      ->type_name("<n|nome>");
  consiste->add_flag("--cabecalho", v.cabecalho,
                     "a primeira linha dá os nomes das colunas (implícito com uma coluna dada por nome)");
  consiste->add_flag("--motivo", v.motivo, "acrescenta o código e a mensagem do motivo");
  consiste->add_flag("--formata", v.formata, "acrescenta o número na máscara da UF, quando válido");
  consiste->add_option("--formato", v.formato, "csv (padrão) ou jsonl: um objeto JSON por linha")
      ->type_name("<formato>");
  consiste->add_option("--threads", v.threads, "threads de validação (padrão: uma por núcleo)")->type_name("<N>");
  consiste->add_flag("--progresso", v.progresso,
                     "mostra o progresso na saída de erros; sem a opção, só num terminal e com entrada grande");
  consiste->add_flag("--sem-progresso", v.semProgresso, "nunca mostra o progresso");
  consiste->add_flag("--silencioso", v.silencioso, "não lista as linhas malformadas (o resumo fica)");
  consiste->add_flag("--estrito", v.estrito, "o código de saída diz o que os dados têm: 1 inválidas ou com erro, 65 malformadas");

  CLI::App* formata = app.add_subcommand("formata", "escreve a inscrição na máscara da sua UF");
  formata->group("Comandos");
  formata->footer("Sai com 0, ou com 1 e o motivo na saída de erros quando a inscrição não é válida.");
  formata->add_option("inscricao_uf", v.formataPos, "a inscrição e a UF")->expected(0, 2)->type_name(
      "<inscrição> <UF>");
  formata->add_option("--regras", v.formataRegras, "atuais (padrão) ou exportadas: as regras que a validam primeiro")
      ->type_name("<regras>");

  CLI::App* gera = app.add_subcommand("gera", "gera inscrições válidas de uma UF, uma por linha");
  gera->group("Comandos");
  gera->footer("A mesma semente dá os mesmos números em toda plataforma. As formas de cada UF: fiscolib ufs.");
  gera->add_option("uf", v.geraUf, "a UF")->type_name("<UF>");
  gera->add_option("--forma", v.geraForma, "a forma (padrão: a que a UF emite hoje)")->type_name("<forma>");
  gera->add_option("--quantidade", v.geraQuantidade, "quantas (padrão: 1)")->type_name("<N>");
  gera->add_option("--semente", v.geraSemente, "a semente (padrão: uma nova a cada vez)")->type_name("<S>");
  gera->add_flag("--formata", v.geraFormata, "na máscara da UF");

  CLI::App* ufs = app.add_subcommand("ufs", "lista as UFs com suas formas, comprimentos, máscaras e prefixos");
  ufs->group("Comandos");
  ufs->add_option("uf", v.ufsPos, "só esta UF")->expected(0, 1)->type_name("<UF>");

  CLI::App* tabelas = app.add_subcommand("tabelas", "lista as tabelas de referência, ou grava uma delas");
  tabelas->group("Comandos");
  tabelas->footer("Sai com 0, 1 quando o carregador não existe ou a tabela não se constrói, 74 num erro de gravação.");
  tabelas->add_option("carregador_tipo", v.tabelasPos, "o carregador, e o tipo de registro quando ele pede")
      ->expected(0, 2)
      ->type_name("[<carregador> [<tipo de registro>]]");
  tabelas->add_option("--prefixo", v.prefixo, "só as chaves que começam com este texto")->type_name("<texto>");

  for (CLI::App* c : {&app, consiste, formata, gera, ufs, tabelas}) c->get_help_ptr()->group("Opções");

  if (argc <= 1) {
    ParaErros(app.help());
    return kSaidaUso;
  }
  // Everything after "--" is an argument, never an option: a registration
  // may start with "-". Kept apart from CLI11, which would take those for
  // extras, and added to the command's arguments after parsing.
  int ate = argc;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--") {
      ate = i;
      break;
    }
  }
  const std::vector<std::string> depois(argv + std::min(ate + 1, argc), argv + argc);
  try {
    app.parse(ate, argv);
    if (!depois.empty()) {
      std::vector<std::string>* destino = consiste->parsed() ? &v.posicionais
                                          : formata->parsed() ? &v.formataPos
                                          : ufs->parsed()     ? &v.ufsPos
                                          : tabelas->parsed() ? &v.tabelasPos
                                                              : nullptr;
      const std::size_t maximo = ufs->parsed() ? 1 : 2;
      if (gera->parsed() && v.geraUf.empty() && depois.size() == 1) {
        v.geraUf = depois[0];
      } else if (destino == nullptr || destino->size() + depois.size() > maximo) {
        throw CLI::ExtrasError(depois);
      } else {
        destino->insert(destino->end(), depois.begin(), depois.end());
      }
    }
    if (formata->parsed() && v.formataPos.size() != 2) {
      throw CLI::ArgumentMismatch("inscricao_uf", 2, v.formataPos.size());
    }
    if (gera->parsed() && v.geraUf.empty()) throw CLI::RequiredError("uf");
  } catch (const CLI::CallForHelp&) {
    return Publica(app.help(), 0, "");
  } catch (const CLI::CallForAllHelp&) {
    return Publica(app.help("", CLI::AppFormatMode::All), 0, "");
  } catch (const CLI::CallForVersion&) {
    return Publica(versao + "\n", 0, "");
  } catch (const CLI::ParseError& e) {
    const bool semComando = app.get_subcommands().empty();
    const std::string nome = semComando ? "" : app.get_subcommands().front()->get_name();
    return Uso(nome, Traduz(e, semComando), UsoDe(nome));
  }

  try {
    if (consiste->parsed()) return Consiste(v, *consiste);
    if (formata->parsed()) return Formata(v.formataPos[0], v.formataPos[1], LeRegras(v.formataRegras));
    if (gera->parsed()) {
      OpcoesGera o;
      o.uf = v.geraUf;
      o.forma = v.geraForma;
      const auto q = Numero(v.geraQuantidade);
      if (!q || *q > 100'000'000) throw ErroUso(Junta({"--quantidade: de 0 a 100000000, não ", v.geraQuantidade}));
      o.quantidade = *q;
      if (!v.geraSemente.empty()) {
        o.semente = Numero(v.geraSemente);
        if (!o.semente) throw ErroUso("--semente: um número inteiro sem sinal, não " + v.geraSemente);
      }
      o.formata = v.geraFormata;
      return Gera(o);
    }
    if (ufs->parsed()) return Ufs(v.ufsPos.empty() ? std::string_view{} : std::string_view(v.ufsPos[0]));
    if (tabelas->parsed()) {
      OpcoesTabelas o;
      if (!v.tabelasPos.empty()) o.carregador = v.tabelasPos[0];
      if (v.tabelasPos.size() > 1) o.tipo = v.tabelasPos[1];
      o.prefixo = v.prefixo;
      return Tabelas(o);
    }
  } catch (const ErroUso& e) {
    const std::string nome = app.get_subcommands().empty() ? "" : app.get_subcommands().front()->get_name();
    return Uso(nome, e.what(), UsoDe(nome));
  }
  ParaErros(app.help());
  return kSaidaUso;
}

}  // namespace
}  // namespace fiscolib::cli

int main(int argc, char** argv) {
  fiscolib::cli::sistema::Prepara();
  try {
    return fiscolib::cli::Principal(argc, argv);
  } catch (const std::exception& e) {
    fiscolib::cli::Avisa("", std::string("falha interna: ") + e.what());
    return 70;
  }
}
