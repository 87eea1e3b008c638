# SPDX-License-Identifier: MIT
"""Many threads at once: the batch call releases the GIL, so batches (some
on helper threads of their own) really run side by side; every answer must
equal the single-threaded one."""

import threading

import fiscolib
from test_lote import MISTAS

THREADS = 8


def test_threads_ao_mesmo_tempo():
    inscricoes, ufs = MISTAS
    esperados = {r: fiscolib.consiste_lote(inscricoes, ufs, r).tolist() for r in ("atuais", "exportadas")}
    amostra = list(zip(inscricoes[:2000], ufs[:2000]))
    resultados_esperados = [fiscolib.valida(i, u) for i, u in amostra]
    largada = threading.Barrier(THREADS)
    falhas = []

    def trabalho(k):
        regras = "atuais" if k % 2 == 0 else "exportadas"
        largada.wait()
        for _ in range(5):
            if fiscolib.consiste_lote(inscricoes, ufs, regras, threads=k % 3 + 1).tolist() != esperados[regras]:
                falhas.append(f"lote, thread {k}")
            if [fiscolib.valida(i, u) for i, u in amostra] != resultados_esperados:
                falhas.append(f"valida, thread {k}")

    threads = [threading.Thread(target=trabalho, args=(k,)) for k in range(THREADS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not falhas


def test_lista_alterada_durante_o_lote():
    # The batch works on its own copy of the list: another thread replacing
    # every text (freeing the old ones) while the batch runs changes nothing.
    inscricoes, ufs = list(MISTAS[0]), list(MISTAS[1])
    esperados = fiscolib.consiste_lote(inscricoes, ufs).tolist()
    parar = threading.Event()

    def altera():
        while not parar.is_set():
            for k, s in enumerate(inscricoes):
                if isinstance(s, str):
                    inscricoes[k] = (s + ".")[:-1]  # equal text, new object

    t = threading.Thread(target=altera)
    t.start()
    try:
        for _ in range(20):
            assert fiscolib.consiste_lote(inscricoes, ufs).tolist() == esperados
    finally:
        parar.set()
        t.join()
