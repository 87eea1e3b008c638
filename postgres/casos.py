#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The shared case files (tests/casos/*.tsv, format in tests/casos/README.md)
through the extension's verbs, every kind and every file, the states' too:
each row through fiscolib.numero_valida with the row's kind, and
numero_consiste, numero_e_valido, numero_motivo, numero_formata and
numero_normaliza beside it; the generator's files through numero_gera.

Two databases: one in SQL_ASCII, where a text is the file's bytes and every
field must be the file's, messages included; one in UTF-8, where a text is
the file's characters (a row whose bytes are no UTF-8 cannot be given) and
positions count characters, so that a row outside ASCII is checked for its
verdict, and its message only where the texts are printable ASCII (a
character and a byte are written differently). A row with a NUL, which
PostgreSQL text cannot hold, is left out. Runs against the server that
PGHOST and PGPORT name, with the extension installed:

  bash postgres/scratch-cluster.sh python3 postgres/casos.py
"""

from __future__ import annotations

import importlib.util
import subprocess
import sys
from pathlib import Path

PASTA = Path(__file__).resolve().parents[1] / "tests" / "casos"
PSQL = ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-At", "-F", "\t"]

# The one Python decoder of the case format: the package's tests'.
_especificacao = importlib.util.spec_from_file_location("casos_comuns", PASTA.parents[1] / "python" / "tests" / "casos.py")
_comuns = importlib.util.module_from_spec(_especificacao)
_especificacao.loader.exec_module(_comuns)
decodifica = _comuns.decodifica


def tabela(caminho: Path) -> list[dict]:
    """A file's rows: column -> the cell's bytes (None for \\N), and 'onde'."""
    colunas = None
    linhas = []
    with open(caminho, encoding="utf-8", newline="\n") as f:
        for n, texto in enumerate(f, 1):
            texto = texto.removesuffix("\n")
            if not texto or texto.startswith("#"):
                continue
            celulas = texto.split("\t")
            if colunas is None:
                colunas = celulas
                continue
            onde = f"{caminho.name}:{n}"
            if len(celulas) != len(colunas):
                raise ValueError(f"{onde}: {len(celulas)} células, o cabeçalho tem {len(colunas)}")
            linha = {k: decodifica(v, onde) for k, v in zip(colunas, celulas)}
            linha["onde"] = onde
            linhas.append(linha)
    return linhas


def texto(linha: dict, coluna: str) -> str:
    v = linha.get(coluna)
    return "" if v is None else v.decode("utf-8")


def hexa(b: bytes | None) -> str:
    """A bytea in COPY's text format: \\x and its hexadecimal, or \\N."""
    return "\\N" if b is None else "\\\\x" + b.hex()


def imprimivel(b: bytes | None) -> bool:
    return b is None or all(0x20 <= c < 0x7F for c in b)


def psql(base: str, script: str) -> list[list[str]]:
    r = subprocess.run(PSQL + ["-d", base], input=script.encode("utf-8"), capture_output=True, check=False)
    if r.returncode != 0:
        sys.stderr.write(r.stderr.decode("utf-8", "replace"))
        raise SystemExit(f"casos: psql falhou em {base}")
    return [l.split("\t") for l in r.stdout.decode("ascii").splitlines() if l]


# Each case as the database holds it (bytes go over in hexadecimal), and
# every verb's answer, texts in hexadecimal too.
CONSULTA = """
CREATE EXTENSION IF NOT EXISTS fiscolib;
CREATE TEMP TABLE caso (id integer, tipo text, regras text, numero bytea, uf bytea);
COPY caso FROM STDIN;
{dados}
\\.
CREATE TEMP TABLE dado AS
SELECT id, tipo, regras, convert_from(numero, getdatabaseencoding()) AS numero,
       convert_from(uf, getdatabaseencoding()) AS uf FROM caso;
CREATE FUNCTION pg_temp.h(t text) RETURNS text LANGUAGE sql IMMUTABLE
RETURN coalesce(encode(convert_to(t, getdatabaseencoding()), 'hex'), '\\N');
SELECT d.id, r.codigo, r.motivo, r.posicao, coalesce(r.esperado, ''), pg_temp.h(r.mensagem),
       fiscolib.numero_consiste(d.tipo, d.numero, d.uf, d.regras),
       fiscolib.numero_e_valido(d.tipo, d.numero, d.uf, d.regras),
       pg_temp.h(fiscolib.numero_motivo(d.tipo, d.numero, d.uf, d.regras)) = pg_temp.h(r.mensagem),
       pg_temp.h(fiscolib.numero_normaliza(d.tipo, d.numero, d.uf)),
       pg_temp.h(fiscolib.numero_formata(d.tipo, d.numero, d.uf))
FROM dado AS d, fiscolib.numero_valida(d.tipo, d.numero, d.uf, d.regras) AS r
ORDER BY d.id;
"""

GERACAO = """
CREATE EXTENSION IF NOT EXISTS fiscolib;
CREATE TEMP TABLE sorteio (id integer, tipo text, semente bigint, n integer, uf text, forma text, alfanumerico boolean);
COPY sorteio FROM STDIN;
{dados}
\\.
SELECT s.id, g.numero FROM sorteio AS s,
       LATERAL (SELECT numero FROM fiscolib.numero_gera(s.tipo, s.n, s.semente, s.uf, s.forma, s.alfanumerico)
                WITH ORDINALITY AS x(numero, i) WHERE i = s.n) AS g
ORDER BY s.id;
"""


def caractere(numero: bytes, posicao: int) -> int | None:
    """A 1-based byte position as a position in characters; None inside a character."""
    try:
        return len(numero[: posicao - 1].decode("utf-8")) + 1
    except UnicodeDecodeError:
        return None


def confere(base: str, utf8: bool, casos: list[dict]) -> tuple[int, int, list[str]]:
    dados = []
    dadas = {}
    for i, c in enumerate(casos):
        if any(b is not None and b"\0" in b for b in (c.get("numero"), c.get("uf"))):
            continue
        if utf8:
            try:
                for b in (c.get("numero"), c.get("uf")):
                    if b is not None:
                        b.decode("utf-8")
            except UnicodeDecodeError:
                continue
        regras = texto(c, "regras") or "\\N"
        dados.append("\t".join([str(i), texto(c, "tipo"), regras, hexa(c.get("numero")), hexa(c.get("uf"))]))
        dadas[i] = c
    erros = []
    for l in psql(base, CONSULTA.format(dados="\n".join(dados))):
        c = dadas[int(l[0])]
        codigo, motivo, posicao, esperado, mensagem, consiste, e_valido, motivo_igual, normaliza, formata = l[1:]
        numero, uf = c.get("numero"), c.get("uf")
        ascii_ = all(b is None or b.isascii() for b in (numero, uf))
        difere = []

        def exige(nome: str, obtido: str, pedido: str) -> None:
            if obtido != pedido:
                difere.append(f"{nome} {obtido!r}, o arquivo diz {pedido!r}")

        exige("codigo", codigo, texto(c, "codigo"))
        if texto(c, "motivo"):
            exige("motivo", motivo, texto(c, "motivo"))
        if texto(c, "posicao"):
            p = int(texto(c, "posicao"))
            if utf8 and not ascii_ and p > 0:
                p = caractere(numero or b"", p)
            if p is not None:
                exige("posicao", posicao, str(p))
        if texto(c, "esperado"):
            exige("esperado", esperado, texto(c, "esperado"))
        if texto(c, "mensagem") and (not utf8 or (imprimivel(numero) and imprimivel(uf))):
            exige("mensagem", bytes.fromhex(mensagem).decode("utf-8", "replace"), texto(c, "mensagem"))
        exige("consiste", consiste, codigo)
        exige("e_valido", e_valido, "t" if codigo == "0" else "f")
        exige("numero_motivo", motivo_igual, "f" if codigo == "0" else "t")
        for nome, obtido in (("normalizada", normaliza), ("formatada", formata)):
            obtido = None if obtido == "\\N" else bytes.fromhex(obtido).decode("utf-8")
            if texto(c, nome):
                exige(nome, repr(obtido), repr(texto(c, nome)))
            elif texto(c, "regras") != "exportadas" and (obtido is None) != (codigo != "0"):
                difere.append(f"{nome} {obtido!r} para o veredito {codigo}")
        if difere:
            erros.append(f"{c['onde']} ({texto(c, 'tipo')}): " + "; ".join(difere))
    return len(dadas), len(casos) - len(dadas), erros


def confere_geracao(base: str) -> tuple[int, int, list[str]]:
    """gera.tsv (a state's first number for a seed) and documentos-gera.tsv
    (the sorteio-th number of a kind for a seed; a seed above 2^63 - 1, out
    of SQL's range, is left out)."""
    sorteios = []
    for l in tabela(PASTA / "gera.tsv"):
        sorteios.append((l, ["ie", texto(l, "semente"), "1", texto(l, "uf"),
                             "\\N" if l.get("forma") is None else texto(l, "forma"), "f"]))
    fora = 0
    for l in tabela(PASTA / "documentos-gera.tsv"):
        if int(texto(l, "semente")) >= 2**63:
            fora += 1
            continue
        sorteios.append((l, [texto(l, "tipo"), texto(l, "semente"), texto(l, "sorteio"), "\\N", "\\N",
                             "t" if texto(l, "opcoes") == "alfanumerico" else "f"]))
    dados = "\n".join("\t".join([str(i), *s]) for i, (_, s) in enumerate(sorteios))
    obtidos = {int(i): n for i, n in psql(base, GERACAO.format(dados=dados))}
    erros = [f"{l['onde']}: {obtidos.get(i)!r}, o arquivo diz {texto(l, 'numero')!r}"
             for i, (l, _) in enumerate(sorteios) if obtidos.get(i) != texto(l, "numero")]
    return len(sorteios), fora, erros


def main() -> int:
    casos = []
    arquivos = 0
    for caminho in sorted(PASTA.glob("*.tsv")):
        linhas = tabela(caminho)
        if linhas and "codigo" in linhas[0] and "numero" in linhas[0]:
            casos += linhas
            arquivos += 1
    tipos = sorted({texto(c, "tipo") for c in casos})
    falhas = 0
    for base, codificacao in (("fiscolib_casos_ascii", "SQL_ASCII"), ("fiscolib_casos_utf8", "UTF8")):
        subprocess.run(["dropdb", "--if-exists", base], check=True, capture_output=True)
        subprocess.run(["createdb", "-T", "template0", "-E", codificacao, "--locale=C", base], check=True)
        try:
            feitos, fora, erros = confere(base, codificacao == "UTF8", casos)
            if codificacao == "UTF8":
                sorteios, sorteios_fora, erros_geracao = confere_geracao(base)
                erros += erros_geracao
        finally:
            subprocess.run(["dropdb", base], check=True)
        for e in erros:
            print(f"casos: {codificacao}: {e}", file=sys.stderr)
        falhas += len(erros)
        print(f"casos: {codificacao}: {feitos} rows of {arquivos} files ({', '.join(tipos)}) through numero_valida, "
              f"{fora} left out, {len(erros)} differ")
    print(f"casos: numero_gera: {sorteios} numbers of the generator's files, {sorteios_fora} seeds out of range")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
