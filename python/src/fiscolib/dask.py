# SPDX-License-Identifier: MIT
"""Validation of a Dask DataFrame where its partitions live.

Each partition (a pandas DataFrame) goes through :func:`fiscolib.consiste_lote`
on the worker that holds it, with ``map_partitions`` and its ``meta``; the
package itself needs no Dask (this module imports none: it only calls the
DataFrame's own methods). Every worker needs the package installed, the same
wheel for the same Python everywhere.

>>> import dask.dataframe as dd, fiscolib.dask        # doctest: +SKIP
>>> ddf = dd.read_csv("cadastro-*.csv", dtype=str)   # doctest: +SKIP
>>> codigos = fiscolib.dask.consiste(ddf, "ie", "uf")  # doctest: +SKIP
>>> (codigos != 0).sum().compute()                   # doctest: +SKIP

A column of a federal kind (CNPJ, CPF, PIS/PASEP/NIT, or CNPJs and CPFs
together): :func:`consiste_documento`.

Inside a worker's task, the batch takes one thread (the worker already runs
a task per thread); ``threads=`` overrides it.
"""

from __future__ import annotations

import importlib
from typing import Any

import fiscolib

__all__ = ["consiste", "consiste_documento", "valida"]


def _pandas() -> Any:
    # pandas comes with Dask's DataFrames; imported here so that the module
    # loads without it.
    return importlib.import_module("pandas")


def _codigos(df: Any, codigos: Any) -> Any:
    return _pandas().Series(codigos, index=df.index, name="codigo", dtype="int8")


def _consiste_particao(df: Any, inscricao: str, uf: str, regras: str | None, threads: int | None) -> Any:
    return _codigos(df, fiscolib.consiste_lote(df[inscricao], df[uf], regras, threads))


def _consiste_documento_particao(df: Any, coluna: str, tipo: str, threads: int | None) -> Any:
    return _codigos(df, fiscolib.tipo(tipo).consiste_lote(df[coluna], threads))


def _valida_particao(df: Any, inscricao: str, uf: str, regras: str | None) -> Any:
    pd = _pandas()
    resultados = fiscolib.ie.valida_lote(df[inscricao], df[uf], regras)
    return pd.DataFrame(
        {
            "codigo": pd.Series([r.codigo for r in resultados], index=df.index, dtype="int8"),
            "motivo": pd.Series([r.motivo.name for r in resultados], index=df.index, dtype=object),
            "mensagem": pd.Series([r.mensagem for r in resultados], index=df.index, dtype=object),
        }
    )


def _confere_regras(regras: str | None) -> None:
    # A wrong rule set refused here, where the graph is built, not by every
    # task on the workers; the extension's own check and message.
    fiscolib.consiste("", "", regras)


def consiste(ddf: Any, inscricao: str, uf: str, regras: str | None = "atuais", threads: int | None = None) -> Any:
    """The verdicts (0, 1, 2) of columns ``inscricao`` and ``uf`` of a Dask
    DataFrame, as a Dask Series of ``int8`` named ``codigo``, partitioned and
    indexed as ``ddf`` (lazy: ``.compute()`` or ``.persist()`` it). The
    columns may be ``object`` or ``string`` (missing values read as empty)."""
    _confere_regras(regras)
    pd = _pandas()
    meta = pd.Series([], name="codigo", dtype="int8")
    return ddf.map_partitions(_consiste_particao, inscricao, uf, regras, threads, meta=meta)


def valida(ddf: Any, inscricao: str, uf: str, regras: str | None = "atuais") -> Any:
    """The verdict and its reason per row, as a Dask DataFrame with columns
    ``codigo`` (``int8``), ``motivo`` (the reason's identifier, "DIGITO") and
    ``mensagem``, partitioned and indexed as ``ddf``."""
    _confere_regras(regras)
    pd = _pandas()
    meta = pd.DataFrame(
        {
            "codigo": pd.Series([], dtype="int8"),
            "motivo": pd.Series([], dtype=object),
            "mensagem": pd.Series([], dtype=object),
        }
    )
    return ddf.map_partitions(_valida_particao, inscricao, uf, regras, meta=meta)


# The kinds and sets a column of numbers alone may hold: all but the one with a state.
_TIPOS = tuple(n for n in fiscolib.TIPOS + ("documento",) if not fiscolib.tipo(n).com_uf)


def consiste_documento(ddf: Any, coluna: str, tipo: str = "documento", threads: int | None = None) -> Any:
    """The verdicts (0, 1, 2) of column ``coluna`` of a Dask DataFrame read as
    ``tipo``: a federal kind of :data:`fiscolib.TIPOS` ("cnpj", "cpf", "pis"),
    or "documento" (a CNPJ or a CPF, by its length), as
    ``fiscolib.tipo(tipo).consiste_lote`` gives them; a Dask Series of ``int8``
    named ``codigo``, partitioned and indexed as ``ddf``."""
    if tipo not in _TIPOS:
        nomes = [repr(n) for n in _TIPOS]
        raise ValueError(f"tipo deve ser {', '.join(nomes[:-1])} ou {nomes[-1]}, não {tipo!r}")
    pd = _pandas()
    meta = pd.Series([], name="codigo", dtype="int8")
    return ddf.map_partitions(_consiste_documento_particao, coluna, tipo, threads, meta=meta)
