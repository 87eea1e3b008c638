"""What the functions take: str, bytes, None, characters outside Latin-1,
keyword arguments, and what they refuse."""

import pytest

import fiscolib
from fiscolib import Motivo

FUNCOES = [fiscolib.consiste, fiscolib.eh_valida, fiscolib.valida]


def test_str_e_bytes_iguais():
    for texto, uf in [("01.004.823/001-12", "AC"), ("P-01100424.3/002", "SP"), ("1234567-49", "BA"),
                      ("01\xe9004823", "AC"), ("  isento\r\n", "rs")]:
        for regras in ("atuais", "exportadas"):
            r = fiscolib.valida(texto, uf, regras)
            assert fiscolib.valida(texto.encode("latin-1"), uf.encode(), regras) == r
            assert fiscolib.valida(bytearray(texto.encode("latin-1")), uf, regras) == r


def test_none_le_como_vazio():
    for regras in ("atuais", "exportadas"):
        assert fiscolib.valida(None, "AC", regras) == fiscolib.valida("", "AC", regras)
        assert fiscolib.valida("0100482300112", None, regras) == fiscolib.valida("0100482300112", "", regras)
    assert fiscolib.valida(None, None).motivo == Motivo.UF_VAZIA


@pytest.mark.parametrize("texto, posicao, caractere", [
    ("01Ŝ0482300112", 3, "Ŝ"),
    ("0100482300112€", 14, "€"),
    ("😀0100482300112", 1, "😀"),
    ("01.004.823/001-1\u0662", 17, "\u0662"),  # an Arabic-Indic digit is no digit here
])
def test_fora_do_latin1_caractere_invalido(texto, posicao, caractere):
    r = fiscolib.valida(texto, "AC")
    assert (r.codigo, r.motivo, r.posicao, r.encontrado) == (2, Motivo.CARACTERE, posicao, caractere)
    assert fiscolib.consiste(texto, "AC") == 2
    # The exported rules read it as a byte that is no digit.
    substituto = texto.encode("latin-1", errors="replace")
    assert fiscolib.consiste(texto, "AC", "exportadas") == fiscolib.consiste(substituto, "AC", "exportadas")
    assert fiscolib.consiste(texto, "AC", "exportadas") != 0


def test_latin1_fora_do_ascii_e_caractere():
    r = fiscolib.valida("01é0482300112", "AC")
    assert (r.codigo, r.motivo, r.posicao, r.encontrado) == (2, Motivo.CARACTERE, 3, "é")
    assert fiscolib.valida(b"01\xe90482300112", "AC").encontrado == "é"


def test_uf_fora_do_latin1():
    assert fiscolib.valida("0100482300112", "Aĉ").motivo == Motivo.UF_DESCONHECIDA
    assert fiscolib.consiste("0100482300112", "😀", "exportadas") == 1


def test_nul_no_texto():
    # Today's rules take the text with its length; the exported rules stop at NUL.
    assert fiscolib.valida("0100482300112\0lixo", "AC").motivo == Motivo.CARACTERE
    assert fiscolib.consiste("0100482300112\0lixo", "AC", regras="exportadas") == 0
    assert fiscolib.consiste(b"0100482300112\0", b"AC\0", regras="exportadas") == 0


def test_textos_enormes():
    for regras in ("atuais", "exportadas"):
        assert fiscolib.consiste("1" * 1_000_000, "SP", regras) == 1
        assert fiscolib.consiste("0100482300112", "AC" * 500_000, regras) == 0
    assert fiscolib.valida("Ŝ" * 1_000_000, "SP").posicao == 1
    assert fiscolib.consiste("Ŝ" * 1_000_000, "SP", "exportadas") == fiscolib.consiste("?" * 1_000_000, "SP", "exportadas")


def test_argumentos_por_nome():
    assert fiscolib.consiste(inscricao="0100482300112", uf="AC", regras="exportadas") == 0
    assert fiscolib.eh_valida("0100482300112", uf="AC")
    assert fiscolib.valida("0100482300112", regras="exportadas", uf="AC").codigo == 0


@pytest.mark.parametrize("funcao", FUNCOES)
@pytest.mark.parametrize("chamada, erro, mensagem", [
    (lambda f: f(123, "SP"), TypeError, "inscricao deve ser str, bytes ou None, não int"),
    (lambda f: f("123", ["SP"]), TypeError, "uf deve ser str, bytes ou None, não list"),
    (lambda f: f("123", "SP", "antigas"), ValueError, "regras deve ser 'atuais' ou 'exportadas', não 'antigas'"),
    (lambda f: f("123", "SP", regras=0), ValueError, "regras"),
])
def test_argumentos_errados(funcao, chamada, erro, mensagem):
    with pytest.raises(erro, match=mensagem):
        chamada(funcao)


# consiste and eh_valida are the extension's own functions: their argument
# errors are the extension's.
@pytest.mark.parametrize("funcao", [fiscolib.consiste, fiscolib.eh_valida])
@pytest.mark.parametrize("chamada, erro, mensagem", [
    (lambda f: f("123"), TypeError, "requer o argumento 'uf'"),
    (lambda f: f("123", "SP", "atuais", 1), TypeError, "no máximo 3"),
    (lambda f: f("123", "SP", estado="SP"), TypeError, "inesperado 'estado'"),
    (lambda f: f("123", "SP", uf="SP"), TypeError, "'uf' duas vezes"),
])
def test_argumentos_mal_passados(funcao, chamada, erro, mensagem):
    with pytest.raises(erro, match=mensagem):
        chamada(funcao)


def test_formata_e_normaliza_recusam_regras():
    with pytest.raises(TypeError):
        fiscolib.formata("0100482300112", "AC", regras="exportadas")
