# SPDX-License-Identifier: MIT
"""A CNPJ or a CPF, told apart by length once the mask is dropped: 14
characters are a CNPJ, 11 a CPF (any other length is COMPRIMENTO, ``tipo``
""). For a column that holds either; the rules are :mod:`fiscolib.cnpj`'s and
:mod:`fiscolib.cpf`'s. There is no ``gera``: say which kind.

>>> [valida(n).tipo for n in ('12.ABC.345/01DE-35', '123.456.789-09', '123')]
['cnpj', 'cpf', '']
>>> formata('52998224725')
'529.982.247-25'
>>> list(consiste_lote(['12ABC34501DE35', '52998224725', '1234567890123']))
[0, 0, 1]
"""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Iterable

from . import _documento as _d
from . import _fiscolib as _c
from ._documento import DocumentoInvalido, MotivoDocumento, ResultadoDocumento, Texto

if TYPE_CHECKING:
    import numpy

__all__ = ["DocumentoInvalido", "MotivoDocumento", "ResultadoDocumento", "consiste", "consiste_lote", "e_valido",
           "formata", "normaliza", "valida"]

consiste = _c._documento_consiste
e_valido = _c._documento_e_valido


def valida(numero: Texto) -> ResultadoDocumento:
    """The verdict on a CNPJ or a CPF, and why; ``tipo`` says which.

    >>> valida('1234567890123').mensagem
    'comprimento errado: 13 caracteres, aceitos 11 (CPF) ou 14 (CNPJ)'
    """
    return _d.valida(numero, _d.QUALQUER)


def formata(numero: Texto) -> str:
    """A valid CNPJ or CPF in its mask. Raises :class:`fiscolib.DocumentoInvalido`."""
    return _d.formata(numero, _d.QUALQUER)


def normaliza(numero: Texto) -> str:
    """A valid CNPJ or CPF as its characters alone. Raises :class:`fiscolib.DocumentoInvalido`."""
    return _d.normaliza(numero, _d.QUALQUER)


def consiste_lote(
    numeros: Iterable[Texto], threads: int | None = None
) -> numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]:
    """The verdicts (0, 1, 2) of a column that holds CNPJs and CPFs, each by
    its length, in one call, as :func:`fiscolib.consiste_lote` reads its
    registrations."""
    return _d.consiste_lote(numeros, _d.QUALQUER, threads)
