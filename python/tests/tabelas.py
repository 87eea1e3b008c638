"""The C library's case tables (C++ headers of rows {inscricao, uf, esperado,
"why"}), read from the checkout so that the Python package answers the very
cases the C tests hold."""

from __future__ import annotations

import re
from dataclasses import dataclass
from pathlib import Path

RAIZ = Path(__file__).resolve().parents[2]

_TOKEN = re.compile(r'\s*(?:"((?:[^"\\]|\\.)*)"|(nullptr)|(-?\d+)|(,))', re.S)
_ESCAPES = {"n": 10, "r": 13, "t": 9, "v": 11, "f": 12, "a": 7, "b": 8, "\\": 92, '"': 34, "'": 39, "?": 63}


def literal(corpo: str) -> bytes:
    """The bytes of a C string literal's body."""
    saida = bytearray()
    i = 0
    while i < len(corpo):
        c = corpo[i]
        if c != "\\":
            saida += c.encode("utf-8")
            i += 1
            continue
        e = corpo[i + 1]
        if e == "x":
            j = i + 2
            while j < len(corpo) and corpo[j] in "0123456789abcdefABCDEF":
                j += 1
            saida.append(int(corpo[i + 2 : j], 16) & 0xFF)
            i = j
        elif e in "01234567":
            j = i + 1
            while j < len(corpo) and j < i + 4 and corpo[j] in "01234567":
                j += 1
            saida.append(int(corpo[i + 1 : j], 8) & 0xFF)
            i = j
        else:
            saida.append(_ESCAPES[e])
            i += 2
    return bytes(saida)


def campos(linha: str) -> list[bytes | int | None]:
    """The fields of one row's braces: adjacent literals joined, as in C."""
    saida: list[bytes | int | None] = []
    atual: bytes | int | None = None
    pos = 0
    while pos < len(linha):
        m = _TOKEN.match(linha, pos)
        if m is None:
            raise ValueError(f"linha de casos ilegível: {linha!r}")
        pos = m.end()
        if m.group(1) is not None:
            atual = (atual if isinstance(atual, bytes) else b"") + literal(m.group(1))
        elif m.group(2):
            atual = None
        elif m.group(3):
            atual = int(m.group(3))
        else:
            saida.append(atual)
            atual = None
        if linha[pos:].strip() == "":
            break
    saida.append(atual)
    return saida


@dataclass(frozen=True)
class Caso:
    tabela: str
    inscricao: bytes | None
    uf: bytes | None
    esperado: int
    porque: str
    extra: tuple = ()

    def __str__(self) -> str:
        return f"{self.tabela}: {self.inscricao!r} {self.uf!r} -> {self.esperado} ({self.porque})"


_TABELA = re.compile(r"inline constexpr \w+ (k\w+)\[\] = \{(.*?)\n\};", re.S)
_LINHA = re.compile(r"^\s*\{(.*)\},\s*(?://.*)?$")


def le_tabelas(*padroes: str) -> list[Caso]:
    """Every row of the tables in the headers matching the patterns (relative
    to the checkout's root)."""
    casos = []
    for padrao in padroes:
        for caminho in sorted(RAIZ.glob(padrao)):
            texto = caminho.read_text(encoding="utf-8")
            for nome, corpo in _TABELA.findall(texto):
                for linha in corpo.splitlines():
                    m = _LINHA.match(linha)
                    if m is None:
                        continue
                    f = campos(m.group(1))
                    casos.append(Caso(nome, f[0], f[1], f[2], f[-1].decode("utf-8"), tuple(f[3:-1])))
    return casos
