# SPDX-License-Identifier: MIT
"""Results, the exception, masks, the generator and the forms."""

import doctest
import importlib.metadata
import pickle

import pytest

import fiscolib
from fiscolib import InscricaoInvalida, Motivo, Resultado

# Numbers valid under today's rules, each in its state's display mask.
EXEMPLOS = [
    ("01.004.823/001-12", "AC", "0100482300112"),
    ("110.042.490.114", "SP", "110042490114"),
    ("P-01100424.3/002", "SP", "P011004243002"),
    ("123.45678-50", "PR", "1234567850"),
    ("1234567-48", "BA", "123456748"),
    ("29.022.783-6", "TO", "290227836"),
    ("062.307.904/0081", "MG", "0623079040081"),
]


def test_resultado_imutavel():
    r = fiscolib.valida("01.004.823/001-12", "AC")
    assert isinstance(r, Resultado) and isinstance(r.motivo, Motivo)
    with pytest.raises(AttributeError):
        r.codigo = 1
    with pytest.raises(AttributeError):
        r.extra = 1
    assert hash(r) == hash(fiscolib.valida(b"01.004.823/001-12", b"ac"))
    # Code that unpacks a result by position keeps working: new fields go last.
    assert Resultado._fields == (
        "codigo", "motivo", "mensagem", "posicao", "esperado", "encontrado", "forma", "uf", "comprimento",
        "comprimentos", "prefixo", "aceitos", "serie", "zeros", "completada", "forma_codigo", "tipo", "alfanumerico")
    assert r[15] == r.forma_codigo == "13-digitos" and r[14] == r.completada == "" and r[16:] == ("ie", False)


def test_motivo_e_intenum_dos_codigos_do_c():
    assert [(m.name, int(m)) for m in Motivo] == [
        ("VALIDA", 0), ("ISENTA", 1), ("UF_VAZIA", 2), ("UF_DESCONHECIDA", 3), ("VAZIA", 4),
        ("CARACTERE", 5), ("COMPRIMENTO", 6), ("PREFIXO", 7), ("FAIXA", 8), ("DIGITO", 9)]
    assert fiscolib.valida("0100482300113", "AC").motivo == 9


@pytest.mark.parametrize("mascarada, uf, normal", EXEMPLOS)
def test_formata_e_normaliza(mascarada, uf, normal):
    assert fiscolib.normaliza(mascarada, uf) == normal
    assert fiscolib.normaliza(f" {mascarada}\r\n", uf.lower()) == normal
    assert fiscolib.formata(normal, uf) == mascarada
    assert fiscolib.formata(mascarada.encode(), uf) == mascarada
    assert fiscolib.valida(mascarada, uf).forma


@pytest.mark.parametrize("funcao", [fiscolib.formata, fiscolib.normaliza])
@pytest.mark.parametrize("inscricao, uf, motivo", [
    ("01.004.823/001-13", "AC", Motivo.DIGITO),
    ("01.004.823/001-1X", "AC", Motivo.CARACTERE),
    ("0100482300112", "XX", Motivo.UF_DESCONHECIDA),
    (None, "AC", Motivo.VAZIA),
])
def test_invalida_levanta_com_o_resultado(funcao, inscricao, uf, motivo):
    with pytest.raises(InscricaoInvalida) as e:
        funcao(inscricao, uf)
    assert isinstance(e.value, ValueError)
    assert e.value.resultado == fiscolib.valida(inscricao, uf)
    assert e.value.resultado.motivo == motivo
    assert str(e.value) == e.value.resultado.mensagem
    copia = pickle.loads(pickle.dumps(e.value))
    assert copia.resultado == e.value.resultado and str(copia) == str(e.value)


def test_isento_fica_isento():
    assert fiscolib.formata(" isento ", "SP") == fiscolib.normaliza("Isento", "XX") == "ISENTO"


def test_ufs_e_formas():
    assert len(fiscolib.UFS) == 27 and list(fiscolib.UFS) == sorted(fiscolib.UFS)
    for uf in fiscolib.UFS:
        formas = fiscolib.formas(uf)
        assert formas and not formas[0].antiga
        for f in formas:
            r = fiscolib.valida(f.exemplo, uf)
            assert r.valida and r.forma == f.nome, (uf, f, r)
            assert len(fiscolib.normaliza(f.exemplo, uf)) == f.comprimento
            assert len(f.mascara) == len(f.exemplo)
    with pytest.raises(ValueError, match="UF desconhecida"):
        fiscolib.formas("XX")


def test_gera_cada_forma():
    for uf in fiscolib.UFS:
        for f in fiscolib.formas(uf):
            numeros = fiscolib.gera(uf, f.codigo, quantidade=20, semente=7)
            assert len(numeros) == 20 and len(set(numeros)) > 1
            for n in numeros:
                r = fiscolib.valida(n, uf)
                assert r.valida and r.forma == f.nome and len(n) == f.comprimento, (uf, f.codigo, n, r)
                # The form named by its code too, the one gera took.
                assert r.forma_codigo == f.codigo, (uf, n, r)
        assert fiscolib.gera(uf, semente=1) == fiscolib.gera(uf, fiscolib.formas(uf)[0].codigo, semente=1)


@pytest.mark.parametrize("regras", ["atuais", "exportadas"])
def test_forma_codigo_e_o_codigo_da_forma(regras):
    from test_lote import MISTAS

    vistos = set()
    for inscricao, uf in zip(*MISTAS):
        r = fiscolib.valida(inscricao, uf, regras)
        if not r.forma:
            assert r.forma_codigo == "", r
            continue
        formas = {f.codigo: f for f in fiscolib.formas(r.uf)}
        if regras == "atuais":
            assert formas[r.forma_codigo].nome == r.forma, r
        else:
            # A form of the exported rules today's rules lack has no code.
            assert r.forma_codigo == "" or r.forma_codigo in formas, r
        vistos.add((r.uf, r.forma_codigo))
    assert len(vistos) > 27  # every state, and more than one form of some
    # The code is what gera takes: the number drawn is of that form.
    r = fiscolib.valida("P-01100424.3/002", "SP", regras)
    assert r.forma_codigo == "produtor-rural"
    assert fiscolib.valida(fiscolib.gera("SP", r.forma_codigo)[0], "SP").forma_codigo == "produtor-rural"


def test_gera_semente():
    # Seeds from 0 to 2**63 - 1, a missing one being 0, so that a call repeats.
    assert fiscolib.gera("SP", quantidade=5) == fiscolib.gera("SP", quantidade=5, semente=0)
    assert fiscolib.gera("SP", semente=2**63 - 1) != fiscolib.gera("SP", semente=0)
    # The state advances: five at once are five drawn one after the other.
    assert fiscolib.gera("SP", quantidade=5, semente=9)[:1] == fiscolib.gera("SP", semente=9)
    assert len(set(fiscolib.gera("SP", quantidade=50, semente=3))) > 40
    assert len(fiscolib.gera("SP", quantidade=1_000_000, semente=1)) == 1_000_000


@pytest.mark.parametrize("chamada, erro, mensagem", [
    (lambda: fiscolib.gera("XX"), ValueError, "UF desconhecida"),
    (lambda: fiscolib.gera("", quantidade=1), ValueError, "UF desconhecida"),
    (lambda: fiscolib.gera("SP", "nenhuma"), ValueError, "forma desconhecida"),
    (lambda: fiscolib.gera("SP", quantidade=0), ValueError, "quantidade deve ser de 1 a 1000000, não 0"),
    (lambda: fiscolib.gera("SP", quantidade=1_000_001), ValueError, "quantidade"),
    (lambda: fiscolib.gera("SP", quantidade=1.5), TypeError, "quantidade"),
    (lambda: fiscolib.gera("SP", quantidade=True), TypeError, "quantidade"),
    (lambda: fiscolib.gera("SP", semente=-1), ValueError, "semente"),
    (lambda: fiscolib.gera("SP", semente=2**63), ValueError, "semente"),
    (lambda: fiscolib.gera("SP", semente="x"), TypeError, "semente"),
    (lambda: fiscolib.gera("SP", semente=1.0), TypeError, "semente"),
    (lambda: fiscolib.gera("SP", "a\0b"), ValueError, "forma desconhecida para 'SP': 'a\\\\x00b'"),
    # A NUL ends no code early: this is no form, not the produtor rural's.
    (lambda: fiscolib.gera("SP", "produtor-rural\0"), ValueError, "forma desconhecida"),
    (lambda: fiscolib.gera("SP", b"produtor-rural"), TypeError, "forma deve ser str ou None, não bytes"),
    (lambda: fiscolib.gera("SP", float("nan")), TypeError, "forma deve ser str ou None, não float"),
])
def test_gera_erros(chamada, erro, mensagem):
    with pytest.raises(erro, match=mensagem):
        chamada()


def test_versoes():
    assert fiscolib.__version__ == fiscolib.versao() == importlib.metadata.version("fiscolib")
    assert fiscolib.versao_regras()


def test_exemplos_da_documentacao():
    # The module's docstrings are examples users copy: they must hold.
    modulo = doctest.testmod(fiscolib, optionflags=doctest.ELLIPSIS)
    assert modulo.failed == 0 and modulo.attempted > 20
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for funcao in (fiscolib.consiste, fiscolib.e_valida):
        for teste in finder.find(funcao, funcao.__name__, globs=vars(fiscolib)):
            runner.run(teste)
    resumo = runner.summarize(verbose=False)
    assert resumo.failed == 0 and resumo.attempted >= 6
