# SPDX-License-Identifier: MIT
"""What the functions take: str (as its characters), bytes (as bytes), missing
values, keyword arguments, and what they refuse."""

import numpy as np
import pandas as pd
import pytest

import fiscolib
from fiscolib import Motivo

FUNCOES = [fiscolib.consiste, fiscolib.e_valida, fiscolib.valida]


def test_str_e_bytes_iguais_em_ascii():
    for texto, uf in [("01.004.823/001-12", "AC"), ("P-01100424.3/002", "SP"), ("1234567-49", "BA"),
                      ("01A004823", "AC"), ("  isento\r\n", "rs"), ("0100482300112", "XX")]:
        for regras in ("atuais", "exportadas"):
            r = fiscolib.valida(texto, uf, regras)
            assert fiscolib.valida(texto.encode(), uf.encode(), regras) == r
            assert fiscolib.valida(bytearray(texto.encode()), uf, regras) == r


@pytest.mark.parametrize("valor", [None, float("nan"), pd.NA, np.nan, np.float64("nan")])
def test_ausentes_leem_como_vazio(valor):
    for regras in ("atuais", "exportadas"):
        assert fiscolib.valida(valor, "AC", regras) == fiscolib.valida("", "AC", regras)
        assert fiscolib.valida("0100482300112", valor, regras) == fiscolib.valida("0100482300112", "", regras)
        assert fiscolib.consiste(valor, "AC", regras) == fiscolib.consiste("", "AC", regras)
        assert fiscolib.e_valida(valor, valor, regras) is False
    assert fiscolib.valida(valor, valor).motivo == Motivo.UF_VAZIA


@pytest.mark.parametrize("texto, posicao, caractere", [
    ("01é0482300112", 3, "é"),
    ("01Ŝ0482300112", 3, "Ŝ"),
    ("0100482300112€", 14, "€"),
    ("😀0100482300112", 1, "😀"),
    ("01.004.823/001-1\u0662", 17, "\u0662"),  # an Arabic-Indic digit is no digit here
])
def test_caractere_dado_na_sua_posicao(texto, posicao, caractere):
    r = fiscolib.valida(texto, "AC")
    assert (r.codigo, r.motivo, r.posicao, r.encontrado) == (2, Motivo.CARACTERE, posicao, caractere)
    assert caractere in r.mensagem and str(posicao) in r.mensagem
    assert fiscolib.consiste(texto, "AC") == 2
    # The exported rules read the text as Latin-1, each character outside it as one '?'.
    latin1 = texto.encode("latin-1", errors="replace")
    assert fiscolib.consiste(texto, "AC", "exportadas") == fiscolib.consiste(latin1, "AC", "exportadas")


def test_bytes_sao_bytes():
    # A byte that is no ASCII character is reported as the byte, in valid text.
    r = fiscolib.valida(b"01\xe90482300112", "AC")
    assert (r.codigo, r.motivo, r.posicao, r.encontrado) == (2, Motivo.CARACTERE, 3, "")
    assert "0xE9" in r.mensagem
    # A str's character is reported as given even where its bytes would not be.
    assert fiscolib.valida("01é0482300112", "AC").encontrado == "é"
    assert fiscolib.valida("01é0482300112".encode(), "AC").posicao == 3


@pytest.mark.parametrize("texto, posicao", [
    ("01\ud8000482300112", 3),        # a lone high surrogate
    ("0100482300112\udfff", 14),      # a lone low surrogate, at the end
    ("\udc80\ud800", 1),
])
def test_surrogate_sozinho_e_ufffd(texto, posicao):
    r = fiscolib.valida(texto, "AC")
    assert (r.codigo, r.motivo, r.posicao, r.encontrado) == (2, Motivo.CARACTERE, posicao, "\ufffd")
    for campo in r:
        if isinstance(campo, str):
            campo.encode("utf-8")  # valid text out
    assert fiscolib.consiste(texto, "AC") == 2
    assert fiscolib.consiste_lote([texto], ["AC"]).tolist() == [2]
    assert fiscolib.valida("0100482300112", "A\ud800").motivo == Motivo.UF_DESCONHECIDA


def test_par_de_surrogates_e_um_caractere():
    # Two code points that make a UTF-16 pair read as the one character.
    r = fiscolib.valida("\ud83d\ude000100482300112", "AC")
    assert (r.posicao, r.encontrado) == (1, "😀")


def test_uf_fora_do_ascii():
    r = fiscolib.valida("0100482300112", "São Paulo")
    assert (r.motivo, r.uf) == (Motivo.UF_DESCONHECIDA, "São Paulo") and "São Paulo" in r.mensagem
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
    # A state code is two letters today; the exported rules read its first two.
    assert fiscolib.valida("0100482300112", "AC" * 500_000).motivo == Motivo.UF_DESCONHECIDA
    assert fiscolib.consiste("0100482300112", "AC" * 500_000, "exportadas") == 0
    assert fiscolib.valida("1" * 10_000_000 + "x", "SP").posicao == 10_000_001
    assert fiscolib.valida("Ŝ" * 1_000_000, "SP").posicao == 1
    assert fiscolib.consiste("Ŝ" * 1_000_000, "SP", "exportadas") == fiscolib.consiste("?" * 1_000_000, "SP", "exportadas")


def test_argumentos_por_nome():
    assert fiscolib.consiste(inscricao="0100482300112", uf="AC", regras="exportadas") == 0
    assert fiscolib.e_valida("0100482300112", uf="AC")
    assert fiscolib.valida("0100482300112", regras="exportadas", uf="AC").codigo == 0


@pytest.mark.parametrize("funcao", FUNCOES)
@pytest.mark.parametrize("chamada, erro, mensagem", [
    (lambda f: f(123, "SP"), TypeError, "inscricao deve ser str, bytes ou None, não int"),
    (lambda f: f(1.5, "SP"), TypeError, "inscricao deve ser str, bytes ou None, não float"),
    (lambda f: f("123", 35), TypeError, "uf deve ser str, bytes ou None, não int"),
    (lambda f: f("123", ["SP"]), TypeError, "uf deve ser str, bytes ou None, não list"),
    (lambda f: f("123", "SP", "antigas"), ValueError, "regras deve ser 'atuais' ou 'exportadas', não 'antigas'"),
    (lambda f: f("123", "SP", regras=0), ValueError, "regras"),
])
def test_argumentos_errados(funcao, chamada, erro, mensagem):
    with pytest.raises(erro, match=mensagem):
        chamada(funcao)


# consiste and e_valida are the extension's own functions: their argument
# errors are the extension's.
@pytest.mark.parametrize("funcao", [fiscolib.consiste, fiscolib.e_valida])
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


def _desfecho(chamada, texto):
    """What a call gives, comparable across two texts: its value (a batch as
    a list) or its exception's type, with the result it carries."""
    try:
        r = chamada(texto)
    except Exception as e:  # noqa: BLE001 (the type is what is compared)
        str(e).encode("utf-8")  # valid text out, whatever came in
        return type(e), getattr(e, "resultado", None)
    return r.tolist() if isinstance(r, np.ndarray) else r


# Every text a function takes, the given text put in it.
CADA_TEXTO = {
    "consiste inscricao": lambda s: fiscolib.consiste("01" + s, "AC"),
    "consiste uf": lambda s: fiscolib.consiste("0100482300112", "A" + s),
    "e_valida": lambda s: fiscolib.e_valida(s, s),
    "valida inscricao": lambda s: fiscolib.valida("0100482300112" + s, "AC", "exportadas"),
    "valida uf": lambda s: fiscolib.valida("0100482300112", s),
    "regras": lambda s: fiscolib.valida("0100482300112", "AC", "atuais" + s),
    "formata": lambda s: fiscolib.formata("01" + s, "AC"),
    "formata uf": lambda s: fiscolib.formata("0100482300112", s + "AC"),
    "normaliza": lambda s: fiscolib.normaliza(s + "0100482300112", "AC"),
    "gera uf": lambda s: fiscolib.gera("S" + s),
    "gera forma": lambda s: fiscolib.gera("SP", s),
    "gera forma conhecida e mais": lambda s: fiscolib.gera("SP", "produtor-rural" + s),
    "formas": lambda s: fiscolib.formas(s),
    "ufs_que_aceitam": lambda s: fiscolib.ufs_que_aceitam("0100482300112" + s),
    "lote lista": lambda s: fiscolib.consiste_lote(["01" + s, "0100482300112", s], ["AC", s, "AC"]),
    "lote uf de todas": lambda s: fiscolib.consiste_lote(["0100482300112"], s),
    "lote regras": lambda s: fiscolib.consiste_lote(["0100482300112"], "AC", s),
    "lote NumPy str": lambda s: fiscolib.consiste_lote(np.array(["01" + s, "1"]), np.array(["AC", "A" + s])),
    "lote NumPy objetos": lambda s: fiscolib.consiste_lote(np.array(["01" + s], dtype=object), "AC"),
    "lote pandas string": lambda s: fiscolib.consiste_lote(pd.Series([s, "1"], dtype="string"), "AC"),
    "cnpj.consiste": lambda s: fiscolib.cnpj.consiste("12ABC34501DE3" + s),
    "cpf.valida": lambda s: fiscolib.cpf.valida(s + "52998224725"),
    "documento.formata": lambda s: fiscolib.documento.formata(s),
    "cnpj.normaliza": lambda s: fiscolib.cnpj.normaliza("12ABC34501DE35" + s),
    "cpf.e_valido": lambda s: fiscolib.cpf.e_valido(s),
    "documento.consiste_lote": lambda s: fiscolib.documento.consiste_lote(["1" + s, s]),
    "pis.valida": lambda s: fiscolib.pis.valida("1204621199" + s),
    "pis.valida_lote": lambda s: fiscolib.pis.valida_lote(["1204621199" + s, s]),
    "ie.valida_lote": lambda s: fiscolib.ie.valida_lote(["01" + s, "0100482300112"], ["AC", s]),
    "tipo": lambda s: fiscolib.tipo("pis" + s),
    "dask tipo": lambda s: __import__("fiscolib.dask").dask.consiste_documento(None, "x", "cnpj" + s),
}


@pytest.mark.parametrize("chamada", CADA_TEXTO.values(), ids=CADA_TEXTO.keys())
@pytest.mark.parametrize("surrogate", ["\ud800", "\udfff", "\udc80\ud800"])
def test_surrogate_sozinho_em_cada_texto_e_ufffd(chamada, surrogate):
    # Never a UnicodeEncodeError: the same answer, or the same error, as
    # for U+FFFD in its place.
    lido = _desfecho(chamada, surrogate)
    assert lido == _desfecho(chamada, "\ufffd" * len(surrogate))
    assert not (isinstance(lido, tuple) and isinstance(lido[0], type) and issubclass(lido[0], UnicodeError))


@pytest.mark.parametrize("valor", [None, float("nan"), np.nan, pd.NA])
@pytest.mark.parametrize("chamada", [
    lambda v: fiscolib.valida(v, "AC"),
    lambda v: fiscolib.valida("0100482300112", v, "exportadas"),
    lambda v: fiscolib.formata(v, "AC"),
    lambda v: fiscolib.normaliza("0100482300112", v),
    lambda v: fiscolib.gera(v),
    lambda v: fiscolib.formas(v),
    lambda v: fiscolib.ufs_que_aceitam(v),
    lambda v: fiscolib.cnpj.valida(v),
    lambda v: fiscolib.cpf.formata(v),
    lambda v: fiscolib.documento.normaliza(v),
    lambda v: fiscolib.consiste_lote([v, "0100482300112"], [v, v]),
    lambda v: fiscolib.consiste_lote(("0100482300112", v), v),
    lambda v: fiscolib.consiste_lote(np.array([v, "0100482300112"], dtype=object), np.array(["AC", v], dtype=object)),
    lambda v: fiscolib.consiste_lote(pd.Series([v, "0100482300112"]), pd.Series([v, "AC"], dtype="category")),
    lambda v: fiscolib.consiste_lote(pd.Series(["0100482300112", v], dtype="string"), "AC", "exportadas"),
    lambda v: fiscolib.cpf.consiste_lote(pd.Series([v, "52998224725"], dtype="string")),
    lambda v: fiscolib.cnpj.consiste_lote(iter([v, "12ABC34501DE35"])),
    lambda v: fiscolib.pis.valida(v),
    lambda v: fiscolib.pis.valida_lote(pd.Series([v, "12046211997"], dtype="string")),
    lambda v: fiscolib.ie.valida_lote(np.array([v, "0100482300112"], dtype=object), v),
], ids=lambda c: "")
def test_ausente_e_vazio_em_cada_face(chamada, valor):
    # Missing values read as the empty text, in single calls and batches alike.
    assert _desfecho(chamada, valor) == _desfecho(chamada, "")


# Each call with the rule set given, on a number the two rule sets judge apart.
REGRAS_COM = {
    "consiste": lambda r: fiscolib.consiste("01.004.823/001-12", "AC", r),
    "e_valida": lambda r: fiscolib.e_valida("01.004.823/001-12", "AC", regras=r),
    "valida": lambda r: fiscolib.valida("0100482300112_", "AC", r),
    "consiste_lote": lambda r: fiscolib.consiste_lote(["P-01100424.3/002", "0100482300112"], ["SP", "ACX"], r).tolist(),
}


@pytest.mark.parametrize("chamada", REGRAS_COM.values(), ids=REGRAS_COM.keys())
def test_regras_ausente_e_o_padrao(chamada):
    assert chamada(None) == chamada("atuais") != chamada("exportadas")


@pytest.mark.parametrize("chamada", REGRAS_COM.values(), ids=REGRAS_COM.keys())
@pytest.mark.parametrize("regras", ["ATUAIS", "Atuais", " atuais", "atuais ", "", "EXPORTADAS", "exportada",
                                    b"atuais", 0, float("nan")])
def test_regras_so_as_duas_em_minusculas(chamada, regras):
    with pytest.raises(ValueError, match=r"regras deve ser 'atuais' ou 'exportadas', não "):
        chamada(regras)
