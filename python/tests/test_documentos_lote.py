# SPDX-License-Identifier: MIT
"""consiste_lote of fiscolib.cnpj, .cpf, .pis and fiscolib.documento against
one consiste per row, over every input shape and hostile ones; and the rule,
read plainly here, over generated input."""

import random

import numpy as np
import pandas as pd
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import fiscolib
from test_hostil import ArrayForjado, ListaQueEncolhe, ListaQueMente

MODULOS = [fiscolib.cnpj, fiscolib.cpf, fiscolib.pis, fiscolib.documento]


def linhas_mistas(n, semente=8):
    """Texts of every kind a customer file holds in a CNPJ, CPF or PIS column."""
    sorteio = random.Random(semente)
    cnpjs = fiscolib.cnpj.gera(n, semente=1)
    alfanumericos = fiscolib.cnpj.gera(n, semente=2, alfanumerico=True)
    cpfs = fiscolib.cpf.gera(n, semente=3)
    pis = fiscolib.pis.gera(n, semente=4)
    saida = []
    for i in range(n):
        m, x = sorteio.choice([(fiscolib.cnpj, cnpjs[i]), (fiscolib.cnpj, alfanumericos[i]), (fiscolib.cpf, cpfs[i]),
                               (fiscolib.pis, pis[i])])
        tipo = i % 12
        if tipo == 1:  # a check digit off by one
            x = x[:-1] + str((int(x[-1]) + 1) % 10)
        elif tipo == 2:
            x = m.formata(x)
        elif tipo == 3:
            x = x[:-1]
        elif tipo == 4:
            x = x[:3] + sorteio.choice("ax€_\t\0é😀\ud800") + x[4:]
        elif tipo == 5:
            x = sorteio.choice(["", None, float("nan"), pd.NA, "  \r\n", "-./", "00000000000", "AAAAAAAAAAAA00"])
        elif tipo == 6:
            x = x.encode()
        elif tipo == 7:
            x = x.lower()
        elif tipo == 8:
            x = f"  {x}\r\n"
        elif tipo == 9:
            x = "9" * sorteio.randrange(30)
        elif tipo == 10:
            x = m.formata(x).encode("latin-1") + sorteio.choice([b"", b"\xe9"])
        saida.append(x)
    return saida


MISTAS = linhas_mistas(30_000)


def um_a_um(m, numeros):
    return [m.consiste(x) for x in numeros]


@pytest.mark.parametrize("m", MODULOS, ids=lambda m: m.__name__)
def test_lista_mista_igual_a_uma_chamada_por_linha(m):
    esperados = um_a_um(m, MISTAS)
    assert set(esperados) == {0, 1, 2}
    codigos = m.consiste_lote(MISTAS)
    assert isinstance(codigos, np.ndarray) and codigos.dtype == np.int8 and codigos.tolist() == esperados
    assert m.consiste_lote(tuple(MISTAS)).tolist() == esperados
    assert m.consiste_lote(iter(MISTAS)).tolist() == esperados
    assert m.consiste_lote(np.array(MISTAS, dtype=object)).tolist() == esperados
    for threads in (1, 3, 8):
        assert m.consiste_lote(MISTAS * 3, threads=threads).tolist() == esperados * 3


@pytest.mark.parametrize("m", MODULOS, ids=lambda m: m.__name__)
def test_numpy_e_pandas(m):
    textos = [x.decode("latin-1") if isinstance(x, bytes) else x for x in MISTAS]
    textos = ["" if x is None or x is pd.NA or isinstance(x, float) else x.replace("\0", "") for x in textos]
    esperados = um_a_um(m, textos)
    u = np.array(textos)
    assert u.dtype.kind == "U"
    assert m.consiste_lote(u).tolist() == esperados
    assert m.consiste_lote(u.astype(u.dtype.newbyteorder(">"))).tolist() == esperados
    assert m.consiste_lote(u[::3]).tolist() == esperados[::3]
    latin1 = [x.encode("latin-1", errors="replace") for x in textos]
    assert m.consiste_lote(np.array(latin1)).tolist() == um_a_um(m, latin1)
    serie = pd.Series(MISTAS, index=range(7, 7 + len(MISTAS)))
    assert m.consiste_lote(serie).tolist() == um_a_um(m, MISTAS)
    for dtype in ("string", "category"):
        assert m.consiste_lote(pd.Series(textos, dtype=dtype)).tolist() == esperados
    fatia = serie.iloc[::-7]
    assert m.consiste_lote(fatia).tolist() == um_a_um(m, fatia.tolist())


@pytest.mark.parametrize("m", MODULOS, ids=lambda m: m.__name__)
def test_valida_lote_igual_a_valida_por_linha(m):
    amostra = MISTAS[:3000]
    esperados = [m.valida(x) for x in amostra]
    assert m.valida_lote(amostra) == esperados
    assert m.valida_lote(np.array(amostra, dtype=object)) == esperados
    assert m.valida_lote(pd.Series(amostra, index=range(5, 3005))) == esperados
    textos = [x for x in amostra if isinstance(x, str) and "\0" not in x]
    assert m.valida_lote(np.array(textos)) == [m.valida(x) for x in textos]
    with pytest.raises(TypeError, match=r"numeros\[2\] deve ser str, bytes ou None, não int"):
        m.valida_lote(["1", "2", 3])
    assert m.valida_lote([]) == []


def test_lote_vazio_e_sem_linhas():
    assert fiscolib.cnpj.consiste_lote([]).tolist() == []
    assert fiscolib.cpf.consiste_lote(np.array([], dtype="U1")).dtype == np.int8
    assert fiscolib.documento.consiste_lote([None, float("nan"), pd.NA]).tolist() == [1, 1, 1]


@pytest.mark.parametrize("classe", [ListaQueMente, ListaQueEncolhe])
def test_lista_com_len_que_mente(classe):
    linhas = ["12ABC34501DE35", "12ABC34501DE36", "12abc34501de35", None]
    assert fiscolib.cnpj.consiste_lote(classe(linhas)).tolist() == [0, 1, 2, 1]


@pytest.mark.parametrize("dtype", [object, "U14", "S14"])
def test_array_com_interface_forjada(dtype):
    base = np.array(["12ABC34501DE35", "12ABC34501DE36", "12abc34501de35", ""], dtype=dtype)
    assert fiscolib.cnpj.consiste_lote(base.view(ArrayForjado)).tolist() == [0, 1, 2, 1]


@pytest.mark.parametrize("m", MODULOS, ids=lambda m: m.__name__)
def test_erros_do_lote(m):
    for valor in (7, 7.5, np.int64(7), True):
        with pytest.raises(TypeError, match=r"numeros\[1\] deve ser str, bytes ou None"):
            m.consiste_lote(["12ABC34501DE35", valor])
    errado = list(MISTAS) * 3
    errado[70_001] = 52998224725
    with pytest.raises(TypeError, match=r"numeros\[70001\]"):
        m.consiste_lote(errado, threads=3)
    with pytest.raises(TypeError, match="sequência"):
        m.consiste_lote("12ABC34501DE35")
    with pytest.raises(TypeError):
        m.consiste_lote(12)
    with pytest.raises(ValueError, match="uma dimensão"):
        m.consiste_lote(np.array([["12ABC34501DE35"]]))
    with pytest.raises(TypeError, match="largura fixa"):
        m.consiste_lote(memoryview(b"12ABC34501DE35"))
    with pytest.raises(ValueError, match="threads"):
        m.consiste_lote(["1"], threads=0)


# The rule as the acts write it, for the properties below.
def _valor(c):
    return ord(c) - 48


def _digito(corpo, pesos):
    r = sum(_valor(c) * p for c, p in zip(corpo, pesos)) % 11
    return "0" if r < 2 else str(11 - r)


def cnpj_pela_regra(corpo):
    d1 = _digito(corpo, [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
    return corpo + d1 + _digito(corpo + d1, [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])


def cpf_pela_regra(corpo):
    d1 = _digito(corpo, range(10, 1, -1))
    return corpo + d1 + _digito(corpo + d1, range(11, 1, -1))


def pis_pela_regra(corpo):
    return corpo + _digito(corpo, [3, 2, 9, 8, 7, 6, 5, 4, 3, 2])


ALFABETO = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


@given(st.text(alphabet=ALFABETO, min_size=12, max_size=12), st.text(alphabet="0123456789", min_size=2, max_size=2))
def test_cnpj_segue_a_regra(corpo, digitos):
    certo = cnpj_pela_regra(corpo)
    numero = corpo + digitos
    repetido = len(set(numero)) == 1
    assert fiscolib.cnpj.e_valido(numero) == (numero == certo and not repetido)
    assert fiscolib.cnpj.e_valido(certo) == (len(set(certo)) > 1)


@given(st.text(alphabet="0123456789", min_size=9, max_size=9), st.text(alphabet="0123456789", min_size=2, max_size=2))
def test_cpf_segue_a_regra(corpo, digitos):
    numero = corpo + digitos
    assert fiscolib.cpf.e_valido(numero) == (numero == cpf_pela_regra(corpo) and len(set(numero)) > 1)


@given(st.text(alphabet="0123456789", min_size=10, max_size=10), st.text(alphabet="0123456789", min_size=1, max_size=1))
def test_pis_segue_a_regra(corpo, digito):
    numero = corpo + digito
    assert fiscolib.pis.e_valido(numero) == (numero == pis_pela_regra(corpo) and len(set(numero)) > 1)
    # 11 digits: the CPF's length too, never its rule; the set documento reads them as a CPF.
    assert fiscolib.documento.consiste(numero) == fiscolib.cpf.consiste(numero)


@given(st.integers(min_value=0, max_value=2**63 - 1), st.booleans())
def test_gerados_seguem_a_regra(semente, alfanumerico):
    for n in fiscolib.cnpj.gera(5, semente=semente, alfanumerico=alfanumerico):
        assert n == cnpj_pela_regra(n[:12])
    for n in fiscolib.cpf.gera(5, semente=semente):
        assert n == cpf_pela_regra(n[:9])
    for n in fiscolib.pis.gera(5, semente=semente):
        assert n == pis_pela_regra(n[:10])


TEXTOS = st.one_of(st.none(), st.text(max_size=30), st.binary(max_size=30),
                   st.text(alphabet=ALFABETO + "abcz./- \t\r\n", max_size=20))


@settings(max_examples=200)
@given(st.lists(TEXTOS, max_size=30), st.sampled_from(MODULOS))
def test_lote_igual_a_consiste_em_qualquer_texto(numeros, m):
    esperados = [m.consiste(x) for x in numeros]
    assert m.consiste_lote(numeros).tolist() == esperados
    for x, c in zip(numeros, esperados):
        r = m.valida(x)
        assert r.codigo == c and r.mensagem
        try:
            normal = m.normaliza(x)
        except fiscolib.DocumentoInvalido as e:
            assert c != 0 and e.resultado == r
        else:
            assert c == 0 and m.normaliza(m.formata(x)) == normal
