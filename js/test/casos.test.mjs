// SPDX-License-Identifier: MIT
// Every case file of the checkout (tests/casos/*.tsv) through the package's
// one object per kind: each row's kind picks the object, tipo(row.tipo), and
// every row a string can hold is judged one call at a time and in a batch.
import assert from "node:assert/strict";
import { before, describe, test } from "node:test";

import { pronto, tipo, tipos } from "../dist/index.mjs";
import { ARQUIVOS, casos, celula, fixos, fixosDocumentos, todos } from "./casos.mjs";

before(async () => {
  await pronto();
});

// The call with the row's arguments: the number, and for a kind with a state
// its state code and rule set.
const chama = (c, f) => (c.comUf ? f(c.numero, c.uf, { regras: c.regras }) : f(c.numero));
const booleano = (t) => t.eValida ?? t.eValido;

describe("the case files", () => {
  test("are all read, every kind in them", () => {
    assert.ok(ARQUIVOS.includes("comum") && ARQUIVOS.includes("sp") && ARQUIVOS.includes("documentos"), ARQUIVOS.join());
    assert.ok(ARQUIVOS.length >= 29, ARQUIVOS.join());
    const lidos = todos();
    assert.ok(lidos.length > 650, "rows read: " + lidos.length);
    const nomes = new Set(lidos.map((c) => c.tipo));
    for (const t of ["ie", "cnpj", "cpf", "documento"]) assert.ok(nomes.has(t), t);
    for (const t of nomes) assert.doesNotThrow(() => tipo(t), t);
    assert.deepEqual(new Set(lidos.filter((c) => c.comUf).map((c) => c.regras)), new Set(["atuais", "exportadas"]));
    // Strings that hold NUL, missing values, characters outside ASCII; and
    // cells of bytes that are no UTF-8, which no string holds.
    const ditos = lidos.filter((c) => c.string);
    assert.ok(ditos.some((c) => c.numero !== null && c.numero.includes("\0")));
    assert.ok(ditos.some((c) => c.uf === null));
    assert.ok(ditos.some((c) => c.numero !== null && /[^\x00-\x7f]/.test(c.numero)));
    assert.ok(lidos.some((c) => !c.string));
  });

  test("a cell is read as UTF-8 characters, not one character per byte", () => {
    assert.deepEqual(celula("01\\xC2\\xA0004"), { bytes: [0x30, 0x31, 0xc2, 0xa0, 0x30, 0x30, 0x34], texto: "01\u00a0004" });
    assert.deepEqual(celula("é€"), { bytes: [0xc3, 0xa9, 0xe2, 0x82, 0xac], texto: "é€" });
    assert.equal(celula("ISENTO\\xA0").texto, undefined);
    assert.equal(celula("12\\xC3").texto, undefined);
    assert.deepEqual(celula("a\\uD800"), { bytes: [0x61, 0xef, 0xbf, 0xbd], texto: "a\ud800" });
    assert.deepEqual(celula("0\\*{3}x"), { bytes: [0x30, 0x30, 0x30, 0x78], texto: "000x" });
    assert.deepEqual(celula("\\t\\0"), { bytes: [9, 0], texto: "\t\0" });
    assert.deepEqual(celula("\\N"), { bytes: null, texto: null });
  });

  for (const arquivo of ARQUIVOS) {
    test(`${arquivo}.tsv: verdict, reason, position, message and masks, per call and in one batch`, () => {
      const lidos = casos(arquivo);
      const ditos = lidos.filter((c) => c.string);
      assert.ok(ditos.length > 0);
      const errados = [];
      for (const c of ditos) {
        const t = tipo(c.tipo);
        const r = chama(c, t.valida);
        const obtido = { codigo: r.codigo, consiste: chama(c, t.consiste), booleano: chama(c, booleano(t)) };
        const esperado = { codigo: c.codigo, consiste: c.codigo, booleano: c.codigo === 0 };
        if (c.motivo !== "") [obtido.motivo, esperado.motivo] = [r.motivo, c.motivo];
        if (c.posicao !== null) [obtido.posicao, esperado.posicao] = [r.posicao, c.posicao];
        if (c.esperado !== "") [obtido.esperado, esperado.esperado] = [r.esperado, c.esperado];
        // The message is the one for the bytes given; a string of the same characters
        // gets it when they are printable ASCII (elsewhere a character and a byte are
        // written differently: U+0009, byte 0x09).
        if (c.mensagem !== "" && c.ascii) [obtido.mensagem, esperado.mensagem] = [r.mensagem, c.mensagem];
        const mascaras = (f) => (c.comUf ? f(c.numero, c.uf) : f(c.numero));
        if (c.normalizada !== "") [obtido.normalizada, esperado.normalizada] = [mascaras(t.normaliza), c.normalizada];
        if (c.formatada !== "") [obtido.formatada, esperado.formatada] = [mascaras(t.formata), c.formatada];
        // Not valid by today's rules: no mask.
        if (c.codigo !== 0 && c.regras !== "exportadas") {
          [obtido.sem, esperado.sem] = [[mascaras(t.formata), mascaras(t.normaliza)], [null, null]];
        }
        if (JSON.stringify(obtido) !== JSON.stringify(esperado) || r.mensagem.length === 0) {
          errados.push(`${c.onde}: ${c.tipo} ${JSON.stringify(c.numero)} ${c.comUf ? JSON.stringify(c.uf) + " " + c.regras : ""} -> ` +
            `${JSON.stringify(obtido)}, esperado ${JSON.stringify(esperado)} (${c.nota})`);
        }
      }
      assert.deepEqual(errados, []);
      // The batch, for each kind and rule set in the file.
      const grupos = new Map();
      for (const c of ditos) {
        const chave = c.tipo + " " + c.regras;
        grupos.set(chave, [...(grupos.get(chave) ?? []), c]);
      }
      for (const [nome, deste] of grupos) {
        const [primeiro] = deste;
        const t = tipo(primeiro.tipo);
        const lote = primeiro.comUf
          ? t.consisteLote(deste.map((c) => c.numero), deste.map((c) => c.uf), { regras: primeiro.regras })
          : t.consisteLote(deste.map((c) => c.numero));
        assert.deepEqual(Array.from(lote), deste.map((c) => c.codigo), nome);
      }
    });
  }

  test("every reason is in the files: the state registration's, and the one list of the kinds without a state", () => {
    const lidos = todos();
    const motivos = (comUf) => new Set(lidos.filter((c) => c.comUf === comUf).map((c) => c.motivo));
    const estaduais = motivos(true);
    for (const m of ["VALIDA", "ISENTA", "UF_VAZIA", "UF_DESCONHECIDA", "VAZIA", "CARACTERE", "COMPRIMENTO", "PREFIXO", "FAIXA", "DIGITO"]) {
      assert.ok(estaduais.has(m), m);
    }
    const federais = motivos(false);
    for (const m of ["VALIDO", "VAZIO", "CARACTERE", "MINUSCULA", "COMPRIMENTO", "REPETIDO", "DIGITO"]) {
      assert.ok(federais.has(m), m);
    }
  });

  test("the masks go there and back, for every kind", () => {
    const idas = todos().filter((c) => c.string && c.normalizada !== "" && c.formatada !== "");
    assert.ok(idas.length >= 13, String(idas.length));
    for (const c of idas) {
      const t = tipo(c.tipo);
      const com = (f, n) => (c.comUf ? f(n, c.uf) : f(n));
      assert.equal(com(t.normaliza, c.formatada), c.normalizada, c.onde);
      assert.equal(com(t.formata, c.normalizada), c.formatada, c.onde);
    }
  });
});

describe("the generators' numbers for fixed seeds, the same here as on every platform", () => {
  test("gera.tsv: the state registration", () => {
    const lista = fixos();
    assert.ok(lista.length >= 4);
    for (const { uf, forma, semente, numero } of lista) {
      assert.equal(tipo("ie").gera(uf, { forma, semente }), numero, uf);
    }
  });

  test("documentos-gera.tsv: every row of a seed the package takes", () => {
    const lista = fixosDocumentos();
    assert.ok(lista.length >= 14);
    let vistos = 0;
    for (const { onde, tipo: nome, opcoes, semente, sorteio, numero } of lista) {
      // Seeds from 2^63 are the C library's alone.
      if (semente >= 2n ** 63n) continue;
      const o = { semente, quantidade: sorteio, ...(opcoes === "alfanumerico" ? { alfanumerico: true } : {}) };
      assert.equal(tipo(nome).gera(o).at(-1), numero, onde);
      vistos++;
    }
    assert.ok(vistos >= 10, String(vistos));
    // Every kind that draws numbers and takes no state has its fixed numbers.
    for (const nome of tipos.filter((t) => typeof tipo(t).gera === "function" && typeof tipo(t).eValido === "function")) {
      assert.ok(lista.some((l) => l.tipo === nome), nome);
    }
  });
});
