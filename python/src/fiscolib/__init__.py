# SPDX-License-Identifier: MIT
"""Brazilian tax registration numbers: the state registration (IE, Inscrição
Estadual) of the 27 states, and the federal CNPJ (numeric and alphanumeric),
CPF and PIS/PASEP/NIT, every kind the core knows behind the same words.

Each kind is an object, ``fiscolib.tipo(nome)``, named as :data:`TIPOS`
lists them (``"ie"``, ``"cnpj"``, ``"cpf"``, ``"pis"``), plus ``"documento"``
(a CNPJ or a CPF, told apart by length); ``fiscolib.cnpj``, ``fiscolib.cpf``,
``fiscolib.pis`` and ``fiscolib.documento`` are those objects, importable as
modules. Every kind answers with one record, :class:`Resultado`, and refuses
with one exception, :class:`NumeroInvalido`.

The package's own functions are the state registration's. Each of the 27
federative units issues its own registration number: 8 to 14 digits
depending on the state, with one or two check digits, some with fixed
leading digits, SP's produtor rural with a leading P. The text ISENTO (any
letter case) marks an exempt taxpayer and is valid for every state.

Two rule sets, chosen with ``regras``:

* ``"atuais"`` (the default): the forms each state issues today. The mask
  characters ``. - / blank`` may stand anywhere and are ignored; blanks and
  control characters around the number are trimmed; any other character is an
  error.
* ``"exportadas"``: exactly the answer of ``ConsisteInscricaoEstadual`` of the
  Fiscolib library, which reads bytes.

``regras=None`` is the default; any other value (``"ATUAIS"``, ``""``) is a
ValueError.

Verdicts are 0 (valid), 1 (invalid: wrong length, prefix or check digit, empty,
unknown state) and 2 (error: a character no rule takes, an empty state code).
Text is ``str`` (read as its characters: a ``'€'`` is reported as ``'€'``, at
its position in the text) or ``bytes`` (read as bytes); missing values (None,
NaN, ``pandas.NA``) read as the empty text; a number is a TypeError. A lone
surrogate in a ``str`` (any text argument: a form code, a rule set) reads as
U+FFFD. A batch must have an order: a set or a dict is a TypeError.

>>> consiste('01.004.823/001-12', 'AC')
0
>>> valida('01.004.823/001-13', 'AC').motivo
<Motivo.DIGITO: 9>
>>> e_valida('P-01100424.3/002', 'SP')
True
>>> formata('0100482300112', 'AC')
'01.004.823/001-12'
>>> normaliza('062.307.904/0081', 'MG')
'0623079040081'
>>> normaliza('062.307.904/0082', 'mg')
Traceback (most recent call last):
    ...
fiscolib.NumeroInvalido: ...
>>> consiste('0100482300112', 'AC', regras='exportadas')
0
>>> list(consiste_lote(['1234567-48', '1234567-49', 'ISENTO'], ['BA', 'BA', 'XX']))
[0, 1, 0]

The federal kinds, with the same words (a number alone, no state):

>>> cnpj.consiste('12.ABC.345/01DE-35'), cpf.formata('52998224725'), pis.e_valido('120.46211.99-7')
(0, '529.982.247-25', True)
>>> [tipo(t).nome for t in TIPOS]
['inscrição estadual', 'CNPJ', 'CPF', 'PIS/PASEP/NIT']
"""

from __future__ import annotations

import enum
import sys
from typing import TYPE_CHECKING, Any, Callable, Iterable, NamedTuple, Union

from . import _fiscolib as _c
from ._fiscolib import versao, versao_regras

if TYPE_CHECKING:
    import numpy

__all__ = [
    "Aceitacao", "DocumentoInvalido", "Forma", "InscricaoInvalida", "Motivo", "MotivoDocumento", "NumeroInvalido",
    "Resultado", "ResultadoDocumento", "TIPOS", "Tipo", "UFS", "cnpj", "cpf", "documento", "pis",
    "consiste", "consiste_lote", "e_valida", "formas", "formata", "gera",
    "normaliza", "threads_padrao", "tipo", "ufs_que_aceitam", "valida", "versao", "versao_regras",
]

__version__: str = _c.versao()

Texto = Union[str, bytes, bytearray, None]

UFS: tuple[str, ...] = tuple(_c._ufs())
"""The 27 state codes, in alphabetical order."""

# The kinds as the core lists them: (bit, identifier, name, takes a state).
_DESCRICOES: tuple[tuple[int, str, str, bool], ...] = tuple(_c._tipos())

TIPOS: tuple[str, ...] = tuple(d[1] for d in _DESCRICOES)
"""The identifiers of the kinds, in the core's order: ``fiscolib.tipo`` takes them."""

# The sets with a name of their own, beside the kinds.
_CONJUNTOS = ("documento",)

# The series' identifiers (a result's serie), by number.
_SERIES: tuple[str, ...] = tuple(_c._series())


def _enums() -> dict[str, type[enum.IntEnum]]:
    """Each kind's and set's reasons, one enum per list of them: the kinds
    with the same reasons share it. Its name is today's: the state
    registration's (the kind with a state) are Motivo, the federal kinds'
    are named after the set that holds them (MotivoDocumento)."""
    listas: dict[tuple[str, ...], list[str]] = {}
    for nome in _CONJUNTOS + TIPOS:
        listas.setdefault(tuple(_c._motivos(_c._procura(nome))), []).append(nome)
    nomes = {d[1]: d[2] for d in _DESCRICOES}
    com_uf = {d[1] for d in _DESCRICOES if d[3]}
    enums: dict[str, type[enum.IntEnum]] = {}
    for identificadores, donos in listas.items():
        classe = enum.IntEnum(  # type: ignore[misc]
            "Motivo" if donos[0] in com_uf else "Motivo" + donos[0].capitalize(),
            [(m, i) for i, m in enumerate(identificadores)])
        de = [nomes[d] for d in donos if d in nomes]
        classe.__doc__ = (f"Why a {' or a '.join(de)} got its verdict: the C library's reasons, by their "
                          f"identifiers ({', '.join(identificadores)}) and numbers.")
        classe.__module__ = __name__
        globals()[classe.__name__] = classe
        for d in donos:
            enums[d] = classe
    return enums


_MOTIVOS = _enums()


class Resultado(NamedTuple):
    """A verdict and its reason, of any kind, as ``valida`` gives it (immutable).

    >>> r = valida('01.004.823/001-13', 'AC')
    >>> r.codigo, r.valida, r.posicao, r.esperado, r.encontrado
    (1, False, 17, '2', '3')
    >>> r = cnpj.valida('12.ABC.345/01DE-36')
    >>> r.codigo, r.motivo.name, r.posicao, r.esperado, r.encontrado, r.tipo
    (1, 'DIGITO', 18, '5', '6', 'cnpj')
    """

    codigo: int
    """0 valid, 1 invalid, 2 error."""
    motivo: enum.IntEnum
    """The reason, a member of the kind's ``motivos`` (:class:`Motivo` for the state registration)."""
    mensagem: str
    """The reason in Portuguese, built by the library, e.g. "dígito verificador errado na posição 17: ..."."""
    posicao: int
    """1-based position, in characters of the text as given, of what the reason points at; 0 for nothing."""
    esperado: str
    """The check digit expected (DIGITO), else ""."""
    encontrado: str
    """The character found at ``posicao`` (CARACTERE, DIGITO, ...), else ""; "" for a byte that is no character."""
    forma: str
    """State registration: the name of the form that matched (VALIDA) or that judged, else ""."""
    uf: str
    """State registration: the state code as read, upper-cased; else ""."""
    comprimento: int
    """The length found, in characters (today's rules: without mask characters)."""
    comprimentos: tuple[int, ...]
    """The lengths accepted (COMPRIMENTO), else ()."""
    prefixo: str
    """State registration: the fixed characters found (PREFIXO), else ""."""
    aceitos: str
    """State registration: what the state takes there (PREFIXO, FAIXA), else ""."""
    serie: str
    """State registration, PREFIXO, FAIXA: whether the check digits match
    ("confere"), do not ("nao_confere"), or were not computed ("nao_conferida")."""
    zeros: int
    """COMPRIMENTO: how many leading zeros would make the number valid; 0 when none would."""
    completada: str
    """COMPRIMENTO: the number with those zeros, else ""."""
    forma_codigo: str
    """The code of the form in ``forma``, the one :func:`gera` takes and
    :func:`formas` lists; "" when ``forma`` is "" (or, under the exported
    rules, names a form today's rules do not have)."""
    tipo: str
    """The kind that judged, as :data:`TIPOS` names it; "" when the length is
    none of a set's ("documento")."""
    alfanumerico: bool
    """A CNPJ that holds a letter."""

    @property
    def valida(self) -> bool:
        """Whether the verdict is 0."""
        return self.codigo == 0

    @property
    def valido(self) -> bool:
        """Whether the verdict is 0 (``valida`` under the other gender's name)."""
        return self.codigo == 0


# The record's former name for the CNPJ and the CPF.
ResultadoDocumento = Resultado


class NumeroInvalido(ValueError):
    """The number is not valid under today's rules; ``resultado`` says why."""

    def __init__(self, resultado: Resultado) -> None:
        super().__init__(resultado)
        self.resultado = resultado

    def __str__(self) -> str:
        return self.resultado.mensagem


# The exception's former names, of the state registration and of the CNPJ and CPF.
InscricaoInvalida = NumeroInvalido
DocumentoInvalido = NumeroInvalido

SEMENTE_MAXIMA = 2**63 - 1
QUANTIDADE_MAXIMA = 1_000_000


def _em_tarefa_dask() -> bool:
    """Whether this thread runs a task of a Dask distributed worker, which
    runs several at once: distributed's own state, seen only when it is
    loaded."""
    trabalhador = sys.modules.get("distributed.worker")
    estado = getattr(trabalhador, "thread_state", None)
    return getattr(estado, "execution_state", None) is not None


def threads_padrao(linhas: int) -> int:
    """The threads :func:`consiste_lote` uses for that many rows when not told:
    1 inside a Dask worker's task; else one per 50,000 rows, no more than the
    CPUs this process may use (its affinity and its cgroup's CPU quota)."""
    return 1 if _em_tarefa_dask() else _c._threads(linhas)


def _coluna(valores: Any, nome: str) -> Any:
    """A batch column as the extension reads it: a list or tuple, a NumPy
    array of fixed-width strings, or one text for every row (``ufs``)."""
    if isinstance(valores, (list, tuple)):
        return valores
    if isinstance(valores, (str, bytes, bytearray)):
        raise TypeError(f"{nome} deve ser uma sequência de textos, não {type(valores).__name__}")
    pd = sys.modules.get("pandas")
    if pd is not None and isinstance(valores, (pd.Series, pd.Index, pd.api.extensions.ExtensionArray)):
        valores = valores.to_numpy()
    np = sys.modules.get("numpy")
    if np is not None and isinstance(valores, np.ndarray):
        # The array itself, not what a subclass says of it.
        valores = valores.view(np.ndarray)
        if valores.ndim != 1:
            raise ValueError(f"{nome} deve ter uma dimensão, não {valores.ndim}")
        if valores.dtype.kind in "SU":
            return np.ascontiguousarray(valores, dtype=valores.dtype.newbyteorder("="))
        # Objects in place; anything else (all-NaN floats, say) as objects.
        return valores if valores.dtype.kind == "O" else valores.astype(object)
    return valores


def _threads(threads: int | None) -> int:
    if threads is None:
        return 1 if _em_tarefa_dask() else 0
    if isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise ValueError(f"threads deve ser um inteiro positivo ou None, não {threads!r}")
    return threads


def _ausente() -> object:
    pd = sys.modules.get("pandas")
    return pd.NA if pd is not None else None


def _codigos(codigos: bytearray) -> numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]:
    try:
        import numpy as np
    except ImportError:
        return list(codigos)
    return np.frombuffer(codigos, dtype=np.int8)


class Tipo(_c.Tipo):
    """A kind of number of the core's list, or a set of them: ``fiscolib.tipo(nome)``.

    Its verbs are the package's for that kind: ``consiste``, ``e_valida`` (and
    ``e_valido``: both names on every kind), ``valida``, ``formata``,
    ``normaliza``, ``consiste_lote``, ``valida_lote`` and, for one kind,
    ``gera``. A kind that takes a state (``com_uf``) takes ``(inscricao, uf,
    regras=None)`` as the package's own functions do; the others take
    ``(numero)``. ``valida`` gives a :class:`Resultado` whose ``motivo`` is a
    member of ``motivos``; ``formata`` and ``normaliza`` raise
    :class:`NumeroInvalido`.

    >>> pis = tipo('pis')
    >>> pis.nome, pis.com_uf, pis.consiste('120.46211.99-7'), pis.formata('12046211997')
    ('PIS/PASEP/NIT', False, 0, '120.46211.99-7')
    >>> r = pis.valida('120.46211.99-8')
    >>> r.motivo, r.posicao, r.esperado
    (<MotivoDocumento.DIGITO: 6>, 14, '7')
    >>> tipo('documento').valida('123.456.789-09').tipo
    'cpf'
    >>> tipo('cnpj').valida('12abc34501de35').mensagem
    "letra minúscula na posição 3: 'a' (o CNPJ usa letras maiúsculas: 'A')"
    >>> [tipo('cpf').e_valido(n) for n in tipo('cpf').gera(3, semente=5)]
    [True, True, True]
    >>> tipo('cnpj').consiste_lote(['12ABC34501DE35', '00000000000000', None]).tolist()
    [0, 1, 1]
    """

    identificador: str
    """The name ``fiscolib.tipo`` takes: ``"cnpj"``, or ``"documento"`` for the set."""
    nome: str
    """The kind's name as a message writes it: ``"CNPJ"``, ``"inscrição estadual"``."""
    com_uf: bool
    """Whether it takes a state code (and a rule set)."""
    motivos: type[enum.IntEnum]
    """Its reasons, by the core's identifiers and numbers."""
    __name__: str
    consiste: Callable[..., int]
    e_valida: Callable[..., bool]
    e_valido: Callable[..., bool]
    valida: Callable[..., Resultado]
    formata: Callable[..., str]
    normaliza: Callable[..., str]
    gera: Callable[..., list[str]]
    # By the kind's shape (a state or not): _ComUf's and _SemUf's.
    consiste_lote: Callable[..., numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]]
    valida_lote: Callable[..., list[Resultado]]

    def __repr__(self) -> str:
        return f"fiscolib.tipo({self.identificador!r})"

    def __reduce__(self) -> tuple[Any, ...]:
        return (tipo, (self.identificador,))


class _ComUf(Tipo):
    """A kind that takes a state code: its batches take a column of them."""

    def consiste_lote(
        self,
        inscricoes: Iterable[Texto],
        ufs: Iterable[Texto] | str | bytes | None,
        regras: str | None = "atuais",
        threads: int | None = None,
    ) -> numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]:
        """The verdicts (0, 1, 2) of a whole batch, in one call.

        ``inscricoes`` and ``ufs`` are of equal length: lists, tuples, NumPy
        arrays, pandas Series (object, ``string`` or ``category``) or any
        iterable with an order (a set, a dict or a view of one is a TypeError);
        ``ufs`` may also be one state code for every row. Each row is
        read as :func:`consiste` reads it; missing values (None, NaN,
        ``pandas.NA``) are empty texts. The texts are read with the GIL held,
        then validated with it released, on ``threads`` threads (None:
        :func:`threads_padrao`). Returns a NumPy ``int8`` array when NumPy can be
        imported, else a list. Raises ValueError when the lengths differ.

        >>> list(consiste_lote(['110.042.490.114', '110.042.490.115'], 'SP'))
        [0, 1]
        """
        threads = _threads(threads)
        coluna_ufs = ufs if ufs is None or isinstance(ufs, (str, bytes)) else _coluna(ufs, "ufs")
        return _codigos(_c._consiste_lote(self, _coluna(inscricoes, "inscricoes"), coluna_ufs, regras, threads,
                                          _ausente()))

    def valida_lote(
        self,
        inscricoes: Iterable[Texto],
        ufs: Iterable[Texto] | str | bytes | None,
        regras: str | None = "atuais",
    ) -> list[Resultado]:
        """The :class:`Resultado` of every row of a batch, the columns read as
        :meth:`consiste_lote` reads them.

        >>> [r.motivo.name for r in ie.valida_lote(['110.042.490.114', '110.042.490.115'], 'SP')]
        ['VALIDA', 'DIGITO']
        """
        coluna_ufs = ufs if ufs is None or isinstance(ufs, (str, bytes)) else _coluna(ufs, "ufs")
        resultados: list[Resultado] = _c._valida_lote(self, _coluna(inscricoes, "inscricoes"), coluna_ufs, regras,
                                                      _ausente())
        return resultados


class _SemUf(Tipo):
    """A kind, or a set of kinds, without a state: its batches are one column."""

    # The names fiscolib.cnpj, .cpf and .documento held when they were modules.
    ResultadoDocumento = Resultado
    DocumentoInvalido = NumeroInvalido

    @property
    def MotivoDocumento(self) -> type[enum.IntEnum]:  # noqa: N802 (the name it had)
        return self.motivos

    def consiste_lote(
        self, numeros: Iterable[Texto], threads: int | None = None
    ) -> numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]:
        """The verdicts (0, 1, 2) of a whole column, in one call, read as
        :func:`fiscolib.consiste_lote` reads its registrations: lists, tuples,
        NumPy arrays, pandas Series or any iterable with an order; missing
        values are empty."""
        threads = _threads(threads)
        return _codigos(_c._consiste_lote(self, _coluna(numeros, "numeros"), None, None, threads, _ausente()))

    def valida_lote(self, numeros: Iterable[Texto]) -> list[Resultado]:
        """The :class:`Resultado` of every row of a column, read as
        :meth:`consiste_lote` reads it."""
        resultados: list[Resultado] = _c._valida_lote(self, _coluna(numeros, "numeros"), None, None, _ausente())
        return resultados


def _cria(nome: str) -> Tipo:
    bit = _c._procura(nome)
    membros = [d for d in _DESCRICOES if d[0] & bit]
    descricao = " ou ".join(d[2] for d in membros)
    com_uf = len(membros) == 1 and membros[0][3]
    modulo = f"{__name__}.{nome}"
    motivos = _MOTIVOS[nome]
    # The kind that takes a state is the package's own: its functions are the top-level ones.
    t = (_ComUf if com_uf else _SemUf)(bit, __name__ if com_uf else modulo, Resultado, tuple(motivos), _SERIES,
                                       NumeroInvalido)
    t.identificador = nome
    t.nome = descricao
    t.com_uf = com_uf
    t.motivos = motivos
    t.__name__ = modulo
    vars(t).update(_c._verbos(t))
    return t


_POR_NOME: dict[str, Tipo] = {nome: _cria(nome) for nome in TIPOS + _CONJUNTOS}


def tipo(nome: str) -> Tipo:
    """The kind (or set) of that name: one of :data:`TIPOS`, or ``"documento"``.

    >>> tipo('cpf').formata('52998224725')
    '529.982.247-25'
    """
    if isinstance(nome, str) and nome in _POR_NOME:
        return _POR_NOME[nome]
    if not isinstance(nome, str):
        raise TypeError(f"tipo deve ser str, não {type(nome).__name__}")
    nomes = [repr(n) for n in _POR_NOME]
    raise ValueError(f"tipo deve ser {', '.join(nomes[:-1])} ou {nomes[-1]}, não {nome!r}")


# Each kind and set as fiscolib.<nome>, importable as a module (import
# fiscolib.cnpj; from fiscolib import pis).
for _nome, _tipo in _POR_NOME.items():
    globals()[_nome] = _tipo
    sys.modules[f"{__name__}.{_nome}"] = _tipo  # type: ignore[assignment]
del _nome, _tipo

if TYPE_CHECKING:
    ie: Tipo
    cnpj: Tipo
    cpf: Tipo
    pis: Tipo
    documento: Tipo

Motivo = _POR_NOME["ie"].motivos
MotivoDocumento = _POR_NOME["documento"].motivos

# The state registration's verbs are the package's functions.
if TYPE_CHECKING:
    def consiste(inscricao: Texto, uf: Texto, regras: str | None = "atuais") -> int: ...
    def e_valida(inscricao: Texto, uf: Texto, regras: str | None = "atuais") -> bool: ...
    def valida(inscricao: Texto, uf: Texto, regras: str | None = "atuais") -> Resultado: ...
    def formata(inscricao: Texto, uf: Texto) -> str: ...
    def normaliza(inscricao: Texto, uf: Texto) -> str: ...
    def gera(uf: Texto, forma: str | None = None, quantidade: int = 1, semente: int | None = None) -> list[str]: ...
    def consiste_lote(
        inscricoes: Iterable[Texto],
        ufs: Iterable[Texto] | str | bytes | None,
        regras: str | None = "atuais",
        threads: int | None = None,
    ) -> numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]: ...
else:
    consiste = ie.consiste
    e_valida = ie.e_valida
    valida = ie.valida
    formata = ie.formata
    normaliza = ie.normaliza
    gera = ie.gera
    consiste_lote = ie.consiste_lote

# The former name of e_valida, kept for the code that uses it.
eh_valida = e_valida


class Forma(NamedTuple):
    """One form a state issues or still recognises under today's rules."""

    codigo: str
    """Short ASCII name, for :func:`gera`: "9-digitos", "produtor-rural", ..."""
    nome: str
    comprimento: int
    """Characters without mask (SP's P counted)."""
    antiga: bool
    """A former form still recognised."""
    mascara: str
    """Display mask, # for each character."""
    prefixos: str
    """What the leading digits may be; "" when free."""
    exemplo: str
    """A valid number in this form, masked."""
    fonte: str
    """Where the rule comes from."""
    vigencia: str
    """The date it applies from."""


def formas(uf: Texto) -> list[Forma]:
    """The state's forms under today's rules, the current ones first.

    Raises ValueError for an unknown state.

    >>> formas('AC')[0].mascara
    '##.###.###/###-##'
    """
    return [Forma(*f) for f in _c._formas(uf)]


class Aceitacao(NamedTuple):
    """A state whose today's rules take a number, and the form that matched."""

    uf: str
    forma: str
    """The form's name."""
    codigo: str
    """The form's code, for :func:`gera`."""


def ufs_que_aceitam(inscricao: Texto) -> list[Aceitacao]:
    """Every state whose today's rules take the number, in alphabetical order.

    >>> [a.uf for a in ufs_que_aceitam('01.004.823/001-12')]
    ['AC']
    """
    return [Aceitacao(*a) for a in _c._ufs_que_aceitam(inscricao)]
