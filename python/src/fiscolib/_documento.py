# SPDX-License-Identifier: MIT
"""What fiscolib.cnpj, fiscolib.cpf and fiscolib.documento share: the record,
the reasons, the exception, and each function with the kind as an argument
(FISCOLIB_DOCUMENTO_QUALQUER, _CNPJ, _CPF)."""

from __future__ import annotations

import enum
import sys
from typing import TYPE_CHECKING, Any, Iterable, NamedTuple, Union

from . import _fiscolib as _c

if TYPE_CHECKING:
    import numpy

Texto = Union[str, bytes, bytearray, None]

QUALQUER, CNPJ, CPF = 0, 1, 2
_NOMES_TIPO = ("", "cnpj", "cpf")

MotivoDocumento = enum.IntEnum(  # type: ignore[misc]
    "MotivoDocumento", [(nome, i) for i, nome in enumerate(_c._documento_motivos())])
MotivoDocumento.__doc__ = """Why a CNPJ or a CPF got its verdict: the C library's reasons, by their
identifiers (VALIDO, VAZIO, CARACTERE, MINUSCULA, COMPRIMENTO, REPETIDO,
DIGITO) and numbers."""
MotivoDocumento.__module__ = "fiscolib"

_MOTIVOS: tuple[MotivoDocumento, ...] = tuple(MotivoDocumento(i) for i in range(len(MotivoDocumento)))


class ResultadoDocumento(NamedTuple):
    """A CNPJ's or a CPF's verdict and its reason (immutable).

    >>> import fiscolib
    >>> r = fiscolib.cnpj.valida('12.ABC.345/01DE-36')
    >>> r.codigo, r.motivo.name, r.posicao, r.esperado, r.encontrado
    (1, 'DIGITO', 18, '5', '6')
    """

    codigo: int
    """0 valid, 1 invalid, 2 error."""
    motivo: MotivoDocumento
    mensagem: str
    """The reason in Portuguese, built by the library, e.g. "válido (CNPJ alfanumérico)"."""
    tipo: str
    """The kind judged: "cnpj", "cpf", or "" when the length fits neither."""
    alfanumerico: bool
    """A CNPJ that holds a letter."""
    posicao: int
    """1-based position, in characters of the text as given, of what the reason points at; 0 for nothing."""
    comprimento: int
    """Characters read, without mask characters."""
    esperado: str
    """The check digit expected (DIGITO), else ""."""
    encontrado: str
    """The character found at ``posicao`` (CARACTERE, MINUSCULA, DIGITO); "" for a byte that is no character."""

    @property
    def valido(self) -> bool:
        """Whether the verdict is 0."""
        return self.codigo == 0


_novo = tuple.__new__


def resultado(c: tuple[Any, ...]) -> ResultadoDocumento:
    # Straight from the fields the extension gives, in ResultadoDocumento's order.
    tipo = _NOMES_TIPO[c[3]] if 0 <= c[3] < len(_NOMES_TIPO) else ""
    return _novo(ResultadoDocumento, (c[0], _MOTIVOS[c[1]], c[2], tipo) + c[4:])


class DocumentoInvalido(ValueError):
    """The CNPJ or CPF is not valid; ``resultado`` says why."""

    def __init__(self, resultado: ResultadoDocumento) -> None:
        super().__init__(resultado)
        self.resultado = resultado

    def __str__(self) -> str:
        return self.resultado.mensagem


def valida(numero: Texto, tipo: int) -> ResultadoDocumento:
    return resultado(_c._documento_valida(numero, tipo))


def formata(numero: Texto, tipo: int) -> str:
    saida = _c._documento_formata(numero, tipo)
    if isinstance(saida, str):
        return saida
    raise DocumentoInvalido(resultado(saida))


def normaliza(numero: Texto, tipo: int) -> str:
    saida = _c._documento_normaliza(numero, tipo)
    if isinstance(saida, str):
        return saida
    raise DocumentoInvalido(resultado(saida))


def gera(tipo: int, quantidade: int, semente: int | None, alfanumerico: bool) -> list[str]:
    from . import QUANTIDADE_MAXIMA, SEMENTE_MAXIMA, _inteiro

    quantidade = _inteiro(quantidade, "quantidade", 1, QUANTIDADE_MAXIMA)
    semente = 0 if semente is None else _inteiro(semente, "semente", 0, SEMENTE_MAXIMA)
    if not isinstance(alfanumerico, bool):
        raise TypeError(f"alfanumerico deve ser bool, não {type(alfanumerico).__name__}")
    return _c._documento_gera(tipo, alfanumerico, quantidade, semente)


def consiste_lote(
    numeros: Iterable[Texto], tipo: int, threads: int | None
) -> numpy.ndarray[Any, numpy.dtype[numpy.int8]] | list[int]:
    from . import _coluna, _em_tarefa_dask

    if threads is None:
        threads = 1 if _em_tarefa_dask() else 0
    elif isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise ValueError(f"threads deve ser um inteiro positivo ou None, não {threads!r}")
    pd = sys.modules.get("pandas")
    ausente = pd.NA if pd is not None else None
    codigos = _c._documento_consiste_lote(_coluna(numeros, "numeros"), tipo, threads, ausente)
    try:
        import numpy as np
    except ImportError:
        return list(codigos)
    return np.frombuffer(codigos, dtype=np.int8)
