#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Asks every face of Fiscolib for its answer to each input of a table and
compares it, field by field, with the C library's.

    python3 tests/faces/compara.py [--faces c,cli,python,pg,js] [--tabela tests/faces/entradas.tsv]

The table's format is tests/casos/README.md's, with the directive of
tests/faces/README.md. Each face is a runner: C (tests/faces/respostas.c, the
reference), the command (its batch with --motivo --formato jsonl, or one call
for a text no line can hold), Python (the installed package, in --python's
interpreter), PostgreSQL (psql against a scratch cluster where the installed
extension is created) and JavaScript (node with js/dist). Each answers with
codigo, motivo (the identifier), posicao, esperado, encontrado and mensagem;
every text it returns must be valid UTF-8. Prints each difference and exits 1
when there is one, 2 when a face could not be run at all, 0 otherwise.
"""

from __future__ import annotations

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

RAIZ = Path(__file__).resolve().parents[2]
CAMPOS = ("codigo", "motivo", "posicao", "esperado", "encontrado", "mensagem")
FACES = ("c", "cli", "python", "pg", "js")
MOTIVOS = ("VALIDA", "ISENTA", "UF_VAZIA", "UF_DESCONHECIDA", "VAZIA", "CARACTERE", "COMPRIMENTO", "PREFIXO",
           "FAIXA", "DIGITO")

# ---------------------------------------------------------------------------
# The table.

_SIMPLES = {"\\": b"\\", "t": b"\t", "n": b"\n", "r": b"\r", "0": b"\0"}
_VARIA = re.compile(r"^([0-9A-Fa-f]{1,6})-([0-9A-Fa-f]{1,6})$")


def _celula(celula: str, variado: str | None, onde: str) -> bytes | None:
    """A cell's bytes (a lone surrogate kept as its three surrogatepass bytes);
    None for \\N; `variado` stands for \\?."""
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
            saida += chr(int(celula[i + 2 : i + 6], 16)).encode("utf-8", "surrogatepass")
            i += 6
        elif e == "*":
            m = re.compile(r"\{(\d+)\}").match(celula, i + 2)
            if m is None:
                raise ValueError(f"{onde}: \\* precisa de {{contagem}}")
            saida *= int(m.group(1))
            i = m.end()
        elif e == "?":
            if variado is None:
                raise ValueError(f"{onde}: \\? sem a coluna varia")
            saida += variado.encode("utf-8", "surrogatepass")
            i += 2
        else:
            raise ValueError(f"{onde}: escape desconhecido \\{e}")
    return bytes(saida)


@dataclass
class Entrada:
    id: int
    onde: str
    regras: str
    inscricao: bytes | None  # as the table gives it (surrogatepass for a lone surrogate)
    uf: bytes | None
    nota: str

    @staticmethod
    def _texto(b: bytes | None) -> str | None:
        return None if b is None else b.decode("utf-8", "surrogatepass")

    @property
    def e_texto(self) -> bool:
        """Whether both values are text (UTF-8, lone surrogates allowed): the
        faces that take strings can be given it."""
        try:
            self._texto(self.inscricao), self._texto(self.uf)
            return True
        except UnicodeDecodeError:
            return False

    def texto(self, qual: str) -> str | None:
        """The value as a string, lone surrogates and all (Python, JavaScript)."""
        return self._texto(getattr(self, qual))

    def bytes_utf8(self, qual: str) -> bytes | None:
        """The value as the byte-taking faces get it: a lone surrogate as
        U+FFFD, bytes that are no UTF-8 as they are."""
        b = getattr(self, qual)
        if b is None:
            return None
        try:
            s = b.decode("utf-8", "surrogatepass")
        except UnicodeDecodeError:
            return b
        return "".join("\ufffd" if 0xD800 <= ord(ch) <= 0xDFFF else ch for ch in s).encode("utf-8")

    def mostra(self) -> str:
        def curto(b: bytes | None) -> str:
            if b is None:
                return "(ausente)"
            try:
                r = ascii(b.decode("utf-8", "surrogatepass")) if len(b) > 200 else repr(b.decode("utf-8"))
            except UnicodeDecodeError:
                r = repr(b)[1:]
            return r if len(r) <= 60 else f"{r[:40]}…({len(b)} bytes)"
        return f"{self.onde} {curto(self.inscricao)} / {curto(self.uf)} {self.regras}" + (
            f" ({self.nota})" if self.nota else "")


def le_tabela(caminho: Path) -> list[Entrada]:
    colunas: list[str] | None = None
    entradas: list[Entrada] = []
    with open(caminho, encoding="utf-8", newline="\n") as f:
        for numero, linha in enumerate(f, 1):
            linha = linha.removesuffix("\n")
            if not linha or linha.startswith("#"):
                continue
            celulas = linha.split("\t")
            if colunas is None:
                colunas = celulas
                continue
            onde = f"{caminho.name}:{numero}"
            if len(celulas) != len(colunas):
                raise ValueError(f"{onde}: {len(celulas)} células, o cabeçalho tem {len(colunas)}")
            d = dict(zip(colunas, celulas))
            variados: list[str | None] = [None]
            if d.get("varia"):
                m = _VARIA.match(d["varia"])
                if m is None:
                    raise ValueError(f"{onde}: varia {d['varia']!r}")
                variados = [chr(u) for u in range(int(m.group(1), 16), int(m.group(2), 16) + 1)]
            for v in variados:
                rotulo = onde if v is None else f"{onde}[U+{ord(v):04X}]"
                entradas.append(Entrada(len(entradas), rotulo, d["regras"], _celula(d["inscricao"], v, onde),
                                        _celula(d["uf"], v, onde), d.get("nota", "")))
    return entradas


# ---------------------------------------------------------------------------
# The answers. A runner gives, per entry id, a dict of fields, or a str: why
# this face cannot be given that entry (it is then skipped, and counted).


class FaceIndisponivel(Exception):
    pass


def _escapa(b: bytes) -> bytes:
    return (b.replace(b"\\", b"\\\\").replace(b"\t", b"\\t").replace(b"\n", b"\\n").replace(b"\r", b"\\r")
            .replace(b"\0", b"\\0"))


_ESCAPES = {b"\\": b"\\", b"t": b"\t", b"n": b"\n", b"r": b"\r", b"0": b"\0",
            # COPY's text format writes these too.
            b"b": b"\b", b"f": b"\f", b"v": b"\v"}


def _desescapa(b: bytes) -> bytes:
    return re.sub(rb"\\(.)", lambda m: _ESCAPES[m.group(1)], b, flags=re.S)


def _roda(comando: list[str], entrada: bytes | None = None, **kw) -> subprocess.CompletedProcess:
    try:
        return subprocess.run(comando, input=entrada, capture_output=True, **kw)
    except FileNotFoundError as e:
        raise FaceIndisponivel(str(e)) from e


def face_c(entradas: list[Entrada], args) -> dict:
    if not Path(args.respostas).is_file():
        raise FaceIndisponivel(f"{args.respostas} não existe: construa o alvo fiscolib_respostas")
    linhas = []
    for e in entradas:
        cel = [b"\\N" if v is None else _escapa(v) for v in (e.bytes_utf8("inscricao"), e.bytes_utf8("uf"))]
        linhas.append(b"\t".join([str(e.id).encode(), e.regras.encode(), *cel]) + b"\n")
    p = _roda([args.respostas], b"".join(linhas))
    if p.returncode != 0:
        raise FaceIndisponivel(f"respostas saiu com {p.returncode}: {p.stderr.decode(errors='replace')}")
    saida = {}
    for linha in p.stdout.split(b"\n")[:-1]:
        id_, codigo, motivo, posicao, esperado, encontrado, mensagem = linha.split(b"\t")
        saida[int(id_)] = {"codigo": int(codigo), "motivo": motivo, "posicao": int(posicao) if posicao else 0,
                           "esperado": esperado, "encontrado": _desescapa(encontrado),
                           "mensagem": _desescapa(mensagem)}
    return saida


def _campo_csv(b: bytes) -> bytes:
    return b'"' + b.replace(b'"', b'""') + b'"'


def _lote_cli(fiscolib: str, regras: str, extra: list[str], linhas: list[bytes]) -> list[dict] | None:
    """One batch of the command: an answer per record, or None when it did not
    give one per record (records across lines that it reads as several)."""
    # A first record of its own, so that no entry is read as a byte-order mark.
    texto = b'"0"\t"AC"\n' + b"".join(l + b"\n" for l in linhas)
    p = _roda([fiscolib, "consiste", "--arquivo", "-", "--regras", regras, "--motivo", "--formato", "jsonl",
               "--delimitador", "tab", "--sem-progresso", "--silencioso", *extra], texto)
    saida = p.stdout.split(b"\n")
    if saida and saida[-1] == b"":
        saida.pop()
    if p.returncode not in (0, 1, 2):
        raise FaceIndisponivel(f"o lote saiu com {p.returncode}: {p.stderr.decode(errors='replace')[:500]}")
    if len(saida) != len(linhas) + 1:
        return None
    return [_json_da_face(l) for l in saida[1:]]


def _avulsa_cli(fiscolib: str, regras: str, i: bytes, u: bytes) -> dict | str:
    """One number on the command line: the verdict is the exit code, the
    message follows it on the line written."""
    if b"\0" in i + u:
        return "um argumento de linha de comando não leva NUL"
    if len(i) + len(u) > 100_000:
        return "grande demais para um argumento e para uma linha do lote"
    p = _roda([fiscolib, "consiste", "--regras", regras, "--", i, u])
    linha = p.stdout.rstrip(b"\n")
    try:
        texto = linha.decode("utf-8")
    except UnicodeDecodeError as e:
        return {"invalido": f"saída que não é UTF-8 ({e.reason} no byte {e.start}): {linha[:200]!r}"}
    m = re.match(r"(\d) [^:]*: (.*)", texto)
    if p.returncode not in (0, 1, 2) or m is None or int(m.group(1)) != p.returncode:
        erro = p.stderr.decode(errors="replace").strip().split("\n")[0]
        return {"excecao": f"saiu com {p.returncode}: {texto[:100]!r} {erro[:200]}"}
    # A valid number prints its mask rather than the message.
    return {"codigo": p.returncode, **({"mensagem": m.group(2)} if p.returncode else {})}


def face_cli(entradas: list[Entrada], args) -> dict:
    fiscolib = args.fiscolib
    if not Path(fiscolib).is_file():
        raise FaceIndisponivel(f"{fiscolib} não existe")
    ajuda = _roda([fiscolib, "consiste", "--help"]).stdout
    extra = ["--codificacao", "utf-8"] if b"--codificacao " in ajuda else []
    saida: dict = {}
    for regras in ("atuais", "exportadas"):
        simples, quebradas = [], []
        for e in entradas:
            if e.regras != regras:
                continue
            i, u = (e.bytes_utf8(q) or b"" for q in ("inscricao", "uf"))
            linha = _campo_csv(i) + b"\t" + _campo_csv(u)
            if b"\0" in i + u or len(linha) > 65000:
                saida[e.id] = _avulsa_cli(fiscolib, regras, i, u)
            elif any(c in i + u for c in b"\r\n"):
                quebradas.append((e, linha, i, u))
            else:
                simples.append((e, linha))
        if simples:
            respostas = _lote_cli(fiscolib, regras, extra, [l for _, l in simples])
            if respostas is None:
                raise FaceIndisponivel("o lote não deu uma resposta por linha")
            for (e, _), r in zip(simples, respostas):
                saida[e.id] = r
        # Records across lines, if the batch reads them as one; else one call each.
        respostas = _lote_cli(fiscolib, regras, extra, [l for _, l, _, _ in quebradas]) if quebradas else []
        for k, (e, _, i, u) in enumerate(quebradas):
            saida[e.id] = respostas[k] if respostas is not None else _avulsa_cli(fiscolib, regras, i, u)
    # The batch may prefix its columns (ie_codigo) to keep clear of the file's own.
    for k, r in saida.items():
        if isinstance(r, dict):
            saida[k] = {c.removeprefix("ie_"): v for c, v in r.items()}
    return saida


def _json_da_face(linha: bytes) -> dict:
    """One JSON object a face wrote; text that is not UTF-8 is an answer of its own."""
    try:
        texto = linha.decode("utf-8")
    except UnicodeDecodeError as e:
        return {"invalido": f"saída que não é UTF-8 ({e.reason} no byte {e.start}): {linha[:200]!r}"}
    try:
        return json.loads(texto)
    except json.JSONDecodeError:
        return {"excecao": f"saída que não é JSON: {texto[:200]!r}"}


_PYTHON = r"""
import json, sys
import fiscolib
for linha in sys.stdin:
    e = json.loads(linha)
    try:
        r = fiscolib.valida(e["inscricao"], e["uf"], e["regras"])
        m = getattr(r.motivo, "name", r.motivo)
        print(json.dumps({"id": e["id"], "codigo": r.codigo, "motivo": m, "posicao": r.posicao,
                          "esperado": r.esperado, "encontrado": r.encontrado, "mensagem": r.mensagem}))
    except Exception as x:
        print(json.dumps({"id": e["id"], "excecao": f"{type(x).__name__}: {x}"}))
"""

_JS = r"""
import { createInterface } from "node:readline";
const fiscolib = await import(process.argv[1]);
await fiscolib.pronto();
for await (const linha of createInterface({ input: process.stdin, crlfDelay: Infinity })) {
  const e = JSON.parse(linha);
  try {
    const r = fiscolib.valida(e.inscricao, e.uf, { regras: e.regras });
    console.log(JSON.stringify({ id: e.id, codigo: r.codigo, motivo: r.motivo, posicao: r.posicao,
                                 esperado: r.esperado, encontrado: r.encontrado, mensagem: r.mensagem }));
  } catch (x) {
    console.log(JSON.stringify({ id: e.id, excecao: String(x) }));
  }
}
"""


def _por_json(comando: list[str], entradas: list[Entrada], nome: str, **kw) -> dict:
    """A runner that reads JSON lines {id, inscricao, uf, regras} and writes
    one JSON answer per line, with "id"."""
    linhas, saida = [], {}
    for e in entradas:
        if not e.e_texto:
            saida[e.id] = "bytes que não são UTF-8: esta face recebe strings"
            continue
        # ensure_ascii: a lone surrogate travels as \ud800 and arrives as itself.
        linhas.append(json.dumps({"id": e.id, "inscricao": e.texto("inscricao"), "uf": e.texto("uf"),
                                  "regras": e.regras}) + "\n")
    p = _roda(comando, "".join(linhas).encode("ascii"), **kw)
    if p.returncode != 0:
        raise FaceIndisponivel(f"{nome} saiu com {p.returncode}: {p.stderr.decode(errors='replace')[-1500:]}")
    for l in p.stdout.split(b"\n")[:-1]:
        d = _json_da_face(l)
        if "id" not in d:
            raise FaceIndisponivel(f"{nome}: resposta sem id: {l[:200]!r}")
        saida[d.pop("id")] = d
    return saida


def face_python(entradas: list[Entrada], args) -> dict:
    # From elsewhere, so that the installed package is the one imported.
    return _por_json([args.python, "-c", _PYTHON], entradas, "python", cwd=tempfile.gettempdir())


def face_js(entradas: list[Entrada], args) -> dict:
    modulo = Path(args.modulo_js)
    if not modulo.is_file():
        raise FaceIndisponivel(f"{modulo} não existe: npm --prefix js run build")
    return _por_json([args.node, "--input-type=module", "-e", _JS, modulo.resolve().as_uri()], entradas, "js")


_PG = r"""
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;
CREATE TEMP TABLE entradas (id integer, regras text, inscricao text, uf text);
\copy entradas FROM '{entrada}'
CREATE FUNCTION pg_temp.responde(i text, u text, g text) RETURNS text[] LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  r := fiscolib.valida(i, u, g);
  RETURN ARRAY[r.codigo::text, r.motivo::text, r.posicao::text, r.esperado::text, r.encontrado::text,
               r.mensagem::text];
EXCEPTION WHEN OTHERS THEN
  RETURN ARRAY['!', SQLSTATE || ': ' || SQLERRM];
END $$;
\copy (SELECT id, x[1], x[2], x[3], x[4], x[5], x[6] FROM (SELECT id, pg_temp.responde(inscricao, uf, regras) AS x FROM entradas) s ORDER BY id) TO '{saida}'
"""


def _copia(b: bytes | None) -> bytes:
    return b"\\N" if b is None else _escapa(b)


def face_pg(entradas: list[Entrada], args) -> dict:
    saida: dict = {}
    with tempfile.TemporaryDirectory() as pasta:
        entrada, resultado, script = (Path(pasta) / n for n in ("entradas.copy", "saida.copy", "compara.sql"))
        with open(entrada, "wb") as f:
            for e in entradas:
                i, u = e.bytes_utf8("inscricao"), e.bytes_utf8("uf")
                if any(b is not None and b"\0" in b for b in (i, u)):
                    saida[e.id] = "text do PostgreSQL não leva NUL"
                    continue
                if not e.e_texto:
                    saida[e.id] = "bytes que não são UTF-8: um banco UTF8 os recusa"
                    continue
                f.write(b"\t".join([str(e.id).encode(), e.regras.encode(), _copia(i), _copia(u)]) + b"\n")
        # \copy takes no variables: the paths (of a temporary folder) go in the script.
        script.write_text(_PG.replace("{entrada}", str(entrada)).replace("{saida}", str(resultado)))
        ambiente = dict(os.environ, PGCLIENTENCODING="UTF8")
        p = _roda(["bash", str(RAIZ / "postgres" / "scratch-cluster.sh"), "psql", "-X", "-q", "-d", "postgres",
                   "-f", str(script)], env=ambiente)
        if p.returncode != 0:
            raise FaceIndisponivel(f"psql saiu com {p.returncode}: {p.stderr.decode(errors='replace')[-1500:]}")
        for linha in resultado.read_bytes().split(b"\n")[:-1]:
            id_, *x = linha.split(b"\t")
            if x[0] == b"!":
                saida[int(id_)] = {"excecao": _desescapa(x[1]).decode(errors="replace")}
                continue
            codigo, motivo, posicao, esperado, encontrado, mensagem = (None if v == b"\\N" else _desescapa(v)
                                                                       for v in x)
            saida[int(id_)] = {"codigo": None if codigo is None else int(codigo), "motivo": motivo,
                               "posicao": None if posicao is None else int(posicao), "esperado": esperado,
                               "encontrado": encontrado, "mensagem": mensagem}
    return saida


RUNNERS = {"c": face_c, "cli": face_cli, "python": face_python, "pg": face_pg, "js": face_js}

# ---------------------------------------------------------------------------
# The comparison.


class TextoInvalido(str):
    """A text a face returned that is not valid UTF-8 (or holds a lone surrogate)."""


def normaliza(resposta: dict) -> dict:
    """Each field in one shape: int codigo and posicao; text (or TextoInvalido)
    for the rest, a missing text ("", None) as ""."""
    saida = {}
    for campo in CAMPOS:
        if campo not in resposta:
            continue
        v = resposta[campo]
        if campo in ("codigo", "posicao"):
            saida[campo] = v
            continue
        if v is None:
            v = ""
        if isinstance(v, bytes):
            try:
                v = v.decode("utf-8")
            except UnicodeDecodeError:
                v = TextoInvalido(repr(v))
        elif isinstance(v, str):
            try:
                v.encode("utf-8")
            except UnicodeEncodeError:
                v = TextoInvalido(ascii(v))
        else:
            v = str(v) if campo != "motivo" else v
        saida[campo] = v
    return saida


@dataclass
class Placar:
    comparadas: int = 0
    puladas: dict = field(default_factory=dict)
    diferencas: list = field(default_factory=list)


def compara(entradas: list[Entrada], respostas: dict, campos: tuple[str, ...]) -> dict[str, Placar]:
    placares = {}
    referencia = respostas["c"]
    for face, deste in respostas.items():
        placar = placares[face] = Placar()
        for e in entradas:
            r = deste.get(e.id)
            if isinstance(r, str):
                placar.puladas[r] = placar.puladas.get(r, 0) + 1
                continue
            placar.comparadas += 1
            if r is None:
                placar.diferencas.append((e, "sem resposta"))
                continue
            for chave in ("excecao", "invalido"):
                if chave in r:
                    placar.diferencas.append((e, f"{chave}: {r[chave]}"))
            if "excecao" in r or "invalido" in r:
                continue
            n = normaliza(r)
            problemas = [f"{c}: texto inválido {v}" for c, v in n.items() if isinstance(v, TextoInvalido)]
            if face == "c":
                if isinstance(n.get("codigo"), int) and n["codigo"] < 0:
                    problemas.append(f"a biblioteca recusou a chamada: {n['codigo']}")
            else:
                ref = normaliza(referencia.get(e.id) or {})
                for c in campos:
                    if c not in n:
                        problemas.append(f"{c} ausente (c: {ref.get(c)!r})")
                    elif not isinstance(n[c], TextoInvalido) and n[c] != ref.get(c):
                        problemas.append(f"{c}: c {ref.get(c)!r}, {face} {n[c]!r}")
            if problemas:
                placar.diferencas.append((e, "; ".join(problemas)))
    return placares


def main() -> int:
    a = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    a.add_argument("--faces", default=",".join(FACES), help="faces a comparar, separadas por vírgula (c sempre)")
    a.add_argument("--tabela", action="append", help="tabela de entradas (repetível); padrão: tests/faces/entradas.tsv")
    a.add_argument("--campos", default=",".join(CAMPOS), help="campos comparados")
    a.add_argument("--build", default=str(RAIZ / "build" / "dev"), help="pasta de build do CMake")
    a.add_argument("--respostas", help="o programa das respostas do C (padrão: BUILD/tests/faces/fiscolib_respostas)")
    a.add_argument("--fiscolib", help="o comando (padrão: BUILD/tools/fiscolib)")
    a.add_argument("--python", default=sys.executable, help="o Python com o pacote fiscolib instalado")
    a.add_argument("--node", default="node")
    a.add_argument("--modulo-js", default=str(RAIZ / "js" / "dist" / "index.mjs"), help="o módulo ES do pacote")
    a.add_argument("--mostra", type=int, default=25, help="diferenças mostradas por face")
    args = a.parse_args()
    args.respostas = args.respostas or str(Path(args.build) / "tests" / "faces" / "fiscolib_respostas")
    args.fiscolib = args.fiscolib or str(Path(args.build) / "tools" / "fiscolib")
    faces = ["c"] + [f for f in args.faces.split(",") if f and f != "c"]
    desconhecidas = [f for f in faces if f not in RUNNERS]
    campos = tuple(c for c in args.campos.split(",") if c)
    if desconhecidas or any(c not in CAMPOS for c in campos):
        a.error(f"faces são {', '.join(FACES)}; campos são {', '.join(CAMPOS)}")

    entradas = []
    for t in args.tabela or [str(RAIZ / "tests" / "faces" / "entradas.tsv")]:
        for e in le_tabela(Path(t)):
            e.id = len(entradas)
            entradas.append(e)
    respostas, indisponiveis = {}, {}
    for face in faces:
        try:
            respostas[face] = RUNNERS[face](entradas, args)
        except FaceIndisponivel as e:
            indisponiveis[face] = str(e)
    if "c" in indisponiveis:
        print(f"c: {indisponiveis['c']}", file=sys.stderr)
        return 2

    placares = compara(entradas, respostas, campos)
    falhou = False
    for face in faces:
        if face in indisponiveis:
            print(f"{face}: não foi possível rodar: {indisponiveis[face]}")
            continue
        p = placares[face]
        puladas = sum(p.puladas.values())
        estado = "ok" if not p.diferencas else f"{len(p.diferencas)} com diferenças"
        print(f"{face}: {p.comparadas} entradas comparadas, {puladas} puladas: {estado}")
        for motivo, n in sorted(p.puladas.items()):
            print(f"  pulada ({n}): {motivo}")
        for e, texto in p.diferencas[: args.mostra]:
            print(f"  {e.mostra()}: {texto}")
        if len(p.diferencas) > args.mostra:
            print(f"  … e mais {len(p.diferencas) - args.mostra}")
        falhou |= bool(p.diferencas)
    if falhou:
        return 1
    return 2 if indisponiveis else 0


if __name__ == "__main__":
    sys.exit(main())
