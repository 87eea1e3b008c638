# SPDX-License-Identifier: MIT
"""fiscolib.dask over Dask DataFrames, on Dask's own scheduler in this
process (scripts/ci/dask.sh runs a cluster of worker processes)."""

import pandas as pd
import pytest

import fiscolib

dd = pytest.importorskip("dask.dataframe")
import fiscolib.dask  # noqa: E402  (after the skip: it needs no Dask, the test does)

from test_lote import MISTAS  # noqa: E402


def _quadro(dtype):
    inscricoes = [i.decode() if isinstance(i, bytes) else i for i in MISTAS[0]]
    ufs = [u.decode() if isinstance(u, bytes) else u for u in MISTAS[1]]
    df = pd.DataFrame({"ie": inscricoes, "uf": ufs}, index=range(10, 10 + len(ufs))).astype(dtype)
    return df, dd.from_pandas(df, npartitions=5)


@pytest.mark.parametrize("dtype", [object, "string"])
@pytest.mark.parametrize("regras", ["atuais", "exportadas"])
def test_consiste_igual_ao_lote(dtype, regras):
    df, ddf = _quadro(dtype)
    codigos = fiscolib.dask.consiste(ddf, "ie", "uf", regras=regras)
    assert codigos.dtype == "int8" and codigos.name == "codigo" and codigos.npartitions == 5
    calculado = codigos.compute(scheduler="sync")
    assert calculado.index.equals(df.index)
    assert calculado.tolist() == fiscolib.consiste_lote(df.ie, df.uf, regras).tolist()
    assert (codigos != 0).sum().compute(scheduler="sync") == int((calculado != 0).sum())


@pytest.mark.parametrize("dtype", [object, "string"])
def test_valida_da_codigo_motivo_e_mensagem(dtype):
    df, ddf = _quadro(dtype)
    quadro = fiscolib.dask.valida(ddf.partitions[1], "ie", "uf", "exportadas")
    assert list(quadro.columns) == ["codigo", "motivo", "mensagem"]
    calculado = quadro.compute(scheduler="sync")
    df = df.loc[calculado.index]
    assert len(df) > 1000
    esperados = [fiscolib.valida(i, u, "exportadas") for i, u in zip(df.ie, df.uf)]
    assert calculado.codigo.tolist() == [r.codigo for r in esperados]
    assert calculado.motivo.tolist() == [r.motivo.name for r in esperados]
    assert calculado.mensagem.tolist() == [r.mensagem for r in esperados]


def test_coluna_que_nao_existe():
    _, ddf = _quadro(object)
    with pytest.raises(KeyError):
        fiscolib.dask.consiste(ddf, "ie", "estado").compute(scheduler="sync")


@pytest.mark.parametrize("tipo", ["cnpj", "cpf", "documento"])
def test_consiste_documento_igual_ao_lote(tipo):
    from test_documentos_lote import MISTAS as DOCUMENTOS

    numeros = [x.decode("latin-1") if isinstance(x, bytes) else x for x in DOCUMENTOS]
    df = pd.DataFrame({"doc": numeros}, index=range(5, 5 + len(numeros)))
    ddf = dd.from_pandas(df, npartitions=4)
    codigos = fiscolib.dask.consiste_documento(ddf, "doc", tipo)
    assert codigos.dtype == "int8" and codigos.name == "codigo" and codigos.npartitions == 4
    calculado = codigos.compute(scheduler="sync")
    assert calculado.index.equals(df.index)
    assert calculado.tolist() == getattr(fiscolib, tipo).consiste_lote(df.doc).tolist()
    assert set(calculado) == {0, 1, 2}


def test_consiste_documento_tipo_desconhecido():
    with pytest.raises(ValueError, match="tipo deve ser"):
        fiscolib.dask.consiste_documento(dd.from_pandas(pd.DataFrame({"d": ["1"]}), npartitions=1), "d", "ie")


def test_regras_ausente_e_recusadas():
    df, ddf = _quadro(object)
    padrao = fiscolib.dask.consiste(ddf, "ie", "uf").compute(scheduler="sync")
    assert fiscolib.dask.consiste(ddf, "ie", "uf", regras=None).compute(scheduler="sync").equals(padrao)
    motivos = fiscolib.dask.valida(ddf.partitions[0], "ie", "uf", None).compute(scheduler="sync")
    assert motivos.codigo.tolist() == padrao.loc[motivos.index].tolist()
    # Refused where the graph is built, not later on every worker.
    for funcao in (fiscolib.dask.consiste, fiscolib.dask.valida):
        with pytest.raises(ValueError, match="regras deve ser 'atuais' ou 'exportadas'"):
            funcao(ddf, "ie", "uf", "ATUAIS")
