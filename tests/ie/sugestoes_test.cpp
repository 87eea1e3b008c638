// SPDX-License-Identifier: MIT
// What a reason adds to help fix the data, verdicts unchanged: the leading
// zeros a number lost, whether a number of fixed digits the rules do not
// have still has matching check digits, the states that take a number, and
// where each form's rule comes from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ie/ie.h"
#include "validation/consulta.h"

namespace fiscolib::teste {
namespace {

std::string Completada(const fiscolib_ie_resultado& r) { return {r.completada, ::strnlen(r.completada, sizeof r.completada)}; }

std::string Gera(const std::string& uf, const char* forma, std::uint64_t semente) {
  char saida[32];
  std::size_t n = 0;
  EXPECT_EQ(fiscolib_ie_gera(uf.data(), uf.size(), forma, &semente, saida, sizeof saida, &n), FISCOLIB_IE_OK);
  return {saida, n};
}

// Numbers found in customer files without their leading zeros.
TEST(Sugestoes, LostZerosOfRealNumbers) {
  struct Perdida {
    const char* inscricao;
    const char* uf;
    std::uint32_t opcoes;
    int zeros;  // -1: valid as it stands
    const char* completada;
    const char* mensagem;
  };
  constexpr Perdida kCasos[] = {
      {"845434800121", "DF", kAtuais, 1, "0845434800121",
       "comprimento errado: 12 caracteres, aceitos 13; com um zero à esquerda seria válida: 0845434800121"},
      {"82591229", "ES", kAtuais, 1, "082591229",
       "comprimento errado: 8 caracteres, aceitos 9; com um zero à esquerda seria válida: 082591229"},
      {"84127902", "ES", kAtuais, 1, "084127902",
       "comprimento errado: 8 caracteres, aceitos 9; com um zero à esquerda seria válida: 084127902"},
      {"70066515", "CE", kAtuais, 1, "070066515",
       "comprimento errado: 8 caracteres, aceitos 9; com um zero à esquerda seria válida: 070066515"},
      {"39105610079", "MG", kAtuais, 2, "0039105610079",
       "comprimento errado: 11 caracteres, aceitos 13; com 2 zeros à esquerda seria válida: 0039105610079"},
      // Today's rules give the digits alone, masks dropped.
      {" 8.259.122-9", "es", kAtuais, 1, "082591229",
       "comprimento errado: 8 caracteres, aceitos 9; com um zero à esquerda seria válida: 082591229"},
      // The exported rules: the same where they refuse the length.
      {"845434800121", "DF", kExportadas, 0, "", "prefixo errado: encontrado 84, aceitos 07"},
      {"82591229", "ES", kExportadas, 1, "082591229",
       "comprimento errado: 8 caracteres, aceitos 9; com um zero à esquerda seria válida: 082591229"},
      {"84127902", "ES", kExportadas, 1, "084127902",
       "comprimento errado: 8 caracteres, aceitos 9; com um zero à esquerda seria válida: 084127902"},
      {"70066515", "CE", kExportadas, -1, "", "válida"},
      // Rules that test the leading digits before the length report those:
      // the zeros are offered there too.
      {"35013281", "AP", kAtuais, 1, "035013281",
       "comprimento errado: 8 caracteres, aceitos 9; com um zero à esquerda seria válida: 035013281"},
      {"35013281", "AP", kExportadas, 1, "035013281",
       "prefixo errado: encontrado 35, aceitos 03; com um zero à esquerda seria válida: 035013281"},
      {"770552585470", "DF", kAtuais, 1, "0770552585470",
       "comprimento errado: 12 caracteres, aceitos 13; com um zero à esquerda seria válida: 0770552585470"},
      {"770552585470", "DF", kExportadas, 1, "0770552585470",
       "prefixo errado: encontrado 77, aceitos 07; com um zero à esquerda seria válida: 0770552585470"},
      {"35013282", "AP", kExportadas, 0, "", "prefixo errado: encontrado 35, aceitos 03"},
      {"39105610079", "MG", kExportadas, 2, "0039105610079",
       "comprimento errado: 11 caracteres, aceitos 13; com 2 zeros à esquerda seria válida: 0039105610079"},
      // No number of zeros saves it; too long; a letter.
      {"12345678", "ES", kAtuais, 0, "", "comprimento errado: 8 caracteres, aceitos 9"},
      {"0825912290", "ES", kAtuais, 0, "", "comprimento errado: 10 caracteres, aceitos 9"},
      {"12345678", "ES", kExportadas, 0, "", "comprimento errado: 8 caracteres, aceitos 9"},
  };
  for (const Perdida& c : kCasos) {
    for (const std::uint32_t codificacao : {0u, static_cast<std::uint32_t>(FISCOLIB_IE_UTF8)}) {
      const fiscolib_ie_resultado r = Valida(c.inscricao, c.uf, c.opcoes | codificacao);
      const std::string onde = std::string(c.inscricao) + " / " + c.uf + " opções " + std::to_string(c.opcoes);
      EXPECT_EQ(r.codigo, c.zeros < 0 ? 0 : 1) << onde << ": the verdict stays";
      EXPECT_EQ(r.zeros, c.zeros < 0 ? 0 : c.zeros) << onde;
      EXPECT_EQ(Completada(r), c.completada) << onde;
      EXPECT_EQ(Mensagem(r), c.mensagem) << onde;
      if (c.zeros > 0) {
        EXPECT_EQ(Consiste(c.completada, c.uf, c.opcoes), 0) << onde;
      }
    }
  }
}

// Every form's generated numbers that begin with zeros, without them: the
// zeros come back, and the completed number is valid.
TEST(Sugestoes, LostZerosOfEveryForm) {
  int vistos = 0;
  for (const auto& [uf, f] : TodasAsFormas()) {
    for (std::uint64_t semente = 0; semente < 400; ++semente) {
      const std::string numero = Gera(uf, f.codigo, semente);
      const std::size_t zeros = numero.find_first_not_of('0');
      if (zeros == 0 || zeros > 2) continue;
      for (std::size_t perdidos = 1; perdidos <= zeros; ++perdidos) {
        const std::string sem = numero.substr(perdidos);
        const fiscolib_ie_resultado r = Valida(sem, uf, kAtuais);
        const std::string onde = std::string(sem).append(" / ").append(uf).append(" (").append(numero).append(")");
        // A state with a shorter form may take it as it is (BA: 8 or 9).
        if (r.motivo != FISCOLIB_IE_MOTIVO_COMPRIMENTO) continue;
        EXPECT_EQ(r.codigo, 1) << onde;
        ASSERT_GE(r.zeros, 1) << onde;
        EXPECT_LE(r.zeros, static_cast<std::int32_t>(perdidos)) << onde;
        // One zero lost is one zero back, the number itself; with two, a
        // shorter form may take one zero first.
        if (perdidos == 1) {
          EXPECT_EQ(Completada(r), numero) << onde;
        }
        EXPECT_EQ(Consiste(Completada(r), uf, kAtuais), 0) << onde;
        ++vistos;
      }
    }
  }
  EXPECT_GT(vistos, 100);
}

// The form each state's generated numbers use, with one fixed field changed
// to a value the rules do not take: the check digits recomputed as the form
// computes them match (a new series?), and then one changed does not (a
// typo?).
TEST(Sugestoes, NewSeriesOrTypoForEveryFixedField) {
  int vistos = 0;
  for (const Uf& estado : kUfs) {
    for (const Forma& forma : estado.atuais->formas) {
      if (forma.digitos.empty()) continue;
      for (const Campo& campo : forma.campos) {
        for (std::uint64_t semente = 1; semente <= 3; ++semente) {
          std::string d = Gera(std::string(estado.sigla), forma.codigo.data(), semente);
          unsigned fora = 0;
          while (fora < (campo.largura == 2 ? 100u : 10u) && campo.aceitos.Tem(fora)) ++fora;
          if (campo.aceitos.Tem(fora)) continue;
          if (campo.largura == 2) {
            d[campo.posicao] = static_cast<char>('0' + fora / 10);
            d[campo.posicao + 1u] = static_cast<char>('0' + fora % 10);
          } else {
            d[campo.posicao] = static_cast<char>('0' + fora);
          }
          for (const DigitoVerificador& dv : forma.digitos) d[dv.posicao] = static_cast<char>('0' + dv.calcula(d));
          const std::string uf(estado.sigla);
          const fiscolib_ie_resultado confere = Valida(d, uf, kAtuais);
          if (confere.motivo != FISCOLIB_IE_MOTIVO_PREFIXO) continue;  // another form of its length took it
          const std::string onde = std::string(d).append(" / ").append(uf).append(" ").append(forma.codigo);
          EXPECT_EQ(confere.codigo, 1) << onde;
          EXPECT_EQ(confere.serie, FISCOLIB_IE_SERIE_CONFERE) << onde;
          EXPECT_NE(Mensagem(confere).find("; os dígitos verificadores conferem: pode ser uma série nova"),
                    std::string::npos)
              << onde << ": " << Mensagem(confere);
          std::string errada = d;
          const std::size_t ultimo = forma.digitos.back().posicao;
          errada[ultimo] = errada[ultimo] == '9' ? '0' : static_cast<char>(errada[ultimo] + 1);
          const fiscolib_ie_resultado nao = Valida(errada, uf, kAtuais);
          if (nao.motivo != FISCOLIB_IE_MOTIVO_PREFIXO) continue;
          EXPECT_EQ(nao.serie, FISCOLIB_IE_SERIE_NAO_CONFERE) << errada << " / " << uf;
          EXPECT_NE(Mensagem(nao).find("; os dígitos verificadores também não conferem"), std::string::npos)
              << Mensagem(nao);
          // The exported rules never compute it.
          EXPECT_EQ(Valida(d, uf, kExportadas).serie, FISCOLIB_IE_SERIE_NAO_CONFERIDA) << onde;
          ++vistos;
        }
      }
    }
  }
  EXPECT_GT(vistos, 20);
}

TEST(Sugestoes, NewSeriesOrTypoMessages) {
  struct Serie {
    const char* inscricao;
    const char* uf;
    std::uint32_t opcoes;
    std::int32_t serie;
    const char* mensagem;
  };
  constexpr Serie kCasos[] = {
      {"190000007", "GO", kAtuais, FISCOLIB_IE_SERIE_CONFERE,
       "prefixo 19 não emitido por GO (aceitos 10, 11, 15 ou 20 a 29); os dígitos verificadores conferem: pode ser "
       "uma série nova ainda não incluída nas regras"},
      {"190000008", "GO", kAtuais, FISCOLIB_IE_SERIE_NAO_CONFERE,
       "prefixo 19 não emitido por GO (aceitos 10, 11, 15 ou 20 a 29); os dígitos verificadores também não conferem"},
      {"19.000.000-8", "go", kAtuais, FISCOLIB_IE_SERIE_NAO_CONFERE,
       "prefixo 19 não emitido por GO (aceitos 10, 11, 15 ou 20 a 29); os dígitos verificadores também não conferem"},
      // Fixed digits past the first: where they stand in the text given.
      {"P-11100424.3/002", "SP", kAtuais, FISCOLIB_IE_SERIE_NAO_CONFERE,
       "dígito 1 na posição 3 não emitido por SP (aceitos 0); os dígitos verificadores também não conferem"},
      {"29040000000", "TO", kAtuais, FISCOLIB_IE_SERIE_NAO_CONFERE,
       "dígitos 04 na posição 3 não emitidos por TO (aceitos 01, 02, 03 ou 99); os dígitos verificadores também não "
       "conferem"},
      // The exported rules keep their wording.
      {"0831338494604", "DF", kExportadas, FISCOLIB_IE_SERIE_NAO_CONFERIDA, "prefixo errado: encontrado 08, aceitos 07"},
  };
  for (const Serie& c : kCasos) {
    const fiscolib_ie_resultado r = Valida(c.inscricao, c.uf, c.opcoes);
    EXPECT_EQ(r.codigo, 1) << c.inscricao;
    EXPECT_EQ(r.serie, c.serie) << c.inscricao;
    EXPECT_EQ(Mensagem(r), c.mensagem) << c.inscricao;
  }
}

std::vector<fiscolib_ie_aceitacao> QueAceitam(std::string_view inscricao, std::uint32_t opcoes = kAtuais) {
  std::vector<fiscolib_ie_aceitacao> saida(27);
  const std::int32_t n = fiscolib_ie_ufs_que_aceitam(inscricao.data(), inscricao.size(), opcoes, saida.data(), saida.size());
  EXPECT_GE(n, 0) << inscricao;
  saida.resize(static_cast<std::size_t>(std::max(n, 0)));
  return saida;
}

TEST(Sugestoes, StatesThatTakeANumber) {
  // Each form's generated numbers: their state among those listed, with the
  // form; the list in alphabetical order, each state once.
  for (const auto& [uf, f] : TodasAsFormas()) {
    for (std::uint64_t semente = 0; semente < 5; ++semente) {
      const std::string numero = Gera(uf, f.codigo, semente);
      const std::vector<fiscolib_ie_aceitacao> aceitas = QueAceitam(numero);
      bool achou = false;
      for (std::size_t i = 0; i < aceitas.size(); ++i) {
        if (i > 0) {
          EXPECT_LT(std::string(aceitas[i - 1].uf), std::string(aceitas[i].uf)) << numero;
        }
        EXPECT_EQ(Consiste(numero, aceitas[i].uf, kAtuais), 0) << numero << " " << aceitas[i].uf;
        if (uf == aceitas[i].uf) {
          achou = true;
          EXPECT_STREQ(aceitas[i].codigo, f.codigo) << numero;
          EXPECT_STREQ(aceitas[i].forma, f.nome) << numero;
        }
      }
      EXPECT_TRUE(achou) << numero << " / " << uf;
      // Masked, as people type it.
      EXPECT_EQ(QueAceitam(Formata(numero, uf).texto).size(), aceitas.size()) << numero;
    }
  }
  // The common nine-digit rule is several states'.
  const std::vector<fiscolib_ie_aceitacao> comum = QueAceitam("123456789");
  EXPECT_GE(comum.size(), 2u);
  // Numbers no state takes, and the marker, which is no number.
  for (const std::string_view nenhum : {"1", "", "abc", "99999999999999999999", "ISENTO"}) {
    EXPECT_EQ(fiscolib_ie_ufs_que_aceitam(nenhum.data(), nenhum.size(), kAtuais, nullptr, 0), 0) << nenhum;
  }
  // A count query, a short array, the misuse.
  const std::int32_t n = fiscolib_ie_ufs_que_aceitam("123456789", 9, kAtuais, nullptr, 0);
  EXPECT_EQ(static_cast<std::size_t>(n), comum.size());
  fiscolib_ie_aceitacao uma[1] = {};
  EXPECT_EQ(fiscolib_ie_ufs_que_aceitam("123456789", 9, kAtuais | FISCOLIB_IE_UTF8, uma, 1), n);
  EXPECT_STREQ(uma[0].uf, comum[0].uf);
  EXPECT_EQ(fiscolib_ie_ufs_que_aceitam("123456789", 9, kExportadas, uma, 1), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_ufs_que_aceitam("123456789", 9, kAtuais, nullptr, 1), FISCOLIB_IE_ERRO_ARGUMENTO);
  EXPECT_EQ(fiscolib_ie_ufs_que_aceitam("123456789", 9, 0x8u, uma, 1), FISCOLIB_IE_ERRO_ARGUMENTO);
}

TEST(Sugestoes, EveryFormSaysWhereItsRuleComesFrom) {
  for (const auto& [uf, f] : TodasAsFormas()) {
    ASSERT_NE(f.fonte, nullptr) << uf;
    ASSERT_NE(f.vigencia, nullptr) << uf;
    EXPECT_STRNE(f.fonte, "") << uf << " " << f.codigo;
    EXPECT_STRNE(f.vigencia, "") << uf << " " << f.codigo;
  }
  // A caller built against 1.0 gets no field past its struct.
  alignas(fiscolib_ie_forma) unsigned char memoria[sizeof(fiscolib_ie_forma)] = {};
  auto* f = reinterpret_cast<fiscolib_ie_forma*>(memoria);
  f->tamanho = offsetof(fiscolib_ie_forma, fonte);
  EXPECT_EQ(fiscolib_ie_descreve_forma("SP", 2, 0, f), FISCOLIB_IE_OK);
  for (std::size_t i = f->tamanho; i < sizeof memoria; ++i) EXPECT_EQ(memoria[i], 0u) << i;
}

}  // namespace
}  // namespace fiscolib::teste
