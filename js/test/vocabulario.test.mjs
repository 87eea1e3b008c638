// SPDX-License-Identifier: MIT
// The package speaks the vocabulary every face shares (docs/vocabulario.md):
// the names and fields of a result, texts as the strings given, values that
// are not text, seeds, quantities, unknown states and forms.
import assert from "node:assert/strict";
import { before, describe, test } from "node:test";

import fiscolib, {
  consiste,
  consisteLote,
  eValida,
  formas,
  formata,
  gera,
  normaliza,
  pronto,
  ufs,
  ufsQueAceitam,
  valida,
} from "../dist/index.mjs";

const EXPORTADAS = { regras: "exportadas" };

before(async () => {
  await pronto();
});

describe("a result", () => {
  test("has the shared fields, in order, and a reason by its identifier", () => {
    const r = valida("01.004.823/001-13", "AC");
    assert.deepEqual(Object.keys(r), [
      "codigo", "motivo", "mensagem", "posicao", "esperado", "encontrado", "forma", "forma_codigo", "uf",
      "comprimento", "comprimentos", "prefixo", "aceitos", "serie", "zeros", "completada",
    ]);
    assert.deepEqual(
      [r.codigo, r.motivo, r.posicao, r.esperado, r.encontrado, r.uf],
      [1, "DIGITO", 17, "2", "3", "AC"],
    );
    assert.equal(r.mensagem, "dígito verificador errado na posição 17: esperado 2, encontrado 3");
  });

  test("a wrong length says which zeros would make it valid", () => {
    const r = valida("100482300112", "AC");
    assert.equal(r.motivo, "COMPRIMENTO");
    assert.equal(r.zeros, 1);
    assert.equal(r.completada, "0100482300112");
    assert.equal(consiste(r.completada, "AC"), 0);
  });

  test("a wrong prefix says whether the check digits match", () => {
    for (const uf of ufs()) {
      for (const opcoes of [undefined, EXPORTADAS]) {
        const r = valida("00" + gera(uf).slice(2), uf, opcoes);
        assert.ok(["nao_conferida", "confere", "nao_confere"].includes(r.serie), uf);
        if (r.motivo !== "PREFIXO" && r.motivo !== "FAIXA") {
          assert.equal(r.serie, "nao_conferida", uf);
        }
      }
    }
  });
});

describe("texts as given", () => {
  // A character outside Latin-1 is one character, reported as given, under
  // both rule sets; a lone surrogate reads as U+FFFD; a character that does
  // not show is named by its code in the message.
  const ESTRANHOS = [
    ["€", "€", "'€'"],
    ["é", "é", "'é'"],
    ["😀", "😀", "'😀'"],
    ["\ud800", "\ufffd", "'\ufffd'"],
    ["\ufeff", "\ufeff", "U+FEFF"],
    ["\t", "\t", "U+0009"],
  ];
  for (const [estranho, visto, naMensagem] of ESTRANHOS) {
    test(`${JSON.stringify(estranho)} at position 9`, () => {
      const texto = "01004823" + estranho + "00112";
      const r = valida(texto, "AC");
      assert.deepEqual([r.codigo, r.motivo, r.posicao, r.encontrado], [2, "CARACTERE", 9, visto]);
      assert.equal(r.mensagem, "caractere não permitido na posição 9: " + naMensagem);
      // The exported rules measure first: 14 characters, the odd one counted once.
      const e = valida(texto, "AC", EXPORTADAS);
      assert.deepEqual([e.motivo, e.comprimento], ["COMPRIMENTO", 14]);
      assert.equal(formata(texto, "AC"), null);
    });
  }

  test("an emoji is one character under the exported rules too", () => {
    // Two UTF-16 units, one character: a wrong length of 9, not 10.
    assert.equal(consiste("20123456😀", "RN", EXPORTADAS), 1);
    assert.equal(valida("2012345😀6", "RN", EXPORTADAS).posicao, 8);
  });

  test("a state code out of the ordinary is quoted as given", () => {
    for (const uf of ["São Paulo", "S€", "😀😀", "SPX"]) {
      const r = valida("0100482300112", uf);
      assert.equal(r.motivo, "UF_DESCONHECIDA", uf);
      assert.ok(r.mensagem.includes(uf), r.mensagem);
      assert.equal(consisteLote(["0100482300112"], uf)[0], r.codigo);
      assert.equal(consisteLote(["0100482300112"], [uf])[0], r.codigo);
    }
  });

  test("null, undefined and NaN read as the empty text", () => {
    for (const vazio of [null, undefined, NaN]) {
      assert.deepEqual(valida(vazio, "AC"), valida("", "AC"));
      assert.deepEqual(valida("0100482300112", vazio), valida("0100482300112", ""));
      assert.equal(consiste(vazio, "AC"), 1);
      assert.equal(consiste("0100482300112", vazio), 2);
      assert.equal(eValida("0100482300112", vazio), false);
      assert.equal(formata("0100482300112", vazio), null);
      assert.equal(normaliza(vazio, "AC"), null);
      assert.deepEqual(ufsQueAceitam(vazio), []);
      assert.throws(() => formas(vazio), { name: "RangeError", message: /UF desconhecida: ""/ });
      assert.throws(() => gera(vazio), { name: "RangeError", message: /UF desconhecida: ""/ });
      assert.equal(gera("BA", { forma: vazio, semente: 3 }), gera("BA", { semente: 3 }));
      assert.deepEqual(Array.from(consisteLote(["0100482300112", "0100482300112"], vazio)), [2, 2]);
    }
    assert.deepEqual(Array.from(consisteLote([null, undefined, NaN, ""], "AC")), [1, 1, 1, 1]);
    assert.deepEqual(Array.from(consisteLote(["0100482300112", "0100482300112", "0100482300112"], [null, undefined, NaN])), [2, 2, 2]);
    // In a block that is not all ASCII, whose rows are written one by one.
    assert.deepEqual(Array.from(consisteLote(["\u00e9", NaN, "0100482300112", null], "AC")), [2, 1, 0, 1]);
    assert.deepEqual(Array.from(consisteLote(["0100482300112", "0100482300112"], ["\u00e9", NaN])), [1, 2]);
  });

  test("values that are not text are a TypeError, in single calls and in batches", () => {
    const NAO_TEXTOS = [123456785089, 0, Infinity, 12n, true, {}, [], new String("0100482300112"), Symbol("x")];
    for (const v of NAO_TEXTOS) {
      for (const chamada of [
        () => consiste(v, "SP"),
        () => consiste("0100482300112", v),
        () => valida(v, "SP"),
        () => eValida(v, "SP"),
        () => formata(v, "SP"),
        () => normaliza("0100482300112", v),
        () => ufsQueAceitam(v),
        () => formas(v),
        () => gera(v),
        () => gera("SP", { forma: v }),
        () => consisteLote([v], "SP"),
        () => consisteLote(["0100482300112", v], ["AC", "SP"]),
        () => consisteLote(["0100482300112"], [v]),
      ]) {
        assert.throws(chamada, TypeError, String(typeof v === "symbol" ? "symbol" : v));
      }
    }
  });

  test("a String object or a string is no list of state codes or rows", () => {
    assert.throws(() => consisteLote(["1", "2"], new String("SP")), TypeError);
    assert.throws(() => consisteLote("0100482300112", "AC"), TypeError);
    assert.throws(() => consisteLote(null, "AC"), TypeError);
    assert.throws(() => consisteLote(7, "AC"), TypeError);
  });
});

describe("the generator", () => {
  test("a missing seed is 0; a Number and a BigInt are the same seed", () => {
    assert.equal(gera("SP"), gera("SP", { semente: 0 }));
    assert.equal(gera("SP", {}), gera("SP", { semente: 0n }));
    assert.equal(gera("SP", { semente: null }), gera("SP", { semente: 0 }));
    assert.deepEqual(gera("MG", { quantidade: 4, semente: 2 ** 53 - 1 }), gera("MG", { quantidade: 4, semente: 2n ** 53n - 1n }));
    assert.notEqual(gera("MG", { semente: 1 }), gera("MG", { semente: 2 }));
    for (const n of gera("SP", { semente: 2n ** 63n - 1n, quantidade: 3 })) {
      assert.equal(consiste(n, "SP"), 0);
    }
  });

  test("seeds and quantities out of range are a RangeError; of another type, a TypeError", () => {
    for (const semente of [-1, -1n, 1.5, 2 ** 53, 2n ** 63n, NaN, Infinity]) {
      assert.throws(() => gera("SP", { semente }), RangeError, String(semente));
    }
    for (const semente of ["1", {}, true]) {
      assert.throws(() => gera("SP", { semente }), TypeError, String(semente));
    }
    for (const quantidade of [0, -1, 1.5, 1000001, NaN]) {
      assert.throws(() => gera("SP", { quantidade }), RangeError, String(quantidade));
    }
    for (const quantidade of ["3", 3n, null]) {
      assert.throws(() => gera("SP", { quantidade }), TypeError, String(quantidade));
    }
    assert.throws(() => gera("SP", 5), TypeError);
  });

  test("quantidade from 1 to 1,000,000: that many numbers", () => {
    assert.deepEqual(gera("AC", { quantidade: 1, semente: 5 }), [gera("AC", { semente: 5 })]);
    const muitos = gera("AC", { quantidade: 1000000, semente: 5 });
    assert.equal(muitos.length, 1000000);
    assert.equal(muitos[0], gera("AC", { semente: 5 }));
    assert.deepEqual(Array.from(new Set(consisteLote(muitos.slice(-1000), "AC"))), [0]);
  });

  test("an unknown state and an unknown form are RangeErrors of their own", () => {
    for (const uf of ["XX", "", null, "SPX"]) {
      assert.throws(() => gera(uf), { name: "RangeError", message: /UF desconhecida/ }, String(uf));
      assert.throws(() => formas(uf), { name: "RangeError", message: /UF desconhecida/ }, String(uf));
    }
    for (const forma of ["nenhuma", "9-digitos\0", "\0", "\ud800"]) {
      assert.throws(() => gera("SP", { forma }), { name: "RangeError", message: /não tem a forma/ }, forma);
    }
    // A lone surrogate is read, and quoted, as U+FFFD.
    assert.throws(() => gera("SP", { forma: "a\ud800" }), { message: /não tem a forma "a\ufffd"$/ });
    assert.throws(() => gera("S\udc00"), { message: /UF desconhecida: "S\ufffd"$/ });
  });
});

describe("states and forms", () => {
  test("the forms carry where their rule comes from", () => {
    for (const uf of ufs()) {
      for (const f of formas(uf)) {
        assert.ok(f.fonte.length > 0 && f.vigencia.length > 0, `${uf} ${f.codigo}`);
      }
    }
    assert.deepEqual(formas("sp"), formas("SP"));
  });

  test("the states that take a number, with the form each matched", () => {
    for (const uf of ufs()) {
      for (const f of formas(uf)) {
        const aceitas = ufsQueAceitam(f.exemplo);
        const deste = aceitas.find((a) => a.uf === uf);
        assert.ok(deste, `${uf} ${f.exemplo}`);
        assert.deepEqual([deste.forma, deste.codigo], [f.nome, f.codigo]);
        assert.deepEqual(aceitas.map((a) => a.uf), [...aceitas.map((a) => a.uf)].sort());
        for (const a of aceitas) {
          assert.equal(consiste(f.exemplo, a.uf), 0, `${a.uf} ${f.exemplo}`);
        }
      }
    }
    assert.deepEqual(ufsQueAceitam("x"), []);
  });

  test("the default export is the same API", () => {
    assert.equal(fiscolib.eValida, eValida);
    assert.equal(fiscolib.ufsQueAceitam, ufsQueAceitam);
  });
});
