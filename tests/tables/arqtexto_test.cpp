// SPDX-License-Identifier: MIT
#include "tables/arqtexto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "tables/erros.h"

namespace fiscolib {
namespace {

using namespace std::string_view_literals;

// Exercises TArqTexto over C streams that the tests open and close themselves. EscreveLinha must
// add CRLF to the exact bytes given, and throw ErroEntradaSaida when they cannot be written.
TEST(ArqTexto, EscreveBytesSemAlterarComCRLF) {
  std::FILE* arquivo = std::tmpfile();
  ASSERT_NE(arquivo, nullptr);
  TArqTexto saida(arquivo);
  // The sv suffix keeps the length, so the NUL in the last text does not end it.
  for (std::string_view linha : {""sv, "2005,UF inv\xE1lida.,"sv, "a\nb\rc"sv, "\0\xFF"sv}) {
    saida.EscreveLinha(linha);
  }
  std::rewind(arquivo);
  std::string lido;
  // c is an int so that the byte 0xFF stays distinct from EOF.
  for (int c; (c = std::fgetc(arquivo)) != EOF;) lido += static_cast<char>(c);
  std::fclose(arquivo);
  EXPECT_EQ(lido, "\r\n2005,UF inv\xE1lida.,\r\na\nb\rc\r\n\0\xFF\r\n"sv);
}

// The buffered case is the one that matters: the write only fails once the
// buffer reaches the device.
TEST(ArqTexto, DispositivoCheioEhErroDeEntradaSaida) {
  for (const bool comBuffer : {false, true}) {
    std::FILE* arquivo = std::fopen("/dev/full", "w");
    if (arquivo == nullptr) GTEST_SKIP() << "no /dev/full";
    // setvbuf has to come before any other operation on the stream.
    if (!comBuffer) std::setvbuf(arquivo, nullptr, _IONBF, 0);
    TArqTexto saida(arquivo);
    EXPECT_THROW(saida.EscreveLinha("linha"), ErroEntradaSaida) << (comBuffer ? "buffered" : "unbuffered");
    // An empty line still writes its CRLF, so it must fail as well.
    EXPECT_THROW(saida.EscreveLinha(""), ErroEntradaSaida) << (comBuffer ? "buffered" : "unbuffered");
    std::fclose(arquivo);
  }
}

TEST(ArqTexto, SemArquivoEhErroDeEntradaSaida) {
  TArqTexto saida(nullptr);
  EXPECT_THROW(saida.EscreveLinha("linha"), ErroEntradaSaida);
}

}  // namespace
}  // namespace fiscolib
