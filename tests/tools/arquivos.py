# SPDX-License-Identifier: MIT
"""Customer files through the built fiscolib command, read back as a user
reads them: Python's csv module and pandas, each in the one encoding the file
should be in; JSON Lines with json. Every input field must come back intact,
each verdict in its column.

    python3 arquivos.py <fiscolib>

Exits 0 when every case holds; prints each failure.
"""

import csv
import io
import json
import os
import subprocess
import sys
import tempfile

import pandas as pd

FISCOLIB = sys.argv[1]
falhas = []


def confere(condicao, texto):
    if not condicao:
        falhas.append(texto)


def roda(args, entrada, esperado=0):
    """The command over the bytes given as a file; its output's bytes."""
    with tempfile.NamedTemporaryFile(suffix=".csv", delete=False) as f:
        f.write(entrada)
        caminho = f.name
    try:
        r = subprocess.run([os.fsencode(FISCOLIB), b"consiste", *args, b"--arquivo", os.fsencode(caminho)],
                           capture_output=True, timeout=60, check=False)
    finally:
        os.unlink(caminho)
    confere(r.returncode == esperado, f"{args}: exit {r.returncode}, not {esperado}: {r.stderr[-400:]!r}")
    return r.stdout


def b(*args):
    return [a if isinstance(a, bytes) else a.encode() for a in args]


# A customer file: a header with a "codigo" and a "resultado" of its own,
# accented names, an address over two lines (LF in one record, CR LF in
# another), a quote, the delimiter inside quotes.
CABECALHO = ["codigo", "resultado", "Razão Social", "Inscrição Estadual", "UF", "Endereço"]
LINHAS = [
    ["1", "cliente antigo", "José & Filhos", "0100482300112", "AC", "Rua A, 1"],
    ["2", "", "Ação; \"Ótima\" Ltda", "0100482300113", "ac", "Rua B\nApto 3"],
    ["3", "x", "Maçã ME", "01A0482300112", "AC", "Av. C\r\nBloco 2"],
    ["4", "", "Sem Inscrição", "ISENTO", "SP", ""],
]
VEREDITOS = [(0, "válida"), (1, "inválida"), (2, "erro"), (0, "válida")]


def csv_de(linhas, codificacao, bom=False):
    s = io.StringIO(newline="")
    w = csv.writer(s, delimiter=";", lineterminator="\r\n")
    for l in linhas:
        w.writerow(l)
    dados = s.getvalue().encode(codificacao)
    return (b"\xef\xbb\xbf" if bom else b"") + dados


def confere_csv(nome, saida, codificacao, bom):
    """Reads the output back, with csv and pandas, in its one encoding."""
    confere(saida.startswith(b"\xef\xbb\xbf") == bom, f"{nome}: byte-order mark {'missing' if bom else 'added'}")
    try:
        texto = saida.decode("utf-8-sig" if bom else codificacao)
    except UnicodeDecodeError as e:
        confere(False, f"{nome}: the output is not {codificacao} throughout: {e}")
        return
    if codificacao == "latin-1":
        confere("Ã" not in texto, f"{nome}: UTF-8 inside the Latin-1 output: {texto[:200]!r}")
    lidas = list(csv.reader(io.StringIO(texto, newline=""), delimiter=";"))
    if not lidas:
        confere(False, f"{nome}: nothing written")
        return
    nomes = CABECALHO + ["ie_codigo", "ie_resultado", "ie_motivo", "ie_mensagem", "ie_ufs"]
    confere(lidas[0] == nomes, f"{nome}: header {lidas[0]}")
    confere(len(lidas) == 1 + len(LINHAS), f"{nome}: {len(lidas)} records read back, not {1 + len(LINHAS)}")
    for linha, lida, (codigo, palavra) in zip(LINHAS, lidas[1:], VEREDITOS):
        confere(lida[:6] == linha, f"{nome}: fields {lida[:6]} != {linha}")
        confere(lida[6:8] == [str(codigo), palavra], f"{nome}: result {lida[6:8]} for {linha[3]}")
    df = pd.read_csv(io.BytesIO(saida), sep=";", encoding="utf-8" if bom else codificacao, dtype=str,
                     keep_default_na=False)
    confere(list(df.columns) == nomes, f"{nome}: pandas reads the columns as {list(df.columns)}")
    confere(list(df["codigo"]) == [l[0] for l in LINHAS], f"{nome}: the file's own codigo column: {list(df['codigo'])}")
    confere(list(df["ie_codigo"]) == [str(v[0]) for v in VEREDITOS], f"{nome}: ie_codigo {list(df['ie_codigo'])}")
    confere(list(df["ie_resultado"]) == [v[1] for v in VEREDITOS], f"{nome}: ie_resultado {list(df['ie_resultado'])}")
    confere(list(df["Endereço"]) == [l[5] for l in LINHAS], f"{nome}: addresses {list(df['Endereço'])}")


# 1. The encodings: out as in, or as asked; the column named in UTF-8 or in
# Latin-1 matches a header in either.
ARGS = ["--coluna-inscricao", "Inscrição Estadual", "--coluna-uf", "uf", "--motivo"]
for nome, codificacao, bom, extra, saida_em in [
    ("Latin-1", "latin-1", False, [], "latin-1"),
    ("UTF-8", "utf-8", False, [], "utf-8"),
    ("UTF-8 with BOM", "utf-8", True, [], "utf-8"),
    ("Latin-1 to UTF-8", "latin-1", False, ["--codificacao-saida", "utf-8"], "utf-8"),
    ("UTF-8 to Latin-1", "utf-8", False, ["--codificacao-saida", "latin1"], "latin-1"),
]:
    entrada = csv_de([CABECALHO] + LINHAS, codificacao, bom)
    confere_csv(nome, roda(b(*ARGS, *extra), entrada), saida_em, bom and saida_em == "utf-8")
    # The column name as a Latin-1 terminal would pass it.
    latin1 = [ARGS[0], "Inscrição Estadual".encode("latin-1"), *ARGS[2:], *extra]
    confere_csv(nome + ", a Latin-1 argument", roda(b(*latin1), entrada), saida_em, bom and saida_em == "utf-8")

# 2. JSON Lines: valid UTF-8 whatever the input, every field by its name,
# no key twice.
for codificacao in ("latin-1", "utf-8"):
    saida = roda(b(*ARGS, "--formato", "jsonl"), csv_de([CABECALHO] + LINHAS, codificacao))
    objetos = []
    for linha in saida.decode("utf-8").splitlines():
        pares = json.loads(linha, object_pairs_hook=lambda p: p)
        chaves = [k for k, _ in pares]
        confere(len(chaves) == len(set(chaves)), f"JSON Lines from {codificacao}: a key twice: {chaves}")
        objetos.append(dict(pares))
    confere(len(objetos) == len(LINHAS), f"JSON Lines from {codificacao}: {len(objetos)} objects")
    for o, linha, (codigo, palavra) in zip(objetos, LINHAS, VEREDITOS):
        confere([o.get(c) for c in CABECALHO] == linha, f"JSON Lines from {codificacao}: {o}")
        confere((o["ie_codigo"], o["ie_resultado"]) == (codigo, palavra), f"JSON Lines from {codificacao}: {o}")

# 3. A header that already has a result column's name, a name given twice,
# the same column for both: usage errors, nothing written.
for cabecalho, args in [
    (["ie_codigo", "ie", "uf"], ["--coluna-inscricao", "ie", "--coluna-uf", "uf"]),
    (["IE_Resultado", "ie", "uf"], ["--coluna-inscricao", "2", "--coluna-uf", "3", "--cabecalho"]),
    (["ie", "ie", "uf"], ["--coluna-inscricao", "ie", "--coluna-uf", "uf"]),
    (["ie", "uf"], ["--coluna-inscricao", "ie", "--coluna-uf", "1"]),
]:
    saida = roda(b(*args), csv_de([cabecalho, ["0100482300112", "AC", "AC"][: len(cabecalho)]], "utf-8"), 64)
    confere(saida == b"", f"{cabecalho}: output written: {saida!r}")

# 4. Malformed records in a ten-column file: the fields they have, the result
# columns in their places; pandas reads every row at the header's width.
DEZ = [f"c{i}" for i in range(1, 9)] + ["ie", "uf"]
registros = [
    [str(i) for i in range(1, 9)] + ["0100482300112", "AC"],
    ["1", "2", "3"],                               # fields missing
    [str(i) for i in range(1, 13)],                # more fields than the header
    [str(i) for i in range(1, 9)] + ["0100482300113", "AC"],
]
entrada = csv_de([DEZ] + registros, "utf-8") + b'1;"aberta;3\r\n' + b"1;2;3;4;5;6;7;8;0100482300112;AC\r\n"
saida = roda(b("--coluna-inscricao", "ie", "--coluna-uf", "uf"), entrada)
df = pd.read_csv(io.BytesIO(saida), sep=";", dtype=str, keep_default_na=False)
confere(list(df.columns) == DEZ + ["ie_codigo", "ie_resultado"], f"ten columns: {list(df.columns)}")
confere(list(df["ie_resultado"]) == ["válida", "malformada", "malformada", "inválida", "malformada", "válida"],
        f"ten columns: ie_resultado {list(df['ie_resultado'])}")
confere(list(df["ie_codigo"]) == ["0", "", "", "1", "", "0"], f"ten columns: ie_codigo {list(df['ie_codigo'])}")
confere(list(df.iloc[1, :3]) == ["1", "2", "3"], f"ten columns: the short record's fields {list(df.iloc[1])}")

# 5. --formato codigo: one line per record, in order, records over two lines
# and empty lines counted as the input has them.
entrada = csv_de([["0100482300112", "AC"], ["0100482300113\n", "AC"], ["x", "SP"]], "utf-8") + b"\r\n" + b"solta\r\n"
saida = roda(b("--formato", "codigo"), entrada)
confere(saida == b"0\n1\n2\n\n\n", f"--formato codigo: {saida!r}")

if falhas:
    print("\n".join(falhas))
    sys.exit(1)
print("every case holds")
