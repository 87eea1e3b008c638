# SPDX-License-Identifier: MIT
"""The checkout's case files (tests/casos/*.tsv, format in tests/casos/README.md),
so that the Python package answers the very cases the C tests hold."""

from __future__ import annotations

import re
from pathlib import Path
from typing import NamedTuple

RAIZ = Path(__file__).resolve().parents[2]
PASTA = RAIZ / "tests" / "casos"

_SIMPLES = {"\\": b"\\", "t": b"\t", "n": b"\n", "r": b"\r", "0": b"\0"}
_REPETE = re.compile(r"\{(\d+)\}")


def decodifica(celula: str, onde: str = "") -> bytes | None:
    """One cell's bytes; None for \\N. A lone surrogate (\\uD800) is U+FFFD."""
    if celula == "\\N":
        return None
    saida = bytearray()
    i = 0
    while i < len(celula):
        c = celula[i]
        if c != "\\":
            saida += c.encode("utf-8")
            i += 1
            continue
        e = celula[i + 1 : i + 2]
        if e in _SIMPLES:
            saida += _SIMPLES[e]
            i += 2
        elif e == "x":
            saida.append(int(celula[i + 2 : i + 4], 16))
            i += 4
        elif e == "u":
            u = int(celula[i + 2 : i + 6], 16)
            saida += ("\ufffd" if 0xD800 <= u <= 0xDFFF else chr(u)).encode("utf-8")
            i += 6
        elif e == "*":
            m = _REPETE.match(celula, i + 2)
            if m is None:
                raise ValueError(f"{onde}: \\* precisa de {{contagem}}")
            saida *= int(m.group(1))
            i = m.end()
        else:
            raise ValueError(f"{onde}: escape desconhecido \\{e}")
    return bytes(saida)


def tabela(caminho: Path) -> list[dict]:
    """The rows of a file in the format: column name -> the cell's bytes (None
    for \\N), plus 'linha', the line number."""
    colunas: list[str] | None = None
    linhas = []
    with open(caminho, encoding="utf-8", newline="\n") as f:
        for numero, texto in enumerate(f, 1):
            texto = texto.removesuffix("\n")
            if texto.endswith("\r"):
                raise ValueError(f"{caminho}:{numero}: CR")
            if not texto or texto.startswith("#"):
                continue
            celulas = texto.split("\t")
            if colunas is None:
                colunas = celulas
                continue
            if len(celulas) != len(colunas):
                raise ValueError(f"{caminho}:{numero}: {len(celulas)} células, o cabeçalho tem {len(colunas)}")
            onde = f"{caminho.name}:{numero}"
            linha = {k: decodifica(v, onde) for k, v in zip(colunas, celulas)}
            linha["linha"] = numero
            linhas.append(linha)
    return linhas


def _cabecalho(caminho: Path) -> list[str]:
    with open(caminho, encoding="utf-8", newline="\n") as f:
        for texto in f:
            if texto.strip() and not texto.startswith("#"):
                return texto.rstrip("\n").split("\t")
    return []


# The files of verdicts (a kind and a code per row): the states', comum's,
# the federal numbers'; not the generator's.
ARQUIVOS = sorted(p.stem for p in PASTA.glob("*.tsv") if {"tipo", "numero", "codigo"} <= set(_cabecalho(p)))


class Caso(NamedTuple):
    arquivo: str
    linha: int
    grupo: str
    tipo: str  # a kind's identifier, or "documento"
    regras: str  # "atuais", "exportadas", or "" for a kind without them
    numero: bytes | None
    uf: bytes | None
    codigo: int
    motivo: str  # "" when the row does not say
    posicao: int | None
    esperado: str
    mensagem: str
    normalizada: str
    formatada: str
    nota: str

    @property
    def onde(self) -> str:
        return f"{self.arquivo}.tsv:{self.linha}"


def casos(arquivo: str) -> list[Caso]:
    """One file's cases ('comum', 'ac', 'documentos', ...)."""
    saida = []
    for l in tabela(PASTA / f"{arquivo}.tsv"):
        def texto(k: str) -> str:
            v = l.get(k)
            return "" if v is None else v.decode("utf-8")

        posicao = texto("posicao")
        saida.append(Caso(arquivo, l["linha"], texto("grupo"), texto("tipo"), texto("regras"), l["numero"],
                          l.get("uf"), int(texto("codigo")), texto("motivo"), int(posicao) if posicao else None,
                          texto("esperado"), texto("mensagem"), texto("normalizada"), texto("formatada"),
                          texto("nota")))
    return saida


def todos() -> list[Caso]:
    return [c for a in ARQUIVOS for c in casos(a)]
