// SPDX-License-Identifier: MIT
// fiscolib: validates Brazilian state tax registrations from the command line.
// Each subcommand registers its own options, typed and checked by CLI11 with
// the validators below (their texts in Portuguese), and runs from them.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fiscolib/ie.h"
#include "fiscolib/numero.h"
#include "tools/codigos.h"
#include "tools/comandos.h"
#include "tools/lote/codificacao.h"
#include "tools/lote/contagem.h"
#include "tools/lote/formato.h"
#include "tools/lote/lote.h"
#include "tools/regras.h"
#include "tools/saida.h"
#include "tools/sistema.h"
#include "tools/texto.h"
#include "tools/tipos.h"

namespace fiscolib::cli {
namespace {

// The batch's columns of the kinds without a state: "--coluna-cnpj".
std::string OpcaoColuna(const Tipo& t) { return Junta({"--coluna-", t.identificador}); }

// The column options of the federal kinds are listed from TiposFederais(), so a new kind shows up
// here by itself. The limits, exit codes and result column names in the text are typed in, not
// taken from the constants that rule the run: a change to one of those has to be made here too.
std::string RodapeConsiste() {
  std::vector<std::string> colunas;
  for (const Tipo* t : TiposFederais()) colunas.push_back(OpcaoColuna(*t));
  // The prefix shown as an example is the first federal kind's. With no such kind the text falls
  // back to an empty prefix, because indexing an empty list would be undefined.
  const std::string prefixo = colunas.empty() ? std::string() : TiposFederais()[0]->identificador;
  return Junta({
      "Com a inscrição e a UF, valida uma inscrição e sai com o resultado: 0 válida,\n"
      "1 inválida, 2 erro. Escreve o código, a palavra e o motivo; quando válida, o\n"
      "número na máscara da UF e a forma reconhecida. Sem a UF, lista as UFs que\n"
      "aceitam a inscrição (saída 0), ou diz que nenhuma (1) e onde seria válida com\n"
      "os zeros à esquerda que faltam.\n"
      "\n"
      "Sem elas, valida em lote o arquivo de --arquivo, ou a entrada padrão (sem\n"
      "--arquivo, ou com -): uma inscrição e sua UF por registro (--ordem), ou as\n"
      "colunas de --coluna-inscricao e --coluna-uf de um CSV de qualquer número de\n"
      "colunas. Cada registro sai como veio, na ordem da entrada, com as colunas do\n"
      "resultado acrescentadas: ie_codigo e ie_resultado; com --motivo, ie_motivo e\n"
      "ie_mensagem e ie_ufs (as UFs que aceitam a inscrição, quando a UF está vazia);\n"
      "com --formata, ie_formatada e ie_completada (com os zeros à esquerda perdidos).\n",
      Enumera(colunas, " e "), " acrescentam\nas suas, com seu prefixo (", prefixo,
      "_codigo, ...); um cabeçalho que já tenha um desses\n"
      "nomes é recusado. Um campo entre aspas pode ter quebras de linha. A saída\n"
      "fica na codificação da entrada (UTF-8, com sua marca BOM se veio com ela, ou\n"
      "Latin-1), ou na de --codificacao-saida; JSON Lines é sempre UTF-8. Um arquivo\n"
      "UTF-16 é recusado. Linhas vazias saem vazias. Um registro malformado (campos\n"
      "de menos ou de mais, aspas sem fecho, mais de 65536 bytes) sai com seus campos\n"
      "e as colunas do resultado no lugar, código vazio e a palavra malformada, e sua\n"
      "linha vai para a saída de erros (as 20 primeiras). Ao fim, um resumo na saída\n"
      "de erros: linhas lidas, válidas, inválidas, com erro, malformadas, e as\n"
      "contagens por UF e por motivo.\n"
      "\n"
      "Saída: 0 quando leu e gravou tudo (com --estrito: 1 se algum registro é\n"
      "inválido ou com erro, 65 se algum é malformado ou fora da codificação), 64 num\n"
      "erro de uso, 65 numa entrada UTF-16, 66 se não abre a entrada, 73 se não cria\n"
      "o arquivo de --saida, 74 num erro de leitura ou de gravação, 130 ou 143\n"
      "quando interrompido (o que foi gravado termina num registro inteiro; com\n"
      "--saida, nada fica com o nome dado). Uma inscrição que começa com - vem\n"
      "depois de --:\n"
      "fiscolib consiste -- -123 SP"});
}

// The kind of a federal command ("cnpj", "documento"), or null.
const Tipo* TipoDoComando(std::string_view comando) {
  // Two cases give null: a name that is no kind at all, and the kinds that read a state code,
  // whose commands have usage lines of their own. UsoDe and Traduz both count on null to mean that
  // the command is not one of these.
  const Tipo* t = TipoDe(comando);
  return t != nullptr && !t->comUf ? t : nullptr;
}

// The state registration: the kind that reads a state code, whose commands
// are consiste, formata, normaliza and gera.
const Tipo& TipoComUf() {
  // The result refers to an element of Tipos(), not to a copy. The batch in Consiste compares
  // addresses with it to recognise this kind, so the list has to give the same objects on each
  // call.
  for (const Tipo& t : Tipos()) {
    if (t.comUf && !t.conjunto) return t;
  }
  // Consiste asks for this kind while the commands are being registered, before anything is
  // parsed. The throw therefore ends the program whatever command was typed, through the handler
  // in main, as an internal failure and not a usage error.
  throw std::runtime_error("a biblioteca não lista a inscrição estadual");
}

// "fiscolib cnpj --gera ou fiscolib cpf --gera": the commands that generate
// the kinds of a set.
std::string ComandosQueGeram(const Tipo& conjunto) {
  std::vector<std::string> comandos;
  for (const std::uint32_t k : conjunto.membros) {
    comandos.push_back(Junta({"fiscolib ", fiscolib_numero_tipo_identificador(k), " --gera"}));
  }
  return Enumera(comandos);
}

// The usage lines of each command, in place of the ones CLI11 would make up.
std::string UsoDe(std::string_view comando) {
  // Every text returned here is non-empty and ends in a line end. make_usage relies on both when
  // it drops the last character, and Uso prints the text as it stands.
  std::string s;
  // Returned at once because its last line already points to the help; the shorter texts below get
  // that line added at the end.
  if (comando == "consiste") {
    return "uso: fiscolib consiste [opções] <inscrição> <UF>\n"
           "     fiscolib consiste [opções do lote] [--arquivo <caminho>|-]\n"
           "     (fiscolib consiste --help explica cada opção)\n";
  }
  if (comando == "formata") s = "uso: fiscolib formata [--regras atuais|exportadas] <inscrição> <UF>\n";
  if (comando == "normaliza") s = "uso: fiscolib normaliza [--regras atuais|exportadas] <inscrição> <UF>\n";
  if (comando == "gera") s = "uso: fiscolib gera <UF> [--forma <forma>] [--quantidade <N>] [--semente <S>] [--formata]\n";
  if (comando == "ufs") s = "uso: fiscolib ufs [<UF>]\n";
  if (const Tipo* t = TipoDoComando(comando)) {
    s = Junta({"uso: fiscolib ", t->identificador, " [--motivo] [--formata|--normaliza] [--formato <formato>] <",
               t->numero, ">\n"});
    // A set of kinds has no --gera option registered, so its usage stops at the validation line.
    // Traduz tells a person who tries it which commands generate.
    if (!t->conjunto) {
      s += Junta({"     fiscolib ", t->identificador, " --gera", t->alfanumerico ? " [--alfanumerico]" : "",
                  " [--quantidade <N>] [--semente <S>] [--formata]\n"});
    }
  }
  if (comando == "tabelas") s = "uso: fiscolib tabelas [<carregador> [<tipo de registro>]] [--prefixo <texto>]\n";
  // Still empty for the root, which asks with an empty name, and for any command without a text
  // above: both get the general usage.
  if (s.empty()) {
    return "uso: fiscolib <comando> [opções] [argumentos]\n"
           "     (fiscolib --help lista os comandos; fiscolib <comando> --help explica cada opção)\n";
  }
  return Junta({s, "     (fiscolib ", comando, " --help explica cada opção)\n"});
}

// The help as a person reads it: our usage lines, and arguments shown by
// what they are ("<inscrição>") rather than by the names they are
// registered under.
class Formatador : public CLI::Formatter {
 public:
  // CLI11 asks for this text on the root app and on each command. Only the root has no parent, and
  // its own name is not a command, so it is turned into the empty name that UsoDe answers with the
  // general usage.
  std::string make_usage(const CLI::App* app, std::string) const override {
    std::string uso = UsoDe(app->get_parent() == nullptr ? "" : app->get_name());
    // Drops the line end that closes UsoDe's text. pop_back on an empty string is undefined, so
    // UsoDe must go on returning at least one character.
    uso.pop_back();
    return uso;
  }
  std::string make_option_name(const CLI::Option* opt, bool posicional) const override {
    if (posicional) return opt->get_type_name();
    return CLI::Formatter::make_option_name(opt, posicional);
  }
  // The value's name alone: what it takes is said in the description.
  std::string make_option_opts(const CLI::Option* opt) const override {
    // A flag takes no value (type size 0), and a positional has already been shown by its type
    // name in make_option_name; without this test \"<UF>\" would appear twice on its line.
    if (opt->get_positional() || opt->get_type_size() == 0) return "";
    return " " + opt->get_type_name();
  }
  // CLI11's layout, with widths as a terminal shows them (an accented
  // letter is two bytes, one column).
  std::string make_option(const CLI::Option* opt, bool posicional) const override {
    std::string s = "  " + make_option_name(opt, posicional) + make_option_opts(opt);
    // Bytes of the form 10xxxxxx continue a UTF-8 character and take no column, so they are left
    // out of the count. \"  <inscrição>\" is 15 bytes but 13 columns: at a width of 34 it gets 21
    // spaces, where counting bytes would give 19 and push the description out of line.
    const std::size_t largura = get_column_width();
    const auto colunas = static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    // A left part that fills the column or passes it sends the description to the next line.
    // Equality counts as too wide, since it would leave no space between the two.
    if (colunas >= largura) {
      s += '\n';
      s.append(largura, ' ');
    } else {
      s.append(largura - colunas, ' ');
    }
    std::string desc = make_option_desc(opt);
    // Each further line of a description is indented to the description's column. The search goes
    // on from just past the line end found, and the spaces put in hold no line end, so the loop
    // moves forward and ends.
    for (std::size_t p = desc.find('\n'); p != std::string::npos; p = desc.find('\n', p + 1)) {
      desc.insert(p + 1, largura, ' ');
    }
    return s + desc + "\n";
  }
};

// Validators with Portuguese texts. A transformer rewrites the value as
// typed into the one CLI11 converts (an enum's number, a plain decimal).

// One of the words given, in either case (or only as written, when exato),
// for the value paired with it.
CLI::Validator UmDe(std::vector<std::pair<std::string, std::string>> palavras, const std::string& lista,
                    bool exato = false) {
  // CLI11 takes an empty return as success and any other text as the complaint, which Traduz
  // passes on as it is. On success v has become the paired value; on failure it is untouched, so
  // the message shows what was typed.
  return CLI::Validator(
      [palavras = std::move(palavras), lista, exato](std::string& v) -> std::string {
        std::string baixo = v;
        if (!exato) {
          // Only A to Z are lowered, byte by byte, which leaves the bytes of an accented letter
          // alone. \"CSV\" matches \"csv\", but \"CÓDIGO\" does not match \"código\". The words in
          // the list must be in lower case themselves, or they can match only when exato is set.
          for (char& c : baixo) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        for (const auto& [palavra, valor] : palavras) {
          if (baixo == palavra) {
            v = valor;
            return {};
          }
        }
        return Junta({"use ", lista, ", não ", Mostra(v)});
      },
      "", "UmDe");
}

// A whole number from minimo to maximo, in decimal or in hexadecimal (0x…).
CLI::Validator Entre(std::uint64_t minimo, std::uint64_t maximo) {
  const std::string faixa = Junta({"de ", std::to_string(minimo), " a ", std::to_string(maximo)});
  return CLI::Validator(
      [minimo, maximo, faixa](std::string& v) -> std::string {
        std::string_view t = v;
        int base = 10;
        // At least one character must follow the prefix. A bare \"0x\" stays decimal, where the
        // reading stops at the x and the value is refused below.
        if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
          t.remove_prefix(2);
          base = 16;
        }
        std::uint64_t n = 0;
        const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n, base);
        // The whole text has to be used up: \"12a\" stops early, \"-1\" and \"+1\" are not read at
        // all by from_chars into an unsigned number, and a value past 64 bits comes back as an
        // error. Each of these ends in the same message as a number out of range.
        if (t.empty() || erro != std::errc{} || fim != t.data() + t.size() || n < minimo || n > maximo) {
          return Junta({"um número inteiro ", faixa, ", não ", Mostra(v)});
        }
        // Written back in plain decimal, so the conversion that follows has no prefix or leading
        // zero to interpret: \"0x1F\" becomes \"31\" and \"010\" becomes \"10\".
        v = std::to_string(n);
        return {};
      },
      "", "Entre");
}

// The delimiter: one character, or tab; never one that has another role.
// Kept in UTF-8: the batch takes its bytes in the input's encoding once it
// knows it. A byte from A0 on, which is no UTF-8 alone, is the Latin-1
// character a Latin-1 terminal types.
CLI::Validator Delimitador() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        // Resolved before the length is checked, since the words are longer than one character.
        // The last form is the two characters backslash and t, as a shell passes them on.
        if (v == "tab" || v == "TAB" || v == "\\t") v = "\t";
        const auto* b = reinterpret_cast<const unsigned char*>(v.data());
        if (v.size() == 1 && b[0] >= 0xA0) v = lote::ParaUtf8(v, true);
        // Taken again because the line above may have replaced the text, and the earlier pointer
        // would then point at storage no longer in use.
        b = reinterpret_cast<const unsigned char*>(v.data());
        // A single byte must be ASCII; anything longer must be one UTF-8 sequence that takes up
        // every byte. \"§\" passes as C2 A7, while a lone byte from 80 to 9F, or an empty value,
        // is refused. The lines below read the first byte on the strength of this test.
        const bool um = v.size() == 1 ? b[0] < 0x80 : !v.empty() && lote::Utf8(b, v.size()) == v.size();
        if (!um) return Junta({"um só caractere (ASCII, tab, ou outro como § ou €), não ", Mostra(v)});
        const char c = v[0];
        // Digits are the registration's; a quote opens fields; a line end ends them.
        if ((c >= '0' && c <= '9') || c == '"' || c == '\r' || c == '\n' || c == '\0') {
          return "um algarismo, aspas ou fim de linha não separam campos";
        }
        // U+0080 to U+009F, C2 80 to C2 9F.
        if (b[0] == 0xC2 && b[1] < 0xA0) return Junta({"um caractere de controle não separa campos: ", Mostra(v)});
        return {};
      },
      "", "Delimitador");
}

// A column: its number, from 1, or a name of the header.
constexpr std::uint64_t kMaxColuna = 100000;
// Used as a check and not as a transformer: the value stays as typed, and ColunaDe later sorts
// numbers from names with the same test for digits. The two tests must stay alike, because
// ColunaDe depends on the range enforced here.
CLI::Validator Coluna() {
  return CLI::Validator(
      [](std::string& v) -> std::string {
        if (v.empty()) return "vazio; dê o número da coluna (de 1) ou seu nome no cabeçalho";
        // One character that is not a digit makes it a name, so \"12a\" passes here as a name. A
        // header column named only with digits, such as \"2024\", cannot be given by name, since
        // it is read as a number.
        if (v.find_first_not_of("0123456789") != std::string::npos) return {};
        std::uint64_t n = 0;
        const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), n);
        // Zero is refused because columns count from 1. A number too long for 64 bits shows up as
        // an error of from_chars and gets the same message.
        if (erro != std::errc{} || n == 0 || n > kMaxColuna) {
          return Junta({"o número de uma coluna vai de 1 a ", std::to_string(kMaxColuna), ", não ", v,
                        " (ou dê o nome da coluna no cabeçalho)"});
        }
        return {};
      },
      "", "Coluna");
}

// Call it with a value that Coluna has accepted: stoull throws on a number too large for it, and
// the check keeps that from happening. The number is kept counting from 1, so \"3\" gives 3, and
// just one of the two fields is filled in.
lote::Coluna ColunaDe(const std::string& v) {
  lote::Coluna c;
  if (!v.empty() && v.find_first_not_of("0123456789") == std::string::npos) {
    c.numero = static_cast<std::size_t>(std::stoull(v));
  } else {
    c.nome = v;
  }
  return c;
}

// The second of each pair is the enum's number as text, because UmDe puts it in place of the word
// and CLI11 then converts that number to the enum.
const std::vector<std::pair<std::string, std::string>> kRegras = {
    {"atuais", std::to_string(static_cast<int>(Regras::Atuais))},
    {"exportadas", std::to_string(static_cast<int>(Regras::Exportadas))}};

// Several spellings lead to one encoding. They are in lower case because UmDe lowers what was
// typed before it compares.
const std::vector<std::pair<std::string, std::string>> kCodificacoes = {
    {"utf-8", std::to_string(static_cast<int>(lote::Codificacao::Utf8))},
    {"utf8", std::to_string(static_cast<int>(lote::Codificacao::Utf8))},
    {"latin1", std::to_string(static_cast<int>(lote::Codificacao::Latin1))},
    {"latin-1", std::to_string(static_cast<int>(lote::Codificacao::Latin1))},
    {"iso-8859-1", std::to_string(static_cast<int>(lote::Codificacao::Latin1))}};

// CLI11 keeps a reference to regras and writes to it during the parse, so the variable must still
// exist then. The callers pass a field of options held by a shared_ptr for this reason.
CLI::Option* OpcaoRegras(CLI::App* c, Regras& regras, const std::string& texto) {
  // Exactly as written, as every face takes the rule set's name.
  return c->add_option("--regras", regras, texto)
      ->transform(UmDe(kRegras, "atuais ou exportadas (em minúsculas)", true))
      ->type_name("<regras>");
}

// Without the option codificacao is left as the caller set it, which is how the automatic choice
// named in the help is reached.
CLI::Option* OpcaoCodificacao(CLI::App* c, lote::Codificacao& codificacao) {
  return c->add_option("--codificacao", codificacao,
                       "a da inscrição e da UF, utf-8 ou latin1 (padrão: UTF-8 quando são UTF-8 válido, senão "
                       "Latin-1)")
      ->transform(UmDe(kCodificacoes, "utf-8 ou latin1"))
      ->type_name("<utf-8|latin1>");
}

// Thrown by a command's run for combinations that the parse lets through. Principal catches this
// type alone and answers with the message, the usage and the usage exit code; any other exception
// goes on to main and is reported as an internal failure.
class ErroUso : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A write may take only part of the text, so it is repeated from where it stopped. A result of
// zero ends the loop as an error does, or it might never finish; nothing is reported, since this
// is the stream that would carry the report.
void ParaErros(std::string_view texto) {
  std::size_t feito = 0;
  while (feito < texto.size()) {
    const std::int64_t r = sistema::Grava(sistema::kErros, texto.data() + feito, texto.size() - feito);
    if (r <= 0) return;
    feito += static_cast<std::size_t>(r);
  }
}

int Uso(std::string_view comando, const std::string& mensagem) {
  Avisa(comando, mensagem);
  ParaErros(UsoDe(comando));
  return kSaidaUso;
}

// The batch's --saida: written to a new file beside the one named (created
// there, so that the rename stays on one file system), which takes the name
// only once the run ends well; a failure or an interruption removes it, and a
// file that had the name stays as it was. A killed process (SIGKILL) leaves
// the new file behind as ".NOME.fiscolib-XXXXXX", never under the name.
class ArquivoDeSaida {
 public:
  // Nothing touches the disk until Cria. After that the order is fixed: the batch writes to
  // Descritor(), Conclui gives the file its name, and Encerra settles the exit code and removes
  // what was not concluded.
  explicit ArquivoDeSaida(std::string destino) : destino_(std::move(destino)) {}
  // Covers the ways out that skip Encerra, such as an exception during the batch. Encerra and a
  // failed Cria leave fd_ negative and temporario_ empty, so nothing is closed or removed twice.
  ~ArquivoDeSaida() {
    if (fd_ >= 0) sistema::Fecha(fd_);
    if (!pronto_ && !temporario_.empty()) sistema::Remove(temporario_);
  }
  // A copy would close the same descriptor and remove the same file a second time.
  ArquivoDeSaida(const ArquivoDeSaida&) = delete;
  ArquivoDeSaida& operator=(const ArquivoDeSaida&) = delete;

  // 0, or the exit code once said why not.
  int Cria() {
    // A directory under the name would refuse the rename only at the end.
    if (const int fd = sistema::Abre(destino_); fd >= 0) {
      // The name is opened only to learn its type and closed at once. One that cannot be opened,
      // as when it does not exist yet, is no error here.
      const auto tipo = sistema::TipoDe(fd);
      sistema::Fecha(fd);
      if (tipo && tipo->diretorio) {
        Avisa("consiste", Junta({"--saida: ", Mostra(destino_), " é um diretório"}));
        return kSaidaUso;
      }
    }
    // Splits the path after its last separator, so the new file lands in the same directory. For
    // \"dir/out.csv\" the name starts at 4 and the result is \"dir/.out.csv.fiscolib-\" and six
    // characters; a path without a separator starts at 0.
    const std::size_t barra = destino_.find_last_of(kSeparadores);
    const std::size_t nome = barra == std::string::npos ? 0 : barra + 1;
    // Starts as \"already exists\" so that the loop is entered. Only that error asks for another
    // name, up to 100 times; success or any other error leaves the loop at once.
    int erro = EEXIST;
    for (int tentativa = 0; tentativa < 100 && erro == EEXIST; ++tentativa) {
      std::string sufixo;
      // Six digits in base 36, the lowest first: 37 would give \"110000\". A number that runs out
      // early is filled up with zeros, so the suffix has a fixed length.
      for (std::uint64_t n = Sorteio(); sufixo.size() < 6; n /= 36) sufixo += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
      temporario_ = Junta({std::string_view(destino_).substr(0, nome), ".", std::string_view(destino_).substr(nome),
                           ".fiscolib-", sufixo});
      // A failure comes back as the error number negated. fd_ then stays below zero, which the
      // rest of the class reads as no open file.
      fd_ = sistema::CriaNovo(temporario_);
      erro = fd_ >= 0 ? 0 : -fd_;
    }
    if (erro != 0) {
      // The last name tried was not created by this run and may belong to another file. Left in
      // place, it would be removed by the destructor.
      temporario_.clear();
      Avisa("consiste", Junta({"--saida: não foi possível criar um arquivo ao lado de ", Mostra(destino_), ": ",
                               sistema::Erro(erro)}));
      return kSaidaNaoCria;
    }
    return 0;
  }
  int Descritor() const noexcept { return fd_; }

  // Once every record is written: on the disk, under its name.
  int Conclui() {
    // fd_ is given up whatever the result, so neither Encerra nor the destructor closes it
    // afterwards. On a failure pronto_ stays false and temporario_ keeps its name, which leaves
    // the removal to Encerra.
    const int erro = sistema::Substitui(fd_, temporario_, destino_);
    fd_ = -1;
    if (erro != 0) {
      Avisa("consiste", Junta({"--saida: não foi possível gravar ", Mostra(destino_), ": ", sistema::Erro(erro)}));
      return kSaidaES;
    }
    pronto_ = true;
    return 0;
  }

  // The run's exit code, once said that a run that did not end well left
  // nothing under the name.
  int Encerra(int codigo) {
    // Once the file has its name the batch's code passes unchanged, even when it is not 0: under
    // --estrito a complete output can still go with a code that speaks of the data.
    if (pronto_) return codigo;
    // Closed before it is removed, since Windows normally refuses to delete a file that is still
    // open.
    if (fd_ >= 0) sistema::Fecha(fd_);
    fd_ = -1;
    if (!temporario_.empty()) sistema::Remove(temporario_);
    temporario_.clear();
    Avisa("consiste", Junta({"a saída não foi gravada em ", Mostra(destino_), " (o arquivo temporário foi removido)"}));
    // A code of 0 would claim success although the named file was not written, so it is replaced
    // by the internal failure's code.
    return codigo != 0 ? codigo : kSaidaSoftware;
  }

 private:
#if defined(_WIN32)
  // Windows accepts both separators in a path. Elsewhere a backslash is an ordinary character of a
  // file name and must not split it.
  static constexpr const char* kSeparadores = "/\\";
#else
  static constexpr const char* kSeparadores = "/";
#endif
  static std::uint64_t Sorteio() {
    std::uint64_t s = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      std::random_device dispositivo;
      // Two draws of 32 bits fill the upper and the lower half, mixed with the clock. That the
      // file is new does not rest on this number: Cria tries another when the name is taken.
      s ^= (static_cast<std::uint64_t>(dispositivo()) << 32) ^ dispositivo();
    } catch (const std::exception&) {
      // The clock alone; a name taken is tried again.
    }
    return s;
  }

  const std::string destino_;
  // Empty whenever there is no file of ours to remove.
  std::string temporario_;
  int fd_ = -1;
  // Set only after the rename has succeeded; from then on no path removes anything.
  bool pronto_ = false;
};

// A subcommand: its CLI11 app and what runs it once parsed.
struct Comando {
  // The root app owns the subcommand, so this pointer is good for as long as the root lives.
  // executa reads option values that the parse fills in, and must be called after it.
  CLI::App* app;
  std::function<int()> executa;
};

// One command with three uses: a registration with its state, a registration alone, and a batch.
// CLI11 checks single values and the pairs that exclude each other; which use is meant, and
// whether the options fit it, is decided in the function returned at the end.
Comando Consiste(CLI::App& raiz) {
  struct Opcoes {
    // Optional, so that the run can tell an argument that was not given from one that was: the
    // choice among the three uses rests on it.
    std::optional<std::string> inscricao;  // or "-", standard input
    std::optional<std::string> uf;
    Regras regras = Regras::Atuais;
    lote::OpcoesLote lote;
    std::string colunaInscricao;
    std::string colunaUf;
    // CLI11 keeps references to these values while more keys are added. std::map leaves references
    // to its elements valid on insertion, where a vector that grows would not.
    std::map<std::string, std::string> colunas;  // the other kinds', by identifier
    std::optional<std::string> arquivo;
    std::optional<std::string> saida;
    bool verboso = false;
  };
  // Shared because the options are registered here but written and read after this function has
  // returned: the function it returns holds a copy of the pointer and keeps them alive.
  auto o = std::make_shared<Opcoes>();
  CLI::App* c = raiz.add_subcommand("consiste", "valida uma inscrição, ou um arquivo delas em lote");
  c->footer(RodapeConsiste());
  c->add_option("inscricao", o->inscricao, "a inscrição; sem ela e a UF, o lote; - é a entrada padrão")
      ->type_name("<inscrição>");
  c->add_option("uf", o->uf, "a UF da inscrição")->type_name("<UF>");
  OpcaoRegras(c, o->regras, "atuais (padrão): as de hoje; exportadas: as de ConsisteInscricaoEstadual");
  // The batch's options, each in the group that says so.
  std::vector<CLI::Option*> doLote;
  // Each batch option must be wrapped in this. The list decides at run time whether a batch was
  // asked for and puts the options in their help group; one left out would be accepted beside a
  // registration and its state and silently ignored.
  const auto lote = [&](CLI::Option* opt) {
    doLote.push_back(opt);
    return opt;
  };
  lote(c->add_option("--arquivo", o->arquivo, "o arquivo a validar em lote; - é a entrada padrão"))
      ->type_name("<caminho>");
  lote(c->add_option("--saida", o->saida,
                     "grava a saída neste arquivo, que só recebe esse nome quando o lote termina bem (senão, "
                     "nada fica com esse nome); - é a saída padrão (o padrão)"))
      ->type_name("<caminho>");
  lote(c->add_option("--delimitador", o->lote.delimitador,
                     "o caractere entre os campos: ; (padrão), qualquer outro (, | § € …), ou tab, na codificação "
                     "da entrada (num arquivo Latin-1, um que o Latin-1 tenha); campos entre aspas são aceitos"))
      ->transform(Delimitador())
      ->type_name("<d>");
  CLI::Option* ordem =
      lote(c->add_option("--ordem", o->lote.ordem, "de dois campos: inscricao,uf (padrão) ou uf,inscricao"))
          ->transform(UmDe({{"inscricao,uf", std::to_string(static_cast<int>(lote::Ordem::InscricaoUf))},
                            {"inscrição,uf", std::to_string(static_cast<int>(lote::Ordem::InscricaoUf))},
                            {"uf,inscricao", std::to_string(static_cast<int>(lote::Ordem::UfInscricao))},
                            {"uf,inscrição", std::to_string(static_cast<int>(lote::Ordem::UfInscricao))}},
                           "inscricao,uf ou uf,inscricao"))
          ->type_name("<ordem>");
  const Tipo& ie = TipoComUf();
  CLI::Option* ci = lote(c->add_option(Junta({"--coluna-inscricao,--coluna-", ie.identificador}), o->colunaInscricao,
                                       "a coluna da inscrição: seu número (de 1) ou seu nome no cabeçalho"))
                        ->check(Coluna())
                        ->type_name("<n|nome>");
  CLI::Option* cu = lote(c->add_option("--coluna-uf", o->colunaUf,
                                       "a coluna da UF: seu número (de 1) ou seu nome no cabeçalho"))
                        ->check(Coluna())
                        ->type_name("<n|nome>");
  // The two columns need each other, in both directions, and neither goes with --ordem, which
  // describes the layout of two fields. Traduz has fixed texts for these failures, so a new pair
  // of needs or excludes calls for a text there.
  ci->needs(cu)->excludes(ordem);
  cu->needs(ci)->excludes(ordem);
  for (const Tipo* t : TiposFederais()) {
    std::string texto;
    if (t->conjunto) {
      texto = Junta({"a coluna de ", t->feminino ? "uma " : "um ", t->numero,
                     ", cada um pelo seu comprimento: seu número ou nome"});
    } else {
      texto = Junta({"a coluna de ", t->ComArtigo(),
                     !t->alfanumerico ? ""
                     : t->feminino    ? " (numérica ou alfanumérica)"
                                      : " (numérico ou alfanumérico)",
                     t == TiposFederais()[0] ? ", ao lado da inscrição ou no lugar dela" : "",
                     ": seu número ou nome"});
    }
    // The option's name comes from OpcaoColuna and its value is stored under the kind's
    // identifier. The run looks both up again in the same way, so they must stay in step.
    lote(c->add_option(OpcaoColuna(*t), o->colunas[t->identificador], texto))
        ->check(Coluna())
        ->type_name("<n|nome>")
        ->excludes(ordem);
  }
  lote(c->add_flag("--cabecalho", o->lote.cabecalho,
                   "a primeira linha dá os nomes das colunas (implícito com uma coluna dada por nome)"));
  lote(c->add_flag("--motivo", o->lote.motivo, "acrescenta o motivo (seu identificador, como DIGITO) e sua mensagem"));
  lote(c->add_flag("--formata", o->lote.formata, "acrescenta o número na máscara da UF, quando válido"));
  lote(c->add_option("--formato", o->lote.formato,
                     "csv (padrão); jsonl: um objeto JSON por registro; codigo: só o código, um por registro"))
      ->transform(UmDe({{"csv", std::to_string(static_cast<int>(lote::Formato::Csv))},
                        {"jsonl", std::to_string(static_cast<int>(lote::Formato::Jsonl))},
                        {"codigo", std::to_string(static_cast<int>(lote::Formato::Codigo))},
                        {"código", std::to_string(static_cast<int>(lote::Formato::Codigo))}},
                       "csv, jsonl ou codigo"))
      ->type_name("<formato>");
  lote(c->add_option("--codificacao", o->lote.codificacao,
                     "a da entrada, utf-8 ou latin1 (padrão: UTF-8 com a marca BOM, ou quando o início é UTF-8 "
                     "válido; senão Latin-1); com a inscrição e a UF, a delas (padrão: UTF-8 quando são UTF-8 "
                     "válido, senão Latin-1)"))
      ->transform(UmDe(kCodificacoes, "utf-8 ou latin1"))
      ->type_name("<utf-8|latin1>");
  lote(c->add_option("--codificacao-saida", o->lote.codificacaoSaida,
                     "a da saída CSV, utf-8 ou latin1 (padrão: a da entrada); converte cada campo"))
      ->transform(UmDe(kCodificacoes, "utf-8 ou latin1"))
      ->type_name("<utf-8|latin1>");
  lote(c->add_option("--threads", o->lote.threads, "threads de validação (padrão: uma por núcleo)"))
      ->transform(Entre(1, lote::kMaxThreads))
      ->type_name("<N>");
  // The two flags set one field with three states. With neither of them it keeps its default,
  // which leaves the choice to the batch.
  CLI::Option* p = lote(c->add_flag(
      "--progresso", [o](std::int64_t) { o->lote.progresso = lote::Progresso::Sempre; },
      "mostra o progresso na saída de erros; sem a opção, só num terminal e com entrada grande"));
  CLI::Option* sp = lote(c->add_flag(
      "--sem-progresso", [o](std::int64_t) { o->lote.progresso = lote::Progresso::Nunca; },
      "nunca mostra o progresso"));
  p->excludes(sp);
  sp->excludes(p);
  lote(c->add_flag("--verboso", o->verboso, "diz na saída de erros quantas threads validam, e de quantas CPUs"));
  lote(c->add_flag("--silencioso", o->lote.silencioso, "não lista os registros malformados (o resumo fica)"));
  lote(c->add_flag("--estrito", o->lote.estrito,
                   "o código de saída diz o que os dados têm: 1 inválidas ou com erro, 65 malformadas ou "
                   "fora da codificação"));
  for (CLI::Option* opt : doLote) opt->group("Opções do lote");

  return {c, [o, c, doLote] {
            bool emLote = false;
            // Kept apart from emLote because these three options serve two uses. With a state they
            // ask for the single answer in the form of a batch record; without one they mean a
            // batch.
            bool comoRegistro = false;  // the output options of a record
            for (const CLI::Option* opt : doLote) {
              if (opt->count() == 0) continue;
              const std::string nome = opt->get_name();
              if (nome == "--codificacao") continue;  // how the arguments read, or the batch's input
              if (nome == "--motivo" || nome == "--formata" || nome == "--formato") {
                comoRegistro = true;
              } else {
                emLote = true;
              }
            }
            // Positionals are filled in order, so a state implies a registration before it, which
            // is why the registration is read below without a test.
            if (o->uf) {
              if (emLote) {
                throw ErroUso("com a inscrição e a UF, só --regras, --codificacao, --motivo, --formata e --formato; "
                              "as outras opções são do lote");
              }
              if (!comoRegistro) return ConsisteUma(*o->inscricao, *o->uf, o->regras, o->lote.codificacao);
              // As the batch would write it, for a program that reads one format.
              JuizNumero juiz(TipoComUf(), o->regras, o->lote.motivo, o->lote.formata);
              std::string texto;
              const int codigo = lote::ConsisteRegistro(o->lote, juiz, *o->inscricao, *o->uf, texto);
              // A negative result is not an exit code: it says that an argument holds a NUL byte,
              // and becomes a usage error here.
              if (codigo < 0) throw ErroUso("a inscrição ou a UF tem um byte nulo");
              return Publica(texto, codigo, "consiste");
            }
            // A lone registration, with no batch option, asks which states accept it. A lone \"-\"
            // means standard input instead and goes on to the batch.
            if (o->inscricao && *o->inscricao != "-" && !o->arquivo && !emLote && !comoRegistro) {
              if (o->regras == Regras::Exportadas) {
                throw ErroUso("sem a UF, só as regras atuais dizem que UFs aceitam a inscrição");
              }
              return ConsisteSemUf(*o->inscricao, o->lote.codificacao);
            }
            // Without a state the output options belong to a batch, so \"consiste --motivo\" reads
            // its records from standard input.
            emLote = emLote || comoRegistro;
            // What is left here may only be a \"-\", and not together with --arquivo, since both
            // would name the input.
            if (o->inscricao && (*o->inscricao != "-" || o->arquivo)) {
              throw ErroUso(emLote ? "argumentos a mais para o modo em lote" : "são precisas a inscrição e a UF");
            }
            // A copy, because aoConcluir is set on it further down with a reference to a local
            // file object, which must not remain in the shared options.
            lote::OpcoesLote l = o->lote;
            if (o->arquivo) l.arquivo = *o->arquivo;
            // Nothing to read but what a person would type: say how instead of waiting.
            if (!o->inscricao && !o->arquivo && sistema::EhTerminal(sistema::kEntrada)) {
              throw ErroUso(
                  "nada a validar: dê a inscrição e a UF, ou um arquivo (--arquivo), ou dados na entrada padrão");
            }
            // Every kind, in the list's order, which is their result columns'.
            std::vector<std::unique_ptr<JuizNumero>> juizes;
            // Each request holds a plain pointer to its judge. The judges are allocated one by one
            // so that their addresses survive the growth of the vector above, which has to live
            // until the batch returns.
            std::vector<lote::Pedido> pedidos;
            for (const Tipo& t : Tipos()) {
              // Leaves out any entry that reads a state code and is not the registration itself.
              // The comparison is by address, against the object TipoComUf picks from the same
              // list.
              if (t.comUf && &t != &TipoComUf()) continue;
              juizes.push_back(std::make_unique<JuizNumero>(t, o->regras, l.motivo, l.formata));
              lote::Pedido pedido{juizes.back().get(), t.comUf ? "--coluna-inscricao" : OpcaoColuna(t), {}, {}};
              // A kind whose option was not given is still passed on, with its column unset. The
              // batch therefore gets the whole list, in its order, and not only the kinds asked
              // for.
              if (t.comUf && c->count("--coluna-inscricao") > 0) {
                pedido.coluna = ColunaDe(o->colunaInscricao);
                pedido.colunaUf = ColunaDe(o->colunaUf);
              } else if (!t.comUf && c->count(pedido.opcao) > 0) {
                pedido.coluna = ColunaDe(o->colunas[t.identificador]);
              }
              pedidos.push_back(std::move(pedido));
            }
            const unsigned cpus = sistema::Nucleos();
            // Zero can only mean that --threads was not given, since its validator starts at 1.
            // The clamp keeps the default within the option's own bounds, and gives 1 if the count
            // of CPUs comes back as 0.
            if (l.threads == 0) l.threads = std::clamp(cpus, 1U, lote::kMaxThreads);
            if (o->verboso) {
              Avisa("consiste", Junta({lote::Quantos(l.threads, "thread", "threads"), " de validação (",
                                       lote::Quantos(cpus, "CPU permitida", "CPUs permitidas"), " a este processo)"}));
            }
            // Interrupted from here on, a run ends by the batch's own path, which
            // removes what --saida began.
            sistema::Intercepta();
            if (!o->saida || *o->saida == "-") {
              return lote::ConsisteLote(l, pedidos, sistema::kSaida, sistema::kErros);
            }
            ArquivoDeSaida arquivo(*o->saida);
            // On a failure the message has already been written and there is nothing to clean up,
            // so the code goes straight out and the batch never starts.
            if (const int r = arquivo.Cria(); r != 0) return r;
            // The batch gets the rename as a step to call at its end. If it returns without having
            // called it, Encerra finds the file not concluded, removes it and keeps the code from
            // being 0.
            l.aoConcluir = [&arquivo] { return arquivo.Conclui(); };
            const int r = lote::ConsisteLote(l, pedidos, arquivo.Descritor(), sistema::kErros);
            return arquivo.Encerra(r);
          }};
}

// formata and normaliza: one number, in its mask or as its characters alone.
Comando Transforma(CLI::App& raiz, const char* nome, const char* descricao, bool mascara) {
  // Serves two commands that differ only in mascara. Each call makes its own options, so formata
  // and normaliza share no state.
  struct Opcoes {
    std::string inscricao;
    std::string uf;
    Regras regras = Regras::Atuais;
    lote::Codificacao codificacao = lote::Codificacao::Automatico;
  };
  auto o = std::make_shared<Opcoes>();
  CLI::App* c = raiz.add_subcommand(nome, descricao);
  c->footer("Sai com 0, ou com 1 e o motivo na saída de erros quando a inscrição não é válida.");
  c->add_option("inscricao", o->inscricao, "a inscrição")->required()->type_name("<inscrição>");
  c->add_option("uf", o->uf, "a UF")->required()->type_name("<UF>");
  OpcaoRegras(c, o->regras, "atuais (padrão) ou exportadas: as regras que a validam primeiro");
  OpcaoCodificacao(c, o->codificacao);
  return {c, [o, mascara] { return Formata(o->inscricao, o->uf, o->regras, mascara, o->codificacao); }};
}

Comando Gera(CLI::App& raiz) {
  auto o = std::make_shared<OpcoesGera>();
  CLI::App* c = raiz.add_subcommand("gera", "gera inscrições válidas de uma UF, uma por linha");
  c->footer("A mesma semente dá os mesmos números em toda plataforma. As formas de cada UF: fiscolib ufs.");
  c->add_option("uf", o->uf, "a UF")->required()->type_name("<UF>");
  c->add_option("--forma", o->forma, "a forma (padrão: a que a UF emite hoje)")->type_name("<forma>");
  // Zero is accepted as a quantity. Entre also takes hexadecimal, so 0x10 asks for 16.
  c->add_option("--quantidade", o->quantidade, "quantas (padrão: 1)")
      ->transform(Entre(0, 100'000'000))
      ->type_name("<N>");
  c->add_option("--semente", o->semente, "a semente (padrão: uma nova a cada vez)")
      ->transform(Entre(0, std::numeric_limits<std::uint64_t>::max()))
      ->type_name("<S>");
  c->add_flag("--formata", o->formata, "na máscara da UF");
  // The qualified name reaches the function declared directly in cli; the one being defined here
  // has the same name inside the unnamed namespace.
  return {c, [o] { return cli::Gera(*o); }};
}

// A kind without a state (cnpj, cpf, ...) or a set of them (documento): one
// number, or generated ones (a kind alone).
Comando Documento(CLI::App& raiz, const Tipo& tipo) {
  // tipo is kept by address in the options and by reference in the function returned, so it must
  // outlive the parse and the run. The caller passes the kinds that TiposFederais() points to, not
  // copies.
  auto o = std::make_shared<OpcoesDocumento>();
  o->nome = tipo.identificador;
  o->tipo = &tipo;
  // Only a single kind can generate: a set recognises its members by length and has no number of
  // its own to make.
  const bool gera = !tipo.conjunto;
  std::string descricao;
  if (tipo.conjunto) {
    std::vector<std::string> membros;
    for (const std::uint32_t k : tipo.membros) {
      membros.push_back(Junta({fiscolib_numero_tipo_feminino(k) == 1 ? "uma " : "um ", fiscolib_numero_tipo_nome(k)}));
    }
    descricao = Junta({"valida ", Enumera(membros), ", pelo seu comprimento"});
  } else {
    descricao = Junta({"valida ", tipo.ComArtigo(),
                       !tipo.alfanumerico ? ""
                       : tipo.feminino    ? ", numérica ou alfanumérica"
                                          : ", numérico ou alfanumérico",
                       ", ou gera ", tipo.nome, "s"});
  }
  // One literal, so that the list of pieces below reads as pieces.
  static constexpr const char* kRodapeDoTipo =
      ", 2 erro) e a mensagem, e sai com o código. As máscaras\n"
      "e os brancos são ignorados; letras minúsculas são recusadas (MINUSCULA), nunca trocadas.";
  // Used to show the kind's first and last reasons as examples in the help of --motivo. The last
  // is at motivos - 1, so a kind needs at least one reason.
  const int motivos = fiscolib_numero_quantos_motivos(tipo.bits);
  CLI::App* c = raiz.add_subcommand(tipo.identificador, descricao);
  c->footer(Junta({"Escreve o código (0 ", lote::Veredito(0, tipo.feminino), ", 1 ", lote::Veredito(1, tipo.feminino),
                   kRodapeDoTipo,
                   tipo.conjunto ? Junta({"\nO tipo vem do comprimento: ", Comprimentos(tipo), "."}) : "",
                   gera ? "\nA mesma semente dá os mesmos números em toda plataforma." : "",
                   "\nUm número que começa com - vem depois de --."}));
  c->add_option("numero", o->numero, "o número, com ou sem a máscara")->type_name(Junta({"<", tipo.numero, ">"}));
  c->add_flag("--motivo", o->motivo,
              Junta({"escreve o registro como o lote: o motivo (", fiscolib_numero_motivo_identificador(tipo.bits, 0),
                     ", ", fiscolib_numero_motivo_identificador(tipo.bits, motivos - 1), ", …) e a mensagem"}));
  CLI::Option* f = c->add_flag("--formata", o->formata, "escreve o número na máscara; sai com 1 se não é válido");
  CLI::Option* n =
      c->add_flag("--normaliza", o->normaliza, "escreve só os caracteres do número; sai com 1 se não é válido");
  f->excludes(n);
  n->excludes(f);
  c->add_option("--formato", o->formato, "escreve o registro como o lote: csv (padrão), jsonl ou codigo")
          ->transform(UmDe({{"csv", std::to_string(static_cast<int>(lote::Formato::Csv))},
                            {"jsonl", std::to_string(static_cast<int>(lote::Formato::Jsonl))},
                            {"codigo", std::to_string(static_cast<int>(lote::Formato::Codigo))},
                            {"código", std::to_string(static_cast<int>(lote::Formato::Codigo))}},
                           "csv, jsonl ou codigo"))
          ->type_name("<formato>");
  std::vector<CLI::Option*> geracao;
  if (gera) {
    // --gera has to be the first in this list: the run skips that element when it looks for
    // options that make sense only beside it.
    CLI::Option* g = c->add_flag("--gera", o->gera, "gera números válidos, um por linha");
    geracao.push_back(g);
    if (tipo.alfanumerico) {
      geracao.push_back(c->add_flag("--alfanumerico", o->alfanumerico,
                                    Junta({"com --gera: ", tipo.nome, "s ",
                                           tipo.feminino ? "alfanuméricas" : "alfanuméricos",
                                           " (com letras de A a Z)"})));
    }
    geracao.push_back(c->add_option("--quantidade", o->quantidade, "com --gera: quantos (padrão: 1)")
                          ->transform(Entre(0, 100'000'000))
                          ->type_name("<N>"));
    geracao.push_back(c->add_option("--semente", o->semente, "com --gera: a semente (padrão: uma nova a cada vez)")
                          ->transform(Entre(0, std::numeric_limits<std::uint64_t>::max()))
                          ->type_name("<S>"));
  }
  return {c, [o, c, geracao, &tipo, gera] {
            // True when an option that depends on --gera was given. The first element, --gera
            // itself, is skipped; for a set the list is empty and the search starts at its end,
            // finding nothing.
            const bool pedeGeracao =
                std::any_of(geracao.begin() + (geracao.empty() ? 0 : 1), geracao.end(),
                            [](const CLI::Option* g) { return g->count() > 0; });
            if (o->gera) {
              // --formata is not in this test because it also applies to generated numbers. The
              // others describe the answer about a number given.
              if (c->count("numero") > 0 || o->motivo || o->normaliza || c->count("--formato") > 0) {
                throw ErroUso("--gera não leva número, --motivo, --normaliza nem --formato");
              }
              return cli::Documento(*o);
            }
            if (pedeGeracao) {
              throw ErroUso(tipo.alfanumerico ? "--alfanumerico, --quantidade e --semente são de --gera"
                                              : "--quantidade e --semente são de --gera");
            }
            // Asked by count and not by whether the text is empty, so that leaving the number out
            // is told apart from what was typed. A set has no --gera to suggest and names the
            // commands of its members instead.
            if (c->count("numero") == 0) {
              throw ErroUso(gera ? Junta({"falta o número (ou --gera)"})
                                 : Junta({"falta o número; para gerar, diga o tipo: ", ComandosQueGeram(tipo)}));
            }
            // Either option turns the answer into a batch record, so --formato csv does so even
            // though csv is the default. --formata may go with it; --normaliza, which writes the
            // number alone, may not.
            o->registro = o->motivo || c->count("--formato") > 0;
            if (o->registro && o->normaliza) throw ErroUso("--normaliza escreve o número só; não com --motivo ou --formato");
            return cli::Documento(*o);
          }};
}

Comando Ufs(CLI::App& raiz) {
  auto uf = std::make_shared<std::string>();
  CLI::App* c = raiz.add_subcommand("ufs", "lista as UFs com suas formas, comprimentos, máscaras e prefixos");
  c->add_option("uf", *uf, "só esta UF")->type_name("<UF>");
  // Without the argument the text stays empty, and that is what the command receives when no
  // single state was asked for.
  return {c, [uf] { return cli::Ufs(*uf); }};
}

Comando Tabelas(CLI::App& raiz) {
  auto o = std::make_shared<OpcoesTabelas>();
  CLI::App* c = raiz.add_subcommand("tabelas", "lista as tabelas de referência, ou grava uma delas");
  c->footer("Sai com 0, 1 quando o carregador não existe ou a tabela não se constrói, 74 num erro de gravação.");
  c->add_option("carregador", o->carregador, "o carregador da tabela a gravar")->type_name("<carregador>");
  c->add_option("tipo", o->tipo, "o tipo de registro, quando o carregador pede um")->type_name("<tipo de registro>");
  c->add_option("--prefixo", o->prefixo, "põe este texto no início de cada linha gravada")->type_name("<texto>");
  return {c, [o] { return cli::Tabelas(*o); }};
}

std::string Lista(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += Junta({s.empty() ? "" : " ", Mostra(x)});
  return s;
}

// The first option of app whose count matches pronto, by its first name.
std::string NomeDe(const CLI::App& app, const std::function<bool(const CLI::Option&)>& pronto) {
  // A positional is named by its type name, \"<UF>\", as the usage and the help show it. When no
  // option matches the result is empty, and the caller must have a text for that.
  for (const CLI::Option* opt : app.get_options()) {
    if (pronto(*opt)) return opt->get_positional() ? opt->get_type_name() : opt->get_name(false, true);
  }
  return {};
}

// CLI11's complaint, said in Portuguese: by its kind, with what the parse
// left (the extras) and what the options hold.
std::string Traduz(const CLI::ParseError& e, const CLI::App& app, const CLI::App* comando,
                   const std::vector<std::string>& args) {
  // An error before any command was recognised is examined on the root app; any other on the
  // command, which holds the options and the extras concerned.
  const CLI::App& onde = comando != nullptr ? *comando : app;
  // These texts come from the validators above and are in Portuguese already.
  if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr) return e.what();
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    std::vector<std::string> extras = onde.remaining();
    // The \"--\" that ends the options is no argument of the user's and would only confuse the
    // message.
    std::erase(extras, "--");
    const std::string texto = Lista(extras);
    // Without a command, the extra words can only be a command that does not exist.
    if (comando == nullptr) return Junta({"comando desconhecido: ", texto});
    // The sets do not register --gera, so it arrives as an extra. Tested before the general case,
    // which would call it an unknown option and hide the useful answer.
    if (const Tipo* t = TipoDoComando(comando->get_name());
        t != nullptr && t->conjunto && !extras.empty() && extras[0] == "--gera") {
      return Junta({t->identificador, " não gera números: diga o tipo, ", ComandosQueGeram(*t)});
    }
    // A lone \"-\" is not taken for an option. Something like \"-123\" is, which is why the
    // message tells how to pass a registration that starts with a dash.
    if (!extras.empty() && extras[0].size() > 1 && extras[0][0] == '-') {
      return Junta({"opção desconhecida: ", Mostra(extras[0]), " (uma inscrição que começa com - vem depois de --)"});
    }
    return texto.empty() ? std::string("argumentos a mais") : Junta({"argumentos a mais: ", texto});
  }
  if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
    const std::string nome = NomeDe(onde, [](const CLI::Option& o) { return o.get_required() && o.count() == 0; });
    return nome.empty() ? "falta um argumento" : Junta({"falta ", nome});
  }
  // The text names the only pair of options that need each other. Another use of needs would be
  // described wrongly until this is changed.
  if (dynamic_cast<const CLI::RequiresError*>(&e) != nullptr) return "--coluna-inscricao e --coluna-uf vão juntas";
  if (dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) {
    const auto dada = [&](const char* nome) {
      // Null when the command in question has no such option; that counts as not given, so the
      // tests below can be asked of any command.
      const CLI::Option* opt = onde.get_option_no_throw(nome);
      return opt != nullptr && opt->count() > 0;
    };
    // The error is told apart by which options were given. --ordem belongs to consiste and
    // --normaliza to the federal kinds, so what remains for the last text is the pair of progress
    // flags.
    if (dada("--ordem")) return "--ordem é da forma de dois campos; com as colunas, não se usa";
    if (dada("--normaliza")) return "--formata ou --normaliza, não as duas";
    return "--progresso ou --sem-progresso, não as duas";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    // An option that takes a value, given last or before another option.
    for (std::size_t i = 0; i < args.size(); ++i) {
      // Goes back over the words as typed to find an option that must have a value and is followed
      // by nothing or by another option: \"--arquivo --motivo\" gives \"falta o valor de
      // --arquivo\". Flags have a minimum size of 0 and are passed over.
      const CLI::Option* opt = args[i].rfind("--", 0) == 0 ? onde.get_option_no_throw(args[i]) : nullptr;
      if (opt == nullptr || opt->get_type_size_min() == 0) continue;
      if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0) return Junta({"falta o valor de ", args[i]});
    }
    return "um argumento a mais, ou faltando";
  }
  if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr) return "valor inválido para uma opção";
  return Junta({"argumentos inválidos: ", e.what()});
}

int Principal(int argc, char** argv) {
  std::vector<std::string> federais;
  // Sets are left out, because their members are in the list already.
  for (const Tipo* t : TiposFederais()) {
    if (!t->conjunto) {
      federais.push_back(Junta({t->nome, "s", !t->alfanumerico ? ""
                                              : t->feminino    ? " (numéricas e alfanuméricas)"
                                                               : " (numéricos e alfanuméricos)"}));
    }
  }
  CLI::App app{Junta({"Valida inscrições estaduais brasileiras pelas regras de hoje (atuais) ou pelas da função exportada\n"
                      "ConsisteInscricaoEstadual (exportadas), e ",
                      Enumera(federais, " e "), "."}),
               "fiscolib"};
  // A subcommand takes the formatter and the option defaults from its parent when it is added, so
  // these settings come before the commands are created.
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
  // At most one command, and none is not an error of the parse: that case is answered further down
  // with the help.
  app.require_subcommand(0, 1);

  // Each call registers its subcommand as it runs. Elements in braces are evaluated from left to
  // right, so the commands are added in the order written here.
  std::vector<Comando> comandos = {
      Consiste(app),
      Transforma(app, "formata", "escreve a inscrição na máscara da sua UF", true),
      Transforma(app, "normaliza", "escreve só os caracteres da inscrição, sem a máscara", false),
      Gera(app),
  };
  for (const Tipo* t : TiposFederais()) comandos.push_back(Documento(app, *t));
  comandos.push_back(Ufs(app));
  comandos.push_back(Tabelas(app));
  for (const Comando& c : comandos) {
    c.app->group("Comandos");
    c.app->get_help_ptr()->group("Opções");
  }
  app.get_help_ptr()->group("Opções");

  // The help goes to standard error with the usage code, since nothing was asked for. A request
  // with --help goes through Publica with 0 instead.
  if (argc <= 1) {
    ParaErros(app.help());
    return kSaidaUso;
  }
  // Also used after a failed parse, to learn how far it got: null means that no command had been
  // recognised. The pointer refers into comandos, which does not change from here on.
  const auto escolhido = [&]() -> const Comando* {
    for (const Comando& c : comandos) {
      if (c.app->parsed()) return &c;
    }
    return nullptr;
  };
  // The requests for help and for the version are exceptions derived from ParseError, so their
  // handlers have to come before its own; otherwise they would be reported as usage errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    const Comando* c = escolhido();
    return Publica(c != nullptr ? c->app->help() : app.help(), 0, "");
  } catch (const CLI::CallForAllHelp&) {
    return Publica(app.help("", CLI::AppFormatMode::All), 0, "");
  } catch (const CLI::CallForVersion&) {
    return Publica(versao + "\n", 0, "");
  } catch (const CLI::ParseError& e) {
    const Comando* c = escolhido();
    return Uso(c != nullptr ? c->app->get_name() : "",
               Traduz(e, app, c != nullptr ? c->app : nullptr, std::vector<std::string>(argv + 1, argv + argc)));
  }
  const Comando* c = escolhido();
  if (c == nullptr) {
    ParaErros(app.help());
    return kSaidaUso;
  }
  // Only usage errors are turned into an answer here. The rest, a failed allocation for one,
  // passes on to main.
  try {
    return c->executa();
  } catch (const ErroUso& e) {
    return Uso(c->app->get_name(), e.what());
  }
}

}  // namespace
}  // namespace fiscolib::cli

int main(int argc, char** argv) {
  // Runs before the arguments are read and before anything can be written, and outside the try
  // block.
  fiscolib::cli::sistema::Prepara();
  try {
    std::vector<std::string> args = fiscolib::cli::sistema::Argumentos(argc, argv);
    // These pointers lead into the strings of args, which must not be changed or moved while
    // Principal runs.
    std::vector<char*> ponteiros;
    ponteiros.reserve(args.size() + 1);
    for (std::string& a : args) ponteiros.push_back(a.data());
    // Closes the array with a null, as C programs expect of argv. The count passed on is that of
    // args, so the null is not counted.
    ponteiros.push_back(nullptr);
    return fiscolib::cli::Principal(static_cast<int>(args.size()), ponteiros.data());
  } catch (const std::exception& e) {
    // Last stop for whatever the commands did not handle: the message goes out and the exit code
    // tells an internal failure apart from a verdict or a usage error.
    fiscolib::cli::Avisa("", std::string("falha interna: ") + e.what());
    return fiscolib::cli::kSaidaSoftware;
  }
}
