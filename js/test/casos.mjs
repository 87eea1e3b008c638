// SPDX-License-Identifier: MIT
// The checkout's case files (tests/casos/*.tsv, format in
// tests/casos/README.md), so that the package is checked against the very
// rows the library is. A cell's bytes become a string of one character per
// byte (Latin-1), as the cases were written for; \N is null.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

export const raiz = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const pasta = join(raiz, "tests", "casos");

export const UFS = "ac al am ap ba ce df es go ma mg ms mt pa pb pe pi pr rj rn ro rr rs sc se sp to".split(" ");
export const ARQUIVOS = ["comum", ...UFS];

const SIMPLES = { "\\": [0x5c], t: [9], n: [10], r: [13], 0: [0] };

// One cell's bytes (an array of numbers); null for \N. A lone surrogate
// (\uD800) is U+FFFD.
export function bytes(celula, onde = "") {
  if (celula === "\\N") return null;
  const saida = [];
  const utf8 = (s) => saida.push(...Buffer.from(s, "utf8"));
  for (let i = 0; i < celula.length; ) {
    const c = celula[i];
    if (c !== "\\") {
      const ponto = celula.codePointAt(i);
      const ch = String.fromCodePoint(ponto);
      utf8(ch);
      i += ch.length;
      continue;
    }
    const e = celula[i + 1];
    if (e in SIMPLES) {
      saida.push(...SIMPLES[e]);
      i += 2;
    } else if (e === "x") {
      saida.push(parseInt(celula.slice(i + 2, i + 4), 16));
      i += 4;
    } else if (e === "u") {
      const u = parseInt(celula.slice(i + 2, i + 6), 16);
      utf8(u >= 0xd800 && u <= 0xdfff ? "\ufffd" : String.fromCharCode(u));
      i += 6;
    } else if (e === "*") {
      const m = /^\{(\d+)\}/.exec(celula.slice(i + 2));
      if (m === null) throw new Error(`${onde}: \\* precisa de {contagem}`);
      const base = saida.slice();
      for (let k = 1; k < Number(m[1]); k++) for (const b of base) saida.push(b);
      i += 2 + m[0].length;
    } else {
      throw new Error(`${onde}: escape desconhecido \\${e}`);
    }
  }
  return saida;
}

const latin1 = (b) => (b === null ? null : Buffer.from(b).toString("latin1"));
const texto = (b) => (b === null ? "" : Buffer.from(b).toString("utf8"));

// The rows of a file in the format: {coluna: bytes or null, linha}.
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
      colunas.forEach((c, k) => (linha[c] = bytes(celulas[k], `${caminho}:${numero}`)));
      linhas.push(linha);
    });
  return linhas;
}

// One file's cases ("comum", "ac", ...): {arquivo, linha, onde, grupo,
// regras, inscricao, uf, codigo, motivo ("" when not given), posicao (null
// when not given), esperado, mensagem, normalizada, formatada, nota}.
export function casos(arquivo) {
  return tabela(join(pasta, arquivo + ".tsv")).map((l) => {
    const posicao = texto(l.posicao ?? null);
    return {
      arquivo,
      linha: l.linha,
      onde: `${arquivo}.tsv:${l.linha}`,
      grupo: texto(l.grupo ?? null),
      regras: texto(l.regras),
      inscricao: latin1(l.inscricao),
      uf: latin1(l.uf),
      codigo: Number(texto(l.codigo)),
      motivo: texto(l.motivo ?? null),
      posicao: posicao === "" ? null : Number(posicao),
      esperado: texto(l.esperado ?? null),
      mensagem: texto(l.mensagem ?? null),
      normalizada: texto(l.normalizada ?? null),
      formatada: texto(l.formatada ?? null),
      nota: texto(l.nota ?? null),
    };
  });
}

export function todos() {
  return ARQUIVOS.flatMap(casos);
}

// The generator's numbers for fixed seeds: {uf, forma (null: the first), semente, numero}.
export function fixos() {
  return tabela(join(pasta, "gera.tsv")).map((l) => ({
    uf: texto(l.uf),
    forma: l.forma === null ? null : texto(l.forma),
    semente: Number(texto(l.semente)),
    numero: texto(l.numero),
  }));
}

// The CNPJ and CPF cases (documentos.tsv): {onde, grupo, tipo ("cnpj", "cpf",
// "qualquer"), texto, codigo, motivo, posicao, esperado, mensagem,
// normalizada, formatada, nota}, the text a string of one character per byte.
export function documentos() {
  return tabela(join(pasta, "documentos.tsv")).map((l) => {
    const posicao = texto(l.posicao ?? null);
    return {
      onde: `documentos.tsv:${l.linha}`,
      grupo: texto(l.grupo ?? null),
      tipo: texto(l.tipo),
      texto: latin1(l.texto),
      codigo: Number(texto(l.codigo)),
      motivo: texto(l.motivo ?? null),
      posicao: posicao === "" ? null : Number(posicao),
      esperado: texto(l.esperado ?? null),
      mensagem: texto(l.mensagem ?? null),
      normalizada: texto(l.normalizada ?? null),
      formatada: texto(l.formatada ?? null),
      nota: texto(l.nota ?? null),
    };
  });
}
