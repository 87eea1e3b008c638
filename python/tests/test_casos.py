# SPDX-License-Identifier: MIT
"""The case files (tests/casos/*.tsv), answered through the Python package,
one test per file: each row through the kind it names, as bytes and as str
(its UTF-8 decoded, when it is UTF-8), and each kind's rows in one batch."""

import pytest

import fiscolib
from casos import ARQUIVOS, casos, todos

_FALTA = object()  # a cell whose bytes are no UTF-8: no str form


def _str(texto):
    if texto is None:
        return None
    try:
        return texto.decode("utf-8")
    except UnicodeDecodeError:
        return _FALTA


def _formas(c):
    """The row's texts as bytes and, when they are UTF-8, as str."""
    formas = [(c.numero, c.uf)]
    numero, uf = _str(c.numero), _str(c.uf)
    if numero is not _FALTA and uf is not _FALTA:
        formas.append((numero, uf))
    return formas


def _imprimivel(c):
    return all(t is None or all(0x20 <= b < 0x7F for b in t) for t in (c.numero, c.uf))


def _posicao_em_caracteres(c):
    """The row's position (of its bytes) counted in the characters of its str."""
    if not c.posicao:
        return c.posicao
    antes = c.numero[: c.posicao - 1].decode("utf-8", errors="strict")
    return len(antes) + 1


def _argumentos(t, c, numero, uf):
    """The arguments of a call of t on the row: (inscricao, uf, regras) for a
    kind with a state, (numero) for the others; and formata's, without regras."""
    return ((numero, uf, c.regras or None), (numero, uf)) if t.com_uf else ((numero,), (numero,))


def test_arquivos_lidos():
    # A reader that silently skipped rows would make the tests below pass.
    lidos = todos()
    assert {"comum", "documentos", "sp"} <= set(ARQUIVOS) and len(ARQUIVOS) == 29
    assert len(lidos) > 650
    tipos = {c.tipo for c in lidos}
    assert tipos == set(fiscolib.TIPOS) | {"documento"}
    assert {c.regras for c in lidos if c.tipo == "ie"} == {"atuais", "exportadas"}
    assert {c.regras for c in lidos if c.tipo != "ie"} == {""}
    for regras, faltam in (("exportadas", set()), ("atuais", {fiscolib.Motivo.FAIXA})):
        motivos = {fiscolib.Motivo[c.motivo] for c in lidos if c.motivo and c.tipo == "ie" and c.regras == regras}
        assert motivos == set(fiscolib.Motivo) - faltam, regras
    federais = {fiscolib.MotivoDocumento[c.motivo] for c in lidos if c.motivo and c.tipo != "ie"}
    assert federais == set(fiscolib.MotivoDocumento)
    assert any(c.numero and b"\0" in c.numero for c in lidos)
    assert any(c.uf is None and c.tipo == "ie" for c in lidos)
    # Rows whose bytes are no UTF-8 have no str form; rows beyond ASCII that are have one.
    assert any(_str(c.numero) is _FALTA for c in lidos)
    assert any(len(_formas(c)) == 2 and not c.numero.isascii() for c in lidos if c.numero)


@pytest.mark.parametrize("arquivo", ARQUIVOS)
def test_arquivo(arquivo):
    lidos = casos(arquivo)
    assert lidos
    erros = []
    for c in lidos:
        t = fiscolib.tipo(c.tipo)
        for numero, uf in _formas(c):
            args, args_texto = _argumentos(t, c, numero, uf)
            onde = f"{c.onde} {args!r}"
            r = t.valida(*args)
            obtido = (t.consiste(*args), r.codigo, t.e_valida(*args), t.e_valido(*args))
            if obtido != (c.codigo, c.codigo, c.codigo == 0, c.codigo == 0) or not r.mensagem:
                erros.append(f"{onde}: {obtido}, esperado {c.codigo} ({c.nota})")
            if r.tipo != (c.tipo if c.tipo in fiscolib.TIPOS else r.tipo) or not isinstance(r.motivo, t.motivos):
                erros.append(f"{onde}: tipo {r.tipo!r}, motivo {r.motivo!r}")
            if c.motivo and r.motivo != t.motivos[c.motivo]:
                erros.append(f"{onde}: {r.motivo.name}, esperado {c.motivo}")
            posicao = c.posicao if isinstance(numero, bytes) or c.posicao is None else _posicao_em_caracteres(c)
            if posicao is not None and r.posicao != posicao:
                erros.append(f"{onde}: posição {r.posicao}, esperada {posicao}")
            if c.esperado and r.esperado != c.esperado:
                erros.append(f"{onde}: esperado {r.esperado!r}, não {c.esperado!r}")
            # The message is the one for the bytes given; a str of the same characters
            # gets it when they are printable ASCII (elsewhere a character and a byte
            # are written differently: U+0009, byte 0x09).
            if c.mensagem and (isinstance(numero, bytes) or _imprimivel(c)) and r.mensagem != c.mensagem:
                erros.append(f"{onde}: {r.mensagem!r}, não {c.mensagem!r}")
            for funcao, esperada in ((t.normaliza, c.normalizada), (t.formata, c.formatada)):
                if esperada and funcao(*args_texto) != esperada:
                    erros.append(f"{onde} {funcao.__name__}: {funcao(*args_texto)!r}, não {esperada!r}")
            # Under today's rules, a number that is not valid is refused with its record.
            if c.codigo != 0 and c.regras != "exportadas":
                with pytest.raises(fiscolib.NumeroInvalido) as e:
                    t.formata(*args_texto)
                if e.value.resultado != r:
                    erros.append(f"{onde} formata: {e.value.resultado}, não {r}")
    assert not erros, "\n".join(erros)
    # Each kind's rows (and rule set's) in one batch, as bytes and as str; their records too.
    for tipo, regras in sorted({(c.tipo, c.regras) for c in lidos}):
        t = fiscolib.tipo(tipo)
        linhas = [c for c in lidos if (c.tipo, c.regras) == (tipo, regras)]
        for forma in range(2):
            linhas_da_forma = [c for c in linhas if len(_formas(c)) > forma]
            numeros = [_formas(c)[forma][0] for c in linhas_da_forma]
            esperados = [c.codigo for c in linhas_da_forma]
            if t.com_uf:
                ufs = [_formas(c)[forma][1] for c in linhas_da_forma]
                assert t.consiste_lote(numeros, ufs, regras).tolist() == esperados, (tipo, regras, forma)
                assert t.valida_lote(numeros, ufs, regras) == [t.valida(n, u, regras) for n, u in zip(numeros, ufs)]
            else:
                assert t.consiste_lote(numeros).tolist() == esperados, (tipo, forma)
                assert t.valida_lote(numeros) == [t.valida(n) for n in numeros]


# What the Resultado carries beside code, reason and position, as Python
# values: one-character str, tuples of lengths, state codes as read.
# inscricao, uf, regras, fields
CAMPOS = [
    ("  01.004.823/001-13", "ac", "atuais",
     {"posicao": 19, "esperado": "2", "encontrado": "3", "comprimento": 13, "uf": "AC", "forma": "13 dígitos",
      "tipo": "ie"}),
    (" - 00.187.634/580-00", "AC", "atuais", {"motivo": fiscolib.Motivo.PREFIXO, "prefixo": "00", "aceitos": "01"}),
    ("1234.5", "BA", "atuais", {"motivo": fiscolib.Motivo.COMPRIMENTO, "comprimento": 5, "comprimentos": (8, 9)}),
    ("12.3é", "SP", "atuais", {"motivo": fiscolib.Motivo.CARACTERE, "posicao": 5, "encontrado": "é", "esperado": "",
                               "mensagem": "caractere não permitido na posição 5: 'é'"}),
    ("01.004.823/001-12", "AC", "atuais", {"motivo": fiscolib.Motivo.VALIDA, "valida": True, "mensagem": "válida",
                                           "encontrado": "", "comprimentos": (), "prefixo": "", "aceitos": "",
                                           "alfanumerico": False}),
    ("0100482300112", "\xe1c", "exportadas", {"motivo": fiscolib.Motivo.UF_DESCONHECIDA, "uf": "\xe1c"}),
    ("29050123453", "TO", "exportadas", {"motivo": fiscolib.Motivo.FAIXA, "aceitos": "01, 02, 03 ou 99",
                                         "valida": False}),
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
