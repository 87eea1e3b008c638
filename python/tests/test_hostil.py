# SPDX-License-Identifier: MIT
"""Inputs whose declared shape lies, and batches that must answer row for row
as the single calls do: the batch reads what is there, sizes its answer from
what it read, and never reads past it."""

import numpy as np
import pytest

import fiscolib

LINHAS = ["0100482300112", "0100482300113", "01A0482300112", None]
UFS = ["AC"] * 4
ESPERADOS = [0, 1, 2, 1]


class ListaQueMente(list):
    def __len__(self):
        return 1000

    def __iter__(self):
        return iter(["x"] * 1000)

    def __getitem__(self, i):
        return "x"


class ListaQueEncolhe(list):
    def __len__(self):
        return 0


class ArrayForjado(np.ndarray):
    # What a subclass says of its memory: a huge shape at a null address.
    @property
    def __array_interface__(self):
        return {"shape": (10**9,), "typestr": "|O", "data": (0, False), "strides": (8,), "version": 3}


@pytest.mark.parametrize("classe", [ListaQueMente, ListaQueEncolhe])
def test_lista_com_len_que_mente(classe):
    inscricoes = classe(LINHAS)
    assert fiscolib.consiste_lote(inscricoes, UFS).tolist() == ESPERADOS
    assert fiscolib.consiste_lote(inscricoes, classe(UFS)).tolist() == ESPERADOS
    assert fiscolib.consiste_lote(inscricoes, "AC").tolist() == ESPERADOS
    with pytest.raises(ValueError, match=r"tamanhos diferentes \(4 e 3\)"):
        fiscolib.consiste_lote(inscricoes, classe(UFS[:3]))


@pytest.mark.parametrize("dtype", [object, "U13", "S13"])
def test_array_com_interface_forjada(dtype):
    base = np.array([x or "" for x in LINHAS], dtype=dtype)
    forjado = base.view(ArrayForjado)
    assert forjado.__array_interface__["shape"] == (10**9,)
    assert fiscolib.consiste_lote(forjado, UFS).tolist() == ESPERADOS
    assert fiscolib.consiste_lote(base, forjado.astype(object).view(ArrayForjado)[:0].tolist() + UFS).tolist() == ESPERADOS


def test_buffer_que_nao_e_de_textos():
    with pytest.raises(TypeError, match="largura fixa"):
        fiscolib.consiste_lote(memoryview(b"0100482300112"), "AC")
    with pytest.raises(TypeError, match="largura fixa"):
        fiscolib.consiste_lote(memoryview(bytes(6)).cast("c", (2, 3)), "AC")


@pytest.mark.parametrize("regras", ["atuais", "exportadas"])
def test_bytes_e_str_misturados_como_um_a_um(regras):
    # One batch with str and bytes rows beyond ASCII: each row is read as its
    # own type says, as a call on its own reads it.
    inscricoes = ["20123456😀", "20123456😀".encode(), "20123456é".encode("latin-1"), "20123456é",
                  "2012345é".encode(), b"201234567", "201234567", None, bytearray(b"20123456\xff")]
    ufs = ["RN", b"RN", "RN", b"RN", "rn", "RN", "RN", "RN", "RN"]
    esperados = [fiscolib.consiste(i, u, regras) for i, u in zip(inscricoes, ufs)]
    assert fiscolib.consiste_lote(inscricoes, ufs, regras).tolist() == esperados
    assert fiscolib.consiste_lote(inscricoes * 40_000, ufs * 40_000, regras, threads=3).tolist() == esperados * 40_000
    s = np.array([i for i in inscricoes if isinstance(i, bytes)])
    assert fiscolib.consiste_lote(s, "RN", regras).tolist() == [fiscolib.consiste(i, "RN", regras) for i in s]


def test_numeros_no_lote_sao_erro_de_tipo():
    for valor in (7, 7.5, np.int64(7), True):
        with pytest.raises(TypeError, match=r"inscricoes\[1\] deve ser str, bytes ou None"):
            fiscolib.consiste_lote(["0100482300112", valor], "AC")


def test_mensagens_de_erro_sao_texto_valido():
    # The value is quoted, cut short, and the message stays valid text.
    for chamada in (lambda: fiscolib.formas("😀" * 500), lambda: fiscolib.gera("\ud800" * 50),
                    lambda: fiscolib.consiste("1", "SP", "é" * 1000)):
        with pytest.raises(ValueError) as e:
            chamada()
        assert len(str(e.value)) < 300
        str(e.value).encode("utf-8")


class ResultadoComDict(fiscolib.Resultado):
    pass  # no __slots__: a __dict__ the extension would not fill


@pytest.mark.parametrize("argumentos, erro, mensagem", [
    ((0, "x", fiscolib.Resultado, (), (), ValueError), ValueError, "nenhum tipo"),
    ((2**40, "x", fiscolib.Resultado, (), (), ValueError), (ValueError, OverflowError), ""),
    ((2, "x", tuple, tuple(fiscolib.MotivoDocumento), ("a", "b", "c"), ValueError), TypeError, "registro"),
    ((2, "x", ResultadoComDict, tuple(fiscolib.MotivoDocumento), ("a", "b", "c"), ValueError), TypeError,
     "registro"),
    ((2, "x", fiscolib.Resultado, (), ("a", "b", "c"), ValueError), TypeError, "motivos"),
    ((2, "x", fiscolib.Resultado, tuple(fiscolib.MotivoDocumento), ("a", "b", 3), ValueError), TypeError, "series"),
    ((2, "x", fiscolib.Resultado, tuple(fiscolib.MotivoDocumento), ("a", "b", "c"), 7), TypeError, "erro"),
])
def test_tipo_feito_a_mao_com_partes_erradas(argumentos, erro, mensagem):
    # The record is filled in place: only a named tuple of its fields, with
    # nothing of its own, is taken.
    with pytest.raises(erro, match=mensagem):
        fiscolib._fiscolib.Tipo(*argumentos)


def test_lote_de_algo_que_nao_e_tipo():
    for chamada in (lambda: fiscolib._fiscolib._consiste_lote(object(), [], None, None, 0, None),
                    lambda: fiscolib._fiscolib._valida_lote("cnpj", [], None, None, None),
                    lambda: fiscolib._fiscolib._verbos(fiscolib.Resultado)):
        with pytest.raises(TypeError, match="tipo deve ser um fiscolib.Tipo"):
            chamada()
    # A kind made by hand answers as the package's own.
    t = fiscolib._fiscolib.Tipo(fiscolib._fiscolib._procura("pis"), "x", fiscolib.Resultado,
                                tuple(fiscolib.MotivoDocumento), fiscolib._SERIES,
                                fiscolib.NumeroInvalido)
    verbos = fiscolib._fiscolib._verbos(t)
    assert verbos["valida"]("120.46211.99-7")[:4] == fiscolib.pis.valida("120.46211.99-7")[:4]
    assert fiscolib._fiscolib._consiste_lote(t, ["12046211997"], None, None, 1, None) == bytearray([0])
