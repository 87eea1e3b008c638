// SPDX-License-Identifier: MIT
// The kinds without a state in the package (CNPJ, CPF, PIS/PASEP/NIT, and
// documento, a CNPJ or a CPF by its length): the record's fields, the
// generator's numbers, the batch against single calls, and the vocabulary's
// refusals. The shared case file is run by casos.test.mjs.
import assert from "node:assert/strict";
import { before, describe, test } from "node:test";

import fiscolib, { cnpj, cpf, documento, pis, pronto } from "../dist/index.mjs";

before(async () => {
  await pronto();
});

// Every object of a kind without a state, and the kinds alone.
const FEDERAIS = [cnpj, cpf, pis, documento];
const nomeDe = (ns) => (ns === cnpj ? "cnpj" : ns === cpf ? "cpf" : ns === pis ? "pis" : "documento");

// The rules read plainly, to check generated numbers by something other than
// the library: a character is worth its code minus 48. A CNPJ's and a CPF's
// two check digits, by the length of what precedes them.
function verificadores(corpo) {
  const digito = (pesos, texto) => {
    let soma = 0;
    for (let i = 0; i < pesos.length; i++) soma += (texto.charCodeAt(i) - 48) * pesos[i];
    const r = soma % 11;
    return r < 2 ? "0" : String(11 - r);
  };
  const cnpjPesos = [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
  const [p1, p2] =
    corpo.length === 12 ? [cnpjPesos.slice(1), cnpjPesos] : [[10, 9, 8, 7, 6, 5, 4, 3, 2], [11, 10, 9, 8, 7, 6, 5, 4, 3, 2]];
  const d1 = digito(p1, corpo);
  return d1 + digito(p2, corpo + d1);
}

// A PIS/PASEP/NIT's one check digit, over its first ten.
function verificadorPis(corpo) {
  const pesos = [3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
  let soma = 0;
  for (let i = 0; i < 10; i++) soma += (corpo.charCodeAt(i) - 48) * pesos[i];
  const r = soma % 11;
  return r < 2 ? "0" : String(11 - r);
}

describe("the record", () => {
  test("has the vocabulary's fields, in order, for every kind", () => {
    for (const ns of FEDERAIS) {
      const r = ns.valida("12.ABC.345/01DE-36");
      assert.deepEqual(Object.keys(r), [
        "codigo", "motivo", "mensagem", "tipo", "alfanumerico", "posicao", "comprimento", "esperado", "encontrado",
      ], nomeDe(ns));
    }
  });

  // namespace, text, what the record holds
  const CAMPOS = [
    [cnpj, "12.ABC.345/01DE-35", { codigo: 0, motivo: "VALIDO", tipo: "cnpj", alfanumerico: true, posicao: 0, comprimento: 14 }],
    [documento, "00.000.000/0001-91", { codigo: 0, tipo: "cnpj", alfanumerico: false, mensagem: "válido (CNPJ)" }],
    [documento, "123.456.789-09", { codigo: 0, tipo: "cpf", alfanumerico: false, comprimento: 11 }],
    [cnpj, "12.ABC.345/01DE-36", { motivo: "DIGITO", posicao: 18, esperado: "5", encontrado: "6", alfanumerico: true }],
    [cpf, "12345678909 ", { codigo: 0, tipo: "cpf", posicao: 0, esperado: "", encontrado: "" }],
    [cnpj, "12abc34501de35", { codigo: 2, motivo: "MINUSCULA", posicao: 3, encontrado: "a", tipo: "cnpj" }],
    [documento, "12abc34501de35", { codigo: 2, motivo: "MINUSCULA", tipo: "cnpj" }],
    [cnpj, "12ABC34501DE€5", { codigo: 2, motivo: "CARACTERE", posicao: 13, encontrado: "€", mensagem: "caractere não permitido na posição 13: '€'" }],
    [cnpj, "😀12ABC34501DE35", { motivo: "CARACTERE", posicao: 1, encontrado: "😀" }],
    [cnpj, "12ABC34501DE\ud8005", { motivo: "CARACTERE", encontrado: "\ufffd" }],
    [cnpj, "12ABC34501DE\t35", { motivo: "CARACTERE", posicao: 13, mensagem: "caractere não permitido na posição 13: U+0009" }],
    [cpf, "12.ABC.345/01DE-35", { codigo: 1, motivo: "COMPRIMENTO", tipo: "cpf", comprimento: 14, mensagem: "comprimento errado: 14 caracteres, aceitos 11" }],
    [documento, "1234567890123", { codigo: 1, motivo: "COMPRIMENTO", tipo: "", comprimento: 13 }],
    [documento, "", { codigo: 1, motivo: "VAZIO", tipo: "", comprimento: 0, mensagem: "vazio" }],
    [documento, "111.111.111-11", { codigo: 1, motivo: "REPETIDO", tipo: "cpf" }],
    [pis, "120.46211.99-7", { codigo: 0, motivo: "VALIDO", tipo: "pis", alfanumerico: false, posicao: 0, comprimento: 11 }],
    [pis, "12046211997", { codigo: 0, tipo: "pis", esperado: "", encontrado: "" }],
    [pis, "120.46211.99-8", { codigo: 1, motivo: "DIGITO", tipo: "pis", posicao: 14, esperado: "7", encontrado: "8" }],
    [pis, "1204621199", { codigo: 1, motivo: "COMPRIMENTO", comprimento: 10 }],
    [pis, "00000000000", { codigo: 1, motivo: "REPETIDO", tipo: "pis" }],
    [pis, "1204621199A", { codigo: 2, motivo: "CARACTERE", posicao: 11, encontrado: "A" }],
    [pis, "120462€1997", { codigo: 2, motivo: "CARACTERE", posicao: 7, encontrado: "€" }],
    [pis, "", { codigo: 1, motivo: "VAZIO", tipo: "pis", comprimento: 0 }],
    // A CPF is no PIS, nor a PIS a CPF: the same length, other weights.
    [pis, "529.982.247-25", { codigo: 1, motivo: "DIGITO", tipo: "pis" }],
    [cpf, "120.462.119-97", { codigo: 1, motivo: "DIGITO", tipo: "cpf" }],
    // documento is a CNPJ or a CPF: a PIS is judged as the CPF it is not.
    [documento, "12046211997", { codigo: 1, motivo: "DIGITO", tipo: "cpf" }],
  ];
  for (const [ns, texto, campos] of CAMPOS) {
    const nome = nomeDe(ns);
    test(`${nome}.valida(${JSON.stringify(texto)})`, () => {
      const r = ns.valida(texto);
      for (const [campo, valor] of Object.entries(campos)) assert.deepEqual(r[campo], valor, campo);
      assert.equal(ns.consiste(texto), r.codigo);
      assert.ok(r.mensagem.length > 0);
    });
  }

  test("the letter A is worth 17: the number made with 10 is refused at its first check digit", () => {
    const corpo = "12ABC34501DE";
    assert.equal(verificadores(corpo), "35");
    // The same sums with A = 10, B = 11, ... (the code minus 55).
    const errado = corpo.replace(/[A-Z]/g, (l) => String.fromCharCode(l.charCodeAt(0) - 7));
    const digitos = verificadores(errado);
    assert.notEqual(digitos, "35");
    const r = cnpj.valida(corpo + digitos);
    assert.deepEqual([r.motivo, r.posicao, r.esperado], ["DIGITO", 13, "3"]);
  });

  test("a letter in a check digit is a character not allowed, at its position in the masked text", () => {
    for (const [texto, posicao] of [["12.ABC.345/01DE-A5", 17], ["12.ABC.345/01DE-3Z", 18], ["1234567890A", 11]]) {
      const r = documento.valida(texto);
      assert.deepEqual([r.codigo, r.motivo, r.posicao, r.encontrado], [2, "CARACTERE", posicao, texto[posicao - 1]], texto);
    }
  });
});

describe("the generator", () => {
  const TIPOS = [
    ["cnpj", cnpj, {}, /^[0-9]{14}$/],
    ["cnpj alfanumérico", cnpj, { alfanumerico: true }, /^(?=[0-9A-Z]*[A-Z])[0-9A-Z]{12}[0-9]{2}$/],
    ["cpf", cpf, {}, /^[0-9]{11}$/],
    ["pis", pis, {}, /^[0-9]{11}$/],
  ];
  for (const [nome, ns, opcoes, forma] of TIPOS) {
    test(`${nome}: every number valid, of its kind, by the plain reading of the rule too`, () => {
      const numeros = ns.gera({ ...opcoes, quantidade: 3000, semente: 1 });
      assert.equal(numeros.length, 3000);
      const letras = new Set();
      for (const n of numeros) {
        assert.match(n, forma);
        if (ns === pis) assert.equal(n.at(-1), verificadorPis(n), n);
        else assert.equal(n.slice(-2), verificadores(n.slice(0, -2)), n);
        const r = ns.valida(n);
        assert.deepEqual([r.codigo, r.alfanumerico, r.tipo], [0, opcoes.alfanumerico === true, nomeDe(ns)], n);
        assert.equal(ns.normaliza(n), n);
        if (ns !== pis) assert.equal(documento.consiste(n), 0, n);
        for (const c of n) if (c >= "A") letras.add(c);
      }
      assert.deepEqual(Array.from(ns.consisteLote(numeros)), numeros.map(() => 0));
      assert.deepEqual(Array.from(ns.consisteLote(numeros.map((n) => ns.formata(n)))), numeros.map(() => 0));
      if (ns !== pis) {
        assert.deepEqual(Array.from(documento.consisteLote(numeros.map((n) => ns.formata(n)))), numeros.map(() => 0));
      }
      // No letter left out of an alphanumeric CNPJ.
      assert.equal(letras.size, opcoes.alfanumerico ? 26 : 0);
    });
  }

  test("seeds and quantities as gera's: the same seed, the same numbers; a missing one is 0", () => {
    assert.deepEqual(cnpj.gera({ quantidade: 4, semente: 42 }), cnpj.gera({ quantidade: 4, semente: 42n }));
    assert.notDeepEqual(cpf.gera({ quantidade: 4, semente: 42 }), cpf.gera({ quantidade: 4, semente: 43 }));
    assert.equal(cnpj.gera(), cnpj.gera({ semente: 0 }));
    assert.equal(cpf.gera({}), cpf.gera({ semente: null }));
    assert.equal(cnpj.gera({ alfanumerico: true, semente: 9 }), cnpj.gera({ alfanumerico: true, quantidade: 1, semente: 9 })[0]);
    assert.equal(cnpj.gera({ alfanumerico: false, semente: 9 }), cnpj.gera({ semente: 9 }));
    assert.equal(new Set(cnpj.gera({ quantidade: 50 })).size, 50);
    assert.equal(cnpj.consiste(cnpj.gera({ semente: 2n ** 63n - 1n, alfanumerico: true })), 0);
    // The library's generator state is the caller's: a CNPJ drawn between
    // two calls changes nothing for the next.
    const a = cpf.gera({ semente: 5, quantidade: 2 });
    cnpj.gera({ semente: 77 });
    assert.deepEqual(cpf.gera({ semente: 5, quantidade: 2 }), a);
  });

  test("misuse: RangeError out of range, TypeError of another type; documento draws nothing", () => {
    for (const ns of [cnpj, cpf, pis]) {
      for (const semente of [-1, 1.5, 2 ** 53, 2n ** 63n, NaN]) assert.throws(() => ns.gera({ semente }), RangeError);
      for (const quantidade of [0, 1000001, 2.5]) assert.throws(() => ns.gera({ quantidade }), RangeError);
      for (const semente of ["1", true]) assert.throws(() => ns.gera({ semente }), TypeError);
      assert.throws(() => ns.gera({ quantidade: "3" }), TypeError);
      assert.throws(() => ns.gera(5), TypeError);
    }
    for (const alfanumerico of [1, "sim", {}]) assert.throws(() => cnpj.gera({ alfanumerico }), TypeError);
    assert.throws(() => cpf.gera({ alfanumerico: true }), { name: "TypeError", message: /CPF só tem algarismos/ });
    assert.throws(() => cpf.gera({ alfanumerico: false }), TypeError);
    assert.throws(() => pis.gera({ alfanumerico: true }), { name: "TypeError", message: /pis\.gera.*o PIS\/PASEP\/NIT só tem algarismos/ });
    assert.equal(documento.gera, undefined);
  });
});

describe("the batch", () => {
  // Generated numbers of each kind, each also masked, padded, lower-cased,
  // with a wrong last digit, a letter for a check digit, odd characters,
  // missing, and of the other kind's length.
  function mistura() {
    const linhas = [];
    const variantes = (n) => {
      const ultimo = String((Number(n.at(-1)) + 1) % 10);
      return [n, documento.formata(n), "  " + n + "\r\n", n.toLowerCase(), n.slice(0, -1) + ultimo, n.slice(0, -1) + "A",
        n.slice(0, 5) + "€" + n.slice(5), n + "😀", n.slice(1), "\0" + n, null, undefined, "", n[0].repeat(n.length)];
    };
    for (const n of [...cnpj.gera({ quantidade: 300, semente: 3 }), ...cnpj.gera({ quantidade: 300, semente: 4, alfanumerico: true }),
      ...cpf.gera({ quantidade: 300, semente: 5 }), ...pis.gera({ quantidade: 300, semente: 6 })]) {
      linhas.push(...variantes(n));
    }
    return linhas;
  }

  test("each namespace's batch answers what its single call answers, across blocks", () => {
    const linhas = mistura();
    assert.ok(linhas.length > 4096 * 2);
    for (const ns of FEDERAIS) {
      const lote = ns.consisteLote(linhas);
      assert.ok(lote instanceof Int8Array);
      const um = linhas.map((t) => ns.consiste(t));
      assert.deepEqual(Array.from(lote), um);
      assert.deepEqual(new Set(um), new Set([0, 1, 2]));
      assert.deepEqual(um.slice(0, 300), linhas.slice(0, 300).map((t) => ns.valida(t).codigo));
    }
  });

  test("texts of megabytes among short ones; iterables; the empty batch", () => {
    const grande = "1".repeat(3 << 20);
    const linhas = ["52998224725", grande, "12ABC34501DE35", grande + "€", "12ABC34501DE36"];
    for (const ns of FEDERAIS) {
      assert.deepEqual(Array.from(ns.consisteLote(linhas)), linhas.map((t) => ns.consiste(t)));
    }
    assert.deepEqual(Array.from(documento.consisteLote(new Set(["52998224725", "12ABC34501DE35"]).values())), [0, 0]);
    assert.deepEqual(Array.from(cnpj.consisteLote(["12ABC34501DE35"].values())), [0]);
    assert.deepEqual(Array.from(cpf.consisteLote({ length: 2, 0: "52998224725", 1: null })), [0, 1]);
    assert.deepEqual(Array.from(cnpj.consisteLote([])), []);
  });

  test("a row that calls back into the library while the batch reads it is refused", () => {
    const linhas = ["52998224725", "52998224725"];
    Object.defineProperty(linhas, 1, { get: () => (cpf.consiste("1"), "52998224725") });
    assert.throws(() => cpf.consisteLote(linhas), /consisteLote/);
    assert.deepEqual(Array.from(cpf.consisteLote(["52998224725"])), [0]);
    assert.equal(fiscolib.consiste("0100482300112", "AC"), 0);
  });
});

describe("values, as in the rest of the package", () => {
  test("null, undefined and NaN are the empty text", () => {
    for (const ns of FEDERAIS) {
      for (const vazio of [null, undefined, NaN]) {
        assert.deepEqual(ns.valida(vazio), ns.valida(""));
        assert.equal(ns.consiste(vazio), 1);
        assert.equal(ns.formata(vazio), null);
        assert.equal(ns.normaliza(vazio), null);
      }
      assert.deepEqual(Array.from(ns.consisteLote([null, undefined, NaN, ""])), [1, 1, 1, 1]);
      assert.deepEqual(Array.from(ns.consisteLote(["\u00e9", NaN, "52998224725"])), [2, 1, ns === cpf || ns === documento ? 0 : 1]);
    }
  });

  test("values that are not text are a TypeError, in single calls and batches", () => {
    for (const v of [52998224725, 0, 12n, true, {}, [], new String("52998224725"), Symbol("x")]) {
      for (const ns of FEDERAIS) {
        for (const chamada of [() => ns.consiste(v), () => ns.valida(v), () => ns.eValido(v), () => ns.formata(v),
          () => ns.normaliza(v), () => ns.consisteLote([v]), () => ns.consisteLote(["52998224725", v])]) {
          assert.throws(chamada, TypeError, typeof v === "symbol" ? "symbol" : String(v));
        }
      }
    }
    for (const naoLista of ["52998224725", new String("x"), null, 7]) {
      assert.throws(() => documento.consisteLote(naoLista), TypeError);
    }
    for (const chamada of [() => cnpj.consiste(1), () => cnpj.valida(1), () => cnpj.formata(1)]) {
      assert.throws(chamada, /o CNPJ deve ser texto/);
    }
    assert.throws(() => cpf.normaliza(1), /o CPF deve ser texto/);
    assert.throws(() => pis.valida(1), /o PIS\/PASEP\/NIT deve ser texto/);
    assert.throws(() => documento.valida(1), /o documento deve ser texto/);
    assert.throws(() => documento.consisteLote([1]), /cada número deve ser texto/);
  });

  test("the vocabulary's functions, and no others; the namespaces are the default export's, and fixed", () => {
    const comuns = ["consiste", "consisteLote", "eValido", "formata", "normaliza", "valida"];
    assert.deepEqual(Object.keys(cnpj).sort(), [...comuns, "gera"].sort());
    assert.deepEqual(Object.keys(cpf).sort(), [...comuns, "gera"].sort());
    assert.deepEqual(Object.keys(pis).sort(), [...comuns, "gera"].sort());
    assert.deepEqual(Object.keys(documento).sort(), comuns);
    assert.equal(fiscolib.cnpj, cnpj);
    assert.equal(fiscolib.documento, documento);
    assert.equal(fiscolib.pis, pis);
    for (const ns of FEDERAIS) assert.ok(Object.isFrozen(ns), nomeDe(ns));
  });
});
