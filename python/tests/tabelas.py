"""The C library's case tables, read from the checkout's C++ test sources so
that the Python package answers the very cases the C tests hold:

  tests/casos/*.h          Caso {inscricao, uf, esperado, porque}: the exported rules
  tests/ie/atuais_test.cpp Caso {inscricao, uf, codigo, kMotivo, posicao, porque}: today's
                           rules (kExportadasPorMotivo: the exported ones), and
                           Contraste {uf, inscricao, exportada, atual}
"""

from __future__ import annotations

import re
from pathlib import Path

RAIZ = Path(__file__).resolve().parents[2]

_ESCAPES = {"n": 10, "r": 13, "t": 9, "v": 11, "f": 12, "a": 7, "b": 8, "\\": 92, '"': 34, "'": 39, "?": 63}
_TOKEN = re.compile(r'\s*(?:"((?:[^"\\]|\\.)*)"(?:sv)?|(nullptr)|(-?\d+)|(k\w+)|(,))', re.S)
_TABELA = re.compile(r"(?:constexpr|const)\s+(\w+)\s+(k\w+)\[\]\s*=\s*\{")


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


def _motivo(nome: str) -> str:
    """kUfDesconhecida -> UF_DESCONHECIDA."""
    return re.sub(r"(?<!^)([A-Z])", r"_\1", nome[1:]).upper()


def _campos(linha: str) -> list:
    """One row's fields: adjacent literals joined, as in C; kMotivo names as
    the Motivo member's name."""
    saida: list = []
    atual = None
    pos = 0
    while pos < len(linha.rstrip()):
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
        elif m.group(4):
            atual = _motivo(m.group(4))
        else:
            saida.append(atual)
            atual = None
    saida.append(atual)
    return saida


def _linhas(corpo: str) -> list[str]:
    """The brace groups at the top of a table's body, strings and comments skipped."""
    linhas, nivel, inicio, i = [], 0, 0, 0
    while i < len(corpo):
        c = corpo[i]
        if c == '"':
            i += 1
            while corpo[i] != '"':
                i += 2 if corpo[i] == "\\" else 1
        elif corpo.startswith("//", i):
            i = corpo.index("\n", i)
        elif c == "{":
            nivel += 1
            if nivel == 1:
                inicio = i + 1
        elif c == "}":
            if nivel == 0:
                break  # the table's own closing brace
            nivel -= 1
            if nivel == 0:
                linhas.append(corpo[inicio:i])
        i += 1
    return linhas


def tabelas(padrao: str) -> dict[str, tuple[str, list[list]]]:
    """Every table in the files matching `padrao` (relative to the checkout's
    root): its name -> (its struct's name, its rows)."""
    saida = {}
    for caminho in sorted(RAIZ.glob(padrao)):
        texto = caminho.read_text(encoding="utf-8")
        for m in _TABELA.finditer(texto):
            saida[m.group(2)] = (m.group(1), [_campos(l) for l in _linhas(texto[m.end():])])
    return saida
