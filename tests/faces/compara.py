#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Asks every face of Fiscolib for its answer to each input of a table, for
every kind of number, and compares it, field by field, with the C library's.

    python3 tests/faces/compara.py [--faces c,cli,python,pg,js] [--tabela tests/faces/entradas.tsv]

The table's format is tests/casos/README.md's, with the directive of
tests/faces/README.md; each row names its kind (tipo) and the kinds are the C
library's list. Each face is a runner over its generic interface: C
(tests/faces/respostas.c over fiscolib_numero_valida, the reference), the
command (its batch with --motivo --formato jsonl, and one call per number of
a kind without a state), Python (the installed package, in --python's
interpreter), PostgreSQL (psql against a scratch cluster where the installed
extension is created) and JavaScript (node with js/dist). Each answers with
codigo, motivo (the identifier), posicao, esperado, encontrado and mensagem;
every text it returns must be valid UTF-8; a face that lists its kinds must
list the C library's. Prints each difference and exits 1 when there is one, 2
when a face could not be run at all, 0 otherwise.
"""

from __future__ import annotations

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from pathlib import Path

RAIZ = Path(__file__).resolve().parents[2]
CAMPOS = ("codigo", "motivo", "posicao", "esperado", "encontrado", "mensagem")
FACES = ("c", "cli", "python", "pg", "js")

# ---------------------------------------------------------------------------
# The table.

_SIMPLES = {"\\": b"\\", "t": b"\t", "n": b"\n", "r": b"\r", "0": b"\0"}
_VARIA = re.compile(r"^([0-9A-Fa-f]{1,6})-([0-9A-Fa-f]{1,6})$")
_SURROGATO_UTF8 = re.compile(rb"\xed[\xa0-\xbf]")
_SURROGATO = re.compile("[\ud800-\udfff]")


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
    tipo: str  # a kind's identifier, or a set's name ("documento")
    regras: str  # "atuais" or "exportadas" for a kind that takes a state; "" otherwise
    numero: bytes | None  # as the table gives it (surrogatepass for a lone surrogate)
    uf: bytes | None
    nota: str
    variado: str | None = None  # the code point a varia row wrote where \? stands

    @staticmethod
    def _texto(b: bytes | None) -> str | None:
        return None if b is None else b.decode("utf-8", "surrogatepass")

    @property
    def com_uf(self) -> bool:
        return bool(self.regras)

    @property
    def e_texto(self) -> bool:
        """Whether both values are text (UTF-8, lone surrogates allowed): the
        faces that take strings can be given it."""
        try:
            self._texto(self.numero), self._texto(self.uf)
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
        # A surrogate's UTF-8 starts ED A0 to ED BF: without one, the bytes are the answer.
        if b is None or _SURROGATO_UTF8.search(b) is None:
            return b
        try:
            s = b.decode("utf-8", "surrogatepass")
        except UnicodeDecodeError:
            return b
        return _SURROGATO.sub("\ufffd", s).encode("utf-8")

    def mostra(self) -> str:
        def curto(b: bytes | None) -> str:
            if b is None:
                return "(ausente)"
            try:
                r = ascii(b.decode("utf-8", "surrogatepass")) if len(b) > 200 else repr(b.decode("utf-8"))
            except UnicodeDecodeError:
                r = repr(b)[1:]
            return r if len(r) <= 60 else f"{r[:40]}…({len(b)} bytes)"
        valores = f"{curto(self.numero)} / {curto(self.uf)} {self.regras}" if self.com_uf else curto(self.numero)
        return f"{self.onde} {self.tipo} {valores}" + (f" ({self.nota})" if self.nota else "")


@dataclass
class Tipos:
    """The C library's kinds (identifier -> whether it takes a state), and the
    sets a table may name besides them."""
    com_uf: dict[str, bool]
    conjuntos: dict[str, bool]

    def conhece(self, nome: str) -> bool:
        return nome in self.com_uf or nome in self.conjuntos

    def toma_uf(self, nome: str) -> bool:
        return self.com_uf.get(nome, self.conjuntos.get(nome, False))


def le_tabela(caminho: Path, tipos: Tipos) -> list[Entrada]:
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
                faltam = [c for c in ("tipo", "numero") if c not in colunas]
                if faltam:
                    raise ValueError(f"{caminho.name}:{numero}: sem a coluna {', '.join(faltam)}")
                continue
            onde = f"{caminho.name}:{numero}"
            if len(celulas) != len(colunas):
                raise ValueError(f"{onde}: {len(celulas)} células, o cabeçalho tem {len(colunas)}")
            d = dict(zip(colunas, celulas))
            tipo, regras = d["tipo"], d.get("regras", "")
            if not tipos.conhece(tipo):
                raise ValueError(f"{onde}: tipo {tipo!r}: a biblioteca não o conhece")
            # A kind that takes a state names its rules; the others take neither.
            if tipos.toma_uf(tipo) and regras not in ("atuais", "exportadas"):
                raise ValueError(f"{onde}: {tipo} precisa de regras atuais ou exportadas, não {regras!r}")
            if not tipos.toma_uf(tipo) and (regras or d.get("uf", "")):
                raise ValueError(f"{onde}: {tipo} não tem regras nem UF")
            variados: list[str | None] = [None]
            if d.get("varia"):
                m = _VARIA.match(d["varia"])
                if m is None:
                    raise ValueError(f"{onde}: varia {d['varia']!r}")
                variados = [chr(u) for u in range(int(m.group(1), 16), int(m.group(2), 16) + 1)]
            for v in variados:
                rotulo = onde if v is None else f"{onde}[U+{ord(v):04X}]"
                uf = _celula(d["uf"], v, onde) if tipos.toma_uf(tipo) else None
                entradas.append(Entrada(len(entradas), rotulo, tipo, regras, _celula(d["numero"], v, onde), uf,
                                        d.get("nota", ""), v))
    return entradas


# ---------------------------------------------------------------------------
# The answers. A runner gives, per entry id, a dict of fields, or a str: why
# this face cannot be given that entry (it is then skipped, and counted), or
# Variantes: the answers of several ways the face is asked, each compared.
# It may also list its kinds (Resposta.tipos): identifier -> takes a state,
# or None where the face does not say.


class FaceIndisponivel(Exception):
    pass


class Variantes(dict):
    """An entry's answers by the way the face was asked ("lote", "avulsa")."""


@dataclass
class Resposta:
    respostas: dict
    tipos: dict | None = None


def _escapa(b: bytes) -> bytes:
    return (b.replace(b"\\", b"\\\\").replace(b"\t", b"\\t").replace(b"\n", b"\\n").replace(b"\r", b"\\r")
            .replace(b"\0", b"\\0"))


_ESCAPES = {b"\\": b"\\", b"t": b"\t", b"n": b"\n", b"r": b"\r", b"0": b"\0",
            # COPY's text format writes these too.
            b"b": b"\b", b"f": b"\f", b"v": b"\v"}


def _desescapa(b: bytes) -> bytes:
    return re.sub(rb"\\(.)", lambda m: _ESCAPES[m.group(1)], b, flags=re.S)


def _roda(comando: list, entrada: bytes | None = None, **kw) -> subprocess.CompletedProcess:
    try:
        return subprocess.run(comando, input=entrada, capture_output=True, **kw)
    except FileNotFoundError as e:
        raise FaceIndisponivel(str(e)) from e


def tipos_do_c(respostas: str) -> Tipos:
    """The kinds, from the C library itself: its list, and "documento"."""
    if not Path(respostas).is_file():
        raise FaceIndisponivel(f"{respostas} não existe: construa o alvo fiscolib_respostas")
    p = _roda([respostas, "--tipos"])
    if p.returncode != 0:
        raise FaceIndisponivel(f"respostas --tipos saiu com {p.returncode}: {p.stderr.decode(errors='replace')}")
    com_uf, conjuntos = {}, {}
    for linha in p.stdout.decode().splitlines():
        nome, uf, *conjunto = linha.split("\t")
        (conjuntos if conjunto else com_uf)[nome] = uf == "1"
    if not com_uf:
        raise FaceIndisponivel("a biblioteca não lista tipo algum")
    return Tipos(com_uf, conjuntos)


def face_c(entradas: list[Entrada], args) -> Resposta:
    linhas = []
    for e in entradas:
        cel = [b"\\N" if v is None else _escapa(v) for v in (e.bytes_utf8("numero"), e.bytes_utf8("uf"))]
        linhas.append(b"\t".join([str(e.id).encode(), e.tipo.encode(), e.regras.encode(), *cel]) + b"\n")
    p = _roda([args.respostas], b"".join(linhas))
    if p.returncode != 0:
        raise FaceIndisponivel(f"respostas saiu com {p.returncode}: {p.stderr.decode(errors='replace')}")
    saida = {}
    for linha in p.stdout.split(b"\n")[:-1]:
        id_, codigo, motivo, posicao, esperado, encontrado, mensagem = linha.split(b"\t")
        saida[int(id_)] = {"codigo": int(codigo), "motivo": motivo, "posicao": int(posicao) if posicao else 0,
                           "esperado": esperado, "encontrado": _desescapa(encontrado),
                           "mensagem": _desescapa(mensagem)}
    return Resposta(saida, dict(args.tipos.com_uf))


def _campo_csv(b: bytes) -> bytes:
    return b'"' + b.replace(b'"', b'""') + b'"'


def _sem_prefixo(r: dict | str, prefixo: str) -> dict | str:
    """The result's columns without the kind's prefix (ie_codigo, pis_motivo),
    which keeps them clear of the file's own."""
    return {c.removeprefix(prefixo): v for c, v in r.items()} if isinstance(r, dict) else r


def _lote_cli(fiscolib: str, argumentos: list[str], linhas: list[bytes],
              cabecalho: bytes | None = None) -> list[dict] | str | None:
    """One batch of the command: an answer per record, None when it did not
    give one per record (records across lines that it reads as several), or
    a str when it refused the batch (a usage error: an option it lacks). The
    records go under `cabecalho` when the batch reads columns by name."""
    # Else a first record of its own, so that no entry is read as a byte-order mark.
    texto = (cabecalho or b'"0"\t"AC"') + b"\n" + b"".join(l + b"\n" for l in linhas)
    p = _roda([fiscolib, "consiste", "--arquivo", "-", *argumentos, "--motivo", "--formato", "jsonl",
               "--delimitador", "tab", "--codificacao", "utf-8", "--sem-progresso", "--silencioso"], texto)
    if p.returncode == 64:
        return f"o lote recusou {' '.join(argumentos)}: {p.stderr.decode(errors='replace').strip().splitlines()[0][:300]}"
    if p.returncode not in (0, 1, 2):
        raise FaceIndisponivel(f"o lote saiu com {p.returncode}: {p.stderr.decode(errors='replace')[:500]}")
    saida = p.stdout.split(b"\n")
    if saida and saida[-1] == b"":
        saida.pop()
    if cabecalho is None:
        saida = saida[1:]
    if len(saida) != len(linhas):
        return None
    return [_json_da_face(l) for l in saida]


def _argumento_cli(*valores: bytes) -> str | None:
    """Why these values cannot be command-line arguments; None when they can."""
    if any(b"\0" in v for v in valores):
        return "um argumento de linha de comando não leva NUL"
    if sum(len(v) for v in valores) > 100_000:
        return "grande demais para um argumento e para uma linha do lote"
    return None


def _avulsa_cli(fiscolib: str, comando: list, valores: list[bytes], prefixo: str) -> dict | str:
    """One number on the command line, answered as the batch writes a record."""
    if (porque := _argumento_cli(*valores)) is not None:
        return porque
    p = _roda([fiscolib, *comando, "--motivo", "--formato", "jsonl", "--", *valores])
    linha = p.stdout.rstrip(b"\n")
    if p.returncode not in (0, 1, 2) or b"\n" in linha:
        erro = p.stderr.decode(errors="replace").strip().split("\n")[0]
        return {"excecao": f"saiu com {p.returncode}: {linha[:100]!r} {erro[:200]}"}
    r = _sem_prefixo(_json_da_face(linha), prefixo)
    if "codigo" in r and r["codigo"] != p.returncode:
        return {"excecao": f"escreveu o código {r['codigo']} e saiu com {p.returncode}"}
    return r


def _cli_com_uf(fiscolib: str, entradas: list[Entrada], saida: dict) -> None:
    """The state registration: one batch of records "numero TAB uf" per rule
    set; a text no line can hold, or one the batch splits, one call each."""
    for regras in ("atuais", "exportadas"):
        simples, quebradas = [], []
        for e in entradas:
            if e.regras != regras:
                continue
            i, u = (e.bytes_utf8(q) or b"" for q in ("numero", "uf"))
            linha = _campo_csv(i) + b"\t" + _campo_csv(u)
            if b"\0" in i + u or len(linha) > 65000:
                saida[e.id] = _avulsa_cli(fiscolib, ["consiste", "--codificacao", "utf-8", "--regras", regras],
                                          [i, u], f"{e.tipo}_")
            elif any(c in i + u for c in b"\r\n"):
                quebradas.append((e, linha, i, u))
            else:
                simples.append((e, linha))
        argumentos = ["--regras", regras]
        if simples:
            respostas = _lote_cli(fiscolib, argumentos, [l for _, l in simples])
            if not isinstance(respostas, list):
                raise FaceIndisponivel(respostas or "o lote não deu uma resposta por linha")
            for (e, _), r in zip(simples, respostas):
                saida[e.id] = _sem_prefixo(r, f"{e.tipo}_")
        # Records across lines, if the batch reads them as one; else one call each.
        respostas = _lote_cli(fiscolib, argumentos, [l for _, l, _, _ in quebradas]) if quebradas else []
        for k, (e, _, i, u) in enumerate(quebradas):
            saida[e.id] = (_sem_prefixo(respostas[k], f"{e.tipo}_") if isinstance(respostas, list) else
                           _avulsa_cli(fiscolib, ["consiste", "--codificacao", "utf-8", "--regras", regras], [i, u],
                                       f"{e.tipo}_"))


def _cli_sem_uf(fiscolib: str, tipo: str, entradas: list[Entrada], saida: dict) -> None:
    """A kind without a state: its column of a batch (--coluna-<tipo>), and
    the number alone (fiscolib <tipo>), each compared."""
    prefixo = f"{tipo}_"
    lote: dict = {}
    simples, quebradas = [], []
    for e in entradas:
        n = e.bytes_utf8("numero") or b""
        linha = _campo_csv(n)
        if b"\0" in n:
            lote[e.id] = "um campo do lote não leva NUL"
        elif len(linha) > 65000:
            lote[e.id] = "grande demais para uma linha do lote"
        elif any(c in n for c in b"\r\n"):
            quebradas.append((e, linha))
        else:
            simples.append((e, linha))
    argumentos = [f"--coluna-{tipo}", "numero"]
    for grupo in (simples, quebradas):
        if not grupo:
            continue
        respostas = _lote_cli(fiscolib, argumentos, [l for _, l in grupo], cabecalho=b"numero")
        for k, (e, _) in enumerate(grupo):
            if isinstance(respostas, str):
                lote[e.id] = {"excecao": respostas}
            elif respostas is None:
                lote[e.id] = "o lote lê como várias linhas um campo entre aspas com quebra de linha"
            else:
                lote[e.id] = _sem_prefixo(respostas[k], prefixo)

    # The number alone reads its argument the same wherever a character
    # stands: of a varia row's inputs, only a code point not asked alone yet.
    vistos: set[str] = set()
    ja_pedidos = {}
    for e in entradas:
        if e.variado is not None:
            if e.variado in vistos:
                ja_pedidos[e.id] = "este caractere já foi pedido avulso noutro lugar do número"
            vistos.add(e.variado)

    def avulsa(e: Entrada) -> dict | str:
        if e.id in ja_pedidos:
            return ja_pedidos[e.id]
        n = e.bytes_utf8("numero") or b""
        try:
            n.decode("utf-8")
        except UnicodeDecodeError:
            return "um argumento que não é UTF-8 é lido como Latin-1"
        return _avulsa_cli(fiscolib, [tipo], [n], prefixo)

    # One process per number: as many at once as there are processors this one may use.
    with ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as tarefas:
        for e, r in zip(entradas, tarefas.map(avulsa, entradas)):
            saida[e.id] = Variantes(lote=lote[e.id], avulsa=r)


def face_cli(entradas: list[Entrada], args) -> Resposta:
    fiscolib = args.fiscolib
    if not Path(fiscolib).is_file():
        raise FaceIndisponivel(f"{fiscolib} não existe")
    saida: dict = {}
    _cli_com_uf(fiscolib, [e for e in entradas if e.com_uf], saida)
    for tipo in dict.fromkeys(e.tipo for e in entradas if not e.com_uf):
        _cli_sem_uf(fiscolib, tipo, [e for e in entradas if e.tipo == tipo], saida)
    return Resposta(saida)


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


# Each reads JSON lines {id, tipo, numero, and for a kind that takes a state
# uf and regras}, and writes its kinds first, then one answer per line.
_PYTHON = r"""
import json, sys
import fiscolib
try:
    print(json.dumps({"tipos": {t: bool(fiscolib.tipo(t).com_uf) for t in fiscolib.TIPOS}}))
except Exception as x:
    print(json.dumps({"tipos": None, "excecao": f"{type(x).__name__}: {x}"}))
for linha in sys.stdin:
    e = json.loads(linha)
    try:
        t = fiscolib.tipo(e["tipo"])
        r = t.valida(e["numero"], e["uf"], e["regras"]) if "uf" in e else t.valida(e["numero"])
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
console.log(JSON.stringify({ tipos: Array.isArray(fiscolib.tipos) ? Object.fromEntries(fiscolib.tipos.map((t) => [t, null])) : null }));
for await (const linha of createInterface({ input: process.stdin, crlfDelay: Infinity })) {
  const e = JSON.parse(linha);
  try {
    const t = fiscolib.tipo(e.tipo);
    const r = "uf" in e ? t.valida(e.numero, e.uf, { regras: e.regras }) : t.valida(e.numero);
    console.log(JSON.stringify({ id: e.id, codigo: r.codigo, motivo: r.motivo, posicao: r.posicao,
                                 esperado: r.esperado, encontrado: r.encontrado, mensagem: r.mensagem }));
  } catch (x) {
    console.log(JSON.stringify({ id: e.id, excecao: String(x) }));
  }
}
"""


def _por_json(comando: list[str], entradas: list[Entrada], nome: str, **kw) -> Resposta:
    """A runner that reads JSON lines and writes its kinds, then one JSON
    answer per line, with "id"."""
    linhas, saida = [], {}
    for e in entradas:
        if not e.e_texto:
            saida[e.id] = "bytes que não são UTF-8: esta face recebe strings"
            continue
        # ensure_ascii: a lone surrogate travels as \ud800 and arrives as itself.
        pedido = {"id": e.id, "tipo": e.tipo, "numero": e.texto("numero")}
        if e.com_uf:
            pedido.update(uf=e.texto("uf"), regras=e.regras)
        linhas.append(json.dumps(pedido) + "\n")
    p = _roda(comando, "".join(linhas).encode("ascii"), **kw)
    if p.returncode != 0:
        raise FaceIndisponivel(f"{nome} saiu com {p.returncode}: {p.stderr.decode(errors='replace')[-1500:]}")
    primeira, _, resto = p.stdout.partition(b"\n")
    tipos = _json_da_face(primeira).get("tipos")
    for l in resto.split(b"\n")[:-1]:
        d = _json_da_face(l)
        if "id" not in d:
            raise FaceIndisponivel(f"{nome}: resposta sem id: {l[:200]!r}")
        saida[d.pop("id")] = d
    return Resposta(saida, tipos if tipos is not None else {})


def face_python(entradas: list[Entrada], args) -> Resposta:
    # From elsewhere, so that the installed package is the one imported.
    return _por_json([args.python, "-c", _PYTHON], entradas, "python", cwd=tempfile.gettempdir())


def face_js(entradas: list[Entrada], args) -> Resposta:
    modulo = Path(args.modulo_js)
    if not modulo.is_file():
        raise FaceIndisponivel(f"{modulo} não existe: npm --prefix js run build")
    return _por_json([args.node, "--input-type=module", "-e", _JS, modulo.resolve().as_uri()], entradas, "js")


_PG = r"""
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
CREATE EXTENSION IF NOT EXISTS fiscolib;
CREATE TEMP TABLE entradas (id integer, tipo text, regras text, numero text, uf text);
\copy entradas FROM '{entrada}'
CREATE FUNCTION pg_temp.responde(t text, n text, u text, g text) RETURNS text[] LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  r := fiscolib.numero_valida(t, n, u, g);
  RETURN ARRAY[r.codigo::text, r.motivo::text, r.posicao::text, r.esperado::text, r.encontrado::text,
               r.mensagem::text];
EXCEPTION WHEN OTHERS THEN
  RETURN ARRAY['!', SQLSTATE || ': ' || SQLERRM];
END $$;
\copy (SELECT id, x[1], x[2], x[3], x[4], x[5], x[6] FROM (SELECT id, pg_temp.responde(tipo, numero, uf, nullif(regras, '')) AS x FROM entradas) s ORDER BY id) TO '{saida}'
\copy (SELECT identificador, com_uf FROM fiscolib.tipos()) TO '{tipos}'
"""


def _copia(b: bytes | None) -> bytes:
    return b"\\N" if b is None else _escapa(b)


def face_pg(entradas: list[Entrada], args) -> Resposta:
    saida: dict = {}
    with tempfile.TemporaryDirectory() as pasta:
        entrada, resultado, tipos, script = (Path(pasta) / n for n in ("entradas.copy", "saida.copy", "tipos.copy",
                                                                         "compara.sql"))
        with open(entrada, "wb") as f:
            for e in entradas:
                n, u = e.bytes_utf8("numero"), e.bytes_utf8("uf")
                if any(b is not None and b"\0" in b for b in (n, u)):
                    saida[e.id] = "text do PostgreSQL não leva NUL"
                    continue
                if not e.e_texto:
                    saida[e.id] = "bytes que não são UTF-8: um banco UTF8 os recusa"
                    continue
                f.write(b"\t".join([str(e.id).encode(), e.tipo.encode(), e.regras.encode(), _copia(n), _copia(u)])
                        + b"\n")
        # \copy takes no variables: the paths (of a temporary folder) go in the script.
        script.write_text(_PG.replace("{entrada}", str(entrada)).replace("{saida}", str(resultado))
                          .replace("{tipos}", str(tipos)))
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
        lista = {i: uf == "t" for i, uf in (l.split("\t") for l in tipos.read_text(encoding="utf-8").splitlines())}
    return Resposta(saida, lista)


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


def _problemas(face: str, r: dict, ref: dict, campos: tuple[str, ...]) -> list[str]:
    """What is wrong with one answer: a failure of the face, an invalid text,
    a field that differs from the C library's."""
    falhas = [f"{chave}: {r[chave]}" for chave in ("excecao", "invalido") if chave in r]
    if falhas:
        return falhas
    n = normaliza(r)
    problemas = [f"{c}: texto inválido {v}" for c, v in n.items() if isinstance(v, TextoInvalido)]
    if face == "c":
        if isinstance(n.get("codigo"), int) and n["codigo"] < 0:
            problemas.append(f"a biblioteca recusou a chamada: {n['codigo']}")
        return problemas
    ref = normaliza(ref)
    for c in campos:
        if c not in n:
            problemas.append(f"{c} ausente (c: {ref.get(c)!r})")
        elif not isinstance(n[c], TextoInvalido) and n[c] != ref.get(c):
            problemas.append(f"{c}: c {ref.get(c)!r}, {face} {n[c]!r}")
    return problemas


def compara(entradas: list[Entrada], respostas: dict[str, Resposta], campos: tuple[str, ...]) -> dict[str, Placar]:
    placares = {}
    referencia = respostas["c"]
    for face, deste in respostas.items():
        placar = placares[face] = Placar()
        # Its kinds, as it lists them: the C library's, in its order.
        if deste.tipos is not None and face != "c":
            ref = referencia.tipos or {}
            if list(deste.tipos) != list(ref):
                placar.diferencas.append((None, f"tipos: c {list(ref)}, {face} {list(deste.tipos)}"))
            else:
                diferentes = [t for t, uf in deste.tipos.items() if uf is not None and uf != ref[t]]
                if diferentes:
                    placar.diferencas.append((None, f"com_uf difere do c em {diferentes}"))
        for e in entradas:
            r = deste.respostas.get(e.id)
            for modo, resposta in (r.items() if isinstance(r, Variantes) else [("", r)]):
                if isinstance(resposta, str):
                    placar.puladas[resposta] = placar.puladas.get(resposta, 0) + 1
                    continue
                placar.comparadas += 1
                rotulo = f"[{modo}] " if modo else ""
                if resposta is None:
                    placar.diferencas.append((e, f"{rotulo}sem resposta"))
                    continue
                problemas = _problemas(face, resposta, referencia.respostas.get(e.id) or {}, campos)
                if problemas:
                    placar.diferencas.append((e, rotulo + "; ".join(problemas)))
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

    try:
        args.tipos = tipos_do_c(args.respostas)
    except FaceIndisponivel as e:
        print(f"c: {e}", file=sys.stderr)
        return 2
    entradas = []
    sem_linhas = []
    for t in args.tabela or [str(RAIZ / "tests" / "faces" / "entradas.tsv")]:
        desta = le_tabela(Path(t), args.tipos)
        # Every kind the library lists, and every set, is asked in every table.
        sem_linhas += [f"{Path(t).name}: {nome}" for nome in [*args.tipos.com_uf, *args.tipos.conjuntos]
                       if not any(e.tipo == nome for e in desta)]
        for e in desta:
            e.id = len(entradas)
            entradas.append(e)
    if sem_linhas:
        print(f"tipos sem entradas: {', '.join(sem_linhas)}", file=sys.stderr)
        return 1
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
        print(f"{face}: {p.comparadas} respostas comparadas, {puladas} puladas: {estado}")
        for motivo, n in sorted(p.puladas.items()):
            print(f"  pulada ({n}): {motivo}")
        for e, texto in p.diferencas[: args.mostra]:
            print(f"  {e.mostra() if e is not None else '(a face)'}: {texto}")
        if len(p.diferencas) > args.mostra:
            print(f"  … e mais {len(p.diferencas) - args.mostra}")
        falhou |= bool(p.diferencas)
    if falhou:
        return 1
    return 2 if indisponiveis else 0


if __name__ == "__main__":
    sys.exit(main())
