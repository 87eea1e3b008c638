# SPDX-License-Identifier: MIT
"""consiste_lote against one consiste per row, over every input shape."""

import collections.abc
import random
import subprocess
import sys
import types

import numpy as np
import pandas as pd
import pytest

import fiscolib

REGRAS = ["atuais", "exportadas"]


def linhas_mistas(n, semente=5):
    """Texts of every kind a registry holds, with their state codes."""
    sorteio = random.Random(semente)
    inscricoes, ufs = [], []
    for i in range(n):
        uf = sorteio.choice(fiscolib.UFS)
        numero = fiscolib.gera(uf, semente=i)[0]
        tipo = i % 12
        if tipo == 1:  # a check digit off by one
            numero = numero[:-1] + str((int(numero[-1]) + 1) % 10)
        elif tipo == 2:
            numero = fiscolib.formata(numero, uf)
        elif tipo == 3:
            numero = numero[:-1]
        elif tipo == 4:
            numero = numero[:3] + sorteio.choice("AxŜ€_\t\0é") + numero[3:]
        elif tipo == 5:
            numero = sorteio.choice(["ISENTO", " isento ", "", None, "  \r\n", "-./"])
        elif tipo == 6:
            numero = numero.encode()
        elif tipo == 7:
            uf = sorteio.choice(["", None, "XX", "s", "sp", "Sp", b"SP", "SPX", "Ŝ"])
        elif tipo == 8:
            numero = f"  {numero}\r\n"
        elif tipo == 9:
            numero = "9" * sorteio.randrange(30)
        inscricoes.append(numero)
        ufs.append(uf)
    return inscricoes, ufs


MISTAS = linhas_mistas(30_000)


def um_a_um(inscricoes, ufs, regras):
    return [fiscolib.consiste(i, u, regras) for i, u in zip(inscricoes, ufs)]


@pytest.mark.parametrize("regras", REGRAS)
def test_lista_mista_igual_a_uma_chamada_por_linha(regras):
    inscricoes, ufs = MISTAS
    codigos = fiscolib.consiste_lote(inscricoes, ufs, regras)
    assert isinstance(codigos, np.ndarray) and codigos.dtype == np.int8 and codigos.shape == (len(inscricoes),)
    esperados = um_a_um(inscricoes, ufs, regras)
    assert set(esperados) == {0, 1, 2}
    assert codigos.tolist() == esperados
    assert fiscolib.consiste_lote(tuple(inscricoes), tuple(ufs), regras=regras).tolist() == esperados
    assert fiscolib.consiste_lote(iter(inscricoes), (u for u in ufs), regras).tolist() == esperados


@pytest.mark.parametrize("threads", [1, 3, 8])
def test_varios_blocos_e_threads(threads):
    # More rows than one block, split over threads unevenly; rows that only
    # the calling thread reads (a str subclass, a bytearray, NumPy's str)
    # scattered among them.
    inscricoes = list(MISTAS[0]) * 3
    ufs = list(MISTAS[1]) * 3
    for i in range(0, len(inscricoes), 997):
        texto = inscricoes[i] if isinstance(inscricoes[i], str) else "0100482300112"
        inscricoes[i] = [Texto(texto), bytearray(texto.encode("latin-1", errors="replace")), np.str_(texto)][i % 3]
    for regras in REGRAS:
        esperados = um_a_um(inscricoes, ufs, regras)
        assert fiscolib.consiste_lote(inscricoes, ufs, regras, threads=threads).tolist() == esperados
    u = np.array(_textos(inscricoes))
    assert fiscolib.consiste_lote(u, ufs, threads=threads).tolist() == um_a_um(_textos(inscricoes), ufs, "atuais")
    errado = list(inscricoes)
    errado[70_001] = 7
    with pytest.raises(TypeError, match=r"inscricoes\[70001\]"):
        fiscolib.consiste_lote(errado, ufs, threads=threads)


class Texto(str):
    pass


def _textos(valores):
    return [v.decode("latin-1") if isinstance(v, (bytes, bytearray)) else (v or "") for v in valores]


@pytest.mark.parametrize("regras", REGRAS)
def test_arrays_numpy(regras):
    inscricoes = [i.replace("\0", "") for i in _textos(MISTAS[0])]  # NumPy strips trailing NULs
    ufs = _textos(MISTAS[1])
    esperados = um_a_um(inscricoes, ufs, regras)
    u = np.array(inscricoes)
    assert u.dtype.kind == "U"
    assert fiscolib.consiste_lote(u, np.array(ufs), regras).tolist() == esperados
    assert fiscolib.consiste_lote(u.astype(u.dtype.newbyteorder(">")), ufs, regras).tolist() == esperados
    assert fiscolib.consiste_lote(u[::3], ufs[::3], regras).tolist() == esperados[::3]
    assert fiscolib.consiste_lote(np.array(inscricoes, dtype=object), ufs, regras).tolist() == esperados
    latin1 = [i.encode("latin-1", errors="replace") for i in inscricoes]
    s = np.array(latin1)
    assert s.dtype.kind == "S"
    ufs_latin1 = [u.encode("latin-1", errors="replace") for u in ufs]
    assert fiscolib.consiste_lote(s, np.array(ufs_latin1), regras).tolist() == um_a_um(latin1, ufs_latin1, regras)


def test_numpy_largura_fixa_e_espacos():
    # Trailing NULs pad a fixed-width field; anything else is kept.
    u = np.array(["0100482300112", "01004823001120", " 0100482300112 "])
    assert fiscolib.consiste_lote(u, "AC").tolist() == [0, 1, 0]
    assert fiscolib.consiste_lote(u.astype("S20"), b"AC").tolist() == [0, 1, 0]
    with pytest.raises(ValueError, match="uma dimensão"):
        fiscolib.consiste_lote(u.reshape(3, 1), "AC")
    with pytest.raises(TypeError):
        fiscolib.consiste_lote(np.arange(3), "AC")


@pytest.mark.parametrize("regras", REGRAS)
def test_pandas(regras):
    inscricoes, ufs = MISTAS
    df = pd.DataFrame({"ie": inscricoes, "uf": ufs})
    df["codigo"] = fiscolib.consiste_lote(df.ie, df.uf, regras)
    assert df.codigo.tolist() == um_a_um(inscricoes, ufs, regras)
    # Missing values of every kind read as empty.
    faltando = pd.Series(["0100482300112", None, float("nan"), pd.NA, "01.004.823/001-12"])
    vazio = fiscolib.consiste("", "AC", regras)
    assert fiscolib.consiste_lote(faltando, pd.Series(["AC"] * 5, dtype="category"), regras).tolist() == [
        0, vazio, vazio, vazio, fiscolib.consiste("01.004.823/001-12", "AC", regras)]
    assert fiscolib.consiste_lote(faltando.astype("string"), "AC", regras).tolist()[:2] == [0, vazio]
    # An index other than 0..n-1 changes nothing.
    fatia = df.iloc[::-7]
    assert fiscolib.consiste_lote(fatia.ie, fatia.uf, regras).tolist() == um_a_um(
        fatia.ie.tolist(), fatia.uf.tolist(), regras)


def test_valores_ausentes_lidos_como_vazios():
    # None, NaN and pandas.NA, wherever they come from.
    vazio_ac = fiscolib.consiste("", "AC")
    assert fiscolib.consiste_lote([None, float("nan"), pd.NA, "0100482300112"], "AC").tolist() == [vazio_ac] * 3 + [0]
    assert fiscolib.consiste_lote(["0100482300112"] * 3, [None, float("nan"), pd.NA]).tolist() == [2, 2, 2]
    assert fiscolib.consiste_lote(np.array([np.nan, np.nan]), "AC").tolist() == [vazio_ac] * 2


def test_uma_uf_para_todas_as_linhas():
    assert fiscolib.consiste_lote(["110.042.490.114", "110042490115", None], "sp").tolist() == [0, 1, 1]
    assert fiscolib.consiste_lote(["0100482300112"], None).tolist() == [2]


@pytest.mark.parametrize("inscricoes, ufs", [
    (["1", "2"], ["SP"]),
    (["1"], ["SP", "SP"]),
    ([], ["SP"]),
    (np.array(["1", "2"]), ["SP"]),
    (pd.Series(["1", "2"]), pd.Series(["SP", "SP", "SP"])),
])
def test_tamanhos_diferentes(inscricoes, ufs):
    with pytest.raises(ValueError, match="tamanhos diferentes"):
        fiscolib.consiste_lote(inscricoes, ufs)


def test_erros_de_tipo():
    with pytest.raises(TypeError, match=r"inscricoes\[1\] deve ser str, bytes ou None, não int"):
        fiscolib.consiste_lote(["1", 2], ["SP", "SP"])
    with pytest.raises(TypeError, match=r"ufs\[1\] deve ser str, bytes ou None, não float"):
        fiscolib.consiste_lote(["1", "2"], ["SP", 1.5])
    with pytest.raises(TypeError, match="sequência"):
        fiscolib.consiste_lote("0100482300112", "AC")
    with pytest.raises(TypeError):
        fiscolib.consiste_lote(12, "AC")
    with pytest.raises(ValueError, match="regras"):
        fiscolib.consiste_lote(["1"], ["SP"], "todas")
    with pytest.raises(ValueError, match="threads"):
        fiscolib.consiste_lote(["1"], ["SP"], threads=0)


def test_lote_vazio():
    assert fiscolib.consiste_lote([], []).tolist() == []
    assert fiscolib.consiste_lote(np.array([], dtype="U1"), "SP").dtype == np.int8


def test_sem_numpy_devolve_lista():
    codigo = (
        "import sys; sys.modules['numpy'] = None\n"
        "import fiscolib\n"
        "r = fiscolib.consiste_lote(['0100482300112', '0100482300113', 'x'], ['AC', 'AC', 'AC'])\n"
        "assert r == [0, 1, 2] and type(r) is list, r\n"
    )
    subprocess.run([sys.executable, "-c", codigo], check=True)


class ConjuntoProprio(collections.abc.Set):
    # A set of the caller's own: still no order of rows.
    def __init__(self, itens):
        self._itens = list(itens)

    def __contains__(self, x):
        return x in self._itens

    def __iter__(self):
        return iter(self._itens)

    def __len__(self):
        return len(self._itens)


SEM_ORDEM = {
    "set": lambda xs: set(xs),
    "frozenset": lambda xs: frozenset(xs),
    "dict": lambda xs: dict.fromkeys(xs),
    "OrderedDict": lambda xs: collections.OrderedDict.fromkeys(xs),
    "keys": lambda xs: dict.fromkeys(xs).keys(),
    "values": lambda xs: dict(enumerate(xs)).values(),
    "items": lambda xs: dict.fromkeys(xs).items(),
    "mappingproxy": lambda xs: types.MappingProxyType(dict.fromkeys(xs)),
    "Set": ConjuntoProprio,
}
LOTES = {
    "inscricoes": lambda c: fiscolib.consiste_lote(c, ["AC"]),
    "ufs": lambda c: fiscolib.consiste_lote(["0100482300112"], c),
    "cnpj": lambda c: fiscolib.cnpj.consiste_lote(c),
    "cpf": lambda c: fiscolib.cpf.consiste_lote(c),
    "documento": lambda c: fiscolib.documento.consiste_lote(c),
    "extensao": lambda c: fiscolib._fiscolib._consiste_lote(fiscolib.ie, c, "AC", "atuais", 1, None),
}


@pytest.mark.parametrize("lote", LOTES.values(), ids=LOTES.keys())
@pytest.mark.parametrize("sem_ordem", SEM_ORDEM.values(), ids=SEM_ORDEM.keys())
def test_lote_sem_ordem_recusado(lote, sem_ordem):
    # Rows of no defined order would give verdicts matched to nothing.
    with pytest.raises(TypeError, match=r"deve ter ordem .*não "):
        lote(sem_ordem(["AC"]))


def test_lote_com_ordem_aceito():
    textos = ["0100482300112", "0100482300113"]
    for coluna in (collections.deque(textos), map(str, textos), reversed(textos[::-1]), pd.Index(textos)):
        assert fiscolib.consiste_lote(coluna, "AC").tolist() == [0, 1]
