#include "tools/lote/formato.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "tools/lote/codificacao.h"

namespace fiscolib::cli::lote {
namespace {

std::string Chave(std::string_view nome, bool latin1) {
  std::string s(6 * nome.size() + 3, '\0');
  char* p = s.data();
  *p++ = '"';
  p = EscreveJson(p, nome, latin1);
  *p++ = '"';
  *p++ = ':';
  s.resize(static_cast<std::size_t>(p - s.data()));
  return s;
}

char* Numero(char* p, long long n) noexcept { return std::to_chars(p, p + 24, n).ptr; }

char* ChaveJson(char* p, std::string_view nome) noexcept {
  *p++ = ',';
  *p++ = '"';
  p = Copia(p, nome);
  *p++ = '"';
  *p++ = ':';
  return p;
}

char* TextoJson(char* p, std::string_view v, bool latin1) noexcept {
  *p++ = '"';
  p = EscreveJson(p, v, latin1);
  *p++ = '"';
  return p;
}

}  // namespace

std::string_view Veredito(int codigo) noexcept {
  switch (codigo) {
    case 0: return "válida";
    case 1: return "inválida";
    case 2: return "erro";
    default: return "desconhecido";
  }
}

std::vector<std::string_view> ColunasDoResultado(const OpcoesLote& o) {
  std::vector<std::string_view> c{kColunaCodigo, kColunaResultado};
  if (o.motivo) c.insert(c.end(), {kColunaMotivo, kColunaMensagem});
  if (o.formata) c.push_back(kColunaFormatada);
  if (o.formato == Formato::Jsonl) c.insert(c.end(), {kChaveRegistro, kChaveMalformacao});
  if (o.formato == Formato::Jsonl && o.motivo) c.insert(c.end(), {kChavePosicao, kChaveEsperado, kChaveEncontrado});
  return c;
}

char* EscreveJson(char* p, std::string_view v, bool latin1) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(v.data());
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned c = s[i];
    if (c >= 0x80) {
      if (const std::size_t k = latin1 ? 0 : Utf8(s + i, n - i); k != 0) {
        std::memcpy(p, s + i, k);
        p += k;
        i += k;
      } else {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
        ++i;
      }
      continue;
    }
    ++i;
    if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = static_cast<char>(c);
    } else if (c == '\n') {
      p = Copia(p, "\\n");
    } else if (c == '\r') {
      p = Copia(p, "\\r");
    } else if (c == '\t') {
      p = Copia(p, "\\t");
    } else if (c < 0x20 || c == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      p = Copia(p, "\\u00");
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 0xF];
    } else {
      *p++ = static_cast<char>(c);
    }
  }
  return p;
}

Formatador::Formatador(const OpcoesLote& o, const std::vector<std::string>& nomes, std::size_t colunas,
                       Textos textos, std::vector<std::string> motivos)
    : delimitador_(o.delimitador),
      formato_(o.formato),
      motivo_(o.motivo),
      formata_(o.formata),
      textos_(textos),
      converte_(textos.entradaLatin1 != textos.saidaLatin1),
      colunas_(colunas),
      motivos_(std::move(motivos)) {
  chaves_.reserve(nomes.size());
  for (const std::string& nome : nomes) chaves_.push_back(Chave(nome, textos.entradaLatin1));
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t k = 0; k < 3; ++k) {
      std::array<char, 32> s{};
      char* p = s.data();
      *p++ = delimitador_;
      *p++ = static_cast<char>('0' + r);
      *p++ = delimitador_;
      p = Nosso(p, Veredito(static_cast<int>(r)));
      p = Copia(p, kFins[k]);
      Fim& f = fins_[r][k];
      f.bytes = s;
      f.tamanho = static_cast<std::size_t>(p - s.data());
    }
  }
}

std::string_view Formatador::Motivo(int motivo) const noexcept {
  if (motivo < 0 || static_cast<std::size_t>(motivo) >= motivos_.size()) return {};
  return motivos_[static_cast<std::size_t>(motivo)];
}

char* Formatador::Texto(char* p, std::string_view v) const noexcept {
  if (!converte_) return Copia(p, v);
  return textos_.entradaLatin1 ? Latin1ParaUtf8(p, v) : Utf8ParaLatin1(p, v);
}

char* Formatador::Nosso(char* p, std::string_view v) const noexcept {
  return textos_.saidaLatin1 ? Utf8ParaLatin1(p, v) : Copia(p, v);
}

void Formatador::Resultado(Buffer& b, const Julgamento& j, std::string_view fim) const {
  const std::string_view palavra = Veredito(j.codigo);
  char* p = b.Reserva(64 + palavra.size() + 2 * (j.mensagem.size() + j.formatada.size()) + fim.size());
  *p++ = delimitador_;
  p = Numero(p, j.codigo);
  *p++ = delimitador_;
  p = Nosso(p, palavra);
  if (motivo_) {
    *p++ = delimitador_;
    if (const std::string_view m = Motivo(j.motivo); !m.empty()) {
      p = Copia(p, m);
    } else if (j.motivo != kSemMotivo) {
      p = Numero(p, j.motivo);
    }
    *p++ = delimitador_;
    if (textos_.saidaLatin1) {
      std::array<char, 3 * sizeof(Julgamento::textoMensagem)> latin1{};
      const std::size_t n = static_cast<std::size_t>(
          Utf8ParaLatin1(latin1.data(), j.mensagem.substr(0, sizeof(Julgamento::textoMensagem))) - latin1.data());
      p = EscreveCampo(p, {latin1.data(), n}, delimitador_);
    } else {
      p = EscreveCampo(p, j.mensagem, delimitador_);
    }
  }
  if (formata_) {
    *p++ = delimitador_;
    p = EscreveCampo(p, j.formatada, delimitador_);
  }
  b.Avanca(Copia(p, fim));
}

char* Formatador::CamposJson(char* p, const lote::Campos& campos) const noexcept {
  *p++ = '{';
  for (std::size_t i = 0; i < campos.Quantos(); ++i) {
    if (i > 0) *p++ = ',';
    if (i < chaves_.size()) {
      p = Copia(p, chaves_[i]);
    } else {
      p = Copia(p, "\"coluna");
      p = Numero(p, static_cast<long long>(i + 1));
      p = Copia(p, "\":");
    }
    p = TextoJson(p, campos[i], textos_.entradaLatin1);
  }
  return p;
}

void Formatador::Registro(Buffer& b, std::string_view registro, const lote::Campos& campos, const Julgamento& j,
                          std::string_view fim) const {
  if (formato_ == Formato::Codigo) {
    char* p = b.Reserva(24);
    p = Numero(p, j.codigo);
    *p++ = '\n';
    b.Avanca(p);
    return;
  }
  if (formato_ == Formato::Csv) {
    if (!converte_) {
      b.Acrescenta(registro);
    } else {
      b.Avanca(Texto(b.Reserva(3 * registro.size()), registro));
    }
    Resultado(b, j, fim);
    return;
  }
  std::size_t n = 256 + 6 * (registro.size() + j.mensagem.size() + j.formatada.size() + j.encontrado.size());
  for (std::size_t i = 0; i < campos.Quantos(); ++i) n += i < chaves_.size() ? chaves_[i].size() + 4 : 28;
  char* p = CamposJson(b.Reserva(n), campos);
  if (campos.Quantos() == 0) --p;  // no field: the result's comma opens nothing
  p = ChaveJson(p, kColunaCodigo);
  p = Numero(p, j.codigo);
  p = ChaveJson(p, kColunaResultado);
  p = TextoJson(p, Veredito(j.codigo), false);
  if (motivo_) {
    p = ChaveJson(p, kColunaMotivo);
    if (const std::string_view m = Motivo(j.motivo); !m.empty()) {
      p = TextoJson(p, m, false);
    } else {
      p = j.motivo != kSemMotivo ? Numero(p, j.motivo) : Copia(p, "null");
    }
    p = ChaveJson(p, kColunaMensagem);
    p = TextoJson(p, j.mensagem, false);
    p = ChaveJson(p, kChavePosicao);
    p = Numero(p, static_cast<long long>(j.posicao));
    p = ChaveJson(p, kChaveEsperado);
    p = TextoJson(p, j.esperado != 0 ? std::string_view(&j.esperado, 1) : std::string_view(), false);
    p = ChaveJson(p, kChaveEncontrado);
    p = TextoJson(p, j.encontrado, false);
  }
  if (formata_) {
    p = ChaveJson(p, kColunaFormatada);
    p = j.formatada.empty() ? Copia(p, "null") : TextoJson(p, j.formatada, false);
  }
  b.Avanca(Copia(p, "}\n"));
}

void Formatador::Malformada(Buffer& b, std::string_view registro, const lote::Campos* campos, Malformacao m,
                            std::string_view fim) const {
  // Its fields where they are known and fit the layout; else its whole text
  // in the first field, so that nothing is lost.
  const bool emCampos = campos != nullptr && (colunas_ == 0 || campos->Quantos() <= colunas_);
  if (formato_ == Formato::Codigo) {
    b.Acrescenta('\n');
    return;
  }
  if (formato_ == Formato::Jsonl) {
    std::size_t n = 200 + 6 * registro.size();
    if (emCampos) {
      for (std::size_t i = 0; i < campos->Quantos(); ++i) n += i < chaves_.size() ? chaves_[i].size() + 4 : 28;
    }
    char* p = b.Reserva(n);
    if (emCampos) {
      p = CamposJson(p, *campos);
      if (campos->Quantos() == 0) --p;
    } else {
      *p++ = '{';
      p = Copia(p, "\"");
      p = Copia(p, kChaveRegistro);
      p = Copia(p, "\":");
      p = TextoJson(p, registro, textos_.entradaLatin1);
    }
    p = ChaveJson(p, kColunaCodigo);
    p = Copia(p, "null");
    p = ChaveJson(p, kColunaResultado);
    p = Copia(p, "\"malformada\"");
    if (motivo_) {
      for (const std::string_view chave : {kColunaMotivo, kColunaMensagem, kChavePosicao, kChaveEsperado,
                                           kChaveEncontrado}) {
        p = ChaveJson(p, chave);
        p = Copia(p, "null");
      }
    }
    if (formata_) {
      p = ChaveJson(p, kColunaFormatada);
      p = Copia(p, "null");
    }
    p = ChaveJson(p, kChaveMalformacao);
    p = TextoJson(p, TextoMalformacao(m), false);
    b.Avanca(Copia(p, "}\n"));
    return;
  }
  std::size_t escritos = 1;
  if (emCampos) {
    b.Avanca(Texto(b.Reserva(3 * registro.size()), registro));
    escritos = campos->Quantos();
  } else {
    std::string texto(3 * registro.size(), '\0');
    texto.resize(static_cast<std::size_t>(Texto(texto.data(), registro) - texto.data()));
    b.Avanca(EscreveCampo(b.Reserva(2 * texto.size() + 2), texto, delimitador_));
  }
  const std::size_t vazios = colunas_ > escritos ? colunas_ - escritos : 0;
  char* p = b.Reserva(vazios + 32 + fim.size());
  for (std::size_t i = 0; i < vazios; ++i) *p++ = delimitador_;
  *p++ = delimitador_;
  *p++ = delimitador_;
  p = Copia(p, "malformada");
  if (motivo_) {
    *p++ = delimitador_;
    *p++ = delimitador_;
  }
  if (formata_) *p++ = delimitador_;
  b.Avanca(Copia(p, fim));
}

void Formatador::Cabecalho(Buffer& b, std::string_view linha, std::string_view fim) const {
  if (formato_ != Formato::Csv) return;
  b.Avanca(Texto(b.Reserva(3 * linha.size()), linha));
  std::string s;
  for (const std::string_view nome : {kColunaCodigo, kColunaResultado}) (s += delimitador_) += nome;
  if (motivo_) {
    for (const std::string_view nome : {kColunaMotivo, kColunaMensagem}) (s += delimitador_) += nome;
  }
  if (formata_) (s += delimitador_) += kColunaFormatada;
  b.Acrescenta(s);
  b.Acrescenta(fim);
}

void Formatador::Vazia(Buffer& b, std::string_view fim) const {
  if (formato_ == Formato::Csv) b.Acrescenta(fim);
  if (formato_ == Formato::Codigo) b.Acrescenta('\n');
}

}  // namespace fiscolib::cli::lote
