// SPDX-License-Identifier: MIT
#include "validation/consulta.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cstring>

#include "platform/maiusculas.h"
#include "validation/brancos.h"
#include "validation/sorteio.h"

namespace fiscolib {
namespace {

constexpr std::string_view kIsento = "ISENTO";

constexpr char MaiusculaASCII(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}


// Each byte of a registration under today's rules: a digit, one of what
// people type between digit groups, or anything else.
enum class Classe : std::uint8_t { Outro, Digito, Mascara };

constexpr auto kClasses = [] {
  std::array<Classe, 256> classes{};
  for (char c = '0'; c <= '9'; ++c) classes[static_cast<unsigned char>(c)] = Classe::Digito;
  for (const char c : {'.', '-', '/', ' '}) classes[static_cast<unsigned char>(c)] = Classe::Mascara;
  return classes;
}();


// Whether eight bytes are all digits: each has 3 in its high nibble, and
// still has after 6 is added to its low one (which carries only from 0xA up).
constexpr bool OitoDigitos(std::uint64_t x) noexcept {
  constexpr std::uint64_t kAltos = 0xF0F0F0F0F0F0F0F0u;
  constexpr std::uint64_t kTres = 0x3030303030303030u;
  return (x & kAltos) == kTres && ((x + 0x0606060606060606u) & kAltos) == kTres;
}

static_assert(OitoDigitos(0x3736353433323130u) && OitoDigitos(0x3939393939393939u));
static_assert(!OitoDigitos(0x3A36353433323130u) && !OitoDigitos(0x373635343332312Fu) && !OitoDigitos(0x37363534B0323130u));

// Whether a text is digits alone; texts longer than any form say no, to
// take the general path.
[[gnu::always_inline]] inline bool SoDigitos(std::string_view t) noexcept {
  const std::size_t n = t.size();
  if (n >= 8) return n <= kMaximoNormalizada && OitoDigitos(OitoBytes(t.data())) && OitoDigitos(OitoBytes(t.data() + n - 8));
  return std::all_of(t.begin(), t.end(), [](char c) { return kClasses[static_cast<unsigned char>(c)] == Classe::Digito; });
}

// Apara's work, where the rules below can have it inline.
[[gnu::always_inline]] inline Aparada AparaAqui(std::string_view texto) noexcept {
  const Aparo a = AparaBrancos(texto.data(), texto.size());
  return {texto.substr(a.inicio, a.fim - a.inicio), a.inicio};
}

// Past this many characters no form can match: only the count is kept.
constexpr std::size_t kGuardados = kMaximoNormalizada;

// Today's input: the registration's characters without masks, and where
// each stands in the text given.
struct Lida {
  // Only the first n are ever read: left uninitialised.
  std::array<char, kGuardados> d;
  std::array<std::size_t, kGuardados> origem;
  std::size_t n = 0;
  // Digits alone are the number as given: pointed at, not copied.
  const char* dado = nullptr;

  [[nodiscard]] std::string_view Texto() const noexcept {
    return {dado != nullptr ? dado : d.data(), n < kGuardados ? n : kGuardados};
  }
};

void Anota(Veredito& v, Resposta resposta, Motivo motivo) noexcept {
  v = kVereditoNovo;
  v.resposta = resposta;
  v.motivo = motivo;
}

// Everything before the state's rule, common to both rule sets: the
// exemption marker, then the state code (`vazia`: none given; else
// `estado`, nullptr when it names none). Answers through `r` when it
// settles the verdict, else gives the state.
template <class R>
[[gnu::always_inline]] inline const Uf* Preambulo(bool isento, bool vazia, const Uf* estado, R& r,
                                                  Resposta& resposta) noexcept {
  if (isento) {
    resposta = Resposta::Sim;
    if constexpr (R::kAtivo) {
      r.Sim();
      r.Resultado().motivo = Motivo::Isenta;
    }
    return nullptr;
  }
  if (vazia) {
    resposta = Resposta::Erro;
    if constexpr (R::kAtivo) Anota(r.Resultado(), Resposta::Erro, Motivo::UfVazia);
    return nullptr;
  }
  if (estado == nullptr) {
    resposta = Resposta::Nao;
    if constexpr (R::kAtivo) Anota(r.Resultado(), Resposta::Nao, Motivo::UfDesconhecida);
  }
  return estado;
}

// Today's rules, with or without the reason; `lida` gets the normalised text.
template <class R>
Resposta Atual(std::string_view inscricao, std::string_view uf, R& r, Lida& lida) noexcept {
  const Aparada aparada = AparaAqui(inscricao);
  const std::string_view texto = aparada.texto;
  Resposta resposta = Resposta::Nao;
  const CodigoUf codigo = LeCodigoUf(uf);
  const Uf* estado = Preambulo(EhIsentoAscii(texto), codigo.aparado.empty(), codigo.estado, r, resposta);
  if (estado == nullptr) return resposta;

  // Most numbers come as digits alone: then the text is the number.
  if (!texto.empty() && SoDigitos(texto)) {
    if constexpr (R::kAtivo) {
      lida.n = texto.size();
      lida.dado = texto.data();
      const Resposta a = estado->explicaAtual(texto, r);
      Veredito& v = r.Resultado();
      if (v.posicao != Veredito::kSemPosicao) v.posicao += aparada.inicio;
      return a;
    } else {
      return estado->atual(texto);
    }
  }

  // One "P" as SP's first character that is not a mask character.
  const bool aceitaP = estado->sigla == "SP";
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    const Classe classe = kClasses[static_cast<unsigned char>(c)];
    if (classe == Classe::Mascara) continue;
    char lido = c;
    if (classe != Classe::Digito) {
      if (!(aceitaP && lida.n == 0 && (c == 'P' || c == 'p'))) {
        if constexpr (R::kAtivo) {
          r.Caractere(texto, i);
          r.Resultado().posicao = aparada.inicio + i;
        }
        return Resposta::Erro;
      }
      lido = 'P';
    }
    if (lida.n < kGuardados) {
      lida.d[lida.n] = lido;
      if constexpr (R::kAtivo) lida.origem[lida.n] = aparada.inicio + i;
    }
    ++lida.n;
  }

  const bool letraP = lida.n > 0 && lida.d[0] == 'P';
  if (lida.n == (letraP ? 1u : 0u)) return r.Vazia(Resposta::Nao);
  if (lida.n > kGuardados) return r.Comprimento(lida.n, estado->atuais->Comprimentos(letraP));
  if constexpr (R::kAtivo) {
    const Resposta a = estado->explicaAtual(lida.Texto(), r);
    Veredito& v = r.Resultado();
    if (v.posicao != Veredito::kSemPosicao && v.posicao < lida.n) v.posicao = lida.origem[v.posicao];
    return a;
  } else {
    return estado->atual(lida.Texto());
  }
}

// The exported rules with their reason, into a fresh `v`.
void Exportada(std::string_view inscricao, std::string_view uf, Veredito& v) noexcept {
  const Aparada aparada = AparaAqui(inscricao);
  const std::string_view t = aparada.texto;
  Relato r(v);
  Resposta resposta = Resposta::Nao;
  const bool isento = t.size() == kIsento.size() && EhIsentoLocal(t);
  const Uf* estado = Preambulo(isento, uf.empty(), uf.empty() ? nullptr : UfDoCodigo(uf), r, resposta);
  if (estado == nullptr) return;

  const Resposta a = estado->explicaExportada(t, r);
  if (a == Resposta::Sim) {
    v.motivo = Motivo::Valida;
  } else if (t.empty()) {
    // Nothing to point at, whatever the rule noted on its way (AL's and AP's
    // prefix test comes first).
    v = kVereditoNovo;
    v.motivo = Motivo::Vazia;
  } else if (v.motivo == Motivo::Valida) {
    // Every refusal of a rule is reported; this is only a safe default.
    v.motivo = Motivo::Comprimento;
  }
  v.resposta = a;
  v.comprimento = t.size();
  if (v.posicao != Veredito::kSemPosicao) v.posicao += aparada.inicio;
}

unsigned Sorteia(std::uint64_t& estado, unsigned n) noexcept {
  return static_cast<unsigned>(Proximo(estado) % n);
}

// Today's verdict with its reason, into a fresh `v`, and the normalised
// text it judged.
void ExplicaAtual(std::string_view inscricao, std::string_view uf, Lida& lida, Veredito& v) noexcept {
  Relato r(v);
  const Resposta a = Atual(inscricao, uf, r, lida);
  v.resposta = a;
  if (v.motivo != Motivo::Isenta && v.motivo != Motivo::UfVazia && v.motivo != Motivo::UfDesconhecida) {
    v.comprimento = lida.n;
  }
}

// A number refused for its length, or for its leading digits (a rule that
// tests them before the length, as the exported ones of AP and DF do, never
// reports the length): the fewest leading zeros, up to a length the rules
// accept (for the leading digits, up to the longest any form has), that
// make it valid under the same rules. Only digits can be completed (today's
// rules: the normalised digits, never led by SP's "P"); each try is the
// state's rule itself, on a text that is already trimmed, digits alone.
void Completa(const Veredito& v, std::string_view inscricao, std::string_view uf, Regras regras, const Lida& lida,
              Completada& saida) noexcept {
  const std::string_view julgado = regras == Regras::Atuais ? lida.Texto() : Apara(inscricao).texto;
  if (julgado.empty() || (regras == Regras::Atuais && lida.n > kGuardados) ||
      !std::all_of(julgado.begin(), julgado.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return;
  }
  const Uf* estado = regras == Regras::Atuais ? LeCodigoUf(uf).estado : UfDoCodigo(uf);
  if (estado == nullptr) return;
  // The accepted lengths above the one found, shortest first.
  const std::size_t n = julgado.size();
  const std::uint32_t aceitos =
      v.motivo == Motivo::Comprimento ? v.comprimentos : ComprimentosDeAte(1, static_cast<unsigned>(kMaximoNormalizada));
  std::uint32_t maiores = n >= 31 ? 0u : aceitos & ~((2u << n) - 1u);
  while (maiores != 0) {
    const auto total = static_cast<std::size_t>(std::countr_zero(maiores));
    maiores &= maiores - 1;
    if (total > Completada::kMaximo) break;
    Completada c;
    c.zeros = total - n;
    std::fill_n(c.d.begin(), c.zeros, '0');
    julgado.copy(c.d.data() + c.zeros, n);
    c.n = total;
    const Resposta r = regras == Regras::Atuais ? estado->atual(c.Texto()) : estado->exportada(c.Texto());
    if (r == Resposta::Sim) {
      saida = c;
      return;
    }
  }
}

}  // namespace

Aparada Apara(std::string_view texto) noexcept { return AparaAqui(texto); }

bool EhIsentoAscii(std::string_view texto) noexcept {
  if (texto.size() != kIsento.size()) return false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (MaiusculaASCII(texto[i]) != kIsento[i]) return false;
  }
  return true;
}

const Uf* UfDoCodigo(std::string_view uf) noexcept {
  return UfDasLetras(uf[0], uf.size() > 1 ? uf[1] : '\0');
}

Resposta Consiste(std::string_view inscricao, std::string_view uf, Regras regras) noexcept {
  if (regras == Regras::Atuais) {
    SemMotivo m;
    Lida lida;
    return Atual(inscricao, uf, m, lida);
  }
  const std::string_view t = AparaAqui(inscricao).texto;
  if (t.size() == kIsento.size() && EhIsentoLocal(t)) return Resposta::Sim;
  if (uf.empty()) return Resposta::Erro;
  const Uf* estado = UfDoCodigo(uf);
  return estado == nullptr ? Resposta::Nao : estado->exportada(t);
}

Veredito Explica(std::string_view inscricao, std::string_view uf, Regras regras, Completada* completada) noexcept {
  Lida lida;
  // Built where the caller receives it.
  Veredito v;
  if (regras == Regras::Exportadas) {
    Exportada(inscricao, uf, v);
  } else {
    ExplicaAtual(inscricao, uf, lida, v);
  }
  if (completada != nullptr &&
      (v.motivo == Motivo::Comprimento || v.motivo == Motivo::Prefixo || v.motivo == Motivo::Faixa)) {
    Completa(v, inscricao, uf, regras, lida, *completada);
  }
  return v;
}

std::size_t UfsQueAceitam(std::string_view inscricao, std::span<Aceitacao> saida) noexcept {
  std::size_t n = 0;
  for (const Uf& estado : kUfs) {
    Veredito v;
    Relato r(v);
    Lida lida;
    if (Atual(inscricao, estado.sigla, r, lida) != Resposta::Sim || r.Resultado().motivo != Motivo::Valida) continue;
    if (n < saida.size()) saida[n] = {&estado, r.Resultado().formaAtual};
    ++n;
  }
  return n;
}

Veredito Normaliza(std::string_view inscricao, std::string_view uf, Normalizada& saida) noexcept {
  Lida lida;
  Veredito v;
  ExplicaAtual(inscricao, uf, lida, v);
  if (v.resposta != Resposta::Sim || v.motivo == Motivo::Isenta) return v;

  const std::string_view d = lida.Texto();
  saida.n = d.size();
  d.copy(saida.d.data(), d.size());
  // The form that matched, as the check recorded it.
  saida.forma = v.formaAtual;
  return v;
}

std::size_t Mascara(const Normalizada& n, std::array<char, kMaximoMascara>& saida) noexcept {
  std::size_t escrito = 0;
  std::size_t lido = 0;
  for (const char c : n.forma->mascara) {
    if (escrito == saida.size()) break;
    if (c == '#') {
      if (lido == n.n) break;
      saida[escrito++] = n.d[lido++];
    } else {
      saida[escrito++] = c;
    }
  }
  return escrito;
}

Normalizada Gera(const Forma& forma, std::uint64_t& semente) noexcept {
  Normalizada n;
  n.forma = &forma;
  n.n = forma.comprimento;
  for (std::size_t i = 0; i < n.n; ++i) n.d[i] = CaractereDigito(static_cast<int>(Sorteia(semente, 10)));
  if (forma.letraP) n.d[0] = 'P';
  for (const Campo& c : forma.campos) {
    const unsigned v = c.aceitos.Enesimo(Sorteia(semente, c.aceitos.Quantos()));
    if (c.largura == 2) {
      n.d[c.posicao] = CaractereDigito(static_cast<int>(v / 10));
      n.d[c.posicao + 1u] = CaractereDigito(static_cast<int>(v % 10));
    } else {
      n.d[c.posicao] = CaractereDigito(static_cast<int>(v));
    }
  }
  for (const DigitoVerificador& dv : forma.digitos) n.d[dv.posicao] = CaractereDigito(dv.calcula(n.Texto()));
  return n;
}

}  // namespace fiscolib
