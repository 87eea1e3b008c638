#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# fiscolib.dask on a real cluster: the package's wheel installed into a
# scratch virtual environment (which sees Debian's Dask), a
# distributed.LocalCluster of three worker processes on 127.0.0.1 started from
# it, a few hundred thousand generated rows (both rule sets, masked numbers,
# empty cells, object and string columns; a column of every federal kind) validated on the workers and
# compared with the single-process batch; the cluster shut down, and no worker
# left running. Bounded in time.
set -euo pipefail
cd "$(dirname "$0")/../.."
raiz=$PWD
export PYTHONDONTWRITEBYTECODE=1
limpa() { rm -rf python/build python/src/*.egg-info; }
limpa
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; limpa' EXIT

/usr/bin/python3 -m venv --system-site-packages "$tmp/venv"
py="$tmp/venv/bin/python"
# One wheel, installed as each worker machine would install it.
FISCOLIB_WERROR=1 /usr/bin/python3 -m build --no-isolation --wheel --outdir "$tmp/dist" python >/dev/null
"$py" -m pip install --no-index --quiet "$tmp"/dist/fiscolib-*.whl

cat >"$tmp/cluster.py" <<'EOF'
import os
import random
import sys
import time

import dask
import pandas as pd
from dask import dataframe as dd
from distributed import Client, LocalCluster

import fiscolib
import fiscolib.dask

LINHAS = 300_000


def linhas(n):
    sorteio = random.Random(27)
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
            x = sorteio.choice([None, "", pd.NA, float("nan"), "ISENTO"])
        elif tipo == 5:
            x = x[:2] + sorteio.choice("Aé€") + x[3:]
        elif tipo == 6:
            uf = sorteio.choice([None, "", "XX", uf.lower()])
        inscricoes.append(x)
        ufs.append(uf)
    # A column of the federal kinds' numbers (CNPJs numeric and alphanumeric,
    # CPFs, PIS/PASEP/NIT) beside them.
    federais = [t for t in fiscolib.TIPOS if not fiscolib.tipo(t).com_uf]
    gerados = {t: fiscolib.tipo(t).gera(n, semente=k) for k, t in enumerate(federais, 1)}
    documentos = []
    for i in range(n):
        de = federais[i % len(federais)]
        x = gerados[de][i]
        tipo = sorteio.randrange(6)
        if tipo == 1:
            x = fiscolib.tipo(de).formata(x)
        elif tipo == 2:
            x = x[:-1] + str((int(x[-1]) + 1) % 10)
        elif tipo == 3:
            x = sorteio.choice([None, "", x.lower(), "11111111111"])
        documentos.append(x)
    return pd.DataFrame({"ie": inscricoes, "uf": ufs, "documento": documentos})


def main():
    inicio = time.monotonic()
    df = linhas(LINHAS)
    df["ie_texto"] = df.ie.astype("string")
    # Generous timeouts: the machine may be busy with other builds.
    dask.config.set({"distributed.comm.timeouts.connect": "60s"})
    with LocalCluster(n_workers=3, threads_per_worker=2, processes=True, host="127.0.0.1",
                      dashboard_address=None, timeout=120) as cluster, Client(cluster, timeout=120) as cliente:
        pids = sorted(cliente.run(os.getpid).values())
        assert len(pids) == 3 and os.getpid() not in pids, pids
        print("workers:", *pids, flush=True)
        ddf = dd.from_pandas(df, npartitions=12).persist()
        for regras in ("atuais", "exportadas"):
            for coluna in ("ie", "ie_texto"):
                distribuido = fiscolib.dask.consiste(ddf, coluna, "uf", regras=regras).compute()
                local = fiscolib.consiste_lote(df[coluna], df.uf, regras)
                assert distribuido.index.equals(df.index) and distribuido.tolist() == local.tolist(), (regras, coluna)
                print(f"dask: {regras}, {coluna} ({df[coluna].dtype}): {len(local):,} rows, "
                      f"{(local == 0).sum():,} valid, as in one process", flush=True)
        for tipo in [t for t in fiscolib.TIPOS if not fiscolib.tipo(t).com_uf] + ["documento"]:
            distribuido = fiscolib.dask.consiste_documento(ddf, "documento", tipo).compute()
            local = fiscolib.tipo(tipo).consiste_lote(df.documento)
            assert distribuido.index.equals(df.index) and distribuido.tolist() == local.tolist(), tipo
            print(f"dask: {tipo}: {len(local):,} rows, {(local == 0).sum():,} valid, as in one process", flush=True)
        amostra = ddf.partitions[:3]
        motivos = fiscolib.dask.valida(amostra, "ie", "uf").compute()
        esperados = [fiscolib.valida(i, u) for i, u in zip(df.ie[motivos.index], df.uf[motivos.index])]
        assert motivos.codigo.tolist() == [r.codigo for r in esperados]
        assert motivos.motivo.tolist() == [r.motivo.name for r in esperados]
        assert motivos.mensagem.tolist() == [r.mensagem for r in esperados]
        print(f"dask: valida on {len(motivos):,} rows, as in one process", flush=True)
        # A task's batch takes one thread: the worker runs one task per thread.
        assert cliente.submit(fiscolib.threads_padrao, 10**8, pure=False).result() == 1
    print(f"dask: cluster closed after {time.monotonic() - inicio:.1f} s", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
EOF

(cd "$tmp" && timeout -k 10 600 "$py" cluster.py) | tee "$tmp/saida"
# Nothing of the cluster is left running.
for pid in $(sed -n 's/^workers: //p' "$tmp/saida"); do
  if kill -0 "$pid" 2>/dev/null; then
    echo "dask: worker $pid still running" >&2
    exit 1
  fi
done
echo "dask: ok"
