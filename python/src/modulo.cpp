// SPDX-License-Identifier: MIT
// fiscolib._fiscolib: the core, linked in, behind the CPython API, through
// fiscolib-numero's one set of calls for every kind of number (and the state
// catalogue of fiscolib-ie). A kind is an object of the type Tipo, which holds
// its bit and what its answers are made of (the record's class, its reasons,
// the series, the exception); every verb is one C function that reads the
// kind from the object it is bound to, so that a new kind of the C list gets
// every verb with no code here. consiste and e_valida are builtins bound to
// the kind (vectorcall, no Python in between), so that one validation costs
// about one builtin call; valida builds the record itself.
//
// Texts go over as they are: a str as its UTF-8 (FISCOLIB_NUMERO_UTF8), bytes
// as bytes; missing values (None, NaN, pandas.NA) are the empty text. No call
// keeps anything for the next: every call works on its arguments.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <structmember.h>
#include <fiscolib/ie.h>
#include <fiscolib/numero.h>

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

// The name type(o).__name__ gives: a static type's tp_name without its module.
const char* NomeDoTipo(PyObject* o) {
  const char* nome = Py_TYPE(o)->tp_name;
  const char* ponto = std::strrchr(nome, '.');
  return ponto != nullptr ? ponto + 1 : nome;
}

// A text argument as the C library takes it. `dono` keeps alive a str made
// for the occasion (a lone surrogate replaced).
struct Texto {
  const char* dados = nullptr;
  size_t tam = 0;
  bool bytes = false;
  PyObject* dono = nullptr;
  std::string copia;  // a text made here (a NumPy str's UTF-8)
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
    Erro(PyExc_TypeError, "%s deve ser str, bytes ou None, não %.100s", nome, NomeDoTipo(o));
  } else {
    Erro(PyExc_TypeError, "%s[%zd] deve ser str, bytes ou None, não %.100s", nome, linha, NomeDoTipo(o));
  }
  return false;
}

// The rule set: omitted or None is the default; else exactly one of the two
// lower-case names.
bool LeRegras(PyObject* o, uint32_t& opcoes) {
  opcoes = 0;
  if (o == nullptr || o == Py_None) return true;
  if (PyUnicode_Check(o)) {
    if (PyUnicode_CompareWithASCIIString(o, "atuais") == 0) return true;
    if (PyUnicode_CompareWithASCIIString(o, "exportadas") == 0) {
      opcoes = FISCOLIB_NUMERO_EXPORTADAS;
      return true;
    }
  }
  Erro(PyExc_ValueError, "regras deve ser 'atuais' ou 'exportadas', não %s", Repr(o).c_str());
  return false;
}

// The number's type chooses how its texts are read: bytes as bytes, anything
// else as UTF-8.
uint32_t Opcoes(uint32_t regras, const Texto& numero) { return numero.bytes ? regras : regras | FISCOLIB_NUMERO_UTF8; }

// Arguments by position or by name: a[i] is the one named nomes[i], null when
// not given; the first `obrigatorios` are required.
bool LeArgumentos(const char* funcao, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                  const char* const* nomes, Py_ssize_t quantos, Py_ssize_t obrigatorios, PyObject** a) {
  if (nargs > quantos) {
    Erro(PyExc_TypeError, "%s() recebe no máximo %zd argumento%s (%zd dados)", funcao, quantos,
         quantos == 1 ? "" : "s", nargs);
    return false;
  }
  for (Py_ssize_t i = 0; i < quantos; ++i) a[i] = i < nargs ? args[i] : nullptr;
  const Py_ssize_t nk = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nk; ++k) {
    PyObject* nome = PyTuple_GET_ITEM(kwnames, k);
    Py_ssize_t i = 0;
    while (i < quantos && PyUnicode_CompareWithASCIIString(nome, nomes[i]) != 0) ++i;
    if (i == quantos) {
      Erro(PyExc_TypeError, "%s() recebeu um argumento inesperado %s", funcao, Repr(nome).c_str());
      return false;
    }
    if (a[i] != nullptr) {
      Erro(PyExc_TypeError, "%s() recebeu o argumento '%s' duas vezes", funcao, nomes[i]);
      return false;
    }
    a[i] = args[nargs + k];
  }
  for (Py_ssize_t i = 0; i < obrigatorios; ++i) {
    if (a[i] == nullptr) {
      Erro(PyExc_TypeError, "%s() requer o argumento '%s'", funcao, nomes[i]);
      return false;
    }
  }
  return true;
}

PyObject* ErroInterno(int32_t codigo) {
  Erro(PyExc_SystemError, "fiscolib-numero respondeu %d", static_cast<int>(codigo));
  return nullptr;
}

// Text the library wrote, valid UTF-8 by its contract; "replace" and a null
// read as "" keep a fault of the library from becoming a crash here.
PyObject* Utf8(const char* s) {
  if (s == nullptr) s = "";
  return PyUnicode_DecodeUTF8(s, static_cast<Py_ssize_t>(std::strlen(s)), "replace");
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

// A tuple (or an instance of a tuple subclass without fields of its own, a
// named tuple) of new references, or null when one of them is null (the
// others dropped).
template <size_t N>
PyObject* Tupla(PyObject* const (&itens)[N], PyTypeObject* tipo = &PyTuple_Type) {
  PyObject* t = tipo == &PyTuple_Type ? PyTuple_New(static_cast<Py_ssize_t>(N))
                                      : tipo->tp_alloc(tipo, static_cast<Py_ssize_t>(N));
  bool ok = t != nullptr;
  for (size_t i = 0; i < N; ++i) {
    ok = ok && itens[i] != nullptr;
    if (t != nullptr) PyTuple_SET_ITEM(t, static_cast<Py_ssize_t>(i), itens[i]);
    else Py_XDECREF(itens[i]);
  }
  if (!ok) Py_CLEAR(t);
  return t;
}

// ---------------------------------------------------------------------------
// The kinds, from the C list.

// _tipos() -> [(bit, identifier, name, takes a state)], in the list's order.
PyObject* Tipos(PyObject*, PyObject*) {
  return Lista(fiscolib_numero_quantos_tipos(), [](Py_ssize_t i) -> PyObject* {
    const uint32_t bit = fiscolib_numero_tipo(static_cast<int32_t>(i));
    PyObject* const campos[] = {PyLong_FromUnsignedLong(bit), Utf8(fiscolib_numero_tipo_identificador(bit)),
                                Utf8(fiscolib_numero_tipo_nome(bit)),
                                PyBool_FromLong(fiscolib_numero_tipo_com_uf(bit) == 1)};
    return Tupla(campos);
  });
}

// _procura(nome) -> the bits of a kind or set by its name, 0 for none.
PyObject* Procura(PyObject*, PyObject* o) {
  if (!PyUnicode_Check(o)) return PyLong_FromLong(0);
  Py_ssize_t n = 0;
  const char* u = PyUnicode_AsUTF8AndSize(o, &n);
  if (u == nullptr) {
    PyErr_Clear();  // a lone surrogate names nothing
    return PyLong_FromLong(0);
  }
  return PyLong_FromUnsignedLong(fiscolib_numero_tipo_procura(u, static_cast<size_t>(n)));
}

// _motivos(bits) -> the reasons' identifiers by number.
PyObject* Motivos(PyObject*, PyObject* o) {
  const unsigned long bits = PyLong_AsUnsignedLong(o);
  if (PyErr_Occurred() != nullptr) return nullptr;
  const uint32_t tipos = static_cast<uint32_t>(bits);
  const int32_t n = fiscolib_numero_quantos_motivos(tipos);
  if (n < 0 || tipos != bits) {
    Erro(PyExc_ValueError, "nenhum tipo: %lu", bits);
    return nullptr;
  }
  return Lista(n, [tipos](Py_ssize_t i) {
    return Utf8(fiscolib_numero_motivo_identificador(tipos, static_cast<int32_t>(i)));
  });
}

// _series() -> the series' identifiers by number.
PyObject* Series(PyObject*, PyObject*) {
  return Lista(fiscolib_numero_quantas_series(),
               [](Py_ssize_t i) { return Utf8(fiscolib_numero_serie_identificador(static_cast<int32_t>(i))); });
}

// A kind, or a set of kinds, and what its answers are made of. Made once per
// kind by the package; read-only afterwards.
struct TipoObjeto {
  PyObject_HEAD
  uint32_t bit;           // FISCOLIB_NUMERO_*, or their OR
  bool com_uf;            // takes a state code (and a rule set)
  PyObject* modulo;       // str: the module its functions say they belong to
  PyTypeObject* registro; // the record: a named tuple of kCampos fields
  PyObject* motivos;      // tuple: the reasons' members, by number
  PyObject* series;       // tuple: the series' names, by number
  PyObject* erro;         // the exception formata and normaliza raise, made from a record
};

// The record's fields, in its order (fiscolib.Resultado).
constexpr Py_ssize_t kCampos = 18;

PyObject* NovoTipo(PyTypeObject* classe, PyObject* args, PyObject* kwargs) {
  unsigned long bit = 0;
  PyObject* modulo = nullptr;
  PyObject* registro = nullptr;
  PyObject* motivos = nullptr;
  PyObject* series = nullptr;
  PyObject* erro = nullptr;
  static const char* const kNomes[] = {"bit", "modulo", "registro", "motivos", "series", "erro", nullptr};
  if (!PyArg_ParseTupleAndKeywords(args, kwargs, "kUO!O!O!O:Tipo", const_cast<char**>(kNomes), &bit, &modulo,
                                   &PyType_Type, &registro, &PyTuple_Type, &motivos, &PyTuple_Type, &series, &erro)) {
    return nullptr;
  }
  const uint32_t tipos = static_cast<uint32_t>(bit);
  PyTypeObject* r = reinterpret_cast<PyTypeObject*>(registro);
  if (tipos != bit || fiscolib_numero_quantos_motivos(tipos) < 0) {
    Erro(PyExc_ValueError, "nenhum tipo: %lu", bit);
    return nullptr;
  }
  // The record is filled in place: a tuple subclass with nothing of its own.
  PyObject* campos = PyObject_GetAttrString(registro, "_fields");
  const bool registro_ok = campos != nullptr && PyTuple_Check(campos) && PyTuple_GET_SIZE(campos) == kCampos &&
                           PyType_IsSubtype(r, &PyTuple_Type) && r->tp_basicsize == PyTuple_Type.tp_basicsize &&
                           r->tp_itemsize == PyTuple_Type.tp_itemsize;
  Py_XDECREF(campos);
  PyErr_Clear();
  if (!registro_ok) {
    Erro(PyExc_TypeError, "registro deve ser uma tupla nomeada de %zd campos", kCampos);
    return nullptr;
  }
  if (PyTuple_GET_SIZE(motivos) != fiscolib_numero_quantos_motivos(tipos) ||
      PyTuple_GET_SIZE(series) != fiscolib_numero_quantas_series() || !PyExceptionClass_Check(erro)) {
    Erro(PyExc_TypeError, "motivos, series ou erro não são os do tipo %lu", bit);
    return nullptr;
  }
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(series); ++i) {
    if (!PyUnicode_Check(PyTuple_GET_ITEM(series, i))) {
      Erro(PyExc_TypeError, "series deve ser uma tupla de str");
      return nullptr;
    }
  }
  TipoObjeto* t = reinterpret_cast<TipoObjeto*>(classe->tp_alloc(classe, 0));
  if (t == nullptr) return nullptr;
  t->bit = tipos;
  t->com_uf = std::has_single_bit(tipos) && fiscolib_numero_tipo_com_uf(tipos) == 1;
  t->modulo = Py_NewRef(modulo);
  t->registro = reinterpret_cast<PyTypeObject*>(Py_NewRef(registro));
  t->motivos = Py_NewRef(motivos);
  t->series = Py_NewRef(series);
  t->erro = Py_NewRef(erro);
  return reinterpret_cast<PyObject*>(t);
}

int VisitaTipo(PyObject* o, visitproc visit, void* arg) {  // the names Py_VISIT uses
  TipoObjeto* t = reinterpret_cast<TipoObjeto*>(o);
  Py_VISIT(Py_TYPE(o));
  Py_VISIT(t->modulo);
  Py_VISIT(t->registro);
  Py_VISIT(t->motivos);
  Py_VISIT(t->series);
  Py_VISIT(t->erro);
  return 0;
}

int LimpaTipo(PyObject* o) {
  TipoObjeto* t = reinterpret_cast<TipoObjeto*>(o);
  Py_CLEAR(t->modulo);
  Py_CLEAR(t->registro);
  Py_CLEAR(t->motivos);
  Py_CLEAR(t->series);
  Py_CLEAR(t->erro);
  return 0;
}

void LiberaTipo(PyObject* o) {
  PyTypeObject* classe = Py_TYPE(o);
  PyObject_GC_UnTrack(o);
  LimpaTipo(o);
  classe->tp_free(o);
  Py_DECREF(classe);
}

// The kind an argument names (a Tipo, or an instance of a subclass: its
// class or a base of it is the one made here), or null with TypeError set.
const TipoObjeto* TipoDe(PyObject* o) {
  for (PyTypeObject* c = Py_TYPE(o); c != nullptr; c = c->tp_base) {
    if (c->tp_dealloc == LiberaTipo && c->tp_basicsize == static_cast<Py_ssize_t>(sizeof(TipoObjeto))) {
      return reinterpret_cast<const TipoObjeto*>(o);
    }
  }
  Erro(PyExc_TypeError, "tipo deve ser um fiscolib.Tipo, não %.100s", NomeDoTipo(o));
  return nullptr;
}

// ---------------------------------------------------------------------------
// One number: the verbs, each bound to its kind.

// The arguments of a kind's call: (inscricao, uf[, regras]) for a kind that
// takes a state, (numero) for the others.
struct Pedido {
  Texto numero;
  Texto uf;
  uint32_t opcoes = 0;
};

bool LePedido(const TipoObjeto* t, const char* funcao, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
              bool com_regras, Pedido& p) {
  static const char* const kComUf[] = {"inscricao", "uf", "regras"};
  static const char* const kSemUf[] = {"numero"};
  PyObject* a[3] = {nullptr, nullptr, nullptr};
  if (!t->com_uf) {
    if (!LeArgumentos(funcao, args, nargs, kwnames, kSemUf, 1, 1, a) || !LeTexto(a[0], "numero", -1, p.numero)) {
      return false;
    }
    p.opcoes = Opcoes(0, p.numero);
    return true;
  }
  uint32_t regras = 0;
  if (!LeArgumentos(funcao, args, nargs, kwnames, kComUf, com_regras ? 3 : 2, 2, a) ||
      !LeTexto(a[0], "inscricao", -1, p.numero) || !LeTexto(a[1], "uf", -1, p.uf) || !LeRegras(a[2], regras)) {
    return false;
  }
  p.opcoes = Opcoes(regras, p.numero);
  return true;
}

const TipoObjeto* Dono(PyObject* self) { return reinterpret_cast<const TipoObjeto*>(self); }

int32_t Veredito(const TipoObjeto* t, const Pedido& p) {
  return fiscolib_numero_consiste(t->bit, p.numero.dados, p.numero.tam, p.uf.dados, p.uf.tam, p.opcoes);
}

PyObject* Consiste(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Pedido p;
  if (!LePedido(Dono(self), "consiste", args, nargs, kwnames, true, p)) return nullptr;
  const int32_t r = Veredito(Dono(self), p);
  return r < 0 ? ErroInterno(r) : PyLong_FromLong(r);
}

// e_valida and e_valido: the same call, named for a feminine or a masculine
// kind in Portuguese (a inscrição, o CNPJ).
template <const char* Nome>
PyObject* EValido(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Pedido p;
  if (!LePedido(Dono(self), Nome, args, nargs, kwnames, true, p)) return nullptr;
  const int32_t r = Veredito(Dono(self), p);
  return r < 0 ? ErroInterno(r) : PyBool_FromLong(r == FISCOLIB_NUMERO_VALIDO);
}
constexpr char kEValida[] = "e_valida";
constexpr char kEValido[] = "e_valido";

PyObject* Mensagem(const fiscolib_numero_resultado& r) {
  char curta[256];
  size_t comprimento = 0;
  int32_t e = fiscolib_numero_mensagem(&r, curta, sizeof curta, &comprimento);
  if (e == FISCOLIB_NUMERO_OK) return PyUnicode_DecodeUTF8(curta, static_cast<Py_ssize_t>(comprimento), "replace");
  if (e != FISCOLIB_NUMERO_ERRO_ESPACO) return ErroInterno(e);
  std::string longa(comprimento + 1, '\0');
  e = fiscolib_numero_mensagem(&r, longa.data(), longa.size(), &comprimento);
  if (e != FISCOLIB_NUMERO_OK) return ErroInterno(e);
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

// Member i of a tuple, or `fora` (a new reference) past its end.
PyObject* Item(PyObject* tupla, int32_t i, PyObject* fora) {
  if (i >= 0 && i < PyTuple_GET_SIZE(tupla)) {
    Py_XDECREF(fora);
    return Py_NewRef(PyTuple_GET_ITEM(tupla, i));
  }
  return fora;
}

// The record of a result, in the order of its fields. The state code is the
// one read, or one that names no state as given, in full.
PyObject* Registro(const TipoObjeto* t, const fiscolib_numero_resultado& r) {
  const char esperado[2] = {r.esperado, '\0'};
  PyObject* const campos[kCampos] = {
      PyLong_FromLong(r.codigo),
      Item(t->motivos, r.motivo, PyLong_FromLong(r.motivo)),
      Mensagem(r),
      PyLong_FromLongLong(r.posicao_longa),
      Utf8(esperado),
      Utf8(r.encontrado_texto),
      Utf8(r.forma),
      Utf8(r.uf_texto[0] != '\0' ? r.uf_texto : r.uf),
      PyLong_FromLongLong(r.comprimento_longo),
      Comprimentos(r.comprimentos),
      Utf8(r.prefixo_texto),
      Utf8(r.aceitos),
      Item(t->series, r.serie, Item(t->series, 0, nullptr)),
      PyLong_FromLong(r.zeros),
      Utf8(r.completada),
      Utf8(r.forma_codigo),
      Utf8(fiscolib_numero_tipo_identificador(r.tipo)),
      PyBool_FromLong(r.alfanumerico),
  };
  return Tupla(campos, t->registro);
}

PyObject* Valida(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  const TipoObjeto* t = Dono(self);
  Pedido p;
  if (!LePedido(t, "valida", args, nargs, kwnames, true, p)) return nullptr;
  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  const int32_t e = fiscolib_numero_valida(t->bit, p.numero.dados, p.numero.tam, p.uf.dados, p.uf.tam, p.opcoes, &r);
  return e < 0 ? ErroInterno(e) : Registro(t, r);
}

// Raises the kind's exception with the record of `r`.
PyObject* Levanta(const TipoObjeto* t, const fiscolib_numero_resultado& r) {
  PyObject* registro = Registro(t, r);
  if (registro == nullptr) return nullptr;
  PyObject* erro = PyObject_CallOneArg(t->erro, registro);
  Py_DECREF(registro);
  if (erro != nullptr) {
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(erro)), erro);
    Py_DECREF(erro);
  }
  return nullptr;
}

using FuncaoTexto = int32_t (*)(uint32_t, const char*, size_t, const char*, size_t, uint32_t, char*, size_t, size_t*,
                                fiscolib_numero_resultado*);

// formata and normaliza: the text, or the kind's exception with the record
// of why the number is not valid, as valida gives it. They take no rule set:
// today's rules.
PyObject* Reescreve(const char* funcao, FuncaoTexto f, PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                    PyObject* kwnames) {
  const TipoObjeto* t = Dono(self);
  Pedido p;
  if (!LePedido(t, funcao, args, nargs, kwnames, false, p)) return nullptr;
  fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
  char curta[64];
  size_t comprimento = 0;
  int32_t e = f(t->bit, p.numero.dados, p.numero.tam, p.uf.dados, p.uf.tam, p.opcoes, curta, sizeof curta,
                &comprimento, &r);
  if (e == FISCOLIB_NUMERO_OK) return PyUnicode_DecodeUTF8(curta, static_cast<Py_ssize_t>(comprimento), "replace");
  if (e == FISCOLIB_NUMERO_ERRO_INVALIDO) {
    // The record valida gives, the leading zeros that would make the number
    // valid among it.
    fiscolib_numero_valida(t->bit, p.numero.dados, p.numero.tam, p.uf.dados, p.uf.tam, p.opcoes, &r);
    return Levanta(t, r);
  }
  if (e != FISCOLIB_NUMERO_ERRO_ESPACO) return ErroInterno(e);
  std::string longa(comprimento + 1, '\0');
  e = f(t->bit, p.numero.dados, p.numero.tam, p.uf.dados, p.uf.tam, p.opcoes, longa.data(), longa.size(),
        &comprimento, &r);
  if (e != FISCOLIB_NUMERO_OK) return ErroInterno(e);
  return PyUnicode_DecodeUTF8(longa.data(), static_cast<Py_ssize_t>(comprimento), "replace");
}

PyObject* Formata(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Reescreve("formata", fiscolib_numero_formata, self, args, nargs, kwnames);
}

PyObject* Normaliza(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Reescreve("normaliza", fiscolib_numero_normaliza, self, args, nargs, kwnames);
}

// gera's limits, the vocabulary's: the same in every face.
constexpr long long kQuantidadeMaxima = 1000000;
constexpr long long kSementeMaxima = INT64_MAX;

// An int argument from `minimo` to `maximo` (a bool is none); not given (or
// None, when `none`) is `padrao`. False with the exception set otherwise.
bool LeInteiro(PyObject* o, const char* nome, long long minimo, long long maximo, long long padrao, bool none,
               long long& v) {
  if (o == nullptr || (none && o == Py_None)) {
    v = padrao;
    return true;
  }
  if (!PyLong_Check(o) || PyBool_Check(o)) {
    Erro(PyExc_TypeError, "%s deve ser int, não %.100s", nome, NomeDoTipo(o));
    return false;
  }
  int acima = 0;
  v = PyLong_AsLongLongAndOverflow(o, &acima);
  if (v == -1 && PyErr_Occurred() != nullptr) return false;
  if (acima != 0 || v < minimo || v > maximo) {
    Erro(PyExc_ValueError, "%s deve ser de %lld a %lld, não %s", nome, minimo, maximo, Repr(o).c_str());
    return false;
  }
  return true;
}

// n numbers drawn from `semente`, or null with the exception set.
PyObject* Sorteia(const TipoObjeto* t, long long n, const Texto& uf, const char* forma, uint32_t opcoes,
                  unsigned long long semente, int32_t recusa, PyObject* uf_obj, PyObject* forma_obj) {
  uint64_t estado = semente;
  return Lista(static_cast<Py_ssize_t>(n), [&](Py_ssize_t) -> PyObject* {
    char saida[64];
    size_t comprimento = 0;
    const int32_t e = recusa != FISCOLIB_NUMERO_OK ? recusa
                                                   : fiscolib_numero_gera(t->bit, uf.dados, uf.tam, forma, opcoes,
                                                                          &estado, saida, sizeof saida, &comprimento);
    if (e == FISCOLIB_NUMERO_OK) return PyUnicode_DecodeASCII(saida, static_cast<Py_ssize_t>(comprimento), "replace");
    if (e == FISCOLIB_NUMERO_ERRO_UF) {
      Erro(PyExc_ValueError, "UF desconhecida: %s", Repr(uf_obj).c_str());
    } else if (e == FISCOLIB_NUMERO_ERRO_FORMA) {
      Erro(PyExc_ValueError, "forma desconhecida para %s: %s", Repr(uf_obj).c_str(), Repr(forma_obj).c_str());
    } else {
      ErroInterno(e);
    }
    return nullptr;
  });
}

// gera(uf, forma=None, quantidade=1, semente=None), of a kind that takes a
// state. The form's code is read as every other text (a lone surrogate as
// U+FFFD); None is the state's first form.
PyObject* GeraComUf(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static const char* const kNomes[] = {"uf", "forma", "quantidade", "semente"};
  PyObject* a[4] = {};
  long long quantidade = 0;
  long long semente = 0;
  if (!LeArgumentos("gera", args, nargs, kwnames, kNomes, 4, 1, a) ||
      !LeInteiro(a[2], "quantidade", 1, kQuantidadeMaxima, 1, false, quantidade) ||
      !LeInteiro(a[3], "semente", 0, kSementeMaxima, 0, true, semente)) {
    return nullptr;
  }
  Texto uf;
  Texto forma;
  if (!LeTexto(a[0], "uf", -1, uf)) return nullptr;
  PyObject* forma_obj = a[1] != nullptr ? a[1] : Py_None;
  if (forma_obj != Py_None) {
    if (!PyUnicode_Check(forma_obj)) {
      Erro(PyExc_TypeError, "forma deve ser str ou None, não %.100s", NomeDoTipo(forma_obj));
      return nullptr;
    }
    if (!Utf8De(forma_obj, forma)) return nullptr;
  }
  // The library takes the code up to its NUL: one inside would name another
  // form, so such a code is none (after the state, as the library checks).
  int32_t recusa = FISCOLIB_NUMERO_OK;
  if (forma.dados != nullptr && std::memchr(forma.dados, '\0', forma.tam) != nullptr) {
    recusa = fiscolib_ie_quantas_formas(uf.dados, uf.tam) < 0 ? FISCOLIB_NUMERO_ERRO_UF : FISCOLIB_NUMERO_ERRO_FORMA;
  }
  return Sorteia(Dono(self), quantidade, uf, forma.dados, 0, static_cast<unsigned long long>(semente), recusa, a[0],
                 forma_obj);
}

// gera(quantidade=1, semente=0[, alfanumerico=False]) of a kind without a
// state: alfanumerico for the kinds whose numbers may hold letters.
template <bool Letras>
PyObject* Gera(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  static const char* const kNomes[] = {"quantidade", "semente", "alfanumerico"};
  PyObject* a[3] = {};
  long long quantidade = 0;
  long long semente = 0;
  if (!LeArgumentos("gera", args, nargs, kwnames, kNomes, Letras ? 3 : 2, 0, a) ||
      !LeInteiro(a[0], "quantidade", 1, kQuantidadeMaxima, 1, false, quantidade) ||
      !LeInteiro(a[1], "semente", 0, kSementeMaxima, 0, true, semente)) {
    return nullptr;
  }
  if (a[2] != nullptr && !PyBool_Check(a[2])) {
    Erro(PyExc_TypeError, "alfanumerico deve ser bool, não %.100s", NomeDoTipo(a[2]));
    return nullptr;
  }
  const uint32_t opcoes = a[2] == Py_True ? FISCOLIB_NUMERO_ALFANUMERICO : 0u;
  const Texto nenhuma;
  return Sorteia(Dono(self), quantidade, nenhuma, nullptr, opcoes, static_cast<unsigned long long>(semente),
                 FISCOLIB_NUMERO_OK, Py_None, Py_None);
}

// Whether the generator draws letters for the kind when asked: the kinds
// whose numbers may hold them.
bool GeraLetras(uint32_t tipo) {
  uint64_t semente = 0;
  char saida[64];
  size_t n = 0;
  if (fiscolib_numero_gera(tipo, nullptr, 0, nullptr, FISCOLIB_NUMERO_ALFANUMERICO, &semente, saida, sizeof saida,
                           &n) != FISCOLIB_NUMERO_OK) {
    return false;
  }
  return std::any_of(saida, saida + std::min(n, sizeof saida), [](char c) { return c >= 'A' && c <= 'Z'; });
}

template <typename F>
PyCFunction Funcao(F f) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

constexpr int kRapida = METH_FASTCALL | METH_KEYWORDS;

// The verbs of a kind that takes a state: the package's top-level functions.
PyMethodDef kVerbosComUf[] = {
    {"consiste", Funcao(Consiste), kRapida,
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
     "0\n"},
    {"e_valida", Funcao(EValido<kEValida>), kRapida,
     "e_valida(inscricao, uf, regras='atuais')\n"
     "--\n\n"
     "Whether the registration is valid for the state (consiste(...) == 0).\n\n"
     ">>> e_valida('110.042.490.114', 'SP')\n"
     "True\n"
     ">>> e_valida('110.042.490.115', 'SP')\n"
     "False\n"},
    {"e_valido", Funcao(EValido<kEValido>), kRapida,
     "e_valido(inscricao, uf, regras='atuais')\n"
     "--\n\n"
     "e_valida under the other gender's name: every kind has both.\n"},
    {"valida", Funcao(Valida), kRapida,
     "valida(inscricao, uf, regras='atuais')\n"
     "--\n\n"
     "The verdict on a registration for a state, and why: a fiscolib.Resultado.\n\n"
     ">>> valida('123.45678-50', 'PR').forma\n"
     "'10 dígitos'\n"
     ">>> valida('123.45678-50', 'PR').forma_codigo\n"
     "'10-digitos'\n"
     ">>> r = valida('12345678-5X', 'PR')\n"
     ">>> r.codigo, r.motivo.name, r.posicao, r.encontrado\n"
     "(2, 'CARACTERE', 11, 'X')\n"
     ">>> valida('1234567-48', 'XX').motivo\n"
     "<Motivo.UF_DESCONHECIDA: 3>\n"},
    {"formata", Funcao(Formata), kRapida,
     "formata(inscricao, uf)\n"
     "--\n\n"
     "A number valid under today's rules in its state's display mask.\n\n"
     "Raises fiscolib.NumeroInvalido (a ValueError) when it is not valid.\n\n"
     ">>> formata('0100482300112', 'AC')\n"
     "'01.004.823/001-12'\n"
     ">>> formata('p011004243002', 'SP')\n"
     "'P-01100424.3/002'\n"},
    {"normaliza", Funcao(Normaliza), kRapida,
     "normaliza(inscricao, uf)\n"
     "--\n\n"
     "A number valid under today's rules as its characters alone.\n\n"
     "Mask characters and the blanks around are dropped; SP's produtor rural\n"
     "keeps its P. Raises fiscolib.NumeroInvalido (a ValueError) when it is not\n"
     "valid.\n\n"
     ">>> normaliza(' 01.004.823/001-12 ', 'AC')\n"
     "'0100482300112'\n"
     ">>> normaliza('p-01100424.3/002', 'SP')\n"
     "'P011004243002'\n"},
    {"gera", Funcao(GeraComUf), kRapida,
     "gera(uf, forma=None, quantidade=1, semente=None)\n"
     "--\n\n"
     "quantidade (1 to 1,000,000) valid numbers of the state, unmasked.\n\n"
     "forma is the code of one of the state's forms (see fiscolib.formas, and a\n"
     "result's forma_codigo), never its name; None is the form the state issues\n"
     "today. semente is from 0 to 2**63 - 1 (None is 0): the same seed gives the\n"
     "same numbers on every platform and in every face. Raises ValueError for a\n"
     "state or form that does not exist, or a number out of range.\n\n"
     ">>> [e_valida(n, 'SP') for n in gera('SP', quantidade=3)]\n"
     "[True, True, True]\n"
     ">>> gera('AC', semente=42) == gera('AC', semente=42)\n"
     "True\n"},
};

// The verbs of a kind (or a set of kinds) without a state; gera for a single
// kind only.
PyMethodDef kVerbosSemUf[] = {
    {"consiste", Funcao(Consiste), kRapida,
     "consiste(numero)\n"
     "--\n\n"
     "The verdict on the number: 0 valid, 1 invalid, 2 error (a character the\n"
     "kind does not take).\n"},
    {"e_valida", Funcao(EValido<kEValida>), kRapida,
     "e_valida(numero)\n"
     "--\n\n"
     "Whether the number is valid (consiste(numero) == 0).\n"},
    {"e_valido", Funcao(EValido<kEValido>), kRapida,
     "e_valido(numero)\n"
     "--\n\n"
     "Whether the number is valid (consiste(numero) == 0).\n"},
    {"valida", Funcao(Valida), kRapida,
     "valida(numero)\n"
     "--\n\n"
     "The verdict on the number, and why: a fiscolib.Resultado, whose tipo names\n"
     "the kind that judged (\"\" when the length is none of the set's).\n"},
    {"formata", Funcao(Formata), kRapida,
     "formata(numero)\n"
     "--\n\n"
     "A valid number in its kind's mask. Raises fiscolib.NumeroInvalido (a\n"
     "ValueError) when it is not valid.\n"},
    {"normaliza", Funcao(Normaliza), kRapida,
     "normaliza(numero)\n"
     "--\n\n"
     "A valid number as its characters alone. Raises fiscolib.NumeroInvalido (a\n"
     "ValueError) when it is not valid.\n"},
};

PyMethodDef kGeraLetras = {
    "gera", Funcao(Gera<true>), kRapida,
    "gera(quantidade=1, semente=0, alfanumerico=False)\n"
    "--\n\n"
    "quantidade (1 to 1,000,000) valid numbers, unmasked. semente is from 0 to\n"
    "2**63 - 1 (None is 0): the same seed gives the same numbers on every\n"
    "platform and in every face. With alfanumerico, at least one letter among\n"
    "the characters that may be letters.\n"};

PyMethodDef kGeraDigitos = {
    "gera", Funcao(Gera<false>), kRapida,
    "gera(quantidade=1, semente=0)\n"
    "--\n\n"
    "quantidade (1 to 1,000,000) valid numbers, unmasked. semente is from 0 to\n"
    "2**63 - 1 (None is 0): the same seed gives the same numbers on every\n"
    "platform and in every face.\n"};

// Adds the function of `def`, bound to the kind, to `verbos`.
bool Acrescenta(PyObject* verbos, PyMethodDef* def, PyObject* tipo, PyObject* modulo) {
  PyObject* f = PyCFunction_NewEx(def, tipo, modulo);
  const bool ok = f != nullptr && PyDict_SetItemString(verbos, def->ml_name, f) == 0;
  Py_XDECREF(f);
  return ok;
}

// _verbos(tipo) -> {name: the function bound to the kind}, for its shape.
PyObject* Verbos(PyObject*, PyObject* o) {
  const TipoObjeto* t = TipoDe(o);
  if (t == nullptr) return nullptr;
  PyObject* verbos = PyDict_New();
  if (verbos == nullptr) return nullptr;
  PyMethodDef* defs = t->com_uf ? kVerbosComUf : kVerbosSemUf;
  const size_t n = t->com_uf ? std::size(kVerbosComUf) : std::size(kVerbosSemUf);
  bool ok = true;
  for (size_t i = 0; ok && i < n; ++i) ok = Acrescenta(verbos, &defs[i], o, t->modulo);
  if (ok && !t->com_uf && std::has_single_bit(t->bit)) {
    ok = Acrescenta(verbos, GeraLetras(t->bit) ? &kGeraLetras : &kGeraDigitos, o, t->modulo);
  }
  if (!ok) Py_CLEAR(verbos);
  return verbos;
}

// ---------------------------------------------------------------------------
// The state catalogue (fiscolib-ie's).

// The 27 state codes.
PyObject* Ufs(PyObject*, PyObject*) {
  return Lista(fiscolib_ie_quantas_ufs(), [](Py_ssize_t i) { return Utf8(fiscolib_ie_uf(static_cast<int32_t>(i))); });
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
  const int32_t n = fiscolib_ie_ufs_que_aceitam(t.dados, t.tam, t.bytes ? FISCOLIB_IE_ATUAIS : FISCOLIB_IE_UTF8, saida,
                                                std::size(saida));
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
//      offsets, the shape fiscolib_numero_consiste_contiguo takes. Only what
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

  // Step 3: row j of the block as a call on its own reads it, with the GIL
  // (and any row, for a batch that reads them all so).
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
    if (ucs4_) {
      AcrescentaUcs4(item, tam / 4, t.copia);
      t.dados = t.copia.data();
      t.tam = t.copia.size();
      return true;
    }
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


// The columns of a batch of kind `t`: the numbers, and for a kind that takes
// a state the state codes (a column, or one text for every row). False with
// an exception set when they cannot be read or their lengths differ.
struct Colunas {
  Coluna numeros;
  Coluna ufs;

  bool Abre(const TipoObjeto* t, PyObject* numeros_obj, PyObject* ufs_obj, PyObject* ausente) {
    const char* nome = t->com_uf ? "inscricoes" : "numeros";
    if (!numeros.Abre(numeros_obj, nome, false, ausente, true)) return false;
    if (!t->com_uf) return true;
    if (!ufs.Abre(ufs_obj, "ufs", true, ausente, false)) return false;
    if (!ufs.escalar() && ufs.linhas() != numeros.linhas()) {
      Erro(PyExc_ValueError, "%s e ufs têm tamanhos diferentes (%zd e %zd)", nome, numeros.linhas(), ufs.linhas());
      return false;
    }
    return true;
  }
};

// _consiste_lote(tipo, numeros, ufs, regras, threads, ausente) -> bytearray,
// one verdict per row read; threads 0 lets paralelo::Threads choose; ausente
// is pandas.NA, or None. ufs and regras are read for a kind that takes a
// state only.
PyObject* ConsisteLote(PyObject*, PyObject* args) {
  PyObject* tipo_obj = nullptr;
  PyObject* numeros_obj = nullptr;
  PyObject* ufs_obj = nullptr;
  PyObject* regras = nullptr;
  long long threads = 0;
  PyObject* ausente = nullptr;
  if (!PyArg_ParseTuple(args, "OOOOLO", &tipo_obj, &numeros_obj, &ufs_obj, &regras, &threads, &ausente)) {
    return nullptr;
  }
  const TipoObjeto* t = TipoDe(tipo_obj);
  uint32_t opcoes = 0;
  if (t == nullptr || (t->com_uf && !LeRegras(regras, opcoes))) return nullptr;
  const uint32_t tipos = t->bit;
  try {
    Colunas c;
    if (!c.Abre(t, numeros_obj, ufs_obj, ausente)) return nullptr;
    if (!t->com_uf) {
      Coluna* const colunas[] = {&c.numeros};
      return Lote(
          colunas, c.numeros.linhas(), threads,
          [tipos](const Fatia* const* f, size_t linhas, int8_t* codigos) {
            return fiscolib_numero_consiste_contiguo(tipos, linhas, f[0]->dados.data(), f[0]->inicios.data(), nullptr,
                                                     nullptr, FISCOLIB_NUMERO_UTF8, codigos);
          },
          [tipos](const Texto* x) {
            return fiscolib_numero_consiste(tipos, x[0].dados, x[0].tam, nullptr, 0, Opcoes(0, x[0]));
          });
    }
    Coluna* const colunas[] = {&c.numeros, &c.ufs};
    return Lote(
        colunas, c.numeros.linhas(), threads,
        [tipos, opcoes](const Fatia* const* f, size_t linhas, int8_t* codigos) {
          return fiscolib_numero_consiste_contiguo(tipos, linhas, f[0]->dados.data(), f[0]->inicios.data(),
                                                   f[1]->dados.data(), f[1]->inicios.data(),
                                                   opcoes | FISCOLIB_NUMERO_UTF8, codigos);
        },
        [tipos, opcoes](const Texto* x) {
          return fiscolib_numero_consiste(tipos, x[0].dados, x[0].tam, x[1].dados, x[1].tam, Opcoes(opcoes, x[0]));
        });
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
}

// _valida_lote(tipo, numeros, ufs, regras, ausente) -> [records], the columns
// read as _consiste_lote reads them, each row as a call on its own.
PyObject* ValidaLote(PyObject*, PyObject* args) {
  PyObject* tipo_obj = nullptr;
  PyObject* numeros_obj = nullptr;
  PyObject* ufs_obj = nullptr;
  PyObject* regras = nullptr;
  PyObject* ausente = nullptr;
  if (!PyArg_ParseTuple(args, "OOOOO", &tipo_obj, &numeros_obj, &ufs_obj, &regras, &ausente)) return nullptr;
  const TipoObjeto* t = TipoDe(tipo_obj);
  uint32_t opcoes = 0;
  if (t == nullptr || (t->com_uf && !LeRegras(regras, opcoes))) return nullptr;
  try {
    Colunas c;
    if (!c.Abre(t, numeros_obj, ufs_obj, ausente)) return nullptr;
    const Py_ssize_t n = c.numeros.linhas();
    if (!c.numeros.Comeca(0, n) || (t->com_uf && !c.ufs.Comeca(0, n))) return nullptr;
    return Lista(n, [&](Py_ssize_t i) -> PyObject* {
      Texto numero;
      Texto uf;
      const size_t j = static_cast<size_t>(i);
      if (!c.numeros.LeLinha(j, numero) || (t->com_uf && !c.ufs.LeLinha(j, uf))) return nullptr;
      fiscolib_numero_resultado r = FISCOLIB_NUMERO_RESULTADO_INICIAL;
      const int32_t e =
          fiscolib_numero_valida(t->bit, numero.dados, numero.tam, uf.dados, uf.tam, Opcoes(opcoes, numero), &r);
      return e < 0 ? ErroInterno(e) : Registro(t, r);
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

PyMethodDef kMetodos[] = {
    {"_tipos", Funcao(Tipos), METH_NOARGS, nullptr},
    {"_procura", Funcao(Procura), METH_O, nullptr},
    {"_motivos", Funcao(Motivos), METH_O, nullptr},
    {"_series", Funcao(Series), METH_NOARGS, nullptr},
    {"_verbos", Funcao(Verbos), METH_O, nullptr},
    {"_consiste_lote", Funcao(ConsisteLote), METH_VARARGS, nullptr},
    {"_valida_lote", Funcao(ValidaLote), METH_VARARGS, nullptr},
    {"_formas", Funcao(Formas), METH_O, nullptr},
    {"_ufs", Funcao(Ufs), METH_NOARGS, nullptr},
    {"_ufs_que_aceitam", Funcao(UfsQueAceitam), METH_O, nullptr},
    {"_threads", Funcao(ThreadsPadrao), METH_O, nullptr},
    {"versao", Funcao(Versao), METH_NOARGS, "The version of the core linked in."},
    {"versao_regras", Funcao(VersaoRegras), METH_NOARGS, "The date of today's rules the core carries."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kPartesTipo[] = {
    {Py_tp_new, reinterpret_cast<void*>(NovoTipo)},
    {Py_tp_dealloc, reinterpret_cast<void*>(LiberaTipo)},
    {Py_tp_traverse, reinterpret_cast<void*>(VisitaTipo)},
    {Py_tp_clear, reinterpret_cast<void*>(LimpaTipo)},
    {Py_tp_doc, const_cast<char*>("Tipo(bit, modulo, registro, motivos, series, erro)\n--\n\n"
                                  "A kind of number (or a set of kinds) of the C list: made by fiscolib.tipo.")},
    {0, nullptr},
};

PyType_Spec kTipo = {
    "fiscolib._fiscolib.Tipo", sizeof(TipoObjeto), 0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC, kPartesTipo,
};

int Executa(PyObject* modulo) {
  PyObject* classe = PyType_FromModuleAndSpec(modulo, &kTipo, nullptr);
  if (classe == nullptr || PyModule_AddObjectRef(modulo, "Tipo", classe) < 0) {
    Py_XDECREF(classe);
    return -1;
  }
  Py_DECREF(classe);
  return 0;
}

PyModuleDef_Slot kPartes[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Executa)},
    {0, nullptr},
};

PyModuleDef kModulo = {
    PyModuleDef_HEAD_INIT, "fiscolib._fiscolib", "The core, linked in; use the fiscolib package.",
    0, kMetodos, kPartes, nullptr, nullptr, nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__fiscolib(void) { return PyModuleDef_Init(&kModulo); }
