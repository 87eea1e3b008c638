# SPDX-License-Identifier: MIT
"""Properties over generated input (Hypothesis)."""

from hypothesis import given, settings
from hypothesis import strategies as st

import fiscolib

UFS = st.sampled_from(fiscolib.UFS)
SEMENTES = st.integers(min_value=0, max_value=2**63 - 1)
TEXTOS = st.one_of(st.none(), st.text(max_size=40), st.binary(max_size=40),
                   st.text(alphabet="0123456789./- PpIiSsEeNnTtOo\t\r\n", max_size=20))


@st.composite
def numeros_validos(draw):
    """A generated number of some form of some state, masked at random."""
    uf = draw(UFS)
    forma = draw(st.sampled_from(fiscolib.formas(uf)))
    numero = fiscolib.gera(uf, forma.codigo, semente=draw(SEMENTES))[0]
    partes = []
    for c in numero:
        partes.append(draw(st.sampled_from(["", "", "", ".", "-", "/", " ", ". "])))
        partes.append(c)
    return "".join(partes), draw(st.sampled_from([uf, uf.lower()]))


@given(UFS, SEMENTES, st.data())
def test_gera_sempre_valida(uf, semente, data):
    forma = data.draw(st.sampled_from(fiscolib.formas(uf)))
    for numero in fiscolib.gera(uf, forma.codigo, quantidade=5, semente=semente):
        assert fiscolib.consiste(numero, uf) == 0, (uf, forma.codigo, numero)
        assert fiscolib.normaliza(numero, uf) == numero


@given(numeros_validos())
def test_normaliza_formata_valido(par):
    texto, uf = par
    assert fiscolib.e_valida(texto, uf)
    assert fiscolib.normaliza(fiscolib.formata(texto, uf), uf) == fiscolib.normaliza(texto, uf)
    assert fiscolib.formata(fiscolib.normaliza(texto, uf), uf) == fiscolib.formata(texto, uf)


@given(TEXTOS, st.one_of(UFS, TEXTOS))
def test_normaliza_formata_qualquer_texto(texto, uf):
    try:
        normal = fiscolib.normaliza(texto, uf)
    except fiscolib.InscricaoInvalida as e:
        assert not e.resultado.valida
        assert fiscolib.consiste(texto, uf) == e.resultado.codigo
        return
    assert fiscolib.normaliza(fiscolib.formata(texto, uf), uf) == normal


@settings(max_examples=200)
@given(st.lists(st.tuples(TEXTOS, st.one_of(UFS, TEXTOS)), max_size=30), st.sampled_from(["atuais", "exportadas"]))
def test_lote_igual_a_consiste_em_qualquer_texto(linhas, regras):
    inscricoes = [i for i, _ in linhas]
    ufs = [u for _, u in linhas]
    esperados = [fiscolib.consiste(i, u, regras) for i, u in linhas]
    assert all(c in (0, 1, 2) for c in esperados)
    assert list(fiscolib.consiste_lote(inscricoes, ufs, regras)) == esperados
    for (i, u), c in zip(linhas, esperados):
        assert fiscolib.valida(i, u, regras).codigo == c
