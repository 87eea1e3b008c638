# SPDX-License-Identifier: MIT
"""CNPJ and CPF: the shared case file through fiscolib.cnpj, fiscolib.cpf and
fiscolib.documento, the record, masks, the generator and the vocabulary's
errors."""

import doctest
import pickle
import string

import pytest

import fiscolib
from casos import PASTA, casos_documentos, tabela
from fiscolib import DocumentoInvalido, MotivoDocumento, ResultadoDocumento

MODULOS = {"cnpj": fiscolib.cnpj, "cpf": fiscolib.cpf, "qualquer": fiscolib.documento}
CASOS = casos_documentos()


def _imprimivel(texto):
    return texto is None or all(0x20 <= b < 0x7F for b in texto)


def test_arquivo_lido():
    # A reader that silently skipped rows would make the test below pass.
    assert len(CASOS) > 35
    assert {c.tipo for c in CASOS} == set(MODULOS)
    assert {MotivoDocumento[c.motivo] for c in CASOS} == set(MotivoDocumento)
    assert any(c.texto and b"\0" in c.texto for c in CASOS)


def test_casos():
    erros = []
    for c in CASOS:
        m = MODULOS[c.tipo]
        textos = (c.texto, None if c.texto is None else c.texto.decode("latin-1"))
        for texto in textos:
            r = m.valida(texto)
            obtido = (m.consiste(texto), r.codigo, m.e_valido(texto), r.valido)
            if obtido != (c.codigo, c.codigo, c.codigo == 0, c.codigo == 0) or not r.mensagem:
                erros.append(f"{c.onde} {texto!r}: {obtido}, esperado {c.codigo} ({c.nota})")
            if c.motivo and r.motivo != MotivoDocumento[c.motivo]:
                erros.append(f"{c.onde} {texto!r}: {r.motivo.name}, esperado {c.motivo}")
            if c.posicao is not None and r.posicao != c.posicao:
                erros.append(f"{c.onde} {texto!r}: posição {r.posicao}, esperada {c.posicao}")
            if c.esperado and r.esperado != c.esperado:
                erros.append(f"{c.onde} {texto!r}: esperado {r.esperado!r}, não {c.esperado!r}")
            if c.mensagem and (isinstance(texto, bytes) or _imprimivel(c.texto)) and r.mensagem != c.mensagem:
                erros.append(f"{c.onde} {texto!r}: {r.mensagem!r}, não {c.mensagem!r}")
            for funcao, esperada in ((m.normaliza, c.normalizada), (m.formata, c.formatada)):
                if esperada and funcao(texto) != esperada:
                    erros.append(f"{c.onde} {funcao.__name__} {texto!r}: {funcao(texto)!r}, não {esperada!r}")
            if c.codigo != 0:
                with pytest.raises(DocumentoInvalido) as e:
                    m.formata(texto)
                if e.value.resultado != r:
                    erros.append(f"{c.onde} formata {texto!r}: {e.value.resultado}, não {r}")
    assert not erros, "\n".join(erros)
    # Each kind's rows in one batch, as bytes and as str.
    for tipo, m in MODULOS.items():
        linhas = [c for c in CASOS if c.tipo == tipo]
        esperados = [c.codigo for c in linhas]
        assert m.consiste_lote([c.texto for c in linhas]).tolist() == esperados, tipo
        assert m.consiste_lote([c.texto.decode("latin-1") for c in linhas]).tolist() == esperados, tipo


# text, module, fields
CAMPOS = [
    ("12.ABC.345/01DE-35", "cnpj", {"tipo": "cnpj", "alfanumerico": True, "comprimento": 14, "posicao": 0,
                                    "esperado": "", "encontrado": "", "mensagem": "válido (CNPJ alfanumérico)"}),
    ("00.000.000/0001-91", "cnpj", {"tipo": "cnpj", "alfanumerico": False, "mensagem": "válido (CNPJ)"}),
    ("529.982.247-25", "qualquer", {"tipo": "cpf", "alfanumerico": False, "comprimento": 11}),
    ("12345", "qualquer", {"tipo": "", "motivo": MotivoDocumento.COMPRIMENTO, "comprimento": 5}),
    ("12.ABC.345/01DE-36", "cnpj", {"posicao": 18, "esperado": "5", "encontrado": "6"}),
    ("12ABC34501DE3€", "cnpj", {"motivo": MotivoDocumento.CARACTERE, "posicao": 14, "encontrado": "€",
                                "mensagem": "caractere não permitido na posição 14: '€'"}),
    ("😀2ABC34501DE35", "cnpj", {"posicao": 1, "encontrado": "😀"}),
    ("12ABC34501DE3\ud800", "cnpj", {"motivo": MotivoDocumento.CARACTERE, "posicao": 14, "encontrado": "\ufffd"}),
    ("12aBC34501DE35", "cnpj", {"motivo": MotivoDocumento.MINUSCULA, "posicao": 3, "encontrado": "a"}),
]


@pytest.mark.parametrize("texto, tipo, campos", CAMPOS)
def test_campos_do_resultado(texto, tipo, campos):
    r = MODULOS[tipo].valida(texto)
    assert {k: getattr(r, k) for k in campos} == campos, r
    for campo in r:
        if isinstance(campo, str):
            campo.encode("utf-8")  # valid text out


def test_bytes_sao_bytes():
    r = fiscolib.cnpj.valida("12ABC34501DE3€".encode())
    assert (r.motivo, r.posicao, r.encontrado) == (MotivoDocumento.CARACTERE, 14, "")
    assert r.mensagem == "caractere não permitido na posição 14: byte 0xE2"
    assert fiscolib.cnpj.valida(b"12.ABC.345/01DE-35") == fiscolib.cnpj.valida(bytearray(b"12.ABC.345/01DE-35"))


def test_resultado_imutavel_e_motivos_do_c():
    r = fiscolib.cnpj.valida("12.ABC.345/01DE-35")
    assert isinstance(r, ResultadoDocumento) and isinstance(r.motivo, MotivoDocumento)
    with pytest.raises(AttributeError):
        r.codigo = 1
    assert hash(r) == hash(fiscolib.cnpj.valida(b"12ABC34501DE35"))
    assert [(m.name, int(m)) for m in MotivoDocumento] == [
        ("VALIDO", 0), ("VAZIO", 1), ("CARACTERE", 2), ("MINUSCULA", 3), ("COMPRIMENTO", 4), ("REPETIDO", 5),
        ("DIGITO", 6)]
    assert fiscolib.cnpj.ResultadoDocumento is fiscolib.ResultadoDocumento


@pytest.mark.parametrize("valor", [None, float("nan")])
def test_ausente_e_vazio(valor):
    for m in MODULOS.values():
        assert m.valida(valor) == m.valida("")
        assert m.valida(valor).motivo == MotivoDocumento.VAZIO
        assert m.consiste(valor) == 1 and m.e_valido(valor) is False


def test_ausente_do_pandas():
    pd = pytest.importorskip("pandas")
    assert fiscolib.cnpj.valida(pd.NA) == fiscolib.cnpj.valida("")


@pytest.mark.parametrize("funcao", ["formata", "normaliza"])
def test_invalido_levanta_com_o_resultado(funcao):
    for m, texto in ((fiscolib.cnpj, "12abc34501de35"), (fiscolib.cpf, "11111111111"), (fiscolib.documento, "123")):
        with pytest.raises(DocumentoInvalido) as e:
            getattr(m, funcao)(texto)
        assert isinstance(e.value, ValueError)
        assert e.value.resultado == m.valida(texto) and str(e.value) == e.value.resultado.mensagem
        copia = pickle.loads(pickle.dumps(e.value))
        assert copia.resultado == e.value.resultado and str(copia) == str(e.value)


def test_mascaras_de_ida_e_volta():
    for m, numeros in ((fiscolib.cnpj, fiscolib.cnpj.gera(50, semente=3, alfanumerico=True)),
                       (fiscolib.cpf, fiscolib.cpf.gera(50, semente=3))):
        for n in numeros:
            mascarado = m.formata(n)
            assert m.normaliza(mascarado) == n and m.formata(mascarado) == mascarado
            assert fiscolib.documento.formata(n) == mascarado
    assert fiscolib.cnpj.formata(b"12ABC34501DE35") == "12.ABC.345/01DE-35"


def test_gera_valida_cada_tipo():
    numericos = fiscolib.cnpj.gera(2000, semente=11)
    alfanumericos = fiscolib.cnpj.gera(2000, semente=11, alfanumerico=True)
    cpfs = fiscolib.cpf.gera(2000, semente=11)
    for numeros, m, tamanho in ((numericos, fiscolib.cnpj, 14), (alfanumericos, fiscolib.cnpj, 14),
                                (cpfs, fiscolib.cpf, 11)):
        assert len(set(numeros)) > 1990
        assert all(len(n) == tamanho for n in numeros)
        assert m.consiste_lote(numeros).tolist() == [0] * len(numeros)
        assert fiscolib.documento.consiste_lote(numeros).tolist() == [0] * len(numeros)
    assert all(n.isdigit() for n in numericos + cpfs)
    # Letters only among the first twelve, at least one, every letter drawn.
    assert all(any(c.isalpha() for c in n[:12]) and n[12:].isdigit() for n in alfanumericos)
    assert all(fiscolib.cnpj.valida(n).alfanumerico for n in alfanumericos)
    vistos = set("".join(n[:12] for n in alfanumericos))
    assert vistos == set(string.digits + string.ascii_uppercase)
    # No number of one repeated character.
    assert all(len(set(n)) > 1 for n in numericos + alfanumericos + cpfs)


def test_gera_semente():
    assert fiscolib.cnpj.gera(5) == fiscolib.cnpj.gera(5, semente=0) == fiscolib.cnpj.gera(5, semente=None)
    assert fiscolib.cnpj.gera(5, semente=9)[:1] == fiscolib.cnpj.gera(semente=9)
    assert fiscolib.cpf.gera(semente=2**63 - 1) != fiscolib.cpf.gera(semente=0)
    assert fiscolib.cnpj.gera(3, semente=4) != fiscolib.cnpj.gera(3, semente=4, alfanumerico=True)
    assert len(fiscolib.cpf.gera(1_000_000, semente=1)) == 1_000_000
    assert not hasattr(fiscolib.documento, "gera")


def test_gera_os_numeros_do_arquivo_compartilhado():
    # tests/casos/documentos-gera.tsv: the same numbers in every face. Seeds
    # above 2**63 - 1, which C takes, are out of the vocabulary's range here.
    linhas = tabela(PASTA / "documentos-gera.tsv")
    vistos = 0
    for l in linhas:
        semente, sorteio = int(l["semente"]), int(l["sorteio"])
        if semente > 2**63 - 1:
            continue
        m = getattr(fiscolib, l["tipo"].decode())
        extra = {"alfanumerico": True} if l["opcoes"] == b"alfanumerico" else {}
        assert m.gera(sorteio, semente=semente, **extra)[-1] == l["numero"].decode(), l
        vistos += 1
    assert vistos >= 10 and vistos < len(linhas)


@pytest.mark.parametrize("chamada, erro, mensagem", [
    (lambda: fiscolib.cnpj.gera(0), ValueError, "quantidade deve ser de 1 a 1000000, não 0"),
    (lambda: fiscolib.cpf.gera(1_000_001), ValueError, "quantidade"),
    (lambda: fiscolib.cnpj.gera(1.5), TypeError, "quantidade"),
    (lambda: fiscolib.cnpj.gera(True), TypeError, "quantidade"),
    (lambda: fiscolib.cnpj.gera(semente=-1), ValueError, "semente"),
    (lambda: fiscolib.cpf.gera(semente=2**63), ValueError, "semente"),
    (lambda: fiscolib.cnpj.gera(semente="1"), TypeError, "semente"),
    (lambda: fiscolib.cnpj.gera(alfanumerico=1), TypeError, "alfanumerico deve ser bool"),
    (lambda: fiscolib.cpf.gera(alfanumerico=True), TypeError, "alfanumerico"),
    (lambda: fiscolib.cnpj.consiste(), TypeError, "requer o argumento 'numero'"),
    (lambda: fiscolib.cnpj.consiste("1", "2"), TypeError, "no máximo 1 argumento"),
    (lambda: fiscolib.cpf.e_valido(cpf="1"), TypeError, "inesperado 'cpf'"),
    (lambda: fiscolib.cpf.e_valido("1", numero="1"), TypeError, "'numero' duas vezes"),
    (lambda: fiscolib.cnpj.consiste(11222333000181), TypeError, "numero deve ser str, bytes ou None, não int"),
    (lambda: fiscolib.cpf.valida(52998224725), TypeError, "numero deve ser str, bytes ou None, não int"),
    (lambda: fiscolib.documento.formata(1.5), TypeError, "não float"),
    (lambda: fiscolib.cnpj.normaliza(["12ABC34501DE35"]), TypeError, "não list"),
])
def test_erros(chamada, erro, mensagem):
    with pytest.raises(erro, match=mensagem):
        chamada()


def test_argumento_por_nome():
    assert fiscolib.cnpj.consiste(numero="12ABC34501DE35") == 0
    assert fiscolib.documento.e_valido(numero="52998224725")
    assert fiscolib.cpf.valida(numero="52998224725").valido


def test_exemplos_da_documentacao():
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for m in MODULOS.values():
        for objeto in (m, m.consiste, m.e_valido):
            for teste in finder.find(objeto, getattr(objeto, "__name__", ""), globs=vars(m)):
                runner.run(teste)
    resumo = runner.summarize(verbose=False)
    assert resumo.failed == 0 and resumo.attempted > 25
