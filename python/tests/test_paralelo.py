# SPDX-License-Identifier: MIT
"""How many threads a batch takes when not told: the CPUs the process may
use, and one inside a Dask worker's task, which runs beside others."""

import os
import subprocess
import sys
import textwrap

import pytest

import fiscolib

MUITAS = 100_000_000  # rows enough for one thread per CPU


def roda(codigo):
    saida = subprocess.run([sys.executable, "-c", textwrap.dedent(codigo)], check=True, capture_output=True, text=True)
    return saida.stdout.split()


@pytest.mark.skipif(not hasattr(os, "sched_setaffinity"), reason="no CPU affinity here")
def test_segue_a_afinidade():
    cpus = sorted(os.sched_getaffinity(0))
    codigo = f"""
        import os, fiscolib
        cpus = {cpus!r}
        for k in (1, 2, len(cpus)):
            os.sched_setaffinity(0, cpus[:k])
            print(fiscolib.threads_padrao({MUITAS}), fiscolib.threads_padrao(10))
        # The batch itself on one allowed CPU, threads told or not.
        os.sched_setaffinity(0, cpus[:1])
        r = fiscolib.consiste_lote(["0100482300112", "x"] * 60_000, "AC")
        print(r.tolist()[:2] == [0, 2] and len(r) == 120_000)
    """
    k2 = min(2, len(cpus))
    assert roda(codigo) == [str(1), "1", str(k2), "1", str(len(cpus)), "1", "True"]


def test_poucas_linhas_uma_thread():
    assert fiscolib.threads_padrao(0) == fiscolib.threads_padrao(49_999) == 1
    assert 1 <= fiscolib.threads_padrao(MUITAS) <= len(os.sched_getaffinity(0))


@pytest.mark.filterwarnings("ignore::DeprecationWarning")  # tornado, inside distributed
def test_uma_thread_numa_tarefa_do_dask():
    distributed = pytest.importorskip("distributed")
    # A real worker in this process, two task threads: each task's batch
    # takes one thread; the same call outside a task takes the CPUs.
    dask = pytest.importorskip("dask")
    # Generous timeouts: the machine may be busy with other builds.
    with dask.config.set({"distributed.comm.timeouts.connect": "60s"}), \
            distributed.Client(processes=False, n_workers=1, threads_per_worker=2, dashboard_address=None,
                               timeout=60) as cliente:
        futuros = cliente.map(fiscolib.threads_padrao, [MUITAS, MUITAS + 1])
        assert cliente.gather(futuros) == [1, 1]
        lote = cliente.submit(fiscolib.consiste_lote, ["0100482300112"] * 100_000, "AC").result()
        assert lote.tolist() == [0] * 100_000
    assert fiscolib.threads_padrao(MUITAS) == fiscolib._fiscolib._threads(MUITAS)
