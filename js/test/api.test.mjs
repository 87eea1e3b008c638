// SPDX-License-Identifier: MIT
// The package's API in Node, through the ES module.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { before, describe, test } from "node:test";

import fiscolib, {
  cnpj,
  consiste,
  consisteLote,
  cpf,
  documento,
  eValida,
  formas,
  formata,
  gera,
  normaliza,
  pronto,
  ufs,
  valida,
  versao,
} from "../dist/index.mjs";
import { inscricoes } from "./casos.mjs";

const EXPORTADAS = { regras: "exportadas" };

before(async () => {
  assert.equal(await pronto(), fiscolib);
});

describe("both rule sets", () => {
  // A masked number: valid today, of the wrong length for the exported rules.
  const N = "01.004.823/001-12";
  const DE_CADA = [
    ["consiste", (o) => consiste(N, "AC", o)],
    ["valida", (o) => valida(N, "AC", o).codigo],
    ["eValida", (o) => (eValida(N, "AC", o) ? 0 : 1)],
    ["consisteLote", (o) => consisteLote([N], "AC", o)[0]],
  ];
  // regras, and the verdict (or the error) it gives
  const REGRAS = [
    [undefined, 0],
    [null, 0],
    [NaN, 0],
    ["atuais", 0],
    ["exportadas", 1],
    ["ATUAIS", RangeError],
    ["Atuais", RangeError],
    [" atuais", RangeError],
    ["exportadas ", RangeError],
    ["", RangeError],
    ["toString", RangeError],
    ["\ud800", RangeError],
    [1, TypeError],
    [true, TypeError],
    [0n, TypeError],
    [{}, TypeError],
    [new String("exportadas"), TypeError],
  ];
  for (const [nome, chama] of DE_CADA) {
    test(`${nome}: a missing rule set is today's; any other value than the two names is refused`, () => {
      for (const [regras, esperado] of REGRAS) {
        const rotulo = typeof regras === "string" ? JSON.stringify(regras) : String(regras);
        if (typeof esperado === "number") {
          assert.equal(chama({ regras }), esperado, rotulo);
        } else {
          assert.throws(() => chama({ regras }), { name: esperado.name, message: /"atuais" ou "exportadas"/ }, rotulo);
        }
      }
      // A lone surrogate is read as U+FFFD, as every text is.
      assert.throws(() => chama({ regras: "\ud800" }), { message: /"\ufffd"/ });
    });
  }
});

describe("options", () => {
  const N = "0100482300112";
  // each function that takes options, a call of it, and the keys it accepts
  const FUNCOES = [
    ["consiste", (o) => consiste(N, "AC", o), ["regras"]],
    ["eValida", (o) => eValida(N, "AC", o), ["regras"]],
    ["valida", (o) => valida(N, "AC", o), ["regras"]],
    ["consisteLote", (o) => consisteLote([N], "AC", o), ["regras"]],
    ["gera", (o) => gera("AC", o), ["forma", "quantidade", "semente"]],
    ["cnpj.gera", (o) => cnpj.gera(o), ["quantidade", "semente", "alfanumerico"]],
    ["cpf.gera", (o) => cpf.gera(o), ["quantidade", "semente"]],
  ];
  const NAO_OBJETOS = ["exportadas", "atuais", "", 1, NaN, true, 0n, Symbol("regras"), () => {}, [], ["exportadas"],
    new Map([["regras", "exportadas"]]), new String("exportadas")];

  for (const [nome, chama, aceitas] of FUNCOES) {
    test(`${nome}: undefined and null are no options; anything but an object, or a key it does not know, is a TypeError`, () => {
      const padrao = chama(undefined);
      assert.deepEqual(chama(null), padrao);
      assert.deepEqual(chama({}), padrao);
      assert.deepEqual(chama(Object.create(null)), padrao);
      for (const v of NAO_OBJETOS) {
        const rotulo = typeof v === "symbol" ? "symbol" : Array.isArray(v) ? "array" : String(v);
        assert.throws(() => chama(v), { name: "TypeError", message: new RegExp("as opções de " + nome + " são um objeto") }, rotulo);
      }
      const lista = aceitas.join(", ");
      for (const chave of ["regra", "Regras", "REGRAS", "opcoes", "toString", ...FUNCOES.flatMap((f) => f[2])]) {
        if (aceitas.includes(chave)) continue;
        // Named, with the keys that are accepted; even when its value is undefined.
        for (const valor of ["exportadas", undefined]) {
          assert.throws(() => chama({ [chave]: valor }), { name: "TypeError", message: new RegExp(`"${chave}".*\\(aceitas: ${lista}\\)`) }, chave);
        }
        assert.throws(() => chama({ ...Object.fromEntries(aceitas.map((a) => [a, undefined])), [chave]: 1 }), TypeError, chave);
      }
    });
  }
});

describe("a call answers the same whatever came before it", () => {
  const N = "0100482300112";
  // Past the size at which the work areas are given back after a call.
  const GRANDE = "0".repeat((4 << 20) + 1);
  // what runs before, each leaving the module's work areas in another state
  const ANTES = [
    ["a call for AC", () => consiste(N, "AC")],
    ["a call for SP under the exported rules", () => consiste(N, "SP", EXPORTADAS)],
    ["a state code refused (a number)", () => assert.throws(() => consiste(N, 5), TypeError)],
    ["a state code refused (an object)", () => assert.throws(() => consiste(N, {}), TypeError)],
    ["a registration refused", () => assert.throws(() => consiste(5, "AC"), TypeError)],
    ["options refused", () => assert.throws(() => consiste(N, "AC", { regra: "exportadas" }), TypeError)],
    ["a rule set refused", () => assert.throws(() => consiste(N, "AC", { regras: "ATUAIS" }), RangeError)],
    ["a registration over 4 MB", () => consiste(GRANDE, "AC")],
    ["a state code over 4 MB", () => consiste(N, GRANDE)],
    ["eValida", () => eValida(N, "AC")],
    ["valida", () => valida(N, "AC")],
    ["formata", () => formata(N, "AC")],
    ["gera", () => gera("AC", { quantidade: 3 })],
    ["a batch", () => consisteLote([N, N], ["AC", "SP"])],
    ["a batch of one state code over 4 MB", () => consisteLote([N], GRANDE)],
    ["a batch refused halfway", () => assert.throws(() => consisteLote([N, 5], "AC"), TypeError)],
    ["cnpj.consiste over 4 MB", () => cnpj.consiste(GRANDE)],
    ["cpf.consisteLote", () => cpf.consisteLote(["52998224725", "x"])],
    ["documento.valida", () => documento.valida("12ABC34501DE35")],
  ];
  // the calls checked after each, and their answers
  const DEPOIS = [
    ["consiste without a state code", () => consiste(N), 2],
    ["consiste, state code null", () => consiste(N, null), 2],
    ["consiste, state code undefined", () => consiste(N, undefined), 2],
    ["consiste, state code NaN", () => consiste(N, NaN), 2],
    ["consiste, state code empty", () => consiste(N, ""), 2],
    ["eValida, state code null", () => eValida(N, null), false],
    ["consiste for AC", () => consiste(N, "AC"), 0],
    ["consiste for SP", () => consiste(N, "SP"), 1],
    ["consiste for AC under the exported rules", () => consiste(N, "AC", EXPORTADAS), 0],
    ["cnpj.consiste", () => cnpj.consiste("12ABC34501DE35"), 0],
    ["cpf.consiste, empty", () => cpf.consiste(null), 1],
    ["documento.consiste", () => documento.consiste("52998224725"), 0],
  ];
  for (const [nome, antes] of ANTES) {
    test(`after ${nome}`, () => {
      for (const [chamada, depois, esperado] of DEPOIS) {
        // A call for another state code first, whose traces the one before must not leave.
        consiste(N, "AC");
        antes();
        assert.equal(depois(), esperado, chamada);
      }
    });
  }
});

describe("reasons: what each field of a result holds in JavaScript", () => {
  // inscricao, uf, rule set, codigo, motivo, fields the result must hold
  const MOTIVOS = [
    ["01.004.823/001-12", "AC", "atuais", 0, "VALIDA", { posicao: 0, uf: "AC", forma: "13 dígitos", forma_codigo: "13-digitos" }],
    ["0100482300112", "AC", "exportadas", 0, "VALIDA", { forma: "13 dígitos", forma_codigo: "13-digitos" }],
    // A form today's rules do not have: named, without a code.
    ["99", "AM", "exportadas", 0, "VALIDA", { forma: '"99"', forma_codigo: "" }],
    ["isento", "XX", "atuais", 0, "ISENTA", {}],
    ["0100482300112", "", "atuais", 2, "UF_VAZIA", { uf: "" }],
    ["0100482300112", null, "exportadas", 2, "UF_VAZIA", {}],
    ["0100482300112", "xx", "atuais", 1, "UF_DESCONHECIDA", { uf: "XX" }],
    ["", "AC", "atuais", 1, "VAZIA", {}],
    [" ./- ", "AC", "atuais", 1, "VAZIA", {}],
    ["01.0A4.823/001-12", "AC", "atuais", 2, "CARACTERE", { posicao: 5, encontrado: "A" }],
    ["010048230011", "AC", "atuais", 1, "COMPRIMENTO", { comprimento: 12, comprimentos: [13] }],
    ["2901022783", "TO", "exportadas", 1, "COMPRIMENTO", { comprimento: 10, comprimentos: [9, 11] }],
    ["0018763458000", "AC", "atuais", 1, "PREFIXO", { posicao: 1, prefixo: "00", aceitos: "01" }],
    ["190000007", "GO", "atuais", 1, "PREFIXO", { prefixo: "19", aceitos: "10, 11, 15 ou 20 a 29" }],
    ["29 10123453", "TO", "exportadas", 1, "FAIXA", { posicao: 3, aceitos: "01, 02, 03 ou 99" }],
    ["01.004.823/001-13", "AC", "atuais", 1, "DIGITO", { posicao: 17, esperado: "2", encontrado: "3" }],
    ["0100482300113", "AC", "exportadas", 1, "DIGITO", { posicao: 13, esperado: "2", encontrado: "3" }],
  ];
  for (const [inscricao, uf, regras, codigo, motivo, campos] of MOTIVOS) {
    test(`${JSON.stringify(inscricao)} ${uf} ${regras}: ${motivo}`, () => {
      const r = valida(inscricao, uf, { regras });
      assert.equal(r.codigo, codigo);
      assert.equal(eValida(inscricao, uf, { regras }), codigo === 0);
      assert.equal(r.motivo, motivo);
      for (const [campo, valor] of Object.entries(campos)) {
        assert.deepEqual(r[campo], valor, campo);
      }
      assert.ok(r.mensagem.length > 0);
      assert.equal(consiste(inscricao, uf, { regras }), codigo);
    });
  }

  test("every reason the library gives is named, with a message", () => {
    const vistos = new Set();
    for (const c of inscricoes()) {
      for (const opcoes of [undefined, EXPORTADAS]) {
        const r = valida(c.numero, c.uf, opcoes);
        assert.match(r.motivo, /^[A-Z_]+$/);
        assert.ok(r.mensagem.length > 0, r.motivo);
        vistos.add(r.motivo);
      }
    }
    for (const m of ["VALIDA", "ISENTA", "UF_VAZIA", "UF_DESCONHECIDA", "VAZIA", "CARACTERE", "COMPRIMENTO", "PREFIXO", "FAIXA", "DIGITO"]) {
      assert.ok(vistos.has(m), m);
    }
  });

  test("a result has every field", () => {
    const r = valida("0100482300112", "AC");
    assert.deepEqual(Object.keys(r).sort(), [
      "aceitos", "codigo", "completada", "comprimento", "comprimentos", "encontrado", "esperado", "forma",
      "forma_codigo", "mensagem", "motivo", "posicao", "prefixo", "serie", "uf", "zeros",
    ]);
    assert.notEqual(r.forma, "");
  });

  test("forma_codigo is the code of the form named in forma, the one gera takes", () => {
    const codigos = new Map(ufs().map((uf) => [uf, formas(uf)]));
    let vistos = 0;
    for (const c of inscricoes()) {
      for (const regras of ["atuais", "exportadas"]) {
        const r = valida(c.numero, c.uf, { regras });
        const onde = `${c.onde} ${regras}: ${JSON.stringify(r.forma)} ${JSON.stringify(r.forma_codigo)}`;
        if (r.forma === "") assert.equal(r.forma_codigo, "", onde);
        if (r.forma_codigo === "") continue;
        const forma = codigos.get(r.uf).find((f) => f.codigo === r.forma_codigo);
        assert.ok(forma, onde);
        // Under the exported rules the name is that rule set's own.
        if (regras === "atuais") assert.equal(forma.nome, r.forma, onde);
        assert.equal(valida(gera(r.uf, { forma: r.forma_codigo, semente: 1 }), r.uf).forma_codigo, r.forma_codigo, onde);
        vistos++;
      }
    }
    assert.ok(vistos > 500, String(vistos));
  });
});

describe("texts in", () => {
  test("null and undefined read as the empty text", () => {
    for (const opcoes of [undefined, EXPORTADAS]) {
      for (const vazio of [null, undefined]) {
        assert.equal(consiste(vazio, "AC", opcoes), consiste("", "AC", opcoes));
        assert.equal(consiste("0100482300112", vazio, opcoes), 2);
        assert.deepEqual(valida(vazio, "CE", opcoes), valida("", "CE", opcoes));
      }
      assert.equal(consiste(null, null, opcoes), 2);
    }
    assert.equal(consiste(null, "AC"), 1);
    assert.equal(consiste(), 2);
  });

  test("NUL characters: lengths kept exactly (the case files' group nul)", () => {
    const linhas = inscricoes().filter((c) => c.grupo === "nul");
    assert.ok(linhas.some((c) => c.numero.includes("\0")));
    for (const regras of ["atuais", "exportadas"]) {
      const deste = linhas.filter((c) => c.regras === regras);
      assert.ok(deste.length > 5, regras);
      for (const c of deste) assert.equal(consiste(c.numero, c.uf, { regras }), c.codigo, `${c.onde} ${c.nota}`);
      const lote = consisteLote(deste.map((c) => c.numero), deste.map((c) => c.uf), { regras });
      assert.deepEqual(Array.from(lote), deste.map((c) => c.codigo));
    }
    const r = valida("0100482300112\0lixo", "AC");
    // U+0000 cannot travel in the library's NUL-terminated text: named in the message only.
    assert.deepEqual([r.motivo, r.posicao, r.encontrado], ["CARACTERE", 14, ""]);
    assert.match(r.mensagem, /U\+0000/);
  });

  test("Latin-1 characters go through as their byte", () => {
    // Byte 0xA0 is not trimmed; "á" is not upper-cased to "A".
    assert.equal(consiste("ISENTO\u00a0", "AC", EXPORTADAS), 1);
    assert.equal(consiste("0100482300112", "\u00e1c", EXPORTADAS), 1);
    const r = valida("0100482300\u00e912", "AC");
    assert.equal(r.codigo, 2);
    assert.equal(r.motivo, "CARACTERE");
    assert.equal(r.posicao, 11);
    assert.equal(r.encontrado, "\u00e9");
  });

  test("a character outside Latin-1 is a character not allowed, never a throw", () => {
    for (const estranho of ["\u20ac", "\u0100", "\ud83d\ude00", "\ud800", "\ufffd"]) {
      const texto = "01004823" + estranho + "00112";
      const r = valida(texto, "AC");
      assert.equal(r.codigo, 2, JSON.stringify(texto));
      assert.equal(r.motivo, "CARACTERE");
      assert.equal(r.posicao, 9);
      // A lone surrogate reads as U+FFFD, as TextEncoder writes it.
      assert.equal(r.encontrado, estranho === "\ud800" ? "\ufffd" : estranho);
      assert.equal(r.mensagem, "caractere não permitido na posição 9: '" + r.encontrado + "'");
      // The exported rules never take it for a digit either.
      assert.notEqual(consiste(texto, "AC", EXPORTADAS), 0);
      assert.equal(consiste("0100482300112", "A" + estranho, EXPORTADAS), 1);
      assert.equal(consiste("ISENTO" + estranho, "AC"), 2);
      assert.equal(formata(texto, "AC"), null);
    }
  });

  test("numbers are refused: they have lost their leading zeros", () => {
    assert.throws(() => consiste(123456785089, "SP"), TypeError);
    assert.throws(() => consisteLote([123456785089, null, undefined], "SP"), TypeError);
    assert.deepEqual(Array.from(consisteLote(["123456785089", null, undefined], "SP")), [0, 1, 1]);
  });

  test("texts of megabytes", () => {
    const grande = "0".repeat(4 << 20);
    assert.equal(consiste(grande, "AC"), 1);
    assert.equal(consiste(grande + "x", "AC"), 2);
    assert.equal(valida(grande + "x", "AC").posicao, (4 << 20) + 1);
    assert.equal(consiste(grande, "AC", EXPORTADAS), 1);
    assert.deepEqual(Array.from(consisteLote([grande, "0100482300112"], "AC")), [1, 0]);
    assert.equal(consiste("0100482300112", "AC"), 0);
  });
});

describe("masks", () => {
  test("not valid today: null", () => {
    for (const [inscricao, uf] of [["0100482300113", "AC"], ["", "AC"], ["0100482300112", "XX"], [null, null]]) {
      assert.equal(formata(inscricao, uf), null, inscricao);
      assert.equal(normaliza(inscricao, uf), null, inscricao);
    }
  });
});

describe("states, forms and the generator", () => {
  test("27 states, with their forms", () => {
    const lista = ufs();
    assert.equal(lista.length, 27);
    assert.deepEqual([...lista].sort(), lista);
    for (const uf of lista) {
      const fs = formas(uf);
      assert.ok(fs.length >= 1, uf);
      assert.equal(fs[0].antiga, false, uf);
      for (const f of fs) {
        assert.match(f.codigo, /^[a-z0-9-]+$/, uf);
        assert.equal(consiste(f.exemplo, uf), 0, `${uf} ${f.codigo} ${f.exemplo}`);
        assert.equal(formata(f.exemplo, uf), f.exemplo, `${uf} ${f.codigo}`);
        assert.ok(f.mascara.includes("#"));
      }
    }
    assert.throws(() => formas("XX"), RangeError);
    assert.throws(() => formas(null), RangeError);
  });

  test("every form of every state generates valid numbers of that form", () => {
    for (const uf of ufs()) {
      for (const f of formas(uf)) {
        const numeros = gera(uf, { forma: f.codigo, quantidade: 25, semente: 7 });
        assert.equal(numeros.length, 25);
        for (const n of numeros) {
          const r = valida(n, uf);
          assert.equal(r.codigo, 0, `${uf} ${f.codigo} ${n}: ${r.mensagem}`);
          assert.equal(r.forma, f.nome, `${uf} ${n}`);
          assert.equal(r.forma_codigo, f.codigo, `${uf} ${n}`);
          assert.equal(normaliza(n, uf), n);
        }
        assert.deepEqual(Array.from(consisteLote(numeros, uf)), numeros.map(() => 0));
      }
      assert.equal(consiste(gera(uf), uf), 0);
    }
  });

  test("the same seed gives the same numbers; a missing seed is 0", () => {
    assert.deepEqual(gera("SP", { quantidade: 5, semente: 42 }), gera("SP", { quantidade: 5, semente: 42n }));
    assert.notDeepEqual(gera("SP", { quantidade: 5, semente: 42 }), gera("SP", { quantidade: 5, semente: 43 }));
    assert.equal(gera("SP", { semente: 42 }), gera("SP", { quantidade: 1, semente: 42 })[0]);
    assert.equal(new Set(gera("SP", { quantidade: 20 })).size > 1, true);
    // A missing seed is 0: the call repeats.
    assert.equal(new Set(Array.from({ length: 10 }, () => gera("MG"))).size, 1);
    assert.throws(() => gera("AC", { quantidade: 0 }), RangeError);
    assert.equal(typeof gera("AC", { semente: 2n ** 63n - 1n }), "string");
    assert.throws(() => gera("AC", { semente: 2n ** 63n }), RangeError);
  });

  test("misuse of the generator throws RangeError", () => {
    assert.throws(() => gera("XX"), RangeError);
    assert.throws(() => gera("SP", { forma: "nenhuma" }), RangeError);
    assert.throws(() => gera("SP", { semente: -1 }), RangeError);
    assert.throws(() => gera("SP", { semente: 1.5 }), RangeError);
    assert.throws(() => gera("SP", { quantidade: -1 }), RangeError);
  });
});

describe("the batch call", () => {
  // Valid numbers of every state, each also with its last character changed,
  // a letter put in, masked, padded, under both rule sets.
  function mistura() {
    const inscricoes = [];
    const estados = [];
    for (const uf of ufs()) {
      for (const n of gera(uf, { quantidade: 40, semente: 11 })) {
        const ultimo = n.at(-1) === "9" ? "0" : String(Number(n.at(-1)) + 1);
        for (const v of [n, n.slice(0, -1) + ultimo, "X" + n, formata(n, uf), " " + n + "\r\n", n + "1", null, "\u00e9" + n, n + "\u20ac"]) {
          inscricoes.push(v);
          estados.push(uf);
        }
      }
    }
    estados[5] = "";
    estados[6] = "xx";
    estados[7] = null;
    estados[8] = "s\u20ac";
    return { inscricoes, estados };
  }

  test("answers what one call at a time answers", () => {
    const { inscricoes, estados } = mistura();
    for (const opcoes of [undefined, EXPORTADAS]) {
      const lote = consisteLote(inscricoes, estados, opcoes);
      assert.ok(lote instanceof Int8Array);
      assert.equal(lote.length, inscricoes.length);
      const um = inscricoes.map((t, i) => consiste(t, estados[i], opcoes));
      assert.deepEqual(Array.from(lote), um);
      assert.ok(new Set(um).size === 3);
    }
  });

  test("random texts of every kind of character: the batch, one call and valida agree", () => {
    // A fixed xorshift stream, so that a failure repeats.
    let x = 0x9e3779b9;
    const sorteia = (n) => {
      x ^= x << 13;
      x ^= x >>> 17;
      x ^= x << 5;
      return (x >>> 0) % n;
    };
    const PECAS = ["0", "1", "5", "9", ".", "-", "/", " ", "\t", "\0", "P", "p", "x", "\u00e9", "\u00a0", "\u20ac", "\ud83d\ude00", "\ud800", "ISENTO"];
    const estados = [...ufs(), "sp", "a", "", "X\u20ac", "\u00e1c", null];
    const inscricoes = [];
    const siglas = [];
    for (let i = 0; i < 20000; i++) {
      let t = "";
      for (let k = sorteia(18); k > 0; k--) t += PECAS[sorteia(PECAS.length)];
      inscricoes.push(t);
      siglas.push(estados[sorteia(estados.length)]);
    }
    for (const opcoes of [undefined, EXPORTADAS]) {
      const lote = consisteLote(inscricoes, siglas, opcoes);
      for (let i = 0; i < inscricoes.length; i++) {
        const um = consiste(inscricoes[i], siglas[i], opcoes);
        if (lote[i] !== um || valida(inscricoes[i], siglas[i], opcoes).codigo !== um) {
          assert.fail(`${JSON.stringify(inscricoes[i])} ${JSON.stringify(siglas[i])}: lote ${lote[i]}, consiste ${um}`);
        }
      }
    }
  });

  test("one state code for every row; iterables; the empty batch", () => {
    const numeros = gera("MG", { quantidade: 50, semente: 3 });
    assert.deepEqual(Array.from(consisteLote(numeros, "MG")), numeros.map(() => 0));
    assert.deepEqual(Array.from(consisteLote(numeros.values(), "mg")), numeros.map(() => 0));
    assert.deepEqual(Array.from(consisteLote(numeros, null)), numeros.map(() => 2));
    assert.deepEqual(Array.from(consisteLote([], [])), []);
    assert.deepEqual(Array.from(consisteLote([], "SP")), []);
  });

  test("a state code array of another length is a RangeError", () => {
    assert.throws(() => consisteLote(["1", "2"], ["SP"]), RangeError);
  });
});

test("versions: the package's is the library's", () => {
  const v = versao();
  const pacote = JSON.parse(readFileSync(new URL("../package.json", import.meta.url), "utf8"));
  assert.equal(v.biblioteca, pacote.version);
  assert.match(v.regras, /^\d{4}-\d{2}$/);
});
