// SPDX-License-Identifier: MIT
// The checkout's case files (tests/casos/*.tsv, format in
// tests/casos/README.md), so that the package is checked against the very
// rows the library is. Every case file names the kind of each row (`tipo`)
// and its text (`numero`). A cell reaches the package as the string of the
// characters its bytes are in UTF-8; a cell whose bytes are not UTF-8 has no
// string, and a lone surrogate (\uD800) is itself. \N is null.
import { readFileSync, readdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

export const raiz = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const pasta = join(raiz, "tests", "casos");

const SIMPLES = { "\\": [0x5c], t: [9], n: [10], r: [13], 0: [0] };
const estrito = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });

// One cell: {bytes, texto}, bytes an array of numbers and texto its string
// (undefined when the bytes are not UTF-8); both null for \N.
export function celula(bruta, onde = "") {
  if (bruta === "\\N") return { bytes: null, texto: null };
  const bytes = [];
  // The string is built in pieces: characters as they are, runs of escaped
  // bytes decoded when a character or the end comes.
  let texto = "";
  let pendentes = [];
  const decodifica = () => {
    if (pendentes.length > 0 && texto !== undefined) {
      try {
        texto += estrito.decode(Uint8Array.from(pendentes));
      } catch {
        texto = undefined;
      }
    }
    pendentes = [];
  };
  const caractere = (s, comoBytes = s) => {
    decodifica();
    if (texto !== undefined) texto += s;
    bytes.push(...Buffer.from(comoBytes, "utf8"));
  };
  for (let i = 0; i < bruta.length; ) {
    const c = bruta[i];
    if (c !== "\\") {
      const ch = String.fromCodePoint(bruta.codePointAt(i));
      caractere(ch);
      i += ch.length;
      continue;
    }
    const e = bruta[i + 1];
    if (e in SIMPLES) {
      bytes.push(...SIMPLES[e]);
      pendentes.push(...SIMPLES[e]);
      i += 2;
    } else if (e === "x") {
      const b = parseInt(bruta.slice(i + 2, i + 4), 16);
      bytes.push(b);
      pendentes.push(b);
      i += 4;
    } else if (e === "u") {
      const u = String.fromCharCode(parseInt(bruta.slice(i + 2, i + 6), 16));
      // A lone surrogate is itself in a string, U+FFFD in bytes.
      caractere(u, u.isWellFormed() ? u : "\ufffd");
      i += 6;
    } else if (e === "*") {
      const m = /^\{(\d+)\}/.exec(bruta.slice(i + 2));
      if (m === null) throw new Error(`${onde}: \\* precisa de {contagem}`);
      decodifica();
      const base = bytes.slice();
      for (let k = 1; k < Number(m[1]); k++) bytes.push(...base);
      if (texto !== undefined) texto = texto.repeat(Number(m[1]));
      i += 2 + m[0].length;
    } else {
      throw new Error(`${onde}: escape desconhecido \\${e}`);
    }
  }
  decodifica();
  return { bytes, texto };
}

// The rows of a file in the format: {colunas, linhas: [{coluna: celula, linha}]}.
export function tabela(caminho) {
  const linhas = [];
  let colunas = null;
  readFileSync(caminho, "utf8")
    .split("\n")
    .forEach((l, i) => {
      const numero = i + 1;
      if (l.endsWith("\r")) throw new Error(`${caminho}:${numero}: CR`);
      if (l === "" || l.startsWith("#")) return;
      const celulas = l.split("\t");
      if (colunas === null) {
        colunas = celulas;
        return;
      }
      if (celulas.length !== colunas.length) {
        throw new Error(`${caminho}:${numero}: ${celulas.length} células, o cabeçalho tem ${colunas.length}`);
      }
      const linha = { linha: numero };
      colunas.forEach((c, k) => (linha[c] = celula(celulas[k], `${caminho}:${numero}`)));
      linhas.push(linha);
    });
  return { colunas: colunas ?? [], linhas };
}

// A column's text, for the columns that are plain text ("" when empty or absent).
const simples = (c) => (c === undefined || c.texto == null ? "" : c.texto);

// The case files: every file here whose rows are verdicts (a `tipo`, a
// `numero` and a `codigo` column), by name without ".tsv": "comum", "ac", ...,
// "documentos". The generator's files (gera.tsv, documentos-gera.tsv) are not.
export const ARQUIVOS = readdirSync(pasta)
  .filter((f) => f.endsWith(".tsv"))
  .map((f) => f.slice(0, -4))
  .filter((nome) => {
    const { colunas } = tabela(join(pasta, nome + ".tsv"));
    return ["tipo", "numero", "codigo"].every((c) => colunas.includes(c));
  })
  .sort();

// The position a byte position is in characters: the characters that begin
// in the bytes up to it (a byte that is not UTF-8 has no string anyway).
function emCaracteres(bytes, posicao) {
  let n = 0;
  for (let i = 0; i < posicao && i < bytes.length; i++) {
    if ((bytes[i] & 0xc0) !== 0x80) n++;
  }
  return n;
}

// One file's cases: {arquivo, linha, onde, tipo, grupo, regras (undefined in
// a file without that column), numero and uf (strings; null for \N), string
// (false when the number or the state code has no string), ascii (both
// printable ASCII, or missing), comUf (the row has a state code column),
// codigo, motivo ("" when not given), posicao (null when not given; in
// characters of the string), esperado, mensagem, normalizada, formatada, nota}.
export function casos(arquivo) {
  const { colunas, linhas } = tabela(join(pasta, arquivo + ".tsv"));
  const comUf = colunas.includes("uf");
  const ascii = (c) => c === undefined || c.texto === null || (c.texto !== undefined && /^[\x20-\x7e]*$/.test(c.texto));
  return linhas.map((l) => {
    const posicao = simples(l.posicao);
    return {
      arquivo,
      linha: l.linha,
      onde: `${arquivo}.tsv:${l.linha}`,
      tipo: simples(l.tipo),
      grupo: simples(l.grupo),
      regras: l.regras === undefined ? undefined : simples(l.regras),
      numero: l.numero.texto,
      uf: comUf ? l.uf.texto : undefined,
      string: l.numero.texto !== undefined && (!comUf || l.uf.texto !== undefined),
      ascii: ascii(l.numero) && ascii(l.uf),
      comUf,
      codigo: Number(simples(l.codigo)),
      motivo: simples(l.motivo),
      posicao: posicao === "" ? null : emCaracteres(l.numero.bytes ?? [], Number(posicao)),
      esperado: simples(l.esperado),
      mensagem: simples(l.mensagem),
      normalizada: simples(l.normalizada),
      formatada: simples(l.formatada),
      nota: simples(l.nota),
    };
  });
}

// Every case of every file.
export function todos() {
  return ARQUIVOS.flatMap(casos);
}

// The state registration's cases that a string holds (its files and
// comum.tsv's rows of that kind).
export function inscricoes() {
  return todos().filter((c) => c.comUf && c.string);
}

// The state registration generator's numbers for fixed seeds: {uf, forma
// (null: the first), semente, numero}.
export function fixos() {
  return tabela(join(pasta, "gera.tsv")).linhas.map((l) => ({
    uf: simples(l.uf),
    forma: l.forma.texto,
    semente: Number(simples(l.semente)),
    numero: simples(l.numero),
  }));
}

// The other kinds' generated numbers for fixed seeds (documentos-gera.tsv):
// {onde, tipo, opcoes, semente (a BigInt, 0 to 2^64 - 1), sorteio (1: the
// first drawn), numero}.
export function fixosDocumentos() {
  return tabela(join(pasta, "documentos-gera.tsv")).linhas.map((l) => ({
    onde: `documentos-gera.tsv:${l.linha}`,
    tipo: simples(l.tipo),
    opcoes: simples(l.opcoes),
    semente: BigInt(simples(l.semente)),
    sorteio: Number(simples(l.sorteio)),
    numero: simples(l.numero),
  }));
}
