# SPDX-License-Identifier: MIT
"""The federal kinds (fiscolib.cnpj, .cpf, .pis) and the set fiscolib.documento:
the kind objects, the record, masks, the generator and the vocabulary's
errors (their case file runs in test_casos)."""

import pickle
import string

import pytest

import fiscolib
from casos import PASTA, tabela
from fiscolib import DocumentoInvalido, MotivoDocumento, ResultadoDocumento

MODULOS = {"cnpj": fiscolib.cnpj, "cpf": fiscolib.cpf, "pis": fiscolib.pis, "documento": fiscolib.documento}


def test_um_objeto_por_tipo_da_lista():
    # The kinds are the C list's, each importable as a module, one record and
    # one exception for all of them; the set "documento" beside them.
    import importlib

    assert fiscolib.TIPOS == ("ie", "cnpj", "cpf", "pis")
    for nome in fiscolib.TIPOS + ("documento",):
        t = fiscolib.tipo(nome)
        assert t is getattr(fiscolib, nome) is importlib.import_module(f"fiscolib.{nome}")
        assert isinstance(t, fiscolib.Tipo) and t.identificador == nome and repr(t) == f"fiscolib.tipo({nome!r})"
        assert pickle.loads(pickle.dumps(t)) is t and pickle.loads(pickle.dumps(t.consiste)) == t.consiste
        # A batch's function goes to a worker by reference: it is found there again.
        assert pickle.loads(pickle.dumps(t.consiste_lote)) == t.consiste_lote
    from fiscolib import cpf, pis

    assert (cpf, pis) == (fiscolib.cpf, fiscolib.pis)
    assert [(n, fiscolib.tipo(n).nome, fiscolib.tipo(n).com_uf) for n in ("ie", "pis", "documento")] == [
        ("ie", "inscrição estadual", True), ("pis", "PIS/PASEP/NIT", False), ("documento", "CNPJ ou CPF", False)]
    assert fiscolib.ie.motivos is fiscolib.Motivo and fiscolib.pis.motivos is fiscolib.MotivoDocumento
    assert fiscolib.ResultadoDocumento is fiscolib.Resultado
    assert fiscolib.DocumentoInvalido is fiscolib.InscricaoInvalida is fiscolib.NumeroInvalido
    # The package's functions are the state registration's.
    assert fiscolib.valida is fiscolib.ie.valida or fiscolib.valida == fiscolib.ie.valida


@pytest.mark.parametrize("nome, erro", [("CNPJ", ValueError), ("", ValueError), ("cnpj\ud800", ValueError),
                                        (None, TypeError), (2, TypeError), (["cnpj"], TypeError)])
def test_tipo_desconhecido(nome, erro):
    with pytest.raises(erro, match="tipo deve ser"):
        fiscolib.tipo(nome)


# text, module, fields
CAMPOS = [
    ("12.ABC.345/01DE-35", "cnpj", {"tipo": "cnpj", "alfanumerico": True, "comprimento": 14, "posicao": 0,
                                    "esperado": "", "encontrado": "", "mensagem": "válido (CNPJ alfanumérico)"}),
    ("00.000.000/0001-91", "cnpj", {"tipo": "cnpj", "alfanumerico": False, "mensagem": "válido (CNPJ)"}),
    ("529.982.247-25", "documento", {"tipo": "cpf", "alfanumerico": False, "comprimento": 11}),
    ("12345", "documento", {"tipo": "", "motivo": MotivoDocumento.COMPRIMENTO, "comprimento": 5,
                            "comprimentos": (11, 14)}),
    ("120.46211.99-7", "pis", {"tipo": "pis", "comprimento": 11, "mensagem": "válido (PIS/PASEP/NIT)", "uf": "",
                               "forma": "", "serie": "nao_conferida"}),
    ("120.46211.99-8", "pis", {"motivo": MotivoDocumento.DIGITO, "posicao": 14, "esperado": "7", "encontrado": "8"}),
    ("1204621199A", "pis", {"motivo": MotivoDocumento.CARACTERE, "posicao": 11, "encontrado": "A"}),
    ("1204621199", "pis", {"tipo": "pis", "motivo": MotivoDocumento.COMPRIMENTO, "comprimentos": (11,)}),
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
    # The names the modules held when they were modules.
    from fiscolib.cpf import DocumentoInvalido as d, MotivoDocumento as m, ResultadoDocumento as r

    assert (d, m, r) == (fiscolib.NumeroInvalido, fiscolib.MotivoDocumento, fiscolib.Resultado)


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
                       (fiscolib.cpf, fiscolib.cpf.gera(50, semente=3)), (fiscolib.pis, fiscolib.pis.gera(50, semente=3))):
        for n in numeros:
            mascarado = m.formata(n)
            assert m.normaliza(mascarado) == n and m.formata(mascarado) == mascarado
            if m is not fiscolib.pis:
                assert fiscolib.documento.formata(n) == mascarado
    assert fiscolib.cnpj.formata(b"12ABC34501DE35") == "12.ABC.345/01DE-35"
    assert fiscolib.pis.formata("12046211997") == "120.46211.99-7"


def test_gera_valida_cada_tipo():
    numericos = fiscolib.cnpj.gera(2000, semente=11)
    alfanumericos = fiscolib.cnpj.gera(2000, semente=11, alfanumerico=True)
    cpfs = fiscolib.cpf.gera(2000, semente=11)
    pis = fiscolib.pis.gera(2000, semente=11)
    for numeros, m, tamanho in ((numericos, fiscolib.cnpj, 14), (alfanumericos, fiscolib.cnpj, 14),
                                (cpfs, fiscolib.cpf, 11), (pis, fiscolib.pis, 11)):
        assert len(set(numeros)) > 1990
        assert all(len(n) == tamanho for n in numeros)
        assert m.consiste_lote(numeros).tolist() == [0] * len(numeros)
        if m is not fiscolib.pis:
            assert fiscolib.documento.consiste_lote(numeros).tolist() == [0] * len(numeros)
    assert all(n.isdigit() for n in numericos + cpfs + pis)
    # Letters only among the first twelve, at least one, every letter drawn.
    assert all(any(c.isalpha() for c in n[:12]) and n[12:].isdigit() for n in alfanumericos)
    assert all(fiscolib.cnpj.valida(n).alfanumerico for n in alfanumericos)
    vistos = set("".join(n[:12] for n in alfanumericos))
    assert vistos == set(string.digits + string.ascii_uppercase)
    # No number of one repeated character.
    assert all(len(set(n)) > 1 for n in numericos + alfanumericos + cpfs + pis)


def test_gera_semente():
    assert fiscolib.cnpj.gera(5) == fiscolib.cnpj.gera(5, semente=0) == fiscolib.cnpj.gera(5, semente=None)
    assert fiscolib.cnpj.gera(5, semente=9)[:1] == fiscolib.cnpj.gera(semente=9)
    assert fiscolib.cpf.gera(semente=2**63 - 1) != fiscolib.cpf.gera(semente=0)
    assert fiscolib.cnpj.gera(3, semente=4) != fiscolib.cnpj.gera(3, semente=4, alfanumerico=True)
    assert len(fiscolib.cpf.gera(1_000_000, semente=1)) == 1_000_000
    assert fiscolib.pis.gera(4, semente=6) == fiscolib.pis.gera(4, semente=6) != fiscolib.pis.gera(4, semente=7)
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
    (lambda: fiscolib.pis.gera(1, 0, False), TypeError, "no máximo 2 argumentos"),
    (lambda: fiscolib.pis.gera(quantidade=None), TypeError, "quantidade deve ser int, não NoneType"),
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


def test_assinaturas_de_cada_forma():
    # A kind with a state takes (inscricao, uf, regras), the others (numero);
    # gera takes alfanumerico where the numbers may hold letters, and a set has none.
    import inspect

    def assinatura(f):
        s = inspect.signature(f)
        vazio = inspect.Parameter.empty
        return str(s.replace(parameters=[p.replace(annotation=vazio) for p in s.parameters.values()],
                             return_annotation=vazio))

    assert assinatura(fiscolib.consiste) == assinatura(fiscolib.ie.e_valido) == "(inscricao, uf, regras='atuais')"
    assert assinatura(fiscolib.formata) == "(inscricao, uf)"
    assert assinatura(fiscolib.consiste_lote) == "(inscricoes, ufs, regras='atuais', threads=None)"
    for m in MODULOS.values():
        assert assinatura(m.consiste) == assinatura(m.valida) == assinatura(m.normaliza) == "(numero)"
        assert assinatura(m.consiste_lote) == "(numeros, threads=None)" and assinatura(m.valida_lote) == "(numeros)"
        assert m.consiste.__name__ == "consiste" and m.consiste.__module__ == m.__name__
    assert assinatura(fiscolib.cnpj.gera) == "(quantidade=1, semente=0, alfanumerico=False)"
    assert assinatura(fiscolib.cpf.gera) == assinatura(fiscolib.pis.gera) == "(quantidade=1, semente=0)"
    assert assinatura(fiscolib.gera) == "(uf, forma=None, quantidade=1, semente=None)"
