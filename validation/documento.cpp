// SPDX-License-Identifier: MIT
// CNPJ and CPF: the whole rule of each, its reasons, its mask and its
// generator.
//
// CNPJ: 12 characters of root and order, each a digit or a capital letter,
// worth its ASCII code minus 48 ('A' is 17), then two check digits. The first
// weighs the 12 by 5 4 3 2 9 8 7 6 5 4 3 2, the second the 13 by 6 5 4 3 2 9
// 8 7 6 5 4 3 2; a remainder by 11 below 2 gives 0, else 11 minus it.
// (Instrução Normativa RFB nº 2.229/2024, Nota Técnica Conjunta
// COCAD/SUARA/RFB nº 49/2024: numeric CNPJs are unchanged by it.)
// CPF: 11 digits; the check digits weigh the 9 by 10 to 2 and the 10 by 11
// to 2, with the same remainder rule.
#include "validation/documento.h"

#include <algorithm>

#include "validation/sorteio.h"
#include "validation/visivel.h"

namespace fiscolib::documento {
namespace {

constexpr std::array<int, 13> kPesosCnpj{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

constexpr int Valor(char c) noexcept { return static_cast<int>(static_cast<unsigned char>(c)) - '0'; }
constexpr char Digito(int resto) noexcept { return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto)); }

constexpr bool EhDigito(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool EhMaiuscula(char c) noexcept { return c >= 'A' && c <= 'Z'; }
constexpr bool EhMinuscula(char c) noexcept { return c >= 'a' && c <= 'z'; }
constexpr bool EhMascara(char c) noexcept { return c == '.' || c == '/' || c == '-' || c == ' '; }
constexpr bool EhAparado(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

// Each byte as the fast path sorts it: lower-case letters are "other", to
// be reported the long way.
enum class Classe : std::uint8_t { Outra, Mascara, Digito, Letra };
constexpr auto kClasses = [] {
  std::array<Classe, 256> k{};
  for (char x = '0'; x <= '9'; ++x) k[static_cast<unsigned char>(x)] = Classe::Digito;
  for (char x = 'A'; x <= 'Z'; ++x) k[static_cast<unsigned char>(x)] = Classe::Letra;
  for (const char x : {'.', '/', '-', ' '}) k[static_cast<unsigned char>(x)] = Classe::Mascara;
  return k;
}();

constexpr std::size_t ComprimentoDe(Tipo t) noexcept { return t == Tipo::Cpf ? kCpf : kCnpj; }

struct Aparado {
  std::string_view texto;
  std::size_t inicio;
};

Aparado Apara(std::string_view t) noexcept {
  std::size_t inicio = 0;
  std::size_t fim = t.size();
  while (inicio < fim && EhAparado(t[inicio])) ++inicio;
  while (fim > inicio && EhAparado(t[fim - 1])) --fim;
  return {t.substr(inicio, fim - inicio), inicio};
}

// The check digit over the first n characters, weighed by the last n weights.
char DigitoCnpj(std::string_view c, std::size_t n) noexcept {
  int soma = 0;
  for (std::size_t i = 0; i < n; ++i) soma += Valor(c[i]) * kPesosCnpj[kPesosCnpj.size() - n + i];
  return Digito(soma % 11);
}

char DigitoCpf(std::string_view c, std::size_t n) noexcept {
  int soma = 0;
  for (std::size_t i = 0; i < n; ++i) soma += Valor(c[i]) * static_cast<int>(n + 1 - i);
  return Digito(soma % 11);
}

bool Repetido(std::string_view c) noexcept {
  return std::all_of(c.begin(), c.end(), [&](char x) { return x == c.front(); });
}

// The reason found on the way, or the characters read.
struct Leitura {
  Caracteres c;
  std::array<std::uint32_t, kCnpj> origem{};  // index into the text given
  std::size_t total = 0;                     // characters read, also past kCnpj
  std::size_t ruim = std::string_view::npos;  // index of a character not allowed
};

Leitura Le(Aparado a) noexcept {
  Leitura l;
  const std::string_view t = a.texto;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char x = t[i];
    if (EhMascara(x)) continue;
    if (!EhDigito(x) && !EhMaiuscula(x) && !EhMinuscula(x)) {
      l.ruim = a.inicio + i;
      return l;
    }
    if (l.total < kCnpj) {
      l.c.c[l.total] = x;
      l.origem[l.total] = static_cast<std::uint32_t>(a.inicio + i);
    }
    ++l.total;
  }
  l.c.n = std::min(l.total, kCnpj);
  return l;
}

void Caractere(Veredito& v, std::string_view texto, std::size_t indice, Motivo m, Codificacao cod) noexcept {
  v.codigo = 2;
  v.motivo = m;
  v.posicao = indice + 1;
  const Elemento e = LeElemento(texto, indice, cod);
  v.encontrado = e.codigo;
  v.encontradoByte = !e.caractere;
}

// A message built in a fixed buffer, never cut inside a character.
class Escrita {
 public:
  explicit Escrita(std::array<char, 160>& s) noexcept : s_(s) {}
  Escrita& operator<<(std::string_view t) noexcept {
    if (cheia_ || n_ + t.size() > s_.size()) {
      cheia_ = true;
      return *this;
    }
    std::copy(t.begin(), t.end(), s_.begin() + static_cast<std::ptrdiff_t>(n_));
    n_ += t.size();
    return *this;
  }
  Escrita& operator<<(std::uint64_t v) noexcept {
    std::array<char, 20> d{};
    std::size_t k = 0;
    do {
      d[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    std::reverse(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(k));
    return *this << std::string_view{d.data(), k};
  }
  Escrita& Hex(std::uint32_t v, int digitos) noexcept {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    for (int i = digitos - 1; i >= 0; --i) *this << kHex.substr((v >> (4 * i)) & 15u, 1);
    return *this;
  }
  [[nodiscard]] std::size_t Tamanho() const noexcept { return n_; }

 private:
  std::array<char, 160>& s_;
  std::size_t n_ = 0;
  bool cheia_ = false;
};

// The character found, as every message writes one: with no encoding,
// printable ASCII in quotes and any other byte by its value; with one, a
// character that prints in quotes, one that does not by its code, a byte
// that is no character by its value.
void EscreveCaractere(Escrita& e, char32_t cp, bool byte, Codificacao cod) noexcept {
  const bool imprime = cod == Codificacao::Bytes ? cp > 0x20 && cp < 0x7F : EhVisivel(cp);
  if (byte || (cod == Codificacao::Bytes && !imprime)) {
    e << "byte 0x";
    e.Hex(cp, 2);
  } else if (!imprime) {
    // Four hex digits at least, and no zero padded in front of more.
    e << "U+";
    e.Hex(cp, cp > 0xFFFFF ? 6 : cp > 0xFFFF ? 5 : 4);
  } else {
    std::array<char, 4> u{};
    const std::size_t n = EmUtf8(cp, u.data());
    e << "'" << std::string_view{u.data(), n} << "'";
  }
}

constexpr std::string_view kAlfabeto = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr std::array<std::string_view, kQuantosMotivos> kIdentificadores{
    "VALIDO", "VAZIO", "CARACTERE", "MINUSCULA", "COMPRIMENTO", "REPETIDO", "DIGITO"};
constexpr std::array<std::string_view, kQuantosMotivos> kNomes{
    "válido", "vazio", "caractere não permitido", "letra minúscula", "comprimento errado",
    "caracteres todos iguais", "dígito verificador errado"};

}  // namespace

std::array<char, 2> Verificadores(std::string_view corpo, Tipo tipo) noexcept {
  std::array<char, kCnpj> c{};
  const std::size_t n = tipo == Tipo::Cpf ? kCpf - 2 : kCnpj - 2;
  std::copy_n(corpo.begin(), std::min(n, corpo.size()), c.begin());
  const std::string_view t{c.data(), n + 2};
  if (tipo == Tipo::Cpf) {
    c[n] = DigitoCpf(t, n);
    c[n + 1] = DigitoCpf(t, n + 1);
  } else {
    c[n] = DigitoCnpj(t, n);
    c[n + 1] = DigitoCnpj(t, n + 1);
  }
  return {c[n], c[n + 1]};
}

namespace {

// A bare CNPJ: 12 capitals or digits, then two digits. The second sum
// follows from the first: its weights are the first's plus one, but for the
// fifth character's (2 where the first has 9).
std::uint8_t CnpjSimples(const char* c) noexcept {
  unsigned fora = 0;
  int s1 = 0;
  int soma = 0;
  bool iguais = true;
  for (std::size_t i = 0; i < 12; ++i) {
    fora |= static_cast<unsigned>(kClasses[static_cast<unsigned char>(c[i])] < Classe::Digito);
    const int v = Valor(c[i]);
    s1 += v * kPesosCnpj[i + 1];
    soma += v;
    iguais &= c[i] == c[0];
  }
  fora |= static_cast<unsigned>(!EhDigito(c[12]) || !EhDigito(c[13])) << 1;
  if (fora != 0) return 0xFF;
  if (iguais && c[12] == c[0] && c[13] == c[0]) return 1;
  const int s2 = s1 + soma - 8 * Valor(c[4]) + 2 * Valor(c[12]);
  return Digito(s1 % 11) == c[12] && Digito(s2 % 11) == c[13] ? 0 : 1;
}

// A bare CPF: 11 digits. The second sum is the first plus the plain sum.
std::uint8_t CpfSimples(const char* c) noexcept {
  bool fora = false;
  int s1 = 0;
  int soma = 0;
  bool iguais = true;
  for (std::size_t i = 0; i < 9; ++i) {
    fora |= !EhDigito(c[i]);
    const int v = Valor(c[i]);
    s1 += v * static_cast<int>(10 - i);
    soma += v;
    iguais &= c[i] == c[0];
  }
  if (fora || !EhDigito(c[9]) || !EhDigito(c[10])) return 0xFF;
  if (iguais && c[9] == c[0] && c[10] == c[0]) return 1;
  const int s2 = s1 + soma + 2 * Valor(c[9]);
  return Digito(s1 % 11) == c[9] && Digito(s2 % 11) == c[10] ? 0 : 1;
}

}  // namespace

std::uint8_t Consiste(std::string_view texto, Tipo tipo) noexcept {
  const Aparado a = Apara(texto);
  const std::string_view t = a.texto;
  std::uint8_t r = 0xFF;
  if (t.size() == kCnpj && tipo != Tipo::Cpf) {
    r = CnpjSimples(t.data());
  } else if (t.size() == kCpf && tipo != Tipo::Cnpj) {
    r = CpfSimples(t.data());
  } else if (t.size() <= kCnpj + 8) {
    // A masked number: its characters into a buffer, each byte written and
    // counted unless it is a mask character, without a branch per byte.
    std::array<char, kCnpj + 8> c;
    std::size_t n = 0;
    for (const char x : t) {
      c[n] = x;
      n += kClasses[static_cast<unsigned char>(x)] != Classe::Mascara ? 1u : 0u;
    }
    if (n == kCnpj && tipo != Tipo::Cpf) r = CnpjSimples(c.data());
    if (n == kCpf && tipo != Tipo::Cnpj) r = CpfSimples(c.data());
  }
  // Whatever needs a reason to tell its verdict goes the long way.
  return r != 0xFF ? r : Valida(texto, tipo, Codificacao::Bytes, nullptr).codigo;
}

Veredito Valida(std::string_view texto, Tipo tipo, Codificacao cod, Caracteres* saida) noexcept {
  Veredito v;
  v.tipo = tipo;
  const Aparado a = Apara(texto);
  const Leitura l = Le(a);
  if (l.ruim != std::string_view::npos) {
    Caractere(v, texto, l.ruim, Motivo::Caractere, cod);
    return v;
  }
  v.comprimento = l.total;
  if (l.total == 0) {
    v.codigo = 1;
    v.motivo = Motivo::Vazio;
    return v;
  }
  if (tipo == Tipo::Qualquer) {
    if (l.total == kCnpj) v.tipo = Tipo::Cnpj;
    if (l.total == kCpf) v.tipo = Tipo::Cpf;
  }
  if (v.tipo == Tipo::Qualquer || l.total != ComprimentoDe(v.tipo)) {
    v.codigo = 1;
    v.motivo = Motivo::Comprimento;
    return v;
  }
  const std::string_view c = l.c.Texto();
  const std::size_t corpo = c.size() - 2;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (EhDigito(c[i])) continue;
    const bool letraPermitida = v.tipo == Tipo::Cnpj && i < corpo;
    if (letraPermitida && EhMaiuscula(c[i])) {
      v.alfanumerico = true;
      continue;
    }
    Caractere(v, texto, l.origem[i], letraPermitida ? Motivo::Minuscula : Motivo::Caractere, cod);
    return v;
  }
  if (Repetido(c)) {
    v.codigo = 1;
    v.motivo = Motivo::Repetido;
    return v;
  }
  const std::array<char, 2> dv = Verificadores(c, v.tipo);
  for (std::size_t k = 0; k < 2; ++k) {
    if (dv[k] != c[corpo + k]) {
      v.codigo = 1;
      v.motivo = Motivo::Digito;
      v.posicao = l.origem[corpo + k] + 1u;
      v.esperado = dv[k];
      v.encontrado = static_cast<unsigned char>(c[corpo + k]);
      return v;
    }
  }
  if (saida != nullptr) *saida = l.c;
  return v;
}

Tipo TipoPeloComprimento(std::string_view texto) noexcept {
  const Leitura l = Le(Apara(texto));
  if (l.ruim != std::string_view::npos) {
    // Only the characters before the one not allowed are known.
    return Tipo::Qualquer;
  }
  return l.total == kCnpj ? Tipo::Cnpj : l.total == kCpf ? Tipo::Cpf : Tipo::Qualquer;
}

Caracteres Gera(Tipo tipo, bool alfanumerico, std::uint64_t& semente) noexcept {
  Caracteres c;
  const std::size_t n = ComprimentoDe(tipo);
  c.n = n;
  const std::size_t letras = alfanumerico && tipo == Tipo::Cnpj ? kAlfabeto.size() : 10;
  for (;;) {
    bool temLetra = false;
    for (std::size_t i = 0; i + 2 < n; ++i) {
      // The remainder is below letras, a size_t: it fits on 32-bit targets too.
      c.c[i] = kAlfabeto[static_cast<std::size_t>(Proximo(semente) % letras)];
      temLetra |= EhMaiuscula(c.c[i]);
    }
    const std::array<char, 2> dv = Verificadores(c.Texto(), tipo);
    c.c[n - 2] = dv[0];
    c.c[n - 1] = dv[1];
    if ((temLetra || letras == 10) && !Repetido(c.Texto())) return c;
  }
}

std::size_t Mascara(const Caracteres& c, std::array<char, 18>& saida) noexcept {
  const std::string_view mascara = c.n == kCpf ? "###.###.###-##" : "##.###.###/####-##";
  std::size_t lido = 0;
  std::size_t escrito = 0;
  for (const char m : mascara) saida[escrito++] = m == '#' ? c.c[lido++] : m;
  return escrito;
}

std::size_t Mensagem(const Veredito& v, Codificacao cod, std::array<char, 160>& saida) noexcept {
  Escrita e(saida);
  e << Nome(v.motivo);
  switch (v.motivo) {
    case Motivo::Valido:
      e << (v.tipo == Tipo::Cpf ? " (CPF)" : v.alfanumerico ? " (CNPJ alfanumérico)" : " (CNPJ)");
      break;
    case Motivo::Caractere:
    case Motivo::Minuscula: {
      e << " na posição " << v.posicao << ": ";
      EscreveCaractere(e, v.encontrado, v.encontradoByte, cod);
      const bool letra = !v.encontradoByte && v.encontrado < 0x80 &&
                         (EhMaiuscula(static_cast<char>(v.encontrado)) || EhMinuscula(static_cast<char>(v.encontrado)));
      // A result filled by hand may hold any character under any reason:
      // the capital is offered for a lower-case ASCII letter alone.
      const bool minuscula = !v.encontradoByte && v.encontrado >= U'a' && v.encontrado <= U'z';
      if (v.motivo == Motivo::Minuscula && minuscula) {
        const char maiuscula = static_cast<char>(v.encontrado - 'a' + 'A');
        e << " (o CNPJ usa letras maiúsculas: '" << std::string_view{&maiuscula, 1} << "')";
      } else if (letra && v.tipo == Tipo::Cpf) {
        e << " (o CPF só tem algarismos)";
      } else if (letra && v.tipo == Tipo::Cnpj) {
        e << " (os dígitos verificadores são algarismos)";
      }
      break;
    }
    case Motivo::Comprimento:
      e << ": " << v.comprimento << (v.comprimento == 1 ? " caractere" : " caracteres") << ", aceitos "
        << (v.tipo == Tipo::Cnpj ? "14" : v.tipo == Tipo::Cpf ? "11" : "11 (CPF) ou 14 (CNPJ)");
      break;
    case Motivo::Repetido:
      e << ": não é um número emitido";
      break;
    case Motivo::Digito: {
      e << " na posição " << v.posicao << ": esperado " << std::string_view{&v.esperado, 1} << ", encontrado ";
      if (!v.encontradoByte && v.encontrado >= U'0' && v.encontrado <= U'9') {
        const char encontrado = static_cast<char>(v.encontrado);
        e << std::string_view{&encontrado, 1};
      } else {
        // Only a result filled by hand has anything but a digit here.
        EscreveCaractere(e, v.encontrado, v.encontradoByte, cod);
      }
      break;
    }
    case Motivo::Vazio:
      break;
  }
  return e.Tamanho();
}

std::string_view Identificador(Motivo m) noexcept { return kIdentificadores[static_cast<std::size_t>(m)]; }
std::string_view Nome(Motivo m) noexcept { return kNomes[static_cast<std::size_t>(m)]; }

}  // namespace fiscolib::documento
