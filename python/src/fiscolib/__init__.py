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

Verdicts are 0 (valid), 1 (invalid: wrong length, prefix or check digit, empty,
unknown state) and 2 (error: a character no rule takes, an empty state code).
Text is ``str`` or ``bytes``; a ``str`` is read as Latin-1, a character outside
Latin-1 being an invalid character; ``None`` reads as the empty text.

>>> consiste('01.004.823/001-12', 'AC')
0
>>> valida('01.004.823/001-13', 'AC').motivo
<Motivo.DIGITO: 9>
>>> eh_valida('P-01100424.3/002', 'SP')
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
"""

from __future__ import annotations

import enum
import os
import sys
from typing import TYPE_CHECKING, Any, Iterable, NamedTuple, Union

from . import _fiscolib as _c
from ._fiscolib import consiste, eh_valida, versao, versao_regras

if TYPE_CHECKING:
    import numpy

__all__ = [
    "Forma", "InscricaoInvalida", "Motivo", "Resultado", "UFS",
    "consiste", "consiste_lote", "eh_valida", "formas", "formata", "gera",
    "normaliza", "valida", "versao", "versao_regras",
]

__version__: str = _c.versao()

Texto = Union[str, bytes, bytearray, None]

UFS: tuple[str, ...] = _c._ufs()
"""The 27 state codes, in alphabetical order."""


class Motivo(enum.IntEnum):
    """Why a registration got its verdict (the C library's reason codes)."""

    VALIDA = _c.MOTIVO_VALIDA
    """Valid; ``Resultado.forma`` names the form that matched."""
    ISENTA = _c.MOTIVO_ISENTA
    """The exemption marker ISENTO."""
    UF_VAZIA = _c.MOTIVO_UF_VAZIA
    """An empty state code (verdict 2)."""
    UF_DESCONHECIDA = _c.MOTIVO_UF_DESCONHECIDA
    """The state code names no state (verdict 1)."""
    VAZIA = _c.MOTIVO_VAZIA
    """An empty registration."""
    CARACTERE = _c.MOTIVO_CARACTERE
    """A character no rule takes, at ``posicao`` (``encontrado``)."""
    COMPRIMENTO = _c.MOTIVO_COMPRIMENTO
    """A wrong length: ``comprimento`` found, ``comprimentos`` accepted."""
    PREFIXO = _c.MOTIVO_PREFIXO
    """Wrong fixed digits: ``prefixo`` found, ``aceitos`` what the state takes."""
    FAIXA = _c.MOTIVO_FAIXA
    """A number outside the range the state takes (``aceitos``)."""
    DIGITO = _c.MOTIVO_DIGITO
    """A wrong check digit at ``posicao``: ``esperado``, ``encontrado``."""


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
    """The reason in Portuguese, e.g. "dígito verificador errado na posição 17: ..."."""
    posicao: int
    """1-based position in the text as given; 0 when the reason has none."""
    esperado: str
    """The check digit expected (DIGITO), else ""."""
    encontrado: str
    """The character found at ``posicao`` (CARACTERE, DIGITO), else ""."""
    forma: str
    """The form that matched (VALIDA) or that judged, else ""."""
    uf: str
    """The state code as read: its first two characters, upper-cased."""
    comprimento: int
    """The length found (today's rules: without mask characters)."""
    comprimentos: tuple[int, ...]
    """The lengths the state accepts (COMPRIMENTO), else ()."""
    prefixo: str
    """The fixed characters found (PREFIXO), else ""."""
    aceitos: str
    """What the state takes there (PREFIXO, FAIXA), else ""."""

    @property
    def valida(self) -> bool:
        """Whether the verdict is 0."""
        return self.codigo == 0


_MOTIVOS = tuple(sorted(Motivo))
_novo_resultado = tuple.__new__


def _resultado(campos: tuple[Any, ...]) -> Resultado:
    # Straight from the fields the extension gives, in Resultado's order.
    return _novo_resultado(Resultado, (campos[0], _MOTIVOS[campos[1]]) + campos[2:])


class InscricaoInvalida(ValueError):
    """The registration is not valid under today's rules; ``resultado`` says why."""

    def __init__(self, resultado: Resultado) -> None:
        super().__init__(resultado)
        self.resultado = resultado

    def __str__(self) -> str:
        return self.resultado.mensagem


def valida(inscricao: Texto, uf: Texto, regras: str = "atuais") -> Resultado:
    """The verdict on a registration for a state, and why.

    >>> valida('123.45678-50', 'PR').forma
    '10 dígitos'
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


def gera(uf: Texto, forma: str | None = None, quantidade: int = 1, semente: int | None = None) -> list[str]:
    """``quantidade`` valid numbers of the state, unmasked.

    ``forma`` is the code of one of the state's forms (see :func:`formas`);
    None is the form the state issues today. The same ``semente`` gives the
    same numbers on every platform; None draws one. Raises ValueError for a
    state or form that does not exist.

    >>> [eh_valida(n, 'SP') for n in gera('SP', quantidade=3)]
    [True, True, True]
    >>> gera('AC', semente=42) == gera('AC', semente=42)
    True
    """
    if isinstance(quantidade, bool) or not isinstance(quantidade, int):
        raise TypeError(f"quantidade deve ser int, não {type(quantidade).__name__}")
    if semente is None:
        semente = int.from_bytes(os.urandom(8), "little")
    elif isinstance(semente, bool) or not isinstance(semente, int):
        raise TypeError(f"semente deve ser int ou None, não {type(semente).__name__}")
    numeros, _ = _c._gera(uf, forma, quantidade, semente & 0xFFFF_FFFF_FFFF_FFFF)
    return numeros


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


def formas(uf: Texto) -> list[Forma]:
    """The state's forms under today's rules, the current ones first.

    >>> formas('AC')[0].mascara
    '##.###.###/###-##'
    """
    return [Forma(*f) for f in _c._formas(uf)]


def _coluna(valores: Any, nome: str) -> Any:
    """A batch column as the extension reads it: a list or tuple, a 1-D NumPy
    array of objects or of fixed-width strings."""
    if isinstance(valores, (list, tuple)):
        return valores
    if isinstance(valores, (str, bytes, bytearray)):
        raise TypeError(f"{nome} deve ser uma sequência de textos, não {type(valores).__name__}")
    pd = sys.modules.get("pandas")
    if pd is not None and isinstance(valores, (pd.Series, pd.Index, pd.api.extensions.ExtensionArray)):
        valores = valores.to_numpy()
    np = sys.modules.get("numpy")
    if np is not None and isinstance(valores, np.ndarray):
        if valores.ndim != 1:
            raise ValueError(f"{nome} deve ter uma dimensão, não {valores.ndim}")
        if valores.dtype.kind in "SU":
            return np.ascontiguousarray(valores, dtype=valores.dtype.newbyteorder("="))
        # Objects as they are; any other dtype (all-NaN floats, say) as objects.
        return valores if valores.dtype.kind == "O" else valores.astype(object)
    return tuple(valores)


def consiste_lote(
    inscricoes: Iterable[Texto],
    ufs: Iterable[Texto] | str | bytes | None,
    regras: str = "atuais",
    threads: int | None = None,
) -> numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]:
    """The verdicts (0, 1, 2) of a whole batch, in one call.

    ``inscricoes`` and ``ufs`` are of equal length: lists, tuples, NumPy
    arrays of strings, pandas Series or any iterable; ``ufs`` may also be one
    state code (str, bytes or None) for every row. Missing values (None, NaN,
    ``pandas.NA``) read as empty texts. The texts are read with the GIL held,
    then validated by the C library with the GIL released; a large batch is
    spread over up to 8 threads (``threads`` to choose, 1 for one). Returns a
    NumPy ``int8`` array when NumPy can be imported, else a list. Raises
    ValueError when the lengths differ.

    >>> list(consiste_lote(['110.042.490.114', '110.042.490.115'], 'SP'))
    [0, 1]
    """
    if threads is None:
        threads = 0
    elif isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise ValueError(f"threads deve ser um inteiro positivo ou None, não {threads!r}")
    coluna_inscricoes = _coluna(inscricoes, "inscricoes")
    coluna_ufs = ufs if ufs is None or isinstance(ufs, (str, bytes)) else _coluna(ufs, "ufs")
    pd = sys.modules.get("pandas")
    ausente = pd.NA if pd is not None else None
    n = len(coluna_inscricoes)
    try:
        import numpy as np
    except ImportError:
        saida = bytearray(n)
        _c._consiste_lote(coluna_inscricoes, coluna_ufs, regras, saida, threads, ausente)
        return list(saida)
    codigos = np.empty(n, dtype=np.int8)
    _c._consiste_lote(coluna_inscricoes, coluna_ufs, regras, codigos, threads, ausente)
    return codigos
