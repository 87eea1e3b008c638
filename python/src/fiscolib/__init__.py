# SPDX-License-Identifier: MIT
"""IE (Inscrição Estadual, Brazilian state tax registration number).

Each of the 27 federative units issues its own registration number: 8 to 14
digits depending on the state, with one or two check digits, some with fixed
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
fiscolib.InscricaoInvalida: ...
>>> consiste('0100482300112', 'AC', regras='exportadas')
0
>>> list(consiste_lote(['1234567-48', '1234567-49', 'ISENTO'], ['BA', 'BA', 'XX']))
[0, 1, 0]

The federal registrations beside it, with the same words: :mod:`fiscolib.cnpj`
(numeric and alphanumeric), :mod:`fiscolib.cpf`, and :mod:`fiscolib.documento`
(either, by its length).

>>> cnpj.consiste('12.ABC.345/01DE-35'), cpf.formata('52998224725')
(0, '529.982.247-25')
"""

from __future__ import annotations

import enum
import sys
from typing import TYPE_CHECKING, Any, Iterable, NamedTuple, Union

from . import _fiscolib as _c
from ._fiscolib import consiste, e_valida, versao, versao_regras

if TYPE_CHECKING:
    import numpy

__all__ = [
    "Aceitacao", "DocumentoInvalido", "Forma", "InscricaoInvalida", "Motivo", "MotivoDocumento", "Resultado",
    "ResultadoDocumento", "UFS", "cnpj", "cpf", "documento",
    "consiste", "consiste_lote", "e_valida", "formas", "formata", "gera",
    "normaliza", "threads_padrao", "ufs_que_aceitam", "valida", "versao", "versao_regras",
]

__version__: str = _c.versao()

Texto = Union[str, bytes, bytearray, None]

UFS: tuple[str, ...] = tuple(_c._ufs())
"""The 27 state codes, in alphabetical order."""

# The former name of e_valida, kept for the code that uses it.
eh_valida = e_valida

Motivo = enum.IntEnum("Motivo", [(nome, i) for i, nome in enumerate(_c._motivos())])  # type: ignore[misc]
Motivo.__doc__ = """Why a registration got its verdict: the C library's reasons, by their
identifiers (VALIDA, ISENTA, UF_VAZIA, UF_DESCONHECIDA, VAZIA, CARACTERE,
COMPRIMENTO, PREFIXO, FAIXA, DIGITO) and numbers."""
Motivo.__module__ = __name__

# FISCOLIB_IE_SERIE_*, by number.
_SERIES = ("nao_conferida", "confere", "nao_confere")


class Resultado(NamedTuple):
    """A verdict and its reason, as :func:`valida` gives them (immutable).

    >>> r = valida('01.004.823/001-13', 'AC')
    >>> r.codigo, r.valida, r.posicao, r.esperado, r.encontrado
    (1, False, 17, '2', '3')
    """

    codigo: int
    """0 valid, 1 invalid, 2 error."""
    motivo: Motivo
    mensagem: str
    """The reason in Portuguese, built by the library, e.g. "dígito verificador errado na posição 17: ..."."""
    posicao: int
    """1-based position, in characters of the text as given, of what the reason points at; 0 for nothing."""
    esperado: str
    """The check digit expected (DIGITO), else ""."""
    encontrado: str
    """The character found at ``posicao`` (CARACTERE, DIGITO), else ""."""
    forma: str
    """The name of the form that matched (VALIDA) or that judged, else ""."""
    uf: str
    """The state code as read, upper-cased."""
    comprimento: int
    """The length found, in characters (today's rules: without mask characters)."""
    comprimentos: tuple[int, ...]
    """The lengths the state accepts (COMPRIMENTO), else ()."""
    prefixo: str
    """The fixed characters found (PREFIXO), else ""."""
    aceitos: str
    """What the state takes there (PREFIXO, FAIXA), else ""."""
    serie: str
    """PREFIXO, FAIXA: whether the check digits match ("confere"), do not
    ("nao_confere"), or were not computed ("nao_conferida")."""
    zeros: int
    """COMPRIMENTO: how many leading zeros would make the number valid; 0 when none would."""
    completada: str
    """COMPRIMENTO: the number with those zeros, else ""."""
    forma_codigo: str
    """The code of the form in ``forma``, the one :func:`gera` takes and
    :func:`formas` lists; "" when ``forma`` is "" (or, under the exported
    rules, names a form today's rules do not have)."""

    @property
    def valida(self) -> bool:
        """Whether the verdict is 0."""
        return self.codigo == 0


_MOTIVOS: tuple[Motivo, ...] = tuple(Motivo(i) for i in range(len(Motivo)))
_novo_resultado = tuple.__new__


def _resultado(c: tuple[Any, ...]) -> Resultado:
    # Straight from the fields the extension gives, in Resultado's order.
    serie = _SERIES[c[12]] if 0 <= c[12] < len(_SERIES) else _SERIES[0]
    return _novo_resultado(Resultado, (c[0], _MOTIVOS[c[1]]) + c[2:12] + (serie,) + c[13:])


class InscricaoInvalida(ValueError):
    """The registration is not valid under today's rules; ``resultado`` says why."""

    def __init__(self, resultado: Resultado) -> None:
        super().__init__(resultado)
        self.resultado = resultado

    def __str__(self) -> str:
        return self.resultado.mensagem


def valida(inscricao: Texto, uf: Texto, regras: str | None = "atuais") -> Resultado:
    """The verdict on a registration for a state, and why.

    >>> valida('123.45678-50', 'PR').forma
    '10 dígitos'
    >>> valida('123.45678-50', 'PR').forma_codigo
    '10-digitos'
    >>> r = valida('12345678-5X', 'PR')
    >>> r.codigo, r.motivo.name, r.posicao, r.encontrado
    (2, 'CARACTERE', 11, 'X')
    >>> valida('1234567-48', 'XX').motivo
    <Motivo.UF_DESCONHECIDA: 3>
    """
    return _resultado(_c._valida(inscricao, uf, regras))


def formata(inscricao: Texto, uf: Texto) -> str:
    """A number valid under today's rules in its state's display mask.

    Raises :class:`InscricaoInvalida` when it is not valid.

    >>> formata('0100482300112', 'AC')
    '01.004.823/001-12'
    >>> formata('p011004243002', 'SP')
    'P-01100424.3/002'
    """
    saida = _c._formata(inscricao, uf)
    if isinstance(saida, str):
        return saida
    raise InscricaoInvalida(_resultado(saida))


def normaliza(inscricao: Texto, uf: Texto) -> str:
    """A number valid under today's rules as its characters alone.

    Mask characters and the blanks around are dropped; SP's produtor rural
    keeps its P. Raises :class:`InscricaoInvalida` when it is not valid.

    >>> normaliza(' 01.004.823/001-12 ', 'AC')
    '0100482300112'
    >>> normaliza('p-01100424.3/002', 'SP')
    'P011004243002'
    """
    saida = _c._normaliza(inscricao, uf)
    if isinstance(saida, str):
        return saida
    raise InscricaoInvalida(_resultado(saida))


SEMENTE_MAXIMA = 2**63 - 1
QUANTIDADE_MAXIMA = 1_000_000


def _inteiro(valor: object, nome: str, minimo: int, maximo: int) -> int:
    if isinstance(valor, bool) or not isinstance(valor, int):
        raise TypeError(f"{nome} deve ser int, não {type(valor).__name__}")
    if not minimo <= valor <= maximo:
        raise ValueError(f"{nome} deve ser de {minimo} a {maximo}, não {valor}")
    return valor


def gera(uf: Texto, forma: str | None = None, quantidade: int = 1, semente: int | None = None) -> list[str]:
    """``quantidade`` (1 to 1,000,000) valid numbers of the state, unmasked.

    ``forma`` is the code of one of the state's forms (see :func:`formas`,
    and a result's ``forma_codigo``), never its name; None is the form the
    state issues today. ``semente`` is from 0 to
    2**63 - 1 (None is 0): the same seed gives the same numbers on every
    platform and in every face. Raises ValueError for a state or form that
    does not exist, or a number out of range.

    >>> [e_valida(n, 'SP') for n in gera('SP', quantidade=3)]
    [True, True, True]
    >>> gera('AC', semente=42) == gera('AC', semente=42)
    True
    """
    quantidade = _inteiro(quantidade, "quantidade", 1, QUANTIDADE_MAXIMA)
    semente = 0 if semente is None else _inteiro(semente, "semente", 0, SEMENTE_MAXIMA)
    return _c._gera(uf, forma, quantidade, semente)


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


def consiste_lote(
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
    if threads is None:
        threads = 1 if _em_tarefa_dask() else 0
    elif isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise ValueError(f"threads deve ser um inteiro positivo ou None, não {threads!r}")
    coluna_ufs = ufs if ufs is None or isinstance(ufs, (str, bytes)) else _coluna(ufs, "ufs")
    pd = sys.modules.get("pandas")
    ausente = pd.NA if pd is not None else None
    codigos = _c._consiste_lote(_coluna(inscricoes, "inscricoes"), coluna_ufs, regras, threads, ausente)
    try:
        import numpy as np
    except ImportError:
        return list(codigos)
    return np.frombuffer(codigos, dtype=np.int8)


# CNPJ and CPF, last: their modules use the helpers above.
from . import cnpj, cpf, documento  # noqa: E402
from ._documento import DocumentoInvalido, MotivoDocumento, ResultadoDocumento  # noqa: E402
