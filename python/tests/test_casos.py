# SPDX-License-Identifier: MIT
"""The case files (tests/casos/<uf>.tsv), answered through the Python package,
one test per file: each call, as bytes and as str, and each rule set's rows
in one batch."""

import pytest

import fiscolib
from fiscolib import Motivo
from casos import ARQUIVOS, casos, todos

# The boolean's name in the vocabulary, and the one it had before.
_e_valida = getattr(fiscolib, "e_valida", None) or getattr(fiscolib, "eh_valida")


def _imprimivel(c):
    return all(t is None or all(0x20 <= b < 0x7F for b in t) for t in (c.inscricao, c.uf))


def _str(texto):
    return None if texto is None else texto.decode("latin-1")


def test_arquivos_lidos():
    # A reader that silently skipped rows would make the tests below pass.
    lidos = todos()
    assert len(lidos) > 600
    assert {c.regras for c in lidos} == {"atuais", "exportadas"}
    for regras, faltam in (("exportadas", set()), ("atuais", {Motivo.FAIXA})):
        assert {Motivo[c.motivo] for c in lidos if c.motivo and c.regras == regras} == set(Motivo) - faltam, regras
    assert any(c.inscricao and b"\0" in c.inscricao for c in lidos)
    assert any(c.uf is None for c in lidos)


@pytest.mark.parametrize("arquivo", ARQUIVOS)
def test_arquivo(arquivo):
    lidos = casos(arquivo)
    assert lidos
    erros = []
    for c in lidos:
        for inscricao, uf in ((c.inscricao, c.uf), (_str(c.inscricao), _str(c.uf))):
            r = fiscolib.valida(inscricao, uf, c.regras)
            obtido = (fiscolib.consiste(inscricao, uf, c.regras), r.codigo, _e_valida(inscricao, uf, c.regras))
            if obtido != (c.codigo, c.codigo, c.codigo == 0) or not r.mensagem:
                erros.append(f"{c.onde} {inscricao!r} {uf!r} {c.regras}: {obtido}, esperado {c.codigo} ({c.nota})")
            if c.motivo and r.motivo != Motivo[c.motivo]:
                erros.append(f"{c.onde} {inscricao!r} {uf!r} {c.regras}: {r.motivo.name}, esperado {c.motivo}")
            if c.posicao is not None and r.posicao != c.posicao:
                erros.append(f"{c.onde} {inscricao!r} {uf!r} {c.regras}: posição {r.posicao}, esperada {c.posicao}")
            if c.esperado and r.esperado != c.esperado:
                erros.append(f"{c.onde} {inscricao!r}: esperado {r.esperado!r}, não {c.esperado!r}")
            # The message is the one for the bytes given; a str of the same characters
            # gets it when they are printable ASCII (elsewhere a character and a byte
            # are written differently: U+0009, byte 0x09).
            if c.mensagem and (isinstance(inscricao, bytes) or _imprimivel(c)) and r.mensagem != c.mensagem:
                erros.append(f"{c.onde} {inscricao!r} {uf!r}: {r.mensagem!r}, não {c.mensagem!r}")
            if c.normalizada and fiscolib.normaliza(inscricao, uf) != c.normalizada:
                erros.append(f"{c.onde} normaliza {inscricao!r}: {fiscolib.normaliza(inscricao, uf)!r}")
            if c.formatada and fiscolib.formata(inscricao, uf) != c.formatada:
                erros.append(f"{c.onde} formata {inscricao!r}: {fiscolib.formata(inscricao, uf)!r}")
    assert not erros, "\n".join(erros)
    for regras in ("atuais", "exportadas"):
        linhas = [c for c in lidos if c.regras == regras]
        esperados = [c.codigo for c in linhas]
        assert list(fiscolib.consiste_lote([c.inscricao for c in linhas], [c.uf for c in linhas], regras)) == esperados
        assert list(fiscolib.consiste_lote([_str(c.inscricao) for c in linhas], [_str(c.uf) for c in linhas],
                                           regras=regras)) == esperados


# What the Resultado carries beside code, reason and position, as Python
# values: one-character str, tuples of lengths, state codes as read.
# inscricao, uf, regras, fields
CAMPOS = [
    ("  01.004.823/001-13", "ac", "atuais",
     {"posicao": 19, "esperado": "2", "encontrado": "3", "comprimento": 13, "uf": "AC", "forma": "13 dígitos"}),
    (" - 00.187.634/580-00", "AC", "atuais", {"motivo": Motivo.PREFIXO, "prefixo": "00", "aceitos": "01"}),
    ("1234.5", "BA", "atuais", {"motivo": Motivo.COMPRIMENTO, "comprimento": 5, "comprimentos": (8, 9)}),
    ("12.3é", "SP", "atuais", {"motivo": Motivo.CARACTERE, "posicao": 5, "encontrado": "é", "esperado": "",
                               "mensagem": "caractere não permitido na posição 5: 'é'"}),
    ("01.004.823/001-12", "AC", "atuais", {"motivo": Motivo.VALIDA, "valida": True, "mensagem": "válida",
                                           "encontrado": "", "comprimentos": (), "prefixo": "", "aceitos": ""}),
    ("0100482300112", "\xe1c", "exportadas", {"motivo": Motivo.UF_DESCONHECIDA, "uf": "\xe1c"}),
    ("29050123453", "TO", "exportadas", {"motivo": Motivo.FAIXA, "aceitos": "01, 02, 03 ou 99", "valida": False}),
]


@pytest.mark.parametrize("inscricao, uf, regras, campos", CAMPOS)
def test_campos_do_resultado(inscricao, uf, regras, campos):
    r = fiscolib.valida(inscricao, uf, regras)
    assert {k: getattr(r, k) for k in campos} == campos, r
    # As bytes, the same answer; a byte beyond ASCII is reported as the byte
    # (and a state code that names no state as given).
    como_bytes = fiscolib.valida(inscricao.encode("latin-1"), uf.encode("latin-1"), regras)
    texto = [k for k in r._fields if k not in ("mensagem", "encontrado", "uf")]
    iguais = r._fields if (inscricao + uf).isascii() else texto
    assert [getattr(como_bytes, k) for k in iguais] == [getattr(r, k) for k in iguais]
