"""The C library's case tables, answered through the Python package: each
call, str and bytes, and the whole table in one batch."""

import pytest

import fiscolib
from fiscolib import Motivo
from tabelas import le_tabelas

EXPORTADAS = le_tabelas("tests/casos/*.h")


def _como_str(texto):
    return None if texto is None else texto.decode("latin-1")


def test_tabelas_lidas():
    # A parser that silently skipped rows would make the tests below pass.
    assert len(EXPORTADAS) > 300
    assert {c.esperado for c in EXPORTADAS} == {0, 1, 2}


@pytest.mark.parametrize("tabela", sorted({c.tabela for c in EXPORTADAS}))
def test_exportadas_por_chamada(tabela):
    erros = []
    for c in (c for c in EXPORTADAS if c.tabela == tabela):
        respostas = (
            fiscolib.consiste(c.inscricao, c.uf, regras="exportadas"),
            fiscolib.consiste(_como_str(c.inscricao), _como_str(c.uf), "exportadas"),
            fiscolib.valida(c.inscricao, c.uf, regras="exportadas").codigo,
        )
        if respostas != (c.esperado,) * 3 or fiscolib.eh_valida(c.inscricao, c.uf, "exportadas") != (c.esperado == 0):
            erros.append(f"{c}: {respostas}")
    assert not erros, "\n".join(erros)


def test_exportadas_em_lote():
    esperados = [c.esperado for c in EXPORTADAS]
    inscricoes = [c.inscricao for c in EXPORTADAS]
    ufs = [c.uf for c in EXPORTADAS]
    assert list(fiscolib.consiste_lote(inscricoes, ufs, "exportadas")) == esperados
    assert list(fiscolib.consiste_lote([_como_str(i) for i in inscricoes], [_como_str(u) for u in ufs],
                                       regras="exportadas")) == esperados


# Inputs on which the two rule sets differ.
# uf, inscricao, exportadas, atuais
CONTRASTES = [
    ("AC", "0018763458000", 0, 1),   # prefix 01 required today
    ("AM", "04806352", 0, 1),        # no padding of 8 digits
    ("AM", "99", 0, 1),              # no "99" form
    ("AP", "030000009", 1, 0),       # body 03000000 outside the ranges
    ("BA", "0635718-30", 1, 0),      # 9-digit form, mask dropped
    ("CE", "", 0, 1),                # no padding: empty is empty
    ("DF", "0842163500190", 1, 0),   # prefix 08
    ("ES", "082000765", 0, 1),       # alternative digit dropped
    ("GO", "110944021", 1, 0),       # the published exception
    ("MG", "PR1234567", 0, 2),       # produtor rural form dropped: letters
    ("MT", "30000017", 0, 1),        # fewer than 9 digits
    ("PE", "032141840", 1, 0),       # eFisco form
    ("RO", "ABC123455", 0, 2),       # positions 1 to 3 must be digits
    ("SP", ".\t110042490114", 1, 2),  # a control character inside the trimmed text
    ("SP", "ISENTO.", 1, 2),         # a mask character does not make the marker
    ("SP", "p011004243002", 1, 0),   # lower-case p
    ("SP", "P645098352111", 0, 1),   # "0" after the P
    ("TO", "29+10123453", 0, 2),     # the type code must be digits
    ("RJ", "625X45372", 1, 2),       # a letter is an error at any position
]


@pytest.mark.parametrize("uf, inscricao, exportadas, atuais", CONTRASTES)
def test_contrastes(uf, inscricao, exportadas, atuais):
    assert fiscolib.consiste(inscricao, uf, "exportadas") == exportadas
    assert fiscolib.consiste(inscricao, uf) == atuais
    assert fiscolib.valida(inscricao.encode(), uf.lower(), "exportadas").codigo == exportadas
    assert list(fiscolib.consiste_lote([inscricao] * 3, uf, "exportadas")) == [exportadas] * 3


# Every reason, with the fields it fills.
# inscricao, uf, regras, codigo, motivo, the fields that must hold
A, E = "atuais", "exportadas"
MOTIVOS = [
    ("01.004.823/001-12", "AC", A, 0, Motivo.VALIDA, {"forma": "13 dígitos"}),
    ("0100482300112", "AC", E, 0, Motivo.VALIDA, {}),
    (" isento ", "xx", A, 0, Motivo.ISENTA, {}),
    ("IsEnTo", "", E, 0, Motivo.ISENTA, {}),
    ("0100482300112", "", A, 2, Motivo.UF_VAZIA, {"uf": ""}),
    ("0100482300112", None, E, 2, Motivo.UF_VAZIA, {}),
    ("0100482300112", "XX", A, 1, Motivo.UF_DESCONHECIDA, {"uf": "XX"}),
    ("01A0482300112", "xx", E, 1, Motivo.UF_DESCONHECIDA, {"uf": "XX"}),
    ("", "AC", A, 1, Motivo.VAZIA, {}),
    (None, "SP", A, 1, Motivo.VAZIA, {}),
    (" ./- ", "AC", A, 1, Motivo.VAZIA, {}),
    ("01A0482300112", "ac", A, 2, Motivo.CARACTERE, {"posicao": 3, "encontrado": "A", "uf": "AC"}),
    ("01.004.823/001_12", "AC", A, 2, Motivo.CARACTERE, {"posicao": 15, "encontrado": "_"}),
    ("01A0482300112", "AC", E, 2, Motivo.CARACTERE, {"posicao": 3, "encontrado": "A"}),
    ("010048230011", "AC", A, 1, Motivo.COMPRIMENTO, {"comprimento": 12, "comprimentos": (13,)}),
    ("01.004.823/001-122", "AC", A, 1, Motivo.COMPRIMENTO, {"comprimento": 14}),
    ("99", "AM", A, 1, Motivo.COMPRIMENTO, {"comprimentos": (9,)}),
    ("0018763458000", "AC", A, 1, Motivo.PREFIXO, {"prefixo": "00", "aceitos": "01"}),
    ("29.04.022783-6", "TO", A, 1, Motivo.PREFIXO, {"posicao": 4, "prefixo": "04"}),
    ("PR12345X7", "MG", E, 1, Motivo.FAIXA, {"posicao": 3, "aceitos": "7 caracteres que formem um número"}),
    ("29051234567", "TO", E, 1, Motivo.FAIXA, {"aceitos": "01, 02, 03 ou 99"}),
    ("01.004.823/001-13", "AC", A, 1, Motivo.DIGITO, {"posicao": 17, "esperado": "2", "encontrado": "3"}),
    ("1234567-49", "BA", A, 1, Motivo.DIGITO, {"esperado": "8", "encontrado": "9"}),
    ("0100482300113", "AC", E, 1, Motivo.DIGITO, {"posicao": 13, "esperado": "2"}),
]


@pytest.mark.parametrize("inscricao, uf, regras, codigo, motivo, campos", MOTIVOS)
def test_motivos(inscricao, uf, regras, codigo, motivo, campos):
    r = fiscolib.valida(inscricao, uf, regras)
    assert (r.codigo, r.motivo) == (codigo, motivo), r
    assert {k: getattr(r, k) for k in campos} == campos, r
    assert r.valida == (codigo == 0)
    assert r.mensagem
    assert fiscolib.consiste(inscricao, uf, regras) == codigo
    bytes_ = None if inscricao is None else inscricao.encode("latin-1")
    assert fiscolib.valida(bytes_, uf, regras) == r
