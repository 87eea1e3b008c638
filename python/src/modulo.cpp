// SPDX-License-Identifier: MIT
// fiscolib._fiscolib: the fiscolib-ie C library, linked in, behind the CPython
// API. consiste and e_valida are the module's functions themselves (vectorcall,
// no Python wrapper in between), so that one validation costs about one builtin
// call; the package's Python layer builds results and raises exceptions.
//
// Texts go over as they are: a str as its UTF-8 (FISCOLIB_IE_UTF8), bytes as
// bytes; missing values (None, NaN, pandas.NA) are the empty text. The module
// keeps no state: every call works on its arguments.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <fiscolib/documento.h>
#include <fiscolib/ie.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "library/paralelo.h"

namespace {

// Sets exception `tipo` with a printf-style message: CPython's own
// formatting takes ASCII formats only, and the messages are in Portuguese.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void Erro(PyObject* tipo, const char* formato, ...) {
  char mensagem[1024];
  va_list args;
  va_start(args, formato);
  const int n = std::vsnprintf(mensagem, sizeof mensagem, formato, args);
  va_end(args);
  // A message cut short may end inside a character.
  PyObject* texto = PyUnicode_DecodeUTF8(mensagem, std::clamp<Py_ssize_t>(n, 0, sizeof mensagem - 1), "replace");
  if (texto == nullptr) return;
  PyErr_SetObject(tipo, texto);
  Py_DECREF(texto);
}

// repr(o), for a message ("?" when it has none).
std::string Repr(PyObject* o) {
  PyObject* r = PyObject_Repr(o);
  if (r != nullptr && PyUnicode_GET_LENGTH(r) > 100) Py_SETREF(r, PyUnicode_Substring(r, 0, 100));
  const char* u = r != nullptr ? PyUnicode_AsUTF8(r) : nullptr;  // a lone surrogate: "?"
  std::string s = u != nullptr ? u : "?";
  Py_XDECREF(r);
  PyErr_Clear();
  return s;
}

// A text argument as the C library takes it. `dono` keeps alive a str made
// for the occasion (a lone surrogate replaced).
struct Texto {
  const char* dados = nullptr;
  size_t tam = 0;
  bool bytes = false;
  PyObject* dono = nullptr;
  Texto() = default;
  Texto(const Texto&) = delete;
  Texto& operator=(const Texto&) = delete;
  ~Texto() { Py_XDECREF(dono); }
};

// pandas' missing-value marker, known by its type so that pandas need not be
// imported here.
bool Ausente(PyObject* o) {
  if (o == Py_None) return true;
  if (PyFloat_Check(o)) return std::isnan(PyFloat_AS_DOUBLE(o));
  if (std::strcmp(Py_TYPE(o)->tp_name, "NAType") != 0) return false;
  PyObject* modulo = PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(o)), "__module__");
  const bool e = modulo != nullptr && PyUnicode_Check(modulo) &&
                 PyUnicode_CompareWithASCIIString(modulo, "pandas._libs.missing") == 0;
  Py_XDECREF(modulo);
  PyErr_Clear();
  return e;
}

// The UTF-8 of a str. One with a lone surrogate, which has none, is read as
// JavaScript reads it: the surrogate as U+FFFD.
bool Utf8De(PyObject* s, Texto& t) {
  Py_ssize_t n = 0;
  const char* u = PyUnicode_AsUTF8AndSize(s, &n);
  if (u == nullptr) {
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return false;
    PyErr_Clear();
    PyObject* utf16 = PyUnicode_AsEncodedString(s, "utf-16-le", "surrogatepass");
    if (utf16 == nullptr) return false;
    int ordem = -1;  // little-endian
    Py_XSETREF(t.dono, PyUnicode_DecodeUTF16(PyBytes_AS_STRING(utf16), PyBytes_GET_SIZE(utf16), "replace", &ordem));
    Py_DECREF(utf16);
    if (t.dono == nullptr || (u = PyUnicode_AsUTF8AndSize(t.dono, &n)) == nullptr) return false;
  }
  t.dados = u;
  t.tam = static_cast<size_t>(n);
  return true;
}

// Reads `o` into `t`; false with TypeError set for a value that is not text.
// `nome` and `linha` (-1 for none) name it in the message.
bool LeTexto(PyObject* o, const char* nome, Py_ssize_t linha, Texto& t) {
  if (PyUnicode_Check(o)) return Utf8De(o, t);
  if (PyBytes_Check(o)) {
    t.dados = PyBytes_AS_STRING(o);
    t.tam = static_cast<size_t>(PyBytes_GET_SIZE(o));
    t.bytes = true;
    return true;
  }
  if (PyByteArray_Check(o)) {
    t.dados = PyByteArray_AS_STRING(o);
    t.tam = static_cast<size_t>(PyByteArray_GET_SIZE(o));
    t.bytes = true;
    return true;
  }
  if (Ausente(o)) return true;
  if (linha < 0) {
    Erro(PyExc_TypeError, "%s deve ser str, bytes ou None, não %.100s", nome, Py_TYPE(o)->tp_name);
  } else {
    Erro(PyExc_TypeError, "%s[%zd] deve ser str, bytes ou None, não %.100s", nome, linha,
                 Py_TYPE(o)->tp_name);
  }
  return false;
}

// The rule set: omitted or None is the default; else exactly one of the two
// lower-case names.
bool LeRegras(PyObject* o, uint32_t& opcoes) {
  opcoes = FISCOLIB_IE_ATUAIS;
  if (o == nullptr || o == Py_None) return true;
  if (PyUnicode_Check(o)) {
    if (PyUnicode_CompareWithASCIIString(o, "atuais") == 0) return true;
    if (PyUnicode_CompareWithASCIIString(o, "exportadas") == 0) {
      opcoes = FISCOLIB_IE_EXPORTADAS;
      return true;
    }
  }
  Erro(PyExc_ValueError, "regras deve ser 'atuais' ou 'exportadas', não %s", Repr(o).c_str());
  return false;
}

// The registration's type chooses how both texts are read: bytes as bytes,
// anything else as UTF-8.
uint32_t Opcoes(uint32_t regras, const Texto& inscricao) {
  return inscricao.bytes ? regras : regras | FISCOLIB_IE_UTF8;
}

// The arguments (inscricao, uf[, regras]) by position or by name.
struct Pedido {
  Texto inscricao;
  Texto uf;
  uint32_t opcoes = FISCOLIB_IE_ATUAIS;
};

bool LePedido(const char* funcao, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, bool com_regras,
              Pedido& p) {
  static const char* const kNomes[] = {"inscricao", "uf", "regras"};
  const Py_ssize_t maximo = com_regras ? 3 : 2;
  PyObject* a[3] = {nullptr, nullptr, nullptr};
  if (nargs > maximo) {
    Erro(PyExc_TypeError, "%s() recebe no máximo %zd argumentos (%zd dados)", funcao, maximo, nargs);
    return false;
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) a[i] = args[i];
  const Py_ssize_t nk = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nk; ++k) {
    PyObject* nome = PyTuple_GET_ITEM(kwnames, k);
    Py_ssize_t i = 0;
    while (i < maximo && PyUnicode_CompareWithASCIIString(nome, kNomes[i]) != 0) ++i;
    if (i == maximo) {
      Erro(PyExc_TypeError, "%s() recebeu um argumento inesperado %s", funcao, Repr(nome).c_str());
      return false;
    }
    if (a[i] != nullptr) {
      Erro(PyExc_TypeError, "%s() recebeu o argumento '%s' duas vezes", funcao, kNomes[i]);
      return false;
    }
    a[i] = args[nargs + k];
  }
  for (Py_ssize_t i = 0; i < 2; ++i) {
    if (a[i] == nullptr) {
      Erro(PyExc_TypeError, "%s() requer o argumento '%s'", funcao, kNomes[i]);
      return false;
    }
  }
  uint32_t regras = 0;
  if (!LeTexto(a[0], "inscricao", -1, p.inscricao) || !LeTexto(a[1], "uf", -1, p.uf) || !LeRegras(a[2], regras)) {
    return false;
  }
  p.opcoes = Opcoes(regras, p.inscricao);
  return true;
}

PyObject* ErroInterno(int32_t codigo) {
  Erro(PyExc_SystemError, "fiscolib-ie respondeu %d", static_cast<int>(codigo));
  return nullptr;
}

int32_t Veredito(const Pedido& p) {
  return fiscolib_ie_consiste(p.inscricao.dados, p.inscricao.tam, p.uf.dados, p.uf.tam, p.opcoes);
}

PyObject* Consiste(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Pedido p;
  if (!LePedido("consiste", args, nargs, kwnames, true, p)) return nullptr;
  const int32_t r = Veredito(p);
  return r < 0 ? ErroInterno(r) : PyLong_FromLong(r);
}

PyObject* EValida(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Pedido p;
  if (!LePedido("e_valida", args, nargs, kwnames, true, p)) return nullptr;
  const int32_t r = Veredito(p);
  return r < 0 ? ErroInterno(r) : PyBool_FromLong(r == FISCOLIB_IE_VALIDA);
}

// Text the library wrote, valid UTF-8 by its contract; "replace" and a null
// read as "" keep a fault of the library from becoming a crash here.
PyObject* Utf8(const char* s) {
  if (s == nullptr) s = "";
  return PyUnicode_DecodeUTF8(s, static_cast<Py_ssize_t>(std::strlen(s)), "replace");
}

PyObject* Mensagem(const fiscolib_ie_resultado& r) {
  char curta[256];
  size_t comprimento = 0;
  int32_t e = fiscolib_ie_mensagem(&r, curta, sizeof curta, &comprimento);
  if (e == FISCOLIB_IE_OK) return PyUnicode_DecodeUTF8(curta, static_cast<Py_ssize_t>(comprimento), "replace");
  if (e != FISCOLIB_IE_ERRO_ESPACO) return ErroInterno(e);
  std::string longa(comprimento + 1, '\0');
  e = fiscolib_ie_mensagem(&r, longa.data(), longa.size(), &comprimento);
  if (e != FISCOLIB_IE_OK) return ErroInterno(e);
  return PyUnicode_DecodeUTF8(longa.data(), static_cast<Py_ssize_t>(comprimento), "replace");
}

// The lengths accepted, bit n for length n, as a tuple of ints.
PyObject* Comprimentos(uint32_t bits) {
  PyObject* t = PyTuple_New(std::popcount(bits));
  Py_ssize_t i = 0;
  for (long n = 0; t != nullptr && n < 32; ++n) {
    if (((bits >> n) & 1u) == 0) continue;
    PyObject* v = PyLong_FromLong(n);
    if (v == nullptr) Py_CLEAR(t);
    else PyTuple_SET_ITEM(t, i++, v);
  }
  return t;
}

// A tuple of new references, or null when one of them is null (the others
// dropped).
template <size_t N>
PyObject* Tupla(PyObject* const (&itens)[N]) {
  PyObject* t = PyTuple_New(static_cast<Py_ssize_t>(N));
  bool ok = t != nullptr;
  for (size_t i = 0; i < N; ++i) {
    ok = ok && itens[i] != nullptr;
    if (t != nullptr) PyTuple_SET_ITEM(t, static_cast<Py_ssize_t>(i), itens[i]);
    else Py_XDECREF(itens[i]);
  }
  if (!ok) Py_CLEAR(t);
  return t;
}

// The state code as read; one that names no state as given, in full.
const char* Uf(const fiscolib_ie_resultado& r) {
  return r.motivo == FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA && r.uf_texto[0] != '\0' ? r.uf_texto : r.uf;
}

// The fields of a result, in the order fiscolib.Resultado takes them.
PyObject* Campos(const fiscolib_ie_resultado& r) {
  const char esperado[2] = {r.esperado, '\0'};
  PyObject* const campos[] = {
      PyLong_FromLong(r.codigo),           PyLong_FromLong(r.motivo),
      Mensagem(r),                         PyLong_FromLongLong(r.posicao_longa),
      Utf8(esperado),                      Utf8(r.encontrado_texto),
      Utf8(r.forma),                       Utf8(Uf(r)),
      PyLong_FromLongLong(r.comprimento_longo), Comprimentos(r.comprimentos),
      Utf8(r.prefixo_texto),               Utf8(r.aceitos),
      PyLong_FromLong(r.serie),            PyLong_FromLong(r.zeros),
      Utf8(r.completada),                  Utf8(r.forma_codigo),
  };
  return Tupla(campos);
}

PyObject* Valida(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Pedido p;
  if (!LePedido("valida", args, nargs, kwnames, true, p)) return nullptr;
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  const int32_t e = fiscolib_ie_valida(p.inscricao.dados, p.inscricao.tam, p.uf.dados, p.uf.tam, p.opcoes, &r);
  return e < 0 ? ErroInterno(e) : Campos(r);
}

using FuncaoTexto = int32_t (*)(const char*, size_t, const char*, size_t, char*, size_t, size_t*,
                                fiscolib_ie_resultado*);

// formata and normaliza: the text, or the result's fields when the number is
// not valid (the package raises then). They take no option word: a str goes
// over as UTF-8 all the same, and the library reads its ASCII.
PyObject* Reescreve(const char* funcao, FuncaoTexto f, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Pedido p;
  if (!LePedido(funcao, args, nargs, kwnames, false, p)) return nullptr;
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  char saida[64];
  size_t comprimento = 0;
  const int32_t e = f(p.inscricao.dados, p.inscricao.tam, p.uf.dados, p.uf.tam, saida, sizeof saida, &comprimento, &r);
  if (e == FISCOLIB_IE_OK) return PyUnicode_DecodeUTF8(saida, static_cast<Py_ssize_t>(comprimento), "replace");
  if (e != FISCOLIB_IE_ERRO_INVALIDA) return ErroInterno(e);
  // The verdict with the reason as the text was given.
  fiscolib_ie_valida(p.inscricao.dados, p.inscricao.tam, p.uf.dados, p.uf.tam, p.opcoes, &r);
  return Campos(r);
}

PyObject* Formata(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Reescreve("formata", fiscolib_ie_formata, args, nargs, kwnames);
}

PyObject* Normaliza(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Reescreve("normaliza", fiscolib_ie_normaliza, args, nargs, kwnames);
}

// A list of n items, item(i) giving each (a new reference, or null with an
// exception set: then null).
template <typename F>
PyObject* Lista(Py_ssize_t n, F item) {
  PyObject* lista = PyList_New(n);
  for (Py_ssize_t i = 0; lista != nullptr && i < n; ++i) {
    PyObject* o = item(i);
    if (o == nullptr) Py_CLEAR(lista);
    else PyList_SET_ITEM(lista, i, o);
  }
  return lista;
}

// _gera(uf, forma, quantidade, semente) -> [numbers]. The package checks the
// ranges; ValueError for an unknown state or form. The form's code is read
// as every other text (a lone surrogate as U+FFFD); None is the state's
// current form.
PyObject* Gera(PyObject*, PyObject* args) {
  PyObject* uf_obj = nullptr;
  PyObject* forma_obj = nullptr;
  Py_ssize_t quantidade = 0;
  unsigned long long semente = 0;
  if (!PyArg_ParseTuple(args, "OOnK", &uf_obj, &forma_obj, &quantidade, &semente)) return nullptr;
  Texto uf;
  Texto forma;
  if (!LeTexto(uf_obj, "uf", -1, uf)) return nullptr;
  if (forma_obj != Py_None) {
    if (!PyUnicode_Check(forma_obj)) {
      Erro(PyExc_TypeError, "forma deve ser str ou None, não %.100s", Py_TYPE(forma_obj)->tp_name);
      return nullptr;
    }
    if (!Utf8De(forma_obj, forma)) return nullptr;
  }
  // The library takes the code up to its NUL: one inside would name another
  // form, so such a code is none (after the state, as the library checks).
  int32_t recusa = FISCOLIB_IE_OK;
  if (forma.dados != nullptr && std::memchr(forma.dados, '\0', forma.tam) != nullptr) {
    recusa = fiscolib_ie_quantas_formas(uf.dados, uf.tam) < 0 ? FISCOLIB_IE_ERRO_UF : FISCOLIB_IE_ERRO_FORMA;
  }
  uint64_t estado = semente;
  return Lista(std::max<Py_ssize_t>(quantidade, 0), [&](Py_ssize_t) -> PyObject* {
    char saida[64];
    size_t comprimento = 0;
    const int32_t e = recusa != FISCOLIB_IE_OK ? recusa
                                               : fiscolib_ie_gera(uf.dados, uf.tam, forma.dados, &estado, saida,
                                                                  sizeof saida, &comprimento);
    if (e == FISCOLIB_IE_OK) return PyUnicode_DecodeASCII(saida, static_cast<Py_ssize_t>(comprimento), "replace");
    if (e == FISCOLIB_IE_ERRO_UF) {
      Erro(PyExc_ValueError, "UF desconhecida: %s", Repr(uf_obj).c_str());
    } else if (e == FISCOLIB_IE_ERRO_FORMA) {
      Erro(PyExc_ValueError, "forma desconhecida para %s: %s", Repr(uf_obj).c_str(), Repr(forma_obj).c_str());
    } else {
      ErroInterno(e);
    }
    return nullptr;
  });
}

// The 27 state codes, and the reasons' identifiers by number.
PyObject* Ufs(PyObject*, PyObject*) {
  return Lista(fiscolib_ie_quantas_ufs(), [](Py_ssize_t i) { return Utf8(fiscolib_ie_uf(static_cast<int32_t>(i))); });
}

PyObject* Motivos(PyObject*, PyObject*) {
  return Lista(fiscolib_ie_quantos_motivos(),
               [](Py_ssize_t i) { return Utf8(fiscolib_ie_motivo_identificador(static_cast<int32_t>(i))); });
}

// formas(uf) -> [(codigo, nome, comprimento, antiga, mascara, prefixos, exemplo, fonte, vigencia)].
PyObject* Formas(PyObject*, PyObject* uf_obj) {
  Texto uf;
  if (!LeTexto(uf_obj, "uf", -1, uf)) return nullptr;
  const int32_t n = fiscolib_ie_quantas_formas(uf.dados, uf.tam);
  if (n < 0) {
    Erro(PyExc_ValueError, "UF desconhecida: %s", Repr(uf_obj).c_str());
    return nullptr;
  }
  return Lista(n, [&](Py_ssize_t i) -> PyObject* {
    fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
    const int32_t e = fiscolib_ie_descreve_forma(uf.dados, uf.tam, static_cast<int32_t>(i), &f);
    if (e != FISCOLIB_IE_OK) return ErroInterno(e);
    PyObject* const campos[] = {Utf8(f.codigo),  Utf8(f.nome),     PyLong_FromLong(f.comprimento),
                                PyBool_FromLong(f.antiga), Utf8(f.mascara), Utf8(f.prefixos),
                                Utf8(f.exemplo), Utf8(f.fonte),    Utf8(f.vigencia)};
    return Tupla(campos);
  });
}

// _ufs_que_aceitam(inscricao) -> [(uf, forma, codigo)].
PyObject* UfsQueAceitam(PyObject*, PyObject* o) {
  Texto t;
  if (!LeTexto(o, "inscricao", -1, t)) return nullptr;
  fiscolib_ie_aceitacao saida[32];
  const int32_t n = fiscolib_ie_ufs_que_aceitam(t.dados, t.tam, Opcoes(FISCOLIB_IE_ATUAIS, t), saida, std::size(saida));
  if (n < 0 || static_cast<size_t>(n) > std::size(saida)) return ErroInterno(n);
  return Lista(n, [&](Py_ssize_t i) {
    PyObject* const campos[] = {Utf8(saida[i].uf), Utf8(saida[i].forma), Utf8(saida[i].codigo)};
    return Tupla(campos);
  });
}

// ---------------------------------------------------------------------------
// The batch, in blocks of rows, each split into contiguous slices over the
// threads of one paralelo::Equipe. For a block:
//   1. with the GIL held by the calling thread, which takes part and runs no
//      Python code meanwhile: each slice's texts laid end to end, with their
//      offsets, the shape fiscolib_ie_consiste_contiguo takes. Only what
//      reading takes no Python call is read so (an exact ASCII str, exact
//      bytes of ASCII, a missing value); the other rows are noted and read
//      as empty;
//   2. with the GIL released: each slice validated by the C batch call;
//   3. with the GIL: each noted row read and validated as a call on its own
//      reads it (a str beyond ASCII, bytes beyond ASCII, a str subclass, a
//      wrong type, which raises).
// Every size comes from what was read: a column's declared length is never
// trusted. Buffers of one block, reused, keep memory small and in cache.

// Rows per slice of a block.
constexpr size_t kBloco = 16384;

// Appends the UCS-4 text `u` (c characters, trailing NULs dropped) as UTF-8;
// what is no character (a surrogate, past U+10FFFF) as U+FFFD.
void AcrescentaUcs4(const char* u, size_t c, std::string& destino) {
  while (c > 0 && std::memcmp(u + 4 * (c - 1), "\0\0\0\0", 4) == 0) --c;
  for (size_t i = 0; i < c; ++i) {
    uint32_t x = 0;
    std::memcpy(&x, u + 4 * i, 4);
    if ((x >= 0xD800 && x < 0xE000) || x > 0x10FFFF) x = 0xFFFD;
    const int n = x < 0x80 ? 1 : x < 0x800 ? 2 : x < 0x10000 ? 3 : 4;
    constexpr unsigned char kPrimeiro[] = {0, 0, 0xC0, 0xE0, 0xF0};
    char s[4];
    for (int k = n - 1; k > 0; --k, x >>= 6) s[k] = static_cast<char>(0x80 | (x & 0x3F));
    s[0] = static_cast<char>(kPrimeiro[n] | x);
    destino.append(s, static_cast<size_t>(n));
  }
}

// One slice of one column: its texts end to end, and the rows to read with
// the GIL (from the block's first row). Its buffers only grow, so that a
// block's rows are copied with no allocation once the first block is done.
struct Fatia {
  std::vector<char> dados;
  size_t usado = 0;
  std::vector<size_t> inicios;
  std::vector<size_t> pendentes;

  void Comeca(size_t linhas) {
    if (dados.empty()) dados.resize(linhas * 16 + 4096);
    usado = 0;
    inicios.resize(linhas + 1);
    inicios[0] = 0;
    pendentes.clear();
  }
  void Acrescenta(const char* s, size_t n) {
    if (n + 16 > dados.size() - usado) Cresce(n);
    Copia(dados.data() + usado, s, n);
    usado += n;
  }
  void Cresce(size_t n) { dados.resize(std::max(2 * dados.size(), usado + n + 4096)); }

  // Registrations, CNPJs and state codes are short: copied in a few moves,
  // as two overlapping words, rather than by a call. d has 16 bytes of room
  // at least.
  static void Copia(char* d, const char* s, size_t n) {
    uint64_t a = 0;
    uint64_t b = 0;
    if (n > 16 && n <= 32) {
      // A masked CNPJ (18) or registration: two overlapping 16-byte moves.
      char x[16];
      char y[16];
      std::memcpy(x, s, 16);
      std::memcpy(y, s + n - 16, 16);
      std::memcpy(d, x, 16);
      std::memcpy(d + n - 16, y, 16);
    } else if (n >= 8 && n <= 16) {
      std::memcpy(&a, s, 8);
      std::memcpy(&b, s + n - 8, 8);
      std::memcpy(d, &a, 8);
      std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 2 && n < 8) {
      for (size_t i = 0; i + 2 <= n; i += 2) {
        std::memcpy(&a, s + i, 2);
        std::memcpy(d + i, &a, 2);
      }
      std::memcpy(&b, s + n - 2, 2);
      std::memcpy(d + n - 2, &b, 2);
    } else if (n != 0) {
      std::memcpy(d, s, n);
    }
  }
};

// 1 when `o` is a set, a mapping or a view of one: its rows have no order the
// caller chose, and the verdicts would match nothing; 0 when not; -1 with an
// exception set. Asked only of what is no list, tuple, text or buffer.
int SemOrdem(PyObject* o) {
  if (PyAnySet_Check(o) || PyDict_Check(o) || PyDictKeys_Check(o) || PyDictValues_Check(o) || PyDictItems_Check(o)) {
    return 1;
  }
  // Those of other types, by the abstract classes they say they are.
  PyObject* abc = PyImport_ImportModule("collections.abc");
  if (abc == nullptr) return -1;
  int r = 0;
  for (const char* nome : {"Set", "Mapping", "MappingView"}) {
    PyObject* classe = PyObject_GetAttrString(abc, nome);
    r = classe != nullptr ? PyObject_IsInstance(o, classe) : -1;
    Py_XDECREF(classe);
    if (r != 0) break;
  }
  Py_DECREF(abc);
  return r;
}

// One column: a list or tuple of texts, a one-dimensional buffer of
// fixed-width strings (NumPy's "<n>s" bytes or "<n>w" UCS-4, its size from
// the buffer itself), or one text for every row.
class Coluna {
 public:
  Coluna() = default;
  Coluna(const Coluna&) = delete;
  Coluna& operator=(const Coluna&) = delete;
  ~Coluna() {
    if (buffer_.obj != nullptr) PyBuffer_Release(&buffer_);
    Py_XDECREF(sequencia_);
    Py_XDECREF(array_);
  }

  // False with an exception set for what is none of the above. `ausente`
  // is pandas.NA when pandas is loaded.
  bool Abre(PyObject* o, const char* nome, bool aceita_escalar, PyObject* ausente, bool inscricao) {
    nome_ = nome;
    ausente_ = ausente;
    inscricao_ = inscricao;
    if (PyList_Check(o) || PyTuple_Check(o)) {
      sequencia_ = Py_NewRef(o);
      return true;
    }
    if (PyUnicode_Check(o) || PyBytes_Check(o) || PyByteArray_Check(o) || Ausente(o)) {
      if (!aceita_escalar) {
        Erro(PyExc_TypeError, "%s deve ser uma sequência de textos, não %.100s", nome, Py_TYPE(o)->tp_name);
        return false;
      }
      Texto t;
      if (!LeTexto(o, nome, -1, t)) return false;
      unico_.assign(t.dados != nullptr ? t.dados : "", t.tam);
      escalar_ = true;
      return true;
    }
    const int objetos = AbreArrayDeObjetos(o);
    if (objetos != 0) return objetos > 0;
    if (PyObject_CheckBuffer(o)) {
      if (PyObject_GetBuffer(o, &buffer_, PyBUF_FORMAT | PyBUF_C_CONTIGUOUS) < 0) return false;
      const char* f = buffer_.format != nullptr ? buffer_.format : "B";
      if (*f == '@' || *f == '=' || *f == '<') ++f;
      while (*f >= '0' && *f <= '9') ++f;
      ucs4_ = std::strcmp(f, "w") == 0;
      if (buffer_.ndim != 1 || buffer_.itemsize <= 0 || (!ucs4_ && std::strcmp(f, "s") != 0) ||
          buffer_.len != buffer_.shape[0] * buffer_.itemsize) {
        Erro(PyExc_TypeError, "%s: um buffer deve ser de uma dimensão, de textos de largura fixa (formato %s)", nome,
             buffer_.format != nullptr ? buffer_.format : "B");
        return false;
      }
      return true;
    }
    const int sem_ordem = SemOrdem(o);
    if (sem_ordem != 0) {
      if (sem_ordem > 0) {
        Erro(PyExc_TypeError, "%s deve ter ordem (uma lista, uma tupla, um array, um iterador), não %.100s", nome,
             Py_TYPE(o)->tp_name);
      }
      return false;
    }
    // Any other iterable, read once into a list.
    sequencia_ = PySequence_List(o);
    if (sequencia_ != nullptr) return true;
    if (PyErr_ExceptionMatches(PyExc_TypeError)) {
      PyErr_Clear();
      Erro(PyExc_TypeError, "%s deve ser uma lista, uma tupla ou um array de textos, não %.100s", nome,
           Py_TYPE(o)->tp_name);
    }
    return false;
  }

  bool escalar() const { return escalar_; }

  // 1 when `o` is a NumPy array of objects, its items then read in place; 0
  // when it is not one; -1 with an exception set. Only NumPy's own type
  // (static, not a subclass, which could say anything of its memory) is
  // asked for its array interface.
  int AbreArrayDeObjetos(PyObject* o) {
    if (std::strcmp(Py_TYPE(o)->tp_name, "numpy.ndarray") != 0 ||
        (Py_TYPE(o)->tp_flags & Py_TPFLAGS_HEAPTYPE) != 0) {
      return 0;
    }
    PyObject* interface = PyObject_GetAttrString(o, "__array_interface__");
    if (interface == nullptr || !PyDict_Check(interface)) {
      Py_XDECREF(interface);
      PyErr_Clear();
      return 0;
    }
    PyObject* tipo = PyDict_GetItemString(interface, "typestr");
    PyObject* forma = PyDict_GetItemString(interface, "shape");
    PyObject* dados = PyDict_GetItemString(interface, "data");
    PyObject* passos = PyDict_GetItemString(interface, "strides");
    int r = 0;
    if (tipo != nullptr && PyUnicode_Check(tipo) && PyUnicode_CompareWithASCIIString(tipo, "|O") == 0 &&
        forma != nullptr && PyTuple_Check(forma) && PyTuple_GET_SIZE(forma) == 1 && dados != nullptr &&
        PyTuple_Check(dados) && PyTuple_GET_SIZE(dados) >= 1) {
      n_ = PyLong_AsSsize_t(PyTuple_GET_ITEM(forma, 0));
      base_ = static_cast<const char*>(PyLong_AsVoidPtr(PyTuple_GET_ITEM(dados, 0)));
      if (passos != nullptr && PyTuple_Check(passos) && PyTuple_GET_SIZE(passos) == 1) {
        passo_ = PyLong_AsSsize_t(PyTuple_GET_ITEM(passos, 0));
      }
      r = PyErr_Occurred() != nullptr ? -1 : 1;
      if (r > 0 && n_ > 0 && base_ == nullptr) r = 0;
      if (r > 0) array_ = Py_NewRef(o);
    }
    Py_DECREF(interface);
    return r;
  }

  // The rows there now (-1 for one text for every row).
  Py_ssize_t linhas() const {
    if (escalar_) return -1;
    if (sequencia_ != nullptr) return PySequence_Fast_GET_SIZE(sequencia_);
    if (array_ != nullptr) return n_;
    return buffer_.shape[0];
  }

  // With the GIL, before a block of rows [de, ate): false with an exception
  // set when a list no longer has them (a finalizer run by step 3 changed it).
  bool Comeca(Py_ssize_t de, Py_ssize_t ate) {
    de_ = de;
    if (array_ != nullptr) itens_ = base_;
    if (sequencia_ == nullptr) return true;
    if (PySequence_Fast_GET_SIZE(sequencia_) < ate) {
      Erro(PyExc_RuntimeError, "%s mudou de tamanho durante o lote", nome_);
      return false;
    }
    itens_ = reinterpret_cast<const char*>(PySequence_Fast_ITEMS(sequencia_));
    return true;
  }

  // Step 1, rows [j0, j1) of the block, on any thread: reads memory only.
  void Le(size_t j0, size_t j1, Fatia& f) const {
    f.Comeca(j1 - j0);
    size_t* inicio = f.inicios.data() + 1;
    const Py_ssize_t linha0 = de_ + static_cast<Py_ssize_t>(j0);
    if (escalar_) {
      for (size_t j = j0; j < j1; ++j, ++inicio) {
        f.Acrescenta(unico_.data(), unico_.size());
        *inicio = f.usado;
      }
    } else if (itens_ != nullptr) {
      // The buffer's place and room kept here, not re-read from f after
      // every copy (a char store may alias anything).
      char* base = f.dados.data();
      size_t usado = 0;
      size_t livre = f.dados.size();
      const char* item = itens_ + linha0 * passo_;
      const Py_ssize_t adiante = static_cast<Py_ssize_t>(kAdiante) * passo_;
      for (size_t j = j0; j < j1; ++j, ++inicio) {
        // What this loop waits on is the registrations, each an object of
        // its own: ask for a few ahead. (State codes are a few objects over
        // and over, in cache.)
        if (inscricao_ && j + kAdiante < j1) {
          // An object and its text may straddle two cache lines.
          const char* o = *reinterpret_cast<const char* const*>(item + adiante);
          __builtin_prefetch(o);
          __builtin_prefetch(o + 63);
        }
        PyObject* objeto = *reinterpret_cast<PyObject* const*>(item);
        item += passo_;
        const char* texto = nullptr;
        size_t n = 0;
        if (!Simples(objeto, texto, n)) {
          f.pendentes.push_back(j);
        } else {
          if (n + 16 > livre - usado) {
            f.usado = usado;
            f.Cresce(n);
            base = f.dados.data();
            livre = f.dados.size();
          }
          Fatia::Copia(base + usado, texto, n);
          usado += n;
        }
        *inicio = usado;
      }
      f.usado = usado;
    } else {
      const char* item = static_cast<const char*>(buffer_.buf) + linha0 * buffer_.itemsize;
      const size_t largura = static_cast<size_t>(buffer_.itemsize);
      std::string ucs4;
      for (size_t j = j0; j < j1; ++j, item += largura, ++inicio) {
        if (ucs4_) {
          ucs4.clear();
          AcrescentaUcs4(item, largura / 4, ucs4);
          f.Acrescenta(ucs4.data(), ucs4.size());
        } else {
          size_t tam = largura;
          while (tam > 0 && item[tam - 1] == '\0') --tam;  // NULs pad the field, as NumPy reads it
          if (inscricao_ && !Ascii(item, tam)) f.pendentes.push_back(j);
          else f.Acrescenta(item, tam);
        }
        *inicio = f.usado;
      }
    }
  }

  // Step 3: row j of the block as a call on its own reads it, with the GIL.
  bool LeLinha(size_t j, Texto& t) const {
    const Py_ssize_t linha = de_ + static_cast<Py_ssize_t>(j);
    if (escalar_) {
      t.dados = unico_.data();
      t.tam = unico_.size();
      return true;
    }
    if (sequencia_ != nullptr) {
      if (linha >= PySequence_Fast_GET_SIZE(sequencia_)) {
        Erro(PyExc_RuntimeError, "%s mudou de tamanho durante o lote", nome_);
        return false;
      }
      PyObject* o = PySequence_Fast_ITEMS(sequencia_)[linha];
      t.dono = Py_NewRef(o);  // its text outlives a change of the list
      return LeTexto(o, nome_, linha, t);
    }
    if (array_ != nullptr) {
      PyObject* o = Item(linha);
      if (o == nullptr) return true;
      t.dono = Py_NewRef(o);
      return LeTexto(o, nome_, linha, t);
    }
    const char* item = static_cast<const char*>(buffer_.buf) + linha * buffer_.itemsize;
    size_t tam = static_cast<size_t>(buffer_.itemsize);
    while (tam > 0 && item[tam - 1] == '\0') --tam;
    t.dados = item;
    t.tam = tam;
    t.bytes = true;
    return true;
  }

 private:
  static constexpr size_t kAdiante = 64;

  static bool Ascii(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    }
    return true;
  }

  // The text of `o` when reading it takes no Python call.
  bool Simples(PyObject* o, const char*& texto, size_t& n) const {
    if (o == nullptr) return true;  // an array's empty slot
    if (PyUnicode_CheckExact(o) && PyUnicode_IS_COMPACT_ASCII(o)) {
      texto = static_cast<const char*>(PyUnicode_DATA(o));
      n = static_cast<size_t>(PyUnicode_GET_LENGTH(o));
      return true;
    }
    if (PyBytes_CheckExact(o)) {
      texto = PyBytes_AS_STRING(o);
      n = static_cast<size_t>(PyBytes_GET_SIZE(o));
      // Bytes beyond ASCII are read as bytes, which the block's UTF-8 is not.
      return !inscricao_ || Ascii(texto, n);
    }
    return o == Py_None || o == ausente_ || (PyFloat_CheckExact(o) && std::isnan(PyFloat_AS_DOUBLE(o)));
  }

  const char* nome_ = "";
  PyObject* ausente_ = nullptr;
  bool inscricao_ = false;
  PyObject* Item(Py_ssize_t linha) const {
    return *reinterpret_cast<PyObject* const*>(itens_ + linha * passo_);
  }

  PyObject* sequencia_ = nullptr;  // a list or tuple, or an iterable's items
  PyObject* array_ = nullptr;      // a NumPy array of objects
  const char* base_ = nullptr;     // its items, passo_ bytes apart
  Py_ssize_t n_ = 0;
  const char* itens_ = nullptr;    // the items of the block being read
  Py_ssize_t passo_ = static_cast<Py_ssize_t>(sizeof(PyObject*));
  Py_buffer buffer_{};
  bool ucs4_ = false;
  bool escalar_ = false;
  std::string unico_;
  Py_ssize_t de_ = 0;
};

// The batch over K columns of n rows (Abre'd already): `contiguo(fatias,
// linhas, codigos)` validates one slice laid end to end (a library code, 0
// for success), with the GIL released; `uma(textos)` one noted row as a call
// on its own reads it (the verdict, or a negative library code). Returns
// the bytearray of verdicts, or null with an exception set.
template <size_t K, typename Contiguo, typename Uma>
PyObject* Lote(Coluna* const (&colunas)[K], Py_ssize_t n, long long threads, Contiguo contiguo, Uma uma) {
  PyObject* saida = nullptr;
  try {
#if defined(Py_GIL_DISABLED)
    threads = 1;  // without a GIL, other threads may change a list while it is read
#endif
    fiscolib::paralelo::Equipe equipe(fiscolib::paralelo::Threads(static_cast<size_t>(n), threads));
    std::vector<Fatia> fatias[K];
    for (auto& f : fatias) f.resize(equipe.partes());
    saida = PyByteArray_FromStringAndSize(nullptr, n);
    if (saida == nullptr) return nullptr;
    const Py_ssize_t bloco = static_cast<Py_ssize_t>(kBloco * equipe.partes());
    std::vector<size_t> pendentes;
    std::vector<size_t> juntos;
    for (Py_ssize_t de = 0; de < n; de += bloco) {
      const Py_ssize_t ate = std::min(n, de + bloco);
      for (Coluna* c : colunas) {
        if (!c->Comeca(de, ate)) {
          Py_CLEAR(saida);
          return nullptr;
        }
      }
      int8_t* codigos = reinterpret_cast<int8_t*>(PyByteArray_AS_STRING(saida)) + de;
      auto le = [&](size_t k, size_t j0, size_t j1) {
        for (size_t c = 0; c < K; ++c) colunas[c]->Le(j0, j1, fatias[c][k]);
      };
      std::atomic<int32_t> erro{0};
      auto valida = [&](size_t k, size_t j0, size_t j1) {
        const Fatia* daquela[K] = {};
        for (size_t c = 0; c < K; ++c) daquela[c] = &fatias[c][k];
        const int32_t e = contiguo(daquela, j1 - j0, codigos + j0);
        if (e != 0) erro.store(e);
      };
      bool ok = equipe.Executa(static_cast<size_t>(ate - de), le);
      if (ok) {
        Py_BEGIN_ALLOW_THREADS
        ok = equipe.Executa(static_cast<size_t>(ate - de), valida);
        Py_END_ALLOW_THREADS
      }
      if (!ok || erro.load() != 0) {
        Py_CLEAR(saida);
        return ok ? ErroInterno(erro.load()) : PyErr_NoMemory();
      }
      // Step 3, in the order of the rows, so that the first bad row is named.
      for (size_t k = 0; k < equipe.partes(); ++k) {
        pendentes.assign(fatias[0][k].pendentes.begin(), fatias[0][k].pendentes.end());
        for (size_t c = 1; c < K; ++c) {
          juntos.clear();
          std::merge(pendentes.begin(), pendentes.end(), fatias[c][k].pendentes.begin(),
                     fatias[c][k].pendentes.end(), std::back_inserter(juntos));
          pendentes.swap(juntos);
        }
        for (size_t i = 0; i < pendentes.size(); ++i) {
          if (i > 0 && pendentes[i] == pendentes[i - 1]) continue;
          Texto textos[K];
          for (size_t c = 0; c < K; ++c) {
            if (!colunas[c]->LeLinha(pendentes[i], textos[c])) {
              Py_CLEAR(saida);
              return nullptr;
            }
          }
          const int32_t r = uma(textos);
          if (r < 0) {
            Py_CLEAR(saida);
            return ErroInterno(r);
          }
          codigos[pendentes[i]] = static_cast<int8_t>(r);
        }
      }
    }
    return saida;
  } catch (const std::bad_alloc&) {
    Py_XDECREF(saida);
    return PyErr_NoMemory();
  }
}

// _consiste_lote(inscricoes, ufs, regras, threads, ausente) -> bytearray, one
// verdict per row read; threads 0 lets paralelo::Threads choose; ausente is
// pandas.NA, or None.
PyObject* ConsisteLote(PyObject*, PyObject* args) {
  PyObject* inscricoes_obj = nullptr;
  PyObject* ufs_obj = nullptr;
  PyObject* regras = nullptr;
  long long threads = 0;
  PyObject* ausente = nullptr;
  if (!PyArg_ParseTuple(args, "OOOLO", &inscricoes_obj, &ufs_obj, &regras, &threads, &ausente)) return nullptr;
  uint32_t opcoes = 0;
  if (!LeRegras(regras, opcoes)) return nullptr;
  try {
    Coluna inscricoes;
    Coluna ufs;
    if (!inscricoes.Abre(inscricoes_obj, "inscricoes", false, ausente, true) ||
        !ufs.Abre(ufs_obj, "ufs", true, ausente, false)) {
      return nullptr;
    }
    const Py_ssize_t n = inscricoes.linhas();
    if (!ufs.escalar() && ufs.linhas() != n) {
      Erro(PyExc_ValueError, "inscricoes e ufs têm tamanhos diferentes (%zd e %zd)", n, ufs.linhas());
      return nullptr;
    }
    Coluna* const colunas[] = {&inscricoes, &ufs};
    return Lote(
        colunas, n, threads,
        [opcoes](const Fatia* const* f, size_t linhas, int8_t* codigos) {
          return fiscolib_ie_consiste_contiguo(linhas, f[0]->dados.data(), f[0]->inicios.data(), f[1]->dados.data(),
                                               f[1]->inicios.data(), opcoes | FISCOLIB_IE_UTF8, codigos);
        },
        [opcoes](const Texto* t) {
          return fiscolib_ie_consiste(t[0].dados, t[0].tam, t[1].dados, t[1].tam, Opcoes(opcoes, t[0]));
        });
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
}

// ---------------------------------------------------------------------------
// CNPJ and CPF (fiscolib-documento). consiste and e_valido of each kind are
// builtins of their own, the kind a template argument, so that
// cnpj.consiste costs one builtin call as consiste does; the rest take the
// kind (FISCOLIB_DOCUMENTO_*) from the package.

// A str goes over as UTF-8, bytes as bytes.
uint32_t OpcoesDocumento(const Texto& t) { return t.bytes ? 0u : FISCOLIB_DOCUMENTO_UTF8; }

// The one argument (numero), by position or by name.
bool LeNumero(const char* funcao, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, Texto& t) {
  if (nargs > 1) {
    Erro(PyExc_TypeError, "%s() recebe no máximo 1 argumento (%zd dados)", funcao, nargs);
    return false;
  }
  PyObject* a = nargs == 1 ? args[0] : nullptr;
  const Py_ssize_t nk = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nk; ++k) {
    PyObject* nome = PyTuple_GET_ITEM(kwnames, k);
    if (PyUnicode_CompareWithASCIIString(nome, "numero") != 0) {
      Erro(PyExc_TypeError, "%s() recebeu um argumento inesperado %s", funcao, Repr(nome).c_str());
      return false;
    }
    if (a != nullptr) {
      Erro(PyExc_TypeError, "%s() recebeu o argumento 'numero' duas vezes", funcao);
      return false;
    }
    a = args[nargs + k];
  }
  if (a == nullptr) {
    Erro(PyExc_TypeError, "%s() requer o argumento 'numero'", funcao);
    return false;
  }
  return LeTexto(a, "numero", -1, t);
}

template <int32_t Tipo>
PyObject* DocumentoConsiste(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Texto t;
  if (!LeNumero("consiste", args, nargs, kwnames, t)) return nullptr;
  const int32_t r = fiscolib_documento_consiste(t.dados, t.tam, Tipo, OpcoesDocumento(t));
  return r < 0 ? ErroInterno(r) : PyLong_FromLong(r);
}

template <int32_t Tipo>
PyObject* DocumentoEValido(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Texto t;
  if (!LeNumero("e_valido", args, nargs, kwnames, t)) return nullptr;
  const int32_t r = fiscolib_documento_consiste(t.dados, t.tam, Tipo, OpcoesDocumento(t));
  return r < 0 ? ErroInterno(r) : PyBool_FromLong(r == FISCOLIB_DOCUMENTO_VALIDO);
}

PyObject* MensagemDocumento(const fiscolib_documento_resultado& r) {
  char curta[256];
  size_t comprimento = 0;
  int32_t e = fiscolib_documento_mensagem(&r, curta, sizeof curta, &comprimento);
  if (e == FISCOLIB_DOCUMENTO_OK) return PyUnicode_DecodeUTF8(curta, static_cast<Py_ssize_t>(comprimento), "replace");
  if (e != FISCOLIB_DOCUMENTO_ERRO_ESPACO) return ErroInterno(e);
  std::string longa(comprimento + 1, '\0');
  e = fiscolib_documento_mensagem(&r, longa.data(), longa.size(), &comprimento);
  if (e != FISCOLIB_DOCUMENTO_OK) return ErroInterno(e);
  return PyUnicode_DecodeUTF8(longa.data(), static_cast<Py_ssize_t>(comprimento), "replace");
}

// The fields of a result, in the order fiscolib.ResultadoDocumento takes
// them (tipo as its number).
PyObject* CamposDocumento(const fiscolib_documento_resultado& r) {
  const char esperado[2] = {r.esperado, '\0'};
  char encontrado[sizeof r.encontrado + 1] = {};
  std::memcpy(encontrado, r.encontrado, sizeof r.encontrado);
  PyObject* const campos[] = {
      PyLong_FromLong(r.codigo),           PyLong_FromLong(r.motivo),
      MensagemDocumento(r),                PyLong_FromLong(r.tipo),
      PyBool_FromLong(r.alfanumerico),     PyLong_FromLongLong(r.posicao),
      PyLong_FromLongLong(r.comprimento),  Utf8(esperado),
      Utf8(encontrado),
  };
  return Tupla(campos);
}

// _documento_valida(numero, tipo) -> the result's fields.
PyObject* DocumentoValida(PyObject*, PyObject* args) {
  PyObject* o = nullptr;
  int tipo = 0;
  if (!PyArg_ParseTuple(args, "Oi", &o, &tipo)) return nullptr;
  Texto t;
  if (!LeTexto(o, "numero", -1, t)) return nullptr;
  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  const int32_t e = fiscolib_documento_valida(t.dados, t.tam, tipo, OpcoesDocumento(t), &r);
  return e < 0 ? ErroInterno(e) : CamposDocumento(r);
}

using FuncaoDocumento = int32_t (*)(const char*, size_t, int32_t, uint32_t, char*, size_t, size_t*,
                                    fiscolib_documento_resultado*);

// _documento_formata and _normaliza(numero, tipo): the text, or the
// result's fields when the number is not valid (the package raises then).
PyObject* ReescreveDocumento(FuncaoDocumento f, PyObject* args) {
  PyObject* o = nullptr;
  int tipo = 0;
  if (!PyArg_ParseTuple(args, "Oi", &o, &tipo)) return nullptr;
  Texto t;
  if (!LeTexto(o, "numero", -1, t)) return nullptr;
  fiscolib_documento_resultado r = FISCOLIB_DOCUMENTO_RESULTADO_INICIAL;
  char saida[32];
  size_t comprimento = 0;
  const int32_t e = f(t.dados, t.tam, tipo, OpcoesDocumento(t), saida, sizeof saida, &comprimento, &r);
  if (e == FISCOLIB_DOCUMENTO_OK) return PyUnicode_DecodeUTF8(saida, static_cast<Py_ssize_t>(comprimento), "replace");
  if (e != FISCOLIB_DOCUMENTO_ERRO_INVALIDO) return ErroInterno(e);
  return CamposDocumento(r);
}

PyObject* DocumentoFormata(PyObject*, PyObject* args) { return ReescreveDocumento(fiscolib_documento_formata, args); }
PyObject* DocumentoNormaliza(PyObject*, PyObject* args) {
  return ReescreveDocumento(fiscolib_documento_normaliza, args);
}

// _documento_gera(tipo, alfanumerico, quantidade, semente) -> [numbers]; the
// package checks the ranges.
PyObject* DocumentoGera(PyObject*, PyObject* args) {
  int tipo = 0;
  int alfanumerico = 0;
  Py_ssize_t quantidade = 0;
  unsigned long long semente = 0;
  if (!PyArg_ParseTuple(args, "ipnK", &tipo, &alfanumerico, &quantidade, &semente)) return nullptr;
  const uint32_t opcoes = alfanumerico != 0 ? FISCOLIB_DOCUMENTO_ALFANUMERICO : 0u;
  uint64_t estado = semente;
  return Lista(std::max<Py_ssize_t>(quantidade, 0), [&](Py_ssize_t) -> PyObject* {
    char saida[32];
    size_t comprimento = 0;
    const int32_t e = fiscolib_documento_gera(tipo, opcoes, &estado, saida, sizeof saida, &comprimento);
    if (e != FISCOLIB_DOCUMENTO_OK) return ErroInterno(e);
    return PyUnicode_DecodeASCII(saida, static_cast<Py_ssize_t>(comprimento), "replace");
  });
}

PyObject* DocumentoMotivos(PyObject*, PyObject*) {
  return Lista(fiscolib_documento_quantos_motivos(),
               [](Py_ssize_t i) { return Utf8(fiscolib_documento_motivo_identificador(static_cast<int32_t>(i))); });
}

// _documento_consiste_lote(numeros, tipo, threads, ausente) -> bytearray: the
// batch above over one column.
PyObject* DocumentoConsisteLote(PyObject*, PyObject* args) {
  PyObject* numeros_obj = nullptr;
  int tipo = 0;
  long long threads = 0;
  PyObject* ausente = nullptr;
  if (!PyArg_ParseTuple(args, "OiLO", &numeros_obj, &tipo, &threads, &ausente)) return nullptr;
  try {
    Coluna numeros;
    if (!numeros.Abre(numeros_obj, "numeros", false, ausente, true)) return nullptr;
    Coluna* const colunas[] = {&numeros};
    return Lote(
        colunas, numeros.linhas(), threads,
        [tipo](const Fatia* const* f, size_t linhas, int8_t* codigos) {
          return fiscolib_documento_consiste_contiguo(linhas, f[0]->dados.data(), f[0]->inicios.data(), tipo,
                                                      FISCOLIB_DOCUMENTO_UTF8, codigos);
        },
        [tipo](const Texto* t) {
          return fiscolib_documento_consiste(t[0].dados, t[0].tam, tipo, OpcoesDocumento(t[0]));
        });
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
}

// _threads(linhas) -> what threads=0 chooses for that many rows here.
PyObject* ThreadsPadrao(PyObject*, PyObject* o) {
  const Py_ssize_t linhas = PyLong_AsSsize_t(o);
  if (linhas < 0) return PyErr_Occurred() != nullptr ? nullptr : PyLong_FromLong(1);
  return PyLong_FromUnsignedLong(fiscolib::paralelo::Threads(static_cast<size_t>(linhas), 0));
}

PyObject* Versao(PyObject*, PyObject*) { return PyUnicode_FromString(fiscolib_ie_versao()); }
PyObject* VersaoRegras(PyObject*, PyObject*) { return PyUnicode_FromString(fiscolib_ie_versao_regras()); }

template <typename F>
PyCFunction Funcao(F f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

PyDoc_STRVAR(kDocConsiste,
             "consiste(inscricao, uf, regras='atuais')\n"
             "--\n\n"
             "The verdict on a registration for a state: 0 valid, 1 invalid, 2 error.\n\n"
             "Error (2) is a character no rule takes or an empty state code; an\n"
             "unknown state code is invalid (1). regras='exportadas' answers exactly\n"
             "as ConsisteInscricaoEstadual; None is the default, 'atuais'.\n\n"
             ">>> consiste('01.004.823/001-12', 'AC')\n"
             "0\n"
             ">>> consiste('01.004.823/001-13', 'AC')\n"
             "1\n"
             ">>> consiste('01A0482300112', 'AC')\n"
             "2\n"
             ">>> consiste('0100482300112', 'AC', regras='exportadas')\n"
             "0\n");

PyDoc_STRVAR(kDocEValida,
             "e_valida(inscricao, uf, regras='atuais')\n"
             "--\n\n"
             "Whether the registration is valid for the state (consiste(...) == 0).\n\n"
             ">>> e_valida('110.042.490.114', 'SP')\n"
             "True\n"
             ">>> e_valida('110.042.490.115', 'SP')\n"
             "False\n");

PyMethodDef kMetodos[] = {
    {"consiste", Funcao(Consiste), METH_FASTCALL | METH_KEYWORDS, kDocConsiste},
    {"e_valida", Funcao(EValida), METH_FASTCALL | METH_KEYWORDS, kDocEValida},
    {"_valida", Funcao(Valida), METH_FASTCALL | METH_KEYWORDS, nullptr},
    {"_formata", Funcao(Formata), METH_FASTCALL | METH_KEYWORDS, nullptr},
    {"_normaliza", Funcao(Normaliza), METH_FASTCALL | METH_KEYWORDS, nullptr},
    {"_gera", Funcao(Gera), METH_VARARGS, nullptr},
    {"_formas", Funcao(Formas), METH_O, nullptr},
    {"_ufs", Funcao(Ufs), METH_NOARGS, nullptr},
    {"_motivos", Funcao(Motivos), METH_NOARGS, nullptr},
    {"_ufs_que_aceitam", Funcao(UfsQueAceitam), METH_O, nullptr},
    {"_consiste_lote", Funcao(ConsisteLote), METH_VARARGS, nullptr},
    {"_threads", Funcao(ThreadsPadrao), METH_O, nullptr},
    {"_documento_valida", Funcao(DocumentoValida), METH_VARARGS, nullptr},
    {"_documento_formata", Funcao(DocumentoFormata), METH_VARARGS, nullptr},
    {"_documento_normaliza", Funcao(DocumentoNormaliza), METH_VARARGS, nullptr},
    {"_documento_gera", Funcao(DocumentoGera), METH_VARARGS, nullptr},
    {"_documento_motivos", Funcao(DocumentoMotivos), METH_NOARGS, nullptr},
    {"_documento_consiste_lote", Funcao(DocumentoConsisteLote), METH_VARARGS, nullptr},
    {"versao", Funcao(Versao), METH_NOARGS, "The version of the fiscolib-ie library linked in."},
    {"versao_regras", Funcao(VersaoRegras), METH_NOARGS, "The date of today's rules the library carries."},
    {nullptr, nullptr, 0, nullptr},
};

// consiste and e_valido of each kind, named as fiscolib.cnpj, fiscolib.cpf
// and fiscolib.documento show them; the extension holds them as
// _cnpj_consiste, _cnpj_e_valido, ...
#define FISCOLIB_DOC_CONSISTE(o, exemplo_valido, exemplo_invalido)                        \
  "consiste(numero)\n--\n\n"                                                                    \
  "The verdict on " o ": 0 valid, 1 invalid, 2 error (a character not allowed).\n\n"            \
  ">>> consiste('" exemplo_valido "')\n0\n>>> consiste('" exemplo_invalido "')\n1\n"
#define FISCOLIB_DOC_E_VALIDO(o, exemplo)                                                        \
  "e_valido(numero)\n--\n\n"                                                                    \
  "Whether " o " is valid (consiste(numero) == 0).\n\n"                                         \
  ">>> e_valido('" exemplo "')\nTrue\n"

PyMethodDef kCnpj[] = {
    {"consiste", Funcao(DocumentoConsiste<FISCOLIB_DOCUMENTO_CNPJ>), METH_FASTCALL | METH_KEYWORDS,
     FISCOLIB_DOC_CONSISTE("a CNPJ, numeric or alphanumeric", "12.ABC.345/01DE-35", "12.ABC.345/01DE-36")},
    {"e_valido", Funcao(DocumentoEValido<FISCOLIB_DOCUMENTO_CNPJ>), METH_FASTCALL | METH_KEYWORDS,
     FISCOLIB_DOC_E_VALIDO("a CNPJ", "00.000.000/0001-91")},
};
PyMethodDef kCpf[] = {
    {"consiste", Funcao(DocumentoConsiste<FISCOLIB_DOCUMENTO_CPF>), METH_FASTCALL | METH_KEYWORDS,
     FISCOLIB_DOC_CONSISTE("a CPF", "123.456.789-09", "123.456.789-19")},
    {"e_valido", Funcao(DocumentoEValido<FISCOLIB_DOCUMENTO_CPF>), METH_FASTCALL | METH_KEYWORDS,
     FISCOLIB_DOC_E_VALIDO("a CPF", "529.982.247-25")},
};
PyMethodDef kDocumento[] = {
    {"consiste", Funcao(DocumentoConsiste<FISCOLIB_DOCUMENTO_QUALQUER>), METH_FASTCALL | METH_KEYWORDS,
     FISCOLIB_DOC_CONSISTE("a CNPJ or a CPF, told apart by length (14 or 11)", "123.456.789-09",
                           "12.ABC.345/01DE-36")},
    {"e_valido", Funcao(DocumentoEValido<FISCOLIB_DOCUMENTO_QUALQUER>), METH_FASTCALL | METH_KEYWORDS,
     FISCOLIB_DOC_E_VALIDO("a CNPJ or a CPF", "12ABC34501DE35")},
};

int Executa(PyObject* modulo) {
  struct Tipo {
    const char* nome;
    PyMethodDef* funcoes;
  };
  const Tipo tipos[] = {{"cnpj", kCnpj}, {"cpf", kCpf}, {"documento", kDocumento}};
  for (const Tipo& t : tipos) {
    PyObject* dono = PyUnicode_FromFormat("fiscolib.%s", t.nome);
    if (dono == nullptr) return -1;
    for (size_t i = 0; i < 2; ++i) {
      PyMethodDef* f = &t.funcoes[i];
      PyObject* funcao = PyCFunction_NewEx(f, nullptr, dono);
      const std::string nome = std::string("_") + t.nome + "_" + f->ml_name;
      if (funcao == nullptr || PyModule_AddObjectRef(modulo, nome.c_str(), funcao) < 0) {
        Py_XDECREF(funcao);
        Py_DECREF(dono);
        return -1;
      }
      Py_DECREF(funcao);
    }
    Py_DECREF(dono);
  }
  return 0;
}

PyModuleDef_Slot kPartes[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Executa)},
    {0, nullptr},
};

PyModuleDef kModulo = {
    PyModuleDef_HEAD_INIT, "fiscolib._fiscolib", "The fiscolib-ie library, linked in; use the fiscolib package.",
    0, kMetodos, kPartes, nullptr, nullptr, nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__fiscolib(void) { return PyModuleDef_Init(&kModulo); }
