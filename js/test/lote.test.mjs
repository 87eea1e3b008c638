// SPDX-License-Identifier: MIT
// consisteLote across the blocks it hands the core: rows of every kind of
// text around the block boundaries give what one call at a time gives, and
// batches larger than any string the engine can make are read in pieces.
import assert from "node:assert/strict";
import { before, test } from "node:test";

import { cnpj, consiste, consisteLote, cpf, documento, gera, pronto, ufs } from "../dist/index.mjs";

before(async () => {
  await pronto();
});

function umAUm(inscricoes, estados, opcoes) {
  return inscricoes.map((t, i) => consiste(t, Array.isArray(estados) ? estados[i] : estados, opcoes));
}

test("blocks of ASCII, of other characters and of both agree with single calls", () => {
  const PECAS = ["0100482300112", "110.042.490.114", "é", "€", "😀", "\ud800", "\0", "ISENTO", "", null, "P-01100424.3/002"];
  const estados = [...ufs(), "sp", "São Paulo", "S€", "", null, "😀"];
  const inscricoes = [];
  const siglas = [];
  // Long runs of one kind so that whole blocks are ASCII or not.
  for (let i = 0; i < 13000; i++) {
    const n = gera(estados[i % 27] ?? "SP", { semente: i });
    const tipo = Math.floor(i / 3000) % 3;
    inscricoes.push(tipo === 0 ? n : tipo === 1 ? n + PECAS[i % PECAS.length] : PECAS[i % PECAS.length]);
    siglas.push(tipo === 2 ? estados[i % estados.length] : estados[i % 27]);
  }
  for (const opcoes of [undefined, { regras: "exportadas" }]) {
    assert.deepEqual(Array.from(consisteLote(inscricoes, siglas, opcoes)), umAUm(inscricoes, siglas, opcoes));
    for (const uf of ["MG", "São Paulo", "", null, "S".repeat(3 << 20)]) {
      const parte = inscricoes.slice(0, 5000);
      assert.deepEqual(Array.from(consisteLote(parte, uf, opcoes)), umAUm(parte, uf, opcoes), String(uf).slice(0, 10));
    }
  }
});

test("a batch beyond the engine's string limit, and texts of megabytes among short ones", () => {
  // 600 rows of a million characters: more than any one string V8 can hold.
  const grande = "0".repeat(1 << 20);
  const muitas = new Array(600).fill(grande);
  const lote = consisteLote(muitas, "AC");
  assert.equal(lote.length, 600);
  assert.deepEqual(Array.from(new Set(lote)), [consiste(grande, "AC")]);
  const mistura = ["0100482300112", "9".repeat(10 << 20) + "x", "0100482300112", grande + "€", "0100482300113"];
  assert.deepEqual(Array.from(consisteLote(mistura, "AC")), umAUm(mistura, "AC"));
  assert.deepEqual(Array.from(consisteLote(mistura, ["AC", grande, "AC", "AC", "AC"])), umAUm(mistura, ["AC", grande, "AC", "AC", "AC"]));
});

test("iterables and array-likes are read row by row; the lengths must agree", () => {
  const numeros = gera("RS", { quantidade: 10, semente: 4 });
  assert.deepEqual(Array.from(consisteLote(new Set(numeros).values(), "RS")), numeros.map(() => 0));
  assert.deepEqual(Array.from(consisteLote((function* () { yield* numeros; })(), "RS")), numeros.map(() => 0));
  assert.deepEqual(Array.from(consisteLote({ length: 2, 0: numeros[0], 1: numeros[1] }, ["RS", "RS"])), [0, 0]);
  assert.deepEqual(Array.from(consisteLote(numeros.values(), numeros.map(() => "RS"))), numeros.map(() => 0));
  assert.throws(() => consisteLote(numeros, ["RS"]), RangeError);
  assert.deepEqual(Array.from(consisteLote([], "RS")), []);
});

test("a row that calls back into the library while the batch reads it is refused", () => {
  const linhas = ["0100482300112", "0100482300112"];
  Object.defineProperty(linhas, 1, { get: () => (consiste("1", "SP"), "0100482300112") });
  assert.throws(() => consisteLote(linhas, "AC"), /consisteLote/);
  // The library is usable again afterwards.
  assert.deepEqual(Array.from(consisteLote(["0100482300112"], "AC")), [0]);
  assert.equal(consiste("0100482300112", "AC"), 0);
});

test("a Set or a Map is no batch: its order is not the rows'", () => {
  const N = "0100482300112";
  const LOTES = [
    ["consisteLote, the registrations", (v) => consisteLote(v, "AC")],
    ["consisteLote, the state codes", (v) => consisteLote([N], v)],
    ["cnpj.consisteLote", (v) => cnpj.consisteLote(v)],
    ["cpf.consisteLote", (v) => cpf.consisteLote(v)],
    ["documento.consisteLote", (v) => documento.consisteLote(v)],
  ];
  for (const [nome, chama] of LOTES) {
    for (const v of [new Set([N]), new Map([[N, "AC"]]), new (class extends Set {})([N])]) {
      assert.throws(() => chama(v), { name: "TypeError", message: /ordem/ }, `${nome}: ${v.constructor.name}`);
    }
    // The same rows as an array or an iterator are taken.
    assert.equal(chama([N]).length, 1, nome);
    assert.equal(chama(new Set([N]).values()).length, 1, nome);
  }
});
