// One call of the exported function and the answer it must give. The tables
// are shared by the Linux tests and the Windows test program, so they hold
// plain pointers only.
#pragma once

struct Caso {
  const char* inscricao;  // nullptr: a null argument
  const char* uf;         // nullptr: a null argument
  int esperado;           // 0 valid, 1 invalid, 2 error
  const char* porque;
};

// A named table of cases.
struct GrupoCasos {
  const char* nome;
  const Caso* casos;
  int quantos;
};

#define FISCOLIB_GRUPO(tabela) \
  GrupoCasos { #tabela, tabela, static_cast<int>(sizeof(tabela) / sizeof(tabela[0])) }
