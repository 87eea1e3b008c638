"""The C library's case tables, answered through the Python package: each
call, as bytes and as str, and every table in one batch."""

import pytest

import fiscolib
from fiscolib import Motivo
from tabelas import tabelas

EXPORTADAS = tabelas("tests/casos/*.h")
ATUAIS = tabelas("tests/ie/atuais_test.cpp")


def _str(texto):
    return None if texto is None else texto.decode("latin-1")


def _casos_com_motivo():
    """(table, regras, inscricao, uf, codigo, motivo, posicao, porque)."""
    for nome, (tipo, linhas) in ATUAIS.items():
        if tipo != "Caso":
            continue
        regras = "exportadas" if "Exportadas" in nome else "atuais"
        for inscricao, uf, codigo, motivo, posicao, porque in linhas:
            yield nome, regras, inscricao, uf, codigo, Motivo[motivo], posicao, porque.decode()


COM_MOTIVO = list(_casos_com_motivo())


def test_tabelas_lidas():
    # A reader that silently skipped rows would make the tests below pass.
    assert sum(len(linhas) for _, linhas in EXPORTADAS.values()) > 300
    assert len(COM_MOTIVO) > 150
    assert {c[5] for c in COM_MOTIVO} == set(Motivo)
    assert {c[1] for c in COM_MOTIVO} == {"atuais", "exportadas"}


@pytest.mark.parametrize("tabela", sorted(EXPORTADAS))
def test_exportadas(tabela):
    linhas = EXPORTADAS[tabela][1]
    erros = []
    for inscricao, uf, esperado, porque in linhas:
        respostas = (
            fiscolib.consiste(inscricao, uf, regras="exportadas"),
            fiscolib.consiste(_str(inscricao), _str(uf), "exportadas"),
            fiscolib.valida(inscricao, uf, regras="exportadas").codigo,
        )
        if respostas != (esperado,) * 3 or fiscolib.eh_valida(inscricao, uf, "exportadas") != (esperado == 0):
            erros.append(f"{inscricao!r} {uf!r} -> {esperado} ({porque.decode()}): {respostas}")
    assert not erros, "\n".join(erros)
    esperados = [linha[2] for linha in linhas]
    assert list(fiscolib.consiste_lote([l[0] for l in linhas], [l[1] for l in linhas], "exportadas")) == esperados
    assert list(fiscolib.consiste_lote([_str(l[0]) for l in linhas], [_str(l[1]) for l in linhas],
                                       regras="exportadas")) == esperados


@pytest.mark.parametrize("tabela", sorted({c[0] for c in COM_MOTIVO}))
def test_motivos(tabela):
    casos = [c for c in COM_MOTIVO if c[0] == tabela]
    erros = []
    for _, regras, inscricao, uf, codigo, motivo, posicao, porque in casos:
        for texto in (inscricao, _str(inscricao)):
            r = fiscolib.valida(texto, _str(uf), regras)
            if (r.codigo, r.motivo, r.posicao) != (codigo, motivo, posicao) or not r.mensagem:
                erros.append(f"{texto!r} {uf!r} {regras} -> {codigo} {motivo.name} {posicao} ({porque}): {r}")
            if fiscolib.consiste(texto, uf, regras) != codigo:
                erros.append(f"consiste {texto!r} {uf!r} {regras} != {codigo}")
    assert not erros, "\n".join(erros)
    for regras in ("atuais", "exportadas"):
        linhas = [c for c in casos if c[1] == regras]
        assert list(fiscolib.consiste_lote([c[2] for c in linhas], [c[3] for c in linhas], regras)) == [
            c[4] for c in linhas]


def test_contrastes():
    for uf, inscricao, exportada, atual in ATUAIS["kContrastes"][1]:
        assert fiscolib.consiste(inscricao, uf, "exportadas") == exportada, (uf, inscricao)
        assert fiscolib.consiste(_str(inscricao), _str(uf).lower()) == atual, (uf, inscricao)


def test_mensagens():
    for inscricao, uf, regras, mensagem in ATUAIS["kTextos"][1]:
        assert fiscolib.valida(inscricao, uf, regras.lower()).mensagem == mensagem.decode(), (inscricao, uf)


# What the Resultado carries beside code, reason and position, as Python
# values: one-character str, tuples of lengths, state codes as read.
# inscricao, uf, regras, fields
CAMPOS = [
    ("  01.004.823/001-13", "ac", "atuais",
     {"posicao": 19, "esperado": "2", "encontrado": "3", "comprimento": 13, "uf": "AC", "forma": "13 dígitos"}),
    (" - 00.187.634/580-00", "AC", "atuais", {"motivo": Motivo.PREFIXO, "prefixo": "00", "aceitos": "01"}),
    ("1234.5", "BA", "atuais", {"motivo": Motivo.COMPRIMENTO, "comprimento": 5, "comprimentos": (8, 9)}),
    ("12.3é", "SP", "atuais", {"motivo": Motivo.CARACTERE, "posicao": 5, "encontrado": "é", "esperado": ""}),
    ("01.004.823/001-12", "AC", "atuais", {"motivo": Motivo.VALIDA, "valida": True, "mensagem": "válida",
                                           "encontrado": "", "comprimentos": (), "prefixo": "", "aceitos": ""}),
    ("0100482300112", "\xe1c", "exportadas", {"motivo": Motivo.UF_DESCONHECIDA, "uf": "\xe1C"}),
    ("29050123453", "TO", "exportadas", {"motivo": Motivo.FAIXA, "aceitos": "01, 02, 03 ou 99", "valida": False}),
]


@pytest.mark.parametrize("inscricao, uf, regras, campos", CAMPOS)
def test_campos_do_resultado(inscricao, uf, regras, campos):
    r = fiscolib.valida(inscricao, uf, regras)
    assert {k: getattr(r, k) for k in campos} == campos, r
    assert fiscolib.valida(inscricao.encode("latin-1"), uf.encode("latin-1"), regras) == r
