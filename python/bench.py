# SPDX-License-Identifier: MIT
"""Benchmark of the fiscolib package, with its floors measured in the same run.

    /usr/bin/python3 python/bench.py [--linhas N] [--repeticoes R]

with the package installed (see the README) and the C library
fiscolib-numero built, for the floors of the batch calls, with the flags the
package's core is compiled with (python/bench-bibliotecas.sh, which
scripts/bench.sh python runs): in the folder FISCOLIB_BIBLIOTECAS names, else
in build/python-bench/library. Exits 3 when a goal is not met.

Rows: N registrations (1,000,000 by default) of all 27 states from a fixed
seed: valid numbers, masked numbers, a wrong check digit, a wrong length, a
stray letter, ISENTO, blanks around. Each figure is the best of R runs; the
two figures of a goal are run in turn (the one-thread batch and the C call
2 x R times), so that a change in a shared machine's load weighs on both.

Goals:
  consiste_lote, one thread, per row
                         <= 1.3 x the C library's batch call alone
                            (fiscolib_numero_consiste_contiguo) on the same rows
                            already laid end to end, what the binding adds
                            being the reading of the Python objects;
  consiste_lote per row  <= 0.05 x the pure-Python floor per row: a loop that
                            does only len(x) and one weighted sum modulo 11
                            over the same rows, the least any validator
                            written in Python does;
  consiste per call      <= 2 x one call of str.startswith(x, uf), a C
                            builtin with two string arguments, in the same
                            loop over the same rows;
  cnpj.consiste_lote, one thread, per row
                         <= 1.3 x the C library's batch call alone
                            (fiscolib_numero_consiste_contiguo) on the same
                            rows laid end to end: N CNPJs, numeric and
                            alphanumeric, masked, bare, with a wrong check
                            digit, in lower case, with blanks around.

Beside them, without a goal: one call of a federal kind (cnpj.consiste,
cnpj.valida) over the same CNPJs, and the PIS batch.
"""

from __future__ import annotations

import argparse
import array
import ctypes
import gc
import os
import platform
import random
import sys
import time

import fiscolib

PESOS = (2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7)

# The kinds' bits and the option bits of the C calls (fiscolib/numero.h).
NUMERO_IE = 0x1
NUMERO_CNPJ = 0x2
NUMERO_UTF8 = 0x2


def biblioteca_c(nome: str) -> ctypes.CDLL:
    """One of the C libraries, for the floors: the package has them compiled
    in and exposes nothing of them for a benchmark."""
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    pasta = os.environ.get("FISCOLIB_BIBLIOTECAS") or os.path.join(raiz, "build", "python-bench", "library")
    caminho = os.path.join(pasta, f"lib{nome}.so")
    if not os.path.exists(caminho):
        sys.exit(f"bench.py: {caminho} not found: build it (python/bench-bibliotecas.sh does) "
                 "or name its folder in FISCOLIB_BIBLIOTECAS")
    return ctypes.CDLL(caminho)


def chamada_contigua(funcao, tipos: int, textos: bytes, inicios: array.array[int], *resto) -> bytearray:
    """The C batch call alone on rows laid end to end, as the binding's batch
    would call it, its codes into a new bytearray; `resto` goes between the
    offsets and the codes."""
    n = len(inicios) - 1
    codigos = bytearray(n)
    e = funcao(tipos, n, textos, inicios.buffer_info()[0], *resto, (ctypes.c_int8 * n).from_buffer(codigos))
    if e != 0:
        raise RuntimeError(f"{funcao.__name__}: {e}")
    return codigos


def linhas(n: int) -> tuple[list[str], list[str]]:
    sorteio = random.Random(2026)
    por_uf = -(-n // len(fiscolib.UFS))
    numeros = {uf: fiscolib.gera(uf, quantidade=por_uf, semente=k) for k, uf in enumerate(fiscolib.UFS)}
    inscricoes, ufs = [], []
    for i in range(n):
        uf = fiscolib.UFS[i % len(fiscolib.UFS)]
        x = numeros[uf][i // len(fiscolib.UFS)]
        tipo = sorteio.randrange(10)
        if tipo in (1, 2):
            x = fiscolib.formata(x, uf)
        elif tipo == 3:
            x = x[:-1] + str((int(x[-1]) + 1) % 10)
        elif tipo == 4:
            x = x[:-1]
        elif tipo == 5:
            x = x[:2] + "A" + x[3:]
        elif tipo == 6:
            x = f"  {x}\r\n"
        elif tipo == 7 and i % 7 == 0:
            x = "ISENTO"
        inscricoes.append(x)
        ufs.append(uf)
    return inscricoes, ufs


def cnpjs(n: int) -> list[str]:
    sorteio = random.Random(2027)
    numeros = fiscolib.cnpj.gera(n, semente=1)
    alfanumericos = fiscolib.cnpj.gera(n, semente=2, alfanumerico=True)
    saida = []
    for i in range(n):
        x = alfanumericos[i] if i % 2 else numeros[i]
        tipo = sorteio.randrange(8)
        if tipo in (1, 2):
            x = fiscolib.cnpj.formata(x)
        elif tipo == 3:
            x = x[:-1] + str((int(x[-1]) + 1) % 10)
        elif tipo == 4:
            x = x.lower()
        elif tipo == 5:
            x = f"  {x}\r\n"
        saida.append(x)
    return saida


def piso_python(inscricoes: list[str], ufs: list[str]) -> None:
    for x in inscricoes:
        n = len(x)
        s = 0
        for p, c in zip(PESOS, x):
            s += p * (ord(c) - 48)
        s % 11
        n


def chamadas_startswith(inscricoes: list[str], ufs: list[str]) -> None:
    startswith = str.startswith
    for x, u in zip(inscricoes, ufs):
        startswith(x, u)


def chamadas_consiste(inscricoes: list[str], ufs: list[str]) -> None:
    consiste = fiscolib.consiste
    for x, u in zip(inscricoes, ufs):
        consiste(x, u)


def chamadas_valida(inscricoes: list[str], ufs: list[str]) -> None:
    valida = fiscolib.valida
    for x, u in zip(inscricoes, ufs):
        valida(x, u)


def lote(inscricoes, ufs) -> None:
    fiscolib.consiste_lote(inscricoes, ufs)


def lote_1(inscricoes, ufs) -> None:
    fiscolib.consiste_lote(inscricoes, ufs, threads=1)


def cnpj_lote_1(numeros: list[str], _: list[str]) -> None:
    fiscolib.cnpj.consiste_lote(numeros, threads=1)


def chamadas_cnpj_consiste(numeros: list[str], _: list[str]) -> None:
    consiste = fiscolib.cnpj.consiste
    for x in numeros:
        consiste(x)


def chamadas_cnpj_valida(numeros: list[str], _: list[str]) -> None:
    valida = fiscolib.cnpj.valida
    for x in numeros:
        valida(x)


def cnpj_contiguas(numeros: list[str]) -> tuple[bytes, array.array[int]]:
    inicios = array.array("Q", [0])
    for x in numeros:
        inicios.append(inicios[-1] + len(x.encode()))
    return "".join(numeros).encode(), inicios


def contiguas(inscricoes: list[str], ufs: list[str]) -> tuple[bytes, array.array[int], bytes, array.array[int]]:
    """The rows laid end to end, as the C batch call takes them."""
    inicios = array.array("Q", [0])
    uf_inicios = array.array("Q", [0])
    for x, u in zip(inscricoes, ufs):
        inicios.append(inicios[-1] + len(x.encode()))
        uf_inicios.append(uf_inicios[-1] + len(u.encode()))
    return "".join(inscricoes).encode(), inicios, "".join(ufs).encode(), uf_inicios


def melhor(funcao, inscricoes, ufs, repeticoes: int) -> float:
    """Best time per row, in nanoseconds."""
    funcao(inscricoes[:1000], ufs[:1000])  # imports and first-call costs out of the way
    tempos = []
    for _ in range(repeticoes):
        gc.collect()
        gc.disable()
        inicio = time.perf_counter_ns()
        funcao(inscricoes, ufs)
        tempos.append(time.perf_counter_ns() - inicio)
        gc.enable()
    return min(tempos) / len(inscricoes)


def melhores(funcoes, inscricoes, ufs, repeticoes: int) -> list[float]:
    """Best time per row of each, in nanoseconds, their runs taken in turn so
    that a change in the machine's load weighs on all of them alike."""
    for funcao in funcoes:
        funcao(inscricoes[:1000], ufs[:1000])
    tempos: list[list[int]] = [[] for _ in funcoes]
    for _ in range(repeticoes):
        for funcao, t in zip(funcoes, tempos):
            gc.collect()
            gc.disable()
            inicio = time.perf_counter_ns()
            funcao(inscricoes, ufs)
            t.append(time.perf_counter_ns() - inicio)
            gc.enable()
    return [min(t) / len(inscricoes) for t in tempos]


def main() -> int:
    args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    args.add_argument("--linhas", type=int, default=1_000_000)
    args.add_argument("--repeticoes", type=int, default=5)
    opcoes = args.parse_args()

    inscricoes, ufs = linhas(opcoes.linhas)
    r = opcoes.repeticoes
    print(f"fiscolib {fiscolib.__version__} (rules {fiscolib.versao_regras()}), Python {platform.python_version()} "
          f"({sys.executable}), {platform.machine()}, {len(inscricoes):,} rows, best of {r}")

    # The C call's rows laid end to end once, outside the timing.
    contiguas_todas = contiguas(inscricoes, ufs)
    contiguas_1000 = contiguas(inscricoes[:1000], ufs[:1000])

    numero = biblioteca_c("fiscolib-numero").fiscolib_numero_consiste_contiguo
    numero.restype = ctypes.c_int32
    numero.argtypes = [ctypes.c_uint32, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_void_p, ctypes.c_char_p,
                       ctypes.c_void_p, ctypes.c_uint32, ctypes.c_void_p]

    def c_contiguo(a: list[str], b: list[str]) -> None:
        t, i, u, ui = contiguas_todas if len(a) == len(inscricoes) else contiguas_1000
        chamada_contigua(numero, NUMERO_IE, t, i, u, ui.buffer_info()[0], NUMERO_UTF8)

    figuras = {
        "pure-Python floor (len + weighted sum mod 11), per row": melhor(piso_python, inscricoes, ufs, r),
        "consiste_lote, list, per row": melhor(lote, inscricoes, ufs, r),
    }
    (figuras["consiste_lote, list, one thread, per row"],
     figuras["C batch call alone (contiguous), one thread, per row"]) = melhores([lote_1, c_contiguo], inscricoes,
                                                                                 ufs, 2 * r)
    (figuras["str.startswith(x, uf), per call"],
     figuras["consiste(x, uf), per call"]) = melhores([chamadas_startswith, chamadas_consiste], inscricoes, ufs, r)
    figuras["valida(x, uf), per call"] = melhor(chamadas_valida, inscricoes, ufs, max(1, r // 2))
    try:
        import numpy as np
    except ImportError:
        pass
    else:
        figuras["consiste_lote, NumPy str array, per row"] = melhor(lote, np.array(inscricoes), np.array(ufs), r)
        try:
            import pandas as pd
        except ImportError:
            pass
        else:
            df = pd.DataFrame({"ie": inscricoes, "uf": ufs})
            figuras["consiste_lote, pandas Series, per row"] = melhor(lambda a, b: lote(df.ie, df.uf), inscricoes,
                                                                      ufs, r)

    # CNPJs: the one-thread batch against the C call alone on the same rows.
    numeros = cnpjs(len(inscricoes))
    cnpj_todas = cnpj_contiguas(numeros)
    cnpj_1000 = cnpj_contiguas(numeros[:1000])

    def cnpj_c_contiguo(a: list[str], _: list[str]) -> None:
        chamada_contigua(numero, NUMERO_CNPJ, *(cnpj_todas if len(a) == len(numeros) else cnpj_1000), None, None,
                         NUMERO_UTF8)

    (figuras["cnpj.consiste_lote, list, one thread, per row"],
     figuras["C CNPJ batch call alone (contiguous), one thread, per row"]) = melhores(
        [cnpj_lote_1, cnpj_c_contiguo], numeros, ufs, 2 * r)
    figuras["cnpj.consiste_lote, list, per row"] = melhor(lambda a, _: fiscolib.cnpj.consiste_lote(a), numeros, ufs, r)
    figuras["cnpj.consiste(x), per call"] = melhor(chamadas_cnpj_consiste, numeros, ufs, r)
    figuras["cnpj.valida(x), per call"] = melhor(chamadas_cnpj_valida, numeros, ufs, max(1, r // 2))
    pis = fiscolib.pis.gera(len(inscricoes), semente=3)
    figuras["pis.consiste_lote, list, one thread, per row"] = melhor(
        lambda a, _: fiscolib.pis.consiste_lote(a, threads=1), pis, ufs, r)

    largura = max(map(len, figuras))
    for nome, ns in figuras.items():
        print(f"  {nome:<{largura}}  {ns:9.1f} ns")

    piso = figuras["pure-Python floor (len + weighted sum mod 11), per row"]
    por_linha = figuras["consiste_lote, list, per row"]
    builtin = figuras["str.startswith(x, uf), per call"]
    chamada = figuras["consiste(x, uf), per call"]
    um = figuras["consiste_lote, list, one thread, per row"]
    c = figuras["C batch call alone (contiguous), one thread, per row"]
    metas = [
        ("consiste_lote one thread <= 1.3 x C batch call", um / c, 1.3),
        ("consiste_lote per row <= 0.05 x pure-Python floor", por_linha / piso, 0.05),
        ("consiste per call <= 2 x str.startswith call", chamada / builtin, 2.0),
        ("cnpj.consiste_lote one thread <= 1.3 x C batch call",
         figuras["cnpj.consiste_lote, list, one thread, per row"]
         / figuras["C CNPJ batch call alone (contiguous), one thread, per row"], 1.3),
    ]
    falhou = False
    for nome, razao, limite in metas:
        ok = razao <= limite
        falhou |= not ok
        print(f"goal: {nome}: {razao:.3f} x -> {'met' if ok else 'NOT MET'}")
    return 3 if falhou else 0


if __name__ == "__main__":
    sys.exit(main())
