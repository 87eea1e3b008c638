# SPDX-License-Identifier: MIT
"""CPF (Cadastro de Pessoas Físicas).

11 digits: 9, then two check digits, weighing the first 9 by 10 to 2 and the
first 10 by 11 to 2, each 0 when the sum's remainder by 11 is below 2, else
11 minus it. The mask characters ``. / -`` and blanks are dropped wherever
they stand; a letter is an error; a number of one repeated digit is refused
(REPETIDO).

>>> consiste('123.456.789-09')
0
>>> valida('11111111111').mensagem
'caracteres todos iguais: não é um número emitido'
>>> formata('52998224725')
'529.982.247-25'
>>> list(consiste_lote(['52998224725', '52998224724', '1234567890A']))
[0, 1, 2]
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

consiste = _c._cpf_consiste
e_valido = _c._cpf_e_valido


def valida(numero: Texto) -> ResultadoDocumento:
    """The verdict on a CPF, and why.

    >>> r = valida('123.456.789-19')
    >>> r.codigo, r.motivo.name, r.posicao, r.esperado
    (1, 'DIGITO', 13, '0')
    """
    return _d.valida(numero, _d.CPF)


def formata(numero: Texto) -> str:
    """A valid CPF in its mask, ``123.456.789-09``.

    Raises :class:`fiscolib.DocumentoInvalido` (a ValueError) when it is not valid.
    """
    return _d.formata(numero, _d.CPF)


def normaliza(numero: Texto) -> str:
    """A valid CPF as its 11 digits alone.

    Raises :class:`fiscolib.DocumentoInvalido` (a ValueError) when it is not valid.
    """
    return _d.normaliza(numero, _d.CPF)


def gera(quantidade: int = 1, semente: int | None = 0) -> list[str]:
    """``quantidade`` (1 to 1,000,000) valid CPFs, unmasked; ``semente`` as
    :func:`fiscolib.gera`'s (None is 0).

    >>> gera(2, semente=5) == gera(2, semente=5)
    True
    """
    return _d.gera(_d.CPF, quantidade, semente, False)


def consiste_lote(
    numeros: Iterable[Texto], threads: int | None = None
) -> numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]:
    """The verdicts (0, 1, 2) of a whole column of CPFs, in one call, as
    :func:`fiscolib.consiste_lote` reads its registrations."""
    return _d.consiste_lote(numeros, _d.CPF, threads)
