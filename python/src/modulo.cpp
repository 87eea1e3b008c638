// fiscolib._fiscolib: the fiscolib-ie C library, linked in, behind the CPython
// API. consiste and eh_valida are the module's functions themselves (vectorcall,
// no Python wrapper in between), so that one validation costs about one builtin
// call; the package's Python layer builds results and raises exceptions.
//
// Texts: str is read as Latin-1 (in place when every character fits in one
// byte) and a character outside Latin-1 becomes '?', a byte no rule takes for a
// digit, drops as a mask or trims; bytes are read as they are; None is the
// empty text. The module keeps no state: every call works on its arguments.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <fiscolib/ie.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr char kForaLatin1 = '?';

// A text argument as the C library takes it.
struct Texto {
  const char* dados = nullptr;
  size_t tam = 0;
};

// Appends str `s`, Latin-1 encoded, to `destino`.
void AcrescentaLatin1(PyObject* s, std::string& destino) {
  const int tipo = PyUnicode_KIND(s);
  const void* dados = PyUnicode_DATA(s);
  const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
  for (Py_ssize_t i = 0; i < n; ++i) {
    const Py_UCS4 c = PyUnicode_READ(tipo, dados, i);
    destino.push_back(c <= 0xFF ? static_cast<char>(static_cast<unsigned char>(c)) : kForaLatin1);
  }
}

// Sets exception `tipo` with the message made of `partes` (texts, numbers,
// and objects, shown by repr). Python's own formatting takes ASCII formats
// only, and the messages are in Portuguese.
std::string Parte(const char* s) { return s; }
std::string Parte(Py_ssize_t n) { return std::to_string(n); }
std::string Parte(PyObject* o) {
  PyObject* r = PyObject_Repr(o);
  const char* u = r != nullptr ? PyUnicode_AsUTF8(r) : nullptr;
  std::string s = u != nullptr ? u : "?";
  Py_XDECREF(r);
  PyErr_Clear();
  return s;
}

template <typename... Partes>
void Erro(PyObject* tipo, const Partes&... partes) {
  std::string mensagem;
  (mensagem.append(Parte(partes)), ...);
  PyErr_SetString(tipo, mensagem.c_str());
}

const char* NomeDoTipo(PyObject* o) { return Py_TYPE(o)->tp_name; }

bool Pronta(PyObject* s) {
#if PY_VERSION_HEX < 0x030C0000
  return PyUnicode_READY(s) == 0;
#else
  (void)s;
  return true;
#endif
}

void ErroTipo(const char* nome, PyObject* o) {
  Erro(PyExc_TypeError, nome, " deve ser str, bytes ou None, não ", NomeDoTipo(o));
}

// Reads `o` into `t`. A str outside one byte per character, or a bytearray
// (mutable), is copied into `copia`, which must outlive `t`. False with an
// exception set for any other type.
bool LeTexto(PyObject* o, const char* nome, std::string& copia, Texto& t) {
  if (PyUnicode_Check(o)) {
    if (!Pronta(o)) return false;
    if (PyUnicode_KIND(o) == PyUnicode_1BYTE_KIND) {
      t.dados = reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(o));
      t.tam = static_cast<size_t>(PyUnicode_GET_LENGTH(o));
      return true;
    }
    copia.clear();
    AcrescentaLatin1(o, copia);
    t.dados = copia.data();
    t.tam = copia.size();
    return true;
  }
  if (PyBytes_Check(o)) {
    t.dados = PyBytes_AS_STRING(o);
    t.tam = static_cast<size_t>(PyBytes_GET_SIZE(o));
    return true;
  }
  if (o == Py_None) {
    t = Texto{};
    return true;
  }
  if (PyByteArray_Check(o)) {
    copia.assign(PyByteArray_AS_STRING(o), static_cast<size_t>(PyByteArray_GET_SIZE(o)));
    t.dados = copia.data();
    t.tam = copia.size();
    return true;
  }
  ErroTipo(nome, o);
  return false;
}

bool LeRegras(PyObject* o, uint32_t& opcoes) {
  if (o == nullptr) {
    opcoes = FISCOLIB_IE_ATUAIS;
    return true;
  }
  if (PyUnicode_Check(o)) {
    if (PyUnicode_CompareWithASCIIString(o, "atuais") == 0) {
      opcoes = FISCOLIB_IE_ATUAIS;
      return true;
    }
    if (PyUnicode_CompareWithASCIIString(o, "exportadas") == 0) {
      opcoes = FISCOLIB_IE_EXPORTADAS;
      return true;
    }
  }
  Erro(PyExc_ValueError, "regras deve ser 'atuais' ou 'exportadas', não ", o);
  return false;
}

// Places positional and keyword arguments by name into `saida` (null for one
// not given). The first `obrigatorios` must be given.
bool Argumentos(const char* funcao, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                const char* const* nomes, Py_ssize_t n, Py_ssize_t obrigatorios, PyObject** saida) {
  if (nargs > n) {
    Erro(PyExc_TypeError, funcao, "() recebe no máximo ", n, " argumentos (", nargs, " dados)");
    return false;
  }
  for (Py_ssize_t i = 0; i < n; ++i) saida[i] = i < nargs ? args[i] : nullptr;
  if (kwnames != nullptr) {
    const Py_ssize_t nk = PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t k = 0; k < nk; ++k) {
      PyObject* nome = PyTuple_GET_ITEM(kwnames, k);
      Py_ssize_t i = 0;
      while (i < n && PyUnicode_CompareWithASCIIString(nome, nomes[i]) != 0) ++i;
      if (i == n) {
        Erro(PyExc_TypeError, funcao, "() recebeu um argumento inesperado ", nome);
        return false;
      }
      if (saida[i] != nullptr) {
        Erro(PyExc_TypeError, funcao, "() recebeu o argumento '", nomes[i], "' duas vezes");
        return false;
      }
      saida[i] = args[nargs + k];
    }
  }
  for (Py_ssize_t i = 0; i < obrigatorios; ++i) {
    if (saida[i] == nullptr) {
      Erro(PyExc_TypeError, funcao, "() requer o argumento '", nomes[i], "'");
      return false;
    }
  }
  return true;
}

// The arguments (inscricao, uf, regras) of the validating functions, read.
struct Pedido {
  PyObject* inscricao_obj = nullptr;
  Texto inscricao;
  Texto uf;
  uint32_t opcoes = FISCOLIB_IE_ATUAIS;
  std::string copia_inscricao;
  std::string copia_uf;
};

bool LePedido(const char* funcao, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, bool com_regras,
              Pedido& p) {
  static const char* const kNomes[] = {"inscricao", "uf", "regras"};
  PyObject* a[3];
  if (nargs == 2 && kwnames == nullptr) {
    a[0] = args[0];
    a[1] = args[1];
    a[2] = nullptr;
  } else if (!Argumentos(funcao, args, nargs, kwnames, kNomes, com_regras ? 3 : 2, 2, a)) {
    return false;
  }
  if (!com_regras) a[2] = nullptr;
  p.inscricao_obj = a[0];
  return LeTexto(a[0], "inscricao", p.copia_inscricao, p.inscricao) && LeTexto(a[1], "uf", p.copia_uf, p.uf) &&
         LeRegras(a[2], p.opcoes);
}

PyObject* ErroInterno(int32_t codigo) {
  Erro(PyExc_SystemError, "fiscolib-ie respondeu ", static_cast<Py_ssize_t>(codigo));
  return nullptr;
}

PyObject* Consiste(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Pedido p;
  if (!LePedido("consiste", args, nargs, kwnames, true, p)) return nullptr;
  const int32_t r = fiscolib_ie_consiste(p.inscricao.dados, p.inscricao.tam, p.uf.dados, p.uf.tam, p.opcoes);
  if (r < 0) return ErroInterno(r);
  return PyLong_FromLong(r);
}

PyObject* EhValida(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Pedido p;
  if (!LePedido("eh_valida", args, nargs, kwnames, true, p)) return nullptr;
  const int32_t r = fiscolib_ie_consiste(p.inscricao.dados, p.inscricao.tam, p.uf.dados, p.uf.tam, p.opcoes);
  if (r < 0) return ErroInterno(r);
  return PyBool_FromLong(r == FISCOLIB_IE_VALIDA);
}

PyObject* Utf8(const char* s) { return PyUnicode_DecodeUTF8(s, static_cast<Py_ssize_t>(std::strlen(s)), "replace"); }

// One character of the result as str ("" for none). For a str input the
// character is taken from the text itself, so that one outside Latin-1 is
// reported as it was given and not as the byte that stood for it.
PyObject* Caractere(char c, PyObject* texto, int32_t posicao) {
  if (c == 0) return PyUnicode_FromStringAndSize("", 0);
  if (texto != nullptr && PyUnicode_Check(texto) && posicao >= 1 && posicao <= PyUnicode_GET_LENGTH(texto)) {
    return PyUnicode_Substring(texto, posicao - 1, posicao);
  }
  const Py_UCS4 u = static_cast<unsigned char>(c);
  return PyUnicode_FromOrdinal(static_cast<int>(u));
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

// The fields of a result, in the order fiscolib.Resultado takes them:
// codigo, motivo, mensagem, posicao, esperado, encontrado, forma, uf,
// comprimento, comprimentos, prefixo, aceitos.
PyObject* Latin1(const char* s) { return PyUnicode_DecodeLatin1(s, static_cast<Py_ssize_t>(std::strlen(s)), nullptr); }

// The lengths accepted, bit n for length n, as a tuple of ints.
PyObject* Comprimentos(uint32_t bits) {
  PyObject* t = PyTuple_New(std::popcount(bits));
  if (t == nullptr) return nullptr;
  Py_ssize_t i = 0;
  for (long n = 0; n < 32; ++n) {
    if (((bits >> n) & 1u) == 0) continue;
    PyObject* v = PyLong_FromLong(n);
    if (v == nullptr) {
      Py_DECREF(t);
      return nullptr;
    }
    PyTuple_SET_ITEM(t, i++, v);
  }
  return t;
}

PyObject* Campos(const fiscolib_ie_resultado& r, PyObject* texto) {
  const char esperado[2] = {r.esperado, '\0'};
  PyObject* const campos[] = {
      PyLong_FromLong(r.codigo),
      PyLong_FromLong(r.motivo),
      Mensagem(r),
      PyLong_FromLong(r.posicao),
      Latin1(esperado),
      Caractere(r.encontrado, texto, r.posicao),
      Utf8(r.forma),
      Latin1(r.uf),
      PyLong_FromLong(r.comprimento),
      Comprimentos(r.comprimentos),
      Latin1(r.prefixo),
      Utf8(r.aceitos),
  };
  constexpr Py_ssize_t n = static_cast<Py_ssize_t>(std::size(campos));
  PyObject* t = PyTuple_New(n);
  bool ok = t != nullptr;
  for (Py_ssize_t i = 0; i < n; ++i) {
    if (campos[i] == nullptr) ok = false;
    if (t != nullptr) {
      PyTuple_SET_ITEM(t, i, campos[i]);
    } else {
      Py_XDECREF(campos[i]);
    }
  }
  if (!ok) {
    Py_XDECREF(t);  // drops the fields made
    return nullptr;
  }
  return t;
}

PyObject* Valida(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  Pedido p;
  if (!LePedido("valida", args, nargs, kwnames, true, p)) return nullptr;
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  const int32_t e = fiscolib_ie_valida(p.inscricao.dados, p.inscricao.tam, p.uf.dados, p.uf.tam, p.opcoes, &r);
  if (e < 0) return ErroInterno(e);
  return Campos(r, p.inscricao_obj);
}

using FuncaoTexto = int32_t (*)(const char*, size_t, const char*, size_t, char*, size_t, size_t*,
                                fiscolib_ie_resultado*);

// formata and normaliza: the text, or the result's fields when the number is
// not valid (the package raises then).
PyObject* Reescreve(const char* funcao, FuncaoTexto f, PyObject* const* args, Py_ssize_t nargs,
                    PyObject* kwnames) {
  Pedido p;
  if (!LePedido(funcao, args, nargs, kwnames, false, p)) return nullptr;
  fiscolib_ie_resultado r = FISCOLIB_IE_RESULTADO_INICIAL;
  char saida[64];
  size_t comprimento = 0;
  int32_t e = f(p.inscricao.dados, p.inscricao.tam, p.uf.dados, p.uf.tam, saida, sizeof saida, &comprimento, &r);
  if (e == FISCOLIB_IE_ERRO_ESPACO) {
    std::string longa(comprimento + 1, '\0');
    e = f(p.inscricao.dados, p.inscricao.tam, p.uf.dados, p.uf.tam, longa.data(), longa.size(), &comprimento, &r);
    if (e == FISCOLIB_IE_OK) return PyUnicode_DecodeLatin1(longa.data(), static_cast<Py_ssize_t>(comprimento), nullptr);
  }
  if (e == FISCOLIB_IE_OK) return PyUnicode_DecodeLatin1(saida, static_cast<Py_ssize_t>(comprimento), nullptr);
  if (e == FISCOLIB_IE_ERRO_INVALIDA) return Campos(r, p.inscricao_obj);
  return ErroInterno(e);
}

PyObject* Formata(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Reescreve("formata", fiscolib_ie_formata, args, nargs, kwnames);
}

PyObject* Normaliza(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return Reescreve("normaliza", fiscolib_ie_normaliza, args, nargs, kwnames);
}

// gera(uf, forma, quantidade, semente) -> (numbers, the seed state after them).
// The package checks the arguments' ranges and draws a seed when none is given.
PyObject* Gera(PyObject*, PyObject* args) {
  PyObject* uf_obj = nullptr;
  const char* forma = nullptr;
  Py_ssize_t quantidade = 0;
  unsigned long long semente = 0;
  if (!PyArg_ParseTuple(args, "OznK", &uf_obj, &forma, &quantidade, &semente)) return nullptr;
  std::string copia;
  Texto uf;
  if (!LeTexto(uf_obj, "uf", copia, uf)) return nullptr;
  if (quantidade < 0) {
    PyErr_SetString(PyExc_ValueError, "quantidade deve ser zero ou mais");
    return nullptr;
  }
  uint64_t estado = semente;
  PyObject* lista = PyList_New(quantidade);
  if (lista == nullptr) return nullptr;
  for (Py_ssize_t i = 0; i < quantidade; ++i) {
    char saida[64];
    size_t comprimento = 0;
    const int32_t e = fiscolib_ie_gera(uf.dados, uf.tam, forma, &estado, saida, sizeof saida, &comprimento);
    if (e != FISCOLIB_IE_OK) {
      Py_DECREF(lista);
      if (e == FISCOLIB_IE_ERRO_UF) {
        if (fiscolib_ie_quantas_formas(uf.dados, uf.tam) < 0) {
          Erro(PyExc_ValueError, "UF desconhecida: ", uf_obj);
        } else {
          Erro(PyExc_ValueError, "forma desconhecida para ", uf_obj, ": '", forma, "'");
        }
        return nullptr;
      }
      return ErroInterno(e);
    }
    PyObject* numero = PyUnicode_DecodeLatin1(saida, static_cast<Py_ssize_t>(comprimento), nullptr);
    if (numero == nullptr) {
      Py_DECREF(lista);
      return nullptr;
    }
    PyList_SET_ITEM(lista, i, numero);
  }
  return Py_BuildValue("(NK)", lista, static_cast<unsigned long long>(estado));
}

PyObject* Ufs(PyObject*, PyObject*) {
  const int32_t n = fiscolib_ie_quantas_ufs();
  PyObject* t = PyTuple_New(n);
  if (t == nullptr) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    PyObject* uf = PyUnicode_FromString(fiscolib_ie_uf(i));
    if (uf == nullptr) {
      Py_DECREF(t);
      return nullptr;
    }
    PyTuple_SET_ITEM(t, i, uf);
  }
  return t;
}

// formas(uf) -> [(codigo, nome, comprimento, antiga, mascara, prefixos, exemplo)].
PyObject* Formas(PyObject*, PyObject* uf_obj) {
  std::string copia;
  Texto uf;
  if (!LeTexto(uf_obj, "uf", copia, uf)) return nullptr;
  const int32_t n = fiscolib_ie_quantas_formas(uf.dados, uf.tam);
  if (n < 0) {
    Erro(PyExc_ValueError, "UF desconhecida: ", uf_obj);
    return nullptr;
  }
  PyObject* lista = PyList_New(n);
  if (lista == nullptr) return nullptr;
  for (int32_t i = 0; i < n; ++i) {
    fiscolib_ie_forma f = FISCOLIB_IE_FORMA_INICIAL;
    const int32_t e = fiscolib_ie_descreve_forma(uf.dados, uf.tam, i, &f);
    PyObject* item = e == FISCOLIB_IE_OK
                         ? Py_BuildValue("(NNiNNNN)", Utf8(f.codigo), Utf8(f.nome), static_cast<int>(f.comprimento),
                                         PyBool_FromLong(f.antiga), Utf8(f.mascara), Utf8(f.prefixos),
                                         Utf8(f.exemplo))
                         : ErroInterno(e);
    if (item == nullptr) {
      Py_DECREF(lista);
      return nullptr;
    }
    PyList_SET_ITEM(lista, i, item);
  }
  return lista;
}

// ---------------------------------------------------------------------------
// The batch, in blocks of rows, each split into contiguous slices over a few
// threads when the batch is large. For a block:
//   1. with the GIL held by the calling thread, which waits: each slice's
//      texts are copied into the slice's arena. The threads only read str
//      and bytes objects that the sequence keeps alive; no Python code runs
//      anywhere meanwhile, so none can change or free them. What needs the
//      Python API (a str subclass, a bytearray, a wrong type) is left to the
//      calling thread, after;
//   2. with the GIL released: each slice validated by the C library's batch
//      function, reading the arenas only.
// Buffers of one block, reused, keep memory small and in cache: fresh memory
// for a million-row batch costs more in page faults than the validation.

// Rows per slice: a block has as many slices as threads, each long enough
// that waking the threads twice per block costs little beside the work.
constexpr size_t kBloco = 16384;

// Slice k of n rows split into `partes`: [Fim(k - 1), Fim(k)).
size_t Fim(size_t k, size_t n, size_t partes) { return n * (k + 1) / partes; }

// One column of a batch: a list or tuple of texts, a 1-D NumPy array of
// objects (read through its array interface: its items are PyObject*), a
// NumPy-style buffer of fixed-width strings ("<n>s" bytes or "<n>w" UCS-4),
// or one text for every row.
class Coluna {
 public:
  Coluna() = default;
  Coluna(const Coluna&) = delete;
  Coluna& operator=(const Coluna&) = delete;
  ~Coluna() {
    if (tem_buffer_) PyBuffer_Release(&buffer_);
  }

  // Takes `o` (borrowed: the caller's arguments keep it alive); false with an
  // exception set when it is none of the above. `ausente` (may be null) and a
  // float NaN are missing values, read as the empty text, as None is.
  bool Abre(PyObject* o, const char* nome, bool aceita_escalar, PyObject* ausente) {
    nome_ = nome;
    ausente_ = ausente;
    if (PyList_Check(o) || PyTuple_Check(o)) {
      itens_ = reinterpret_cast<const char*>(PySequence_Fast_ITEMS(o));
      passo_ = static_cast<Py_ssize_t>(sizeof(PyObject*));
      n_ = PySequence_Fast_GET_SIZE(o);
      return true;
    }
    if (PyUnicode_Check(o) || PyBytes_Check(o) || o == Py_None || PyByteArray_Check(o)) {
      if (!aceita_escalar) {
        Erro(PyExc_TypeError, nome, " deve ser uma sequência de textos, não ", NomeDoTipo(o));
        return false;
      }
      escalar_ = true;
      Texto t;
      if (!LeTexto(o, nome, unico_, t)) return false;
      if (t.dados != unico_.data()) unico_.assign(t.dados != nullptr ? t.dados : "", t.tam);
      return true;
    }
    const int objetos = AbreArrayDeObjetos(o);
    if (objetos != 0) return objetos > 0;
    if (PyObject_CheckBuffer(o)) {
      if (PyObject_GetBuffer(o, &buffer_, PyBUF_FORMAT | PyBUF_C_CONTIGUOUS) < 0) return false;
      tem_buffer_ = true;
      const char* f = buffer_.format != nullptr ? buffer_.format : "B";
      if (*f == '@' || *f == '=') ++f;
      while (*f >= '0' && *f <= '9') ++f;
      if (buffer_.ndim != 1 || (std::strcmp(f, "s") != 0 && std::strcmp(f, "w") != 0)) {
        Erro(PyExc_TypeError, nome, ": um buffer deve ser de uma dimensão, de textos de largura fixa (formato ",
             buffer_.format != nullptr ? buffer_.format : "B", ")");
        return false;
      }
      ucs4_ = *f == 'w';
      largura_ = static_cast<size_t>(buffer_.itemsize);
      n_ = buffer_.shape[0];
      return true;
    }
    Erro(PyExc_TypeError, nome, " deve ser uma lista, uma tupla ou um array de textos, não ", NomeDoTipo(o));
    return false;
  }

  bool escalar() const { return escalar_; }
  Py_ssize_t n() const { return n_; }

  // Room for blocks of `linhas` rows in `partes` slices.
  void Reserva(size_t linhas, size_t partes) {
    ptrs_.resize(linhas);
    tams_.resize(linhas);
    if (itens_ != nullptr) {
      deslocamentos_.resize(linhas);
      arenas_.resize(partes);
      pendentes_.resize(partes);
      for (std::string& a : arenas_) a.reserve(linhas / partes * 16 + 64);
    }
  }

  // With the GIL held: the block of rows [de, ate) begins.
  void Comeca(size_t de, size_t ate) {
    inicio_ = de;
    if (tem_buffer_ && ucs4_) arena_ucs4_.resize((ate - de) * (largura_ / 4));
  }

  // Step 1, slice k (rows [j0, j1) of the block): any thread, while the
  // calling thread holds the GIL. Reads memory only.
  void Le(size_t k, size_t j0, size_t j1) {
    if (itens_ == nullptr) return;
    std::string& arena = arenas_[k];
    std::vector<size_t>& pendentes = pendentes_[k];
    arena.clear();
    pendentes.clear();
    // The texts last seen, by address: a column of state codes holds a few
    // objects many times over, each copied once per slice.
    struct Visto {
      PyObject* o;
      size_t deslocamento;
      size_t tam;
    };
    std::array<Visto, 64> vistos{};
    for (size_t j = j0; j < j1; ++j) {
      // Reading the objects is what this loop waits on: ask for the ones a
      // few rows ahead (the item array itself is read in order).
      if (j + kAdiante < j1) Antecipa(Item(j + kAdiante));
      PyObject* o = Item(j);
      Visto& visto = vistos[(reinterpret_cast<uintptr_t>(o) >> 4) % vistos.size()];
      if (visto.o != o) {
        const size_t antes = arena.size();
        if (!CopiaSimples(o, arena)) {
          pendentes.push_back(j);
          continue;
        }
        visto = Visto{o, antes, arena.size() - antes};
      }
      deslocamentos_[j] = visto.deslocamento;
      tams_[j] = visto.tam;
    }
  }

  // Step 1, after every slice: the rows left for the calling thread, with the
  // Python API. False with an exception set for a row of the wrong type.
  bool LePendentes() {
    std::string copia;
    for (size_t k = 0; k < pendentes_.size(); ++k) {
      for (const size_t j : pendentes_[k]) {
        PyObject* o = Item(j);
        Texto t;
        if (!LeTexto(o, "", copia, t)) {
          PyErr_Clear();
          Erro(PyExc_TypeError, nome_, "[", static_cast<Py_ssize_t>(inicio_ + j), "] deve ser str, bytes ou None, não ",
               NomeDoTipo(o));
          return false;
        }
        deslocamentos_[j] = arenas_[k].size();
        tams_[j] = t.tam;
        if (t.tam != 0) arenas_[k].append(t.dados, t.tam);
      }
    }
    return true;
  }

  // Step 2, slice k: rows [j0, j1) of the block located, without the GIL.
  void Localiza(size_t k, size_t j0, size_t j1) {
    if (escalar_) {
      for (size_t j = j0; j < j1; ++j) {
        ptrs_[j] = unico_.data();
        tams_[j] = unico_.size();
      }
    } else if (itens_ != nullptr) {
      const char* base = arenas_[k].data();
      for (size_t j = j0; j < j1; ++j) ptrs_[j] = base + deslocamentos_[j];
    } else if (!ucs4_) {
      const char* base = static_cast<const char*>(buffer_.buf);
      for (size_t j = j0; j < j1; ++j) {
        const char* item = base + (inicio_ + j) * largura_;
        size_t tam = largura_;
        while (tam > 0 && item[tam - 1] == '\0') --tam;  // NULs pad the field, as NumPy reads it
        ptrs_[j] = item;
        tams_[j] = tam;
      }
    } else {
      // UCS-4 to Latin-1, one byte per character: row j at j * chars.
      const char* base = static_cast<const char*>(buffer_.buf);
      const size_t chars = largura_ / 4;
      for (size_t j = j0; j < j1; ++j) {
        const char* item = base + (inicio_ + j) * largura_;
        char* destino = arena_ucs4_.data() + j * chars;
        size_t tam = 0;
        for (size_t c = 0; c < chars; ++c) {
          uint32_t u = 0;
          std::memcpy(&u, item + 4 * c, 4);
          destino[c] = u <= 0xFF ? static_cast<char>(static_cast<unsigned char>(u)) : kForaLatin1;
          if (u != 0) tam = c + 1;
        }
        ptrs_[j] = destino;
        tams_[j] = tam;
      }
    }
  }

  const char* const* ptrs() const { return ptrs_.data(); }
  const size_t* tams() const { return tams_.data(); }

 private:
  static constexpr size_t kAdiante = 12;

  PyObject* Item(size_t j) const {
    return *reinterpret_cast<PyObject* const*>(itens_ + static_cast<Py_ssize_t>(inicio_ + j) * passo_);
  }

  static void Antecipa(const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
  }

  // The text of `o` appended to `arena` when reading it takes no Python
  // call: an exact str (ready), exact bytes, None or a missing value. False
  // for anything else.
  bool CopiaSimples(PyObject* o, std::string& arena) const {
    if (PyUnicode_CheckExact(o)) {
#if PY_VERSION_HEX < 0x030C0000
      if (!PyUnicode_IS_READY(o)) return false;
#endif
      if (PyUnicode_KIND(o) == PyUnicode_1BYTE_KIND) {
        arena.append(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(o)),
                     static_cast<size_t>(PyUnicode_GET_LENGTH(o)));
      } else {
        AcrescentaLatin1(o, arena);
      }
      return true;
    }
    if (PyBytes_CheckExact(o)) {
      arena.append(PyBytes_AS_STRING(o), static_cast<size_t>(PyBytes_GET_SIZE(o)));
      return true;
    }
    return o == Py_None || o == ausente_ || (PyFloat_CheckExact(o) && std::isnan(PyFloat_AS_DOUBLE(o)));
  }

  // 1 when `o` is a 1-D array of objects (its items taken), 0 when it is no
  // such array, -1 with an exception set.
  int AbreArrayDeObjetos(PyObject* o) {
    PyObject* interface = PyObject_GetAttrString(o, "__array_interface__");
    if (interface == nullptr) {
      PyErr_Clear();
      return 0;
    }
    int r = 0;
    PyObject* tipo = PyDict_Check(interface) ? PyDict_GetItemString(interface, "typestr") : nullptr;
    if (tipo != nullptr && PyUnicode_Check(tipo) && PyUnicode_CompareWithASCIIString(tipo, "|O") == 0) {
      PyObject* forma = PyDict_GetItemString(interface, "shape");
      PyObject* dados = PyDict_GetItemString(interface, "data");
      PyObject* passos = PyDict_GetItemString(interface, "strides");
      if (forma == nullptr || !PyTuple_Check(forma) || PyTuple_GET_SIZE(forma) != 1) {
        Erro(PyExc_ValueError, nome_, " deve ter uma dimensão");
        r = -1;
      } else if (dados == nullptr || !PyTuple_Check(dados) || PyTuple_GET_SIZE(dados) < 1) {
        Erro(PyExc_TypeError, nome_, ": interface de array sem dados");
        r = -1;
      } else {
        n_ = PyLong_AsSsize_t(PyTuple_GET_ITEM(forma, 0));
        itens_ = static_cast<const char*>(PyLong_AsVoidPtr(PyTuple_GET_ITEM(dados, 0)));
        passo_ = static_cast<Py_ssize_t>(sizeof(PyObject*));
        if (passos != nullptr && PyTuple_Check(passos) && PyTuple_GET_SIZE(passos) == 1) {
          passo_ = PyLong_AsSsize_t(PyTuple_GET_ITEM(passos, 0));
        }
        r = PyErr_Occurred() != nullptr ? -1 : 1;
        if (r > 0 && n_ > 0 && itens_ == nullptr) {
          Erro(PyExc_TypeError, nome_, ": interface de array sem dados");
          r = -1;
        }
      }
    }
    Py_DECREF(interface);
    return r;
  }

  const char* nome_ = "";
  PyObject* ausente_ = nullptr;
  const char* itens_ = nullptr;  // a sequence's PyObject*, passo_ bytes apart
  Py_ssize_t passo_ = 0;
  Py_buffer buffer_{};
  bool tem_buffer_ = false;
  bool ucs4_ = false;
  size_t largura_ = 0;
  bool escalar_ = false;
  std::string unico_;
  Py_ssize_t n_ = 0;
  size_t inicio_ = 0;  // the block's first row
  std::vector<const char*> ptrs_;
  std::vector<size_t> tams_;
  std::vector<size_t> deslocamentos_;  // into the slice's arena
  std::vector<std::string> arenas_;    // one per slice
  std::vector<std::vector<size_t>> pendentes_;
  std::string arena_ucs4_;
};

// Helper threads for one batch call: Executa splits [0, n) into as many
// contiguous slices as there are threads, the calling thread taking the
// first. Threads that cannot be started are done without.
class Equipe {
 public:
  using Tarefa = void (*)(void* contexto, size_t k, size_t j0, size_t j1);

  explicit Equipe(unsigned threads) {
    try {
      ajudantes_.reserve(threads);
      for (unsigned k = 1; k < threads; ++k) ajudantes_.emplace_back([this, k] { Trabalha(k); });
    } catch (...) {
      // Fewer helpers.
    }
  }
  Equipe(const Equipe&) = delete;
  Equipe& operator=(const Equipe&) = delete;
  ~Equipe() {
    {
      std::lock_guard<std::mutex> trava(mutex_);
      parar_ = true;
    }
    acorda_.notify_all();
    for (std::thread& t : ajudantes_) t.join();
  }

  size_t partes() const { return ajudantes_.size() + 1; }

  // Runs tarefa on every slice of [0, n); returns when all are done, false
  // when one of them threw (out of memory).
  bool Executa(Tarefa tarefa, void* contexto, size_t n) noexcept {
    const size_t partes = this->partes();
    if (partes == 1) return Protegida(tarefa, contexto, 0, 0, n);
    {
      std::lock_guard<std::mutex> trava(mutex_);
      tarefa_ = tarefa;
      contexto_ = contexto;
      n_ = n;
      pendentes_ = ajudantes_.size();
      falhou_ = false;
      ++rodada_;
    }
    acorda_.notify_all();
    const bool ok = Protegida(tarefa, contexto, 0, 0, Fim(0, n, partes));
    std::unique_lock<std::mutex> trava(mutex_);
    feito_.wait(trava, [this] { return pendentes_ == 0; });
    return ok && !falhou_;
  }

 private:
  static bool Protegida(Tarefa tarefa, void* contexto, size_t k, size_t j0, size_t j1) noexcept {
    try {
      tarefa(contexto, k, j0, j1);
      return true;
    } catch (...) {
      return false;
    }
  }

  void Trabalha(unsigned k) {
    uint64_t vista = 0;
    for (;;) {
      Tarefa tarefa = nullptr;
      void* contexto = nullptr;
      size_t n = 0;
      {
        std::unique_lock<std::mutex> trava(mutex_);
        acorda_.wait(trava, [&] { return parar_ || rodada_ != vista; });
        if (parar_) return;
        vista = rodada_;
        tarefa = tarefa_;
        contexto = contexto_;
        n = n_;
      }
      const bool ok = Protegida(tarefa, contexto, k, Fim(k - 1, n, partes()), Fim(k, n, partes()));
      {
        std::lock_guard<std::mutex> trava(mutex_);
        if (!ok) falhou_ = true;
        if (--pendentes_ == 0) feito_.notify_one();
      }
    }
  }

  std::vector<std::thread> ajudantes_;
  std::mutex mutex_;
  std::condition_variable acorda_;
  std::condition_variable feito_;
  bool parar_ = false;
  bool falhou_ = false;
  uint64_t rodada_ = 0;
  Tarefa tarefa_ = nullptr;
  void* contexto_ = nullptr;
  size_t n_ = 0;
  size_t pendentes_ = 0;
};

// Rows per thread below which another thread costs more than it saves.
constexpr size_t kLinhasPorThread = 50000;
constexpr unsigned kMaxThreads = 8;

unsigned QuantasThreads(size_t n, Py_ssize_t pedidas) {
#if defined(Py_GIL_DISABLED)
  // Without a GIL, other threads may change a list while it is read.
  (void)n;
  (void)pedidas;
  return 1;
#else
  if (pedidas > 0) return static_cast<unsigned>(std::min<Py_ssize_t>(pedidas, 64));
  const unsigned nucleos = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>({n / kLinhasPorThread, nucleos, kMaxThreads})));
#endif
}

// One block in work.
struct Bloco {
  Coluna* inscricoes;
  Coluna* ufs;
  uint32_t opcoes;
  int8_t* saida;  // the block's first verdict
  std::atomic<int32_t> erro{FISCOLIB_IE_OK};
};

void LeFatia(void* contexto, size_t k, size_t j0, size_t j1) {
  Bloco& b = *static_cast<Bloco*>(contexto);
  b.inscricoes->Le(k, j0, j1);
  b.ufs->Le(k, j0, j1);
}

void ValidaFatia(void* contexto, size_t k, size_t j0, size_t j1) {
  Bloco& b = *static_cast<Bloco*>(contexto);
  if (j0 >= j1) return;
  b.inscricoes->Localiza(k, j0, j1);
  b.ufs->Localiza(k, j0, j1);
  const int32_t e = fiscolib_ie_consiste_lote(j1 - j0, b.inscricoes->ptrs() + j0, b.inscricoes->tams() + j0,
                                              b.ufs->ptrs() + j0, b.ufs->tams() + j0, b.opcoes, b.saida + j0);
  if (e != FISCOLIB_IE_OK) b.erro.store(e);
}

// Every block of the batch, with the GIL held on entry and on return; false
// with an exception set.
bool ValidaLote(Coluna& inscricoes, Coluna& ufs, uint32_t opcoes, int8_t* saida, size_t n, unsigned threads) {
  std::optional<Equipe> equipe;
  Py_BEGIN_ALLOW_THREADS
  equipe.emplace(threads);
  Py_END_ALLOW_THREADS
  const size_t bloco = std::min(n, kBloco * equipe->partes());
  inscricoes.Reserva(bloco, equipe->partes());
  ufs.Reserva(bloco, equipe->partes());
  for (size_t de = 0; de < n; de += bloco) {
    const size_t ate = std::min(n, de + bloco);
    inscricoes.Comeca(de, ate);
    ufs.Comeca(de, ate);
    Bloco b{&inscricoes, &ufs, opcoes, saida + de};
    // The GIL held: no Python code runs meanwhile.
    if (!equipe->Executa(LeFatia, &b, ate - de)) {
      PyErr_NoMemory();
      return false;
    }
    if (!inscricoes.LePendentes() || !ufs.LePendentes()) return false;
    bool ok = false;
    Py_BEGIN_ALLOW_THREADS
    ok = equipe->Executa(ValidaFatia, &b, ate - de);
    Py_END_ALLOW_THREADS
    if (!ok) {
      PyErr_NoMemory();
      return false;
    }
    if (b.erro.load() != FISCOLIB_IE_OK) {
      ErroInterno(b.erro.load());
      return false;
    }
  }
  Py_BEGIN_ALLOW_THREADS
  equipe.reset();
  Py_END_ALLOW_THREADS
  return true;
}

// _consiste_lote(inscricoes, ufs, regras, saida, threads, ausente): saida (a
// writable buffer of bytes, one per row) gets each row's verdict; threads 0
// chooses; ausente is pandas' missing-value marker, or None.
PyObject* ConsisteLote(PyObject*, PyObject* args) {
  PyObject* inscricoes_obj = nullptr;
  PyObject* ufs_obj = nullptr;
  PyObject* regras = nullptr;
  PyObject* saida_obj = nullptr;
  Py_ssize_t threads = 0;
  PyObject* ausente = nullptr;
  if (!PyArg_ParseTuple(args, "OOOOnO", &inscricoes_obj, &ufs_obj, &regras, &saida_obj, &threads, &ausente)) {
    return nullptr;
  }
  if (ausente == Py_None) ausente = nullptr;
  uint32_t opcoes = 0;
  if (!LeRegras(regras, opcoes)) return nullptr;
  Coluna inscricoes;
  Coluna ufs;
  if (!inscricoes.Abre(inscricoes_obj, "inscricoes", false, ausente) || !ufs.Abre(ufs_obj, "ufs", true, ausente)) {
    return nullptr;
  }
  const Py_ssize_t n = inscricoes.n();
  if (!ufs.escalar() && ufs.n() != n) {
    Erro(PyExc_ValueError, "inscricoes e ufs têm tamanhos diferentes (", n, " e ", ufs.n(), ")");
    return nullptr;
  }
  Py_buffer saida;
  if (PyObject_GetBuffer(saida_obj, &saida, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS) < 0) return nullptr;
  if (saida.itemsize != 1 || saida.len < n) {
    PyBuffer_Release(&saida);
    PyErr_SetString(PyExc_ValueError, "saida deve ter um byte por linha");
    return nullptr;
  }
  const size_t linhas = static_cast<size_t>(n);
  bool ok = false;
  try {
    ok = ValidaLote(inscricoes, ufs, opcoes, static_cast<int8_t*>(saida.buf), linhas, QuantasThreads(linhas, threads));
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (...) {
    PyErr_SetString(PyExc_SystemError, "consiste_lote: falha inesperada");
  }
  PyBuffer_Release(&saida);
  if (!ok) return nullptr;
  Py_RETURN_NONE;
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
             "as ConsisteInscricaoEstadual.\n\n"
             ">>> consiste('01.004.823/001-12', 'AC')\n"
             "0\n"
             ">>> consiste('01.004.823/001-13', 'AC')\n"
             "1\n"
             ">>> consiste('01A0482300112', 'AC')\n"
             "2\n"
             ">>> consiste('0100482300112', 'AC', regras='exportadas')\n"
             "0\n");

PyDoc_STRVAR(kDocEhValida,
             "eh_valida(inscricao, uf, regras='atuais')\n"
             "--\n\n"
             "Whether the registration is valid for the state (consiste(...) == 0).\n\n"
             ">>> eh_valida('110.042.490.114', 'SP')\n"
             "True\n"
             ">>> eh_valida('110.042.490.115', 'SP')\n"
             "False\n");

PyMethodDef kMetodos[] = {
    {"consiste", Funcao(Consiste), METH_FASTCALL | METH_KEYWORDS, kDocConsiste},
    {"eh_valida", Funcao(EhValida), METH_FASTCALL | METH_KEYWORDS, kDocEhValida},
    {"_valida", Funcao(Valida), METH_FASTCALL | METH_KEYWORDS, nullptr},
    {"_formata", Funcao(Formata), METH_FASTCALL | METH_KEYWORDS, nullptr},
    {"_normaliza", Funcao(Normaliza), METH_FASTCALL | METH_KEYWORDS, nullptr},
    {"_gera", Funcao(Gera), METH_VARARGS, nullptr},
    {"_formas", Funcao(Formas), METH_O, nullptr},
    {"_ufs", Funcao(Ufs), METH_NOARGS, nullptr},
    {"_consiste_lote", Funcao(ConsisteLote), METH_VARARGS, nullptr},
    {"versao", Funcao(Versao), METH_NOARGS, "The version of the fiscolib-ie library linked in."},
    {"versao_regras", Funcao(VersaoRegras), METH_NOARGS, "The date of today's rules the library carries."},
    {nullptr, nullptr, 0, nullptr},
};

struct Constante {
  const char* nome;
  long valor;
};

constexpr Constante kConstantes[] = {
    {"MOTIVO_VALIDA", FISCOLIB_IE_MOTIVO_VALIDA},
    {"MOTIVO_ISENTA", FISCOLIB_IE_MOTIVO_ISENTA},
    {"MOTIVO_UF_VAZIA", FISCOLIB_IE_MOTIVO_UF_VAZIA},
    {"MOTIVO_UF_DESCONHECIDA", FISCOLIB_IE_MOTIVO_UF_DESCONHECIDA},
    {"MOTIVO_VAZIA", FISCOLIB_IE_MOTIVO_VAZIA},
    {"MOTIVO_CARACTERE", FISCOLIB_IE_MOTIVO_CARACTERE},
    {"MOTIVO_COMPRIMENTO", FISCOLIB_IE_MOTIVO_COMPRIMENTO},
    {"MOTIVO_PREFIXO", FISCOLIB_IE_MOTIVO_PREFIXO},
    {"MOTIVO_FAIXA", FISCOLIB_IE_MOTIVO_FAIXA},
    {"MOTIVO_DIGITO", FISCOLIB_IE_MOTIVO_DIGITO},
    {"VALIDA", FISCOLIB_IE_VALIDA},
    {"INVALIDA", FISCOLIB_IE_INVALIDA},
    {"ERRO", FISCOLIB_IE_ERRO},
};

int Executa(PyObject* modulo) {
  for (const Constante& c : kConstantes) {
    if (PyModule_AddIntConstant(modulo, c.nome, c.valor) < 0) return -1;
  }
  return 0;
}

PyModuleDef_Slot kSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Executa)},
    {0, nullptr},
};

PyModuleDef kModulo = {
    PyModuleDef_HEAD_INIT,
    "fiscolib._fiscolib",
    "The fiscolib-ie library, linked in; use the fiscolib package.",
    0,
    kMetodos,
    kSlots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit__fiscolib(void) { return PyModuleDef_Init(&kModulo); }
