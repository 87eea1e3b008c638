# SPDX-License-Identifier: MIT
"""CNPJ (Cadastro Nacional da Pessoa Jurídica), numeric and alphanumeric.

14 characters: 8 of the root and 4 of the order, each ``0``-``9`` or ``A``-``Z``
(alphanumeric CNPJs are issued since July 2026), then two check digits,
always digits. A character is worth its ASCII code minus 48 (``A`` is 17);
the check digits weigh the first 12 by 5 4 3 2 9 8 7 6 5 4 3 2 and the first
13 by 6 5 4 3 2 9 8 7 6 5 4 3 2, each 0 when the sum's remainder by 11 is
below 2, else 11 minus it (Instrução Normativa RFB nº 2.229/2024). The mask
characters ``. / -`` and blanks are dropped wherever they stand; a
lower-case letter is refused (MINUSCULA), never upper-cased; a number of one
repeated character is refused (REPETIDO).

>>> consiste('12.ABC.345/01DE-35')
0
>>> valida('12abc34501de35').mensagem
"letra minúscula na posição 3: 'a' (o CNPJ usa letras maiúsculas: 'A')"
>>> formata('12ABC34501DE35')
'12.ABC.345/01DE-35'
>>> normaliza(' 00.000.000/0001-91 ')
'00000000000191'
>>> list(consiste_lote(['12ABC34501DE35', '00000000000000', None]))
[0, 1, 1]
"""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Iterable

from . import _documento as _d
from . import _fiscolib as _c
from ._documento import DocumentoInvalido, MotivoDocumento, ResultadoDocumento, Texto

if TYPE_CHECKING:
    import numpy

__all__ = ["DocumentoInvalido", "MotivoDocumento", "ResultadoDocumento", "consiste", "consiste_lote", "e_valido",
           "formata", "gera", "normaliza", "valida"]

consiste = _c._cnpj_consiste
e_valido = _c._cnpj_e_valido


def valida(numero: Texto) -> ResultadoDocumento:
    """The verdict on a CNPJ, and why.

    >>> r = valida('12ABC34501DEA5')
    >>> r.codigo, r.motivo.name, r.posicao, r.encontrado
    (2, 'CARACTERE', 13, 'A')
    >>> valida('12.ABC.345/01DE-35').alfanumerico
    True
    """
    return _d.valida(numero, _d.CNPJ)


def formata(numero: Texto) -> str:
    """A valid CNPJ in its mask, ``12.ABC.345/01DE-35``.

    Raises :class:`fiscolib.DocumentoInvalido` (a ValueError) when it is not valid.
    """
    return _d.formata(numero, _d.CNPJ)


def normaliza(numero: Texto) -> str:
    """A valid CNPJ as its 14 characters alone.

    Raises :class:`fiscolib.DocumentoInvalido` (a ValueError) when it is not valid.
    """
    return _d.normaliza(numero, _d.CNPJ)


def gera(quantidade: int = 1, semente: int | None = 0, alfanumerico: bool = False) -> list[str]:
    """``quantidade`` (1 to 1,000,000) valid CNPJs, unmasked.

    ``semente`` is from 0 to 2**63 - 1 (None is 0): the same seed gives the
    same numbers on every platform and in every face. With ``alfanumerico``
    the first 12 characters are drawn from 0-9 and A-Z, at least one a letter.

    >>> [e_valido(n) for n in gera(3, semente=7, alfanumerico=True)]
    [True, True, True]
    """
    return _d.gera(_d.CNPJ, quantidade, semente, alfanumerico)


def consiste_lote(
    numeros: Iterable[Texto], threads: int | None = None
) -> numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]:
    """The verdicts (0, 1, 2) of a whole column of CNPJs, in one call, as
    :func:`fiscolib.consiste_lote` reads its registrations: lists, tuples,
    NumPy arrays, pandas Series or any iterable; missing values are empty."""
    return _d.consiste_lote(numeros, _d.CNPJ, threads)
