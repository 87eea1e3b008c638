// SPDX-License-Identifier: MIT
// One object per kind, from one factory: the list of kinds the module gives,
// tipo(nome) for each of them and for documento, the same verbs for every
// kind, the objects exported by name being the same ones.
import assert from "node:assert/strict";
import { before, describe, test } from "node:test";

import fiscolib, { cnpj, consiste, cpf, documento, eValida, pis, pronto, tipo, tipos, valida } from "../dist/index.mjs";

before(async () => {
  await pronto();
});

describe("tipos and tipo(nome)", () => {
  test("tipos: the module's kinds, in its order, fixed", () => {
    assert.deepEqual(tipos, ["ie", "cnpj", "cpf", "pis"]);
    assert.ok(Object.isFrozen(tipos));
    assert.equal(fiscolib.tipos, tipos);
    assert.equal(fiscolib.tipo, tipo);
  });

  test("each name gives the object exported under it; the state registration's functions are the package's", () => {
    assert.equal(tipo("cnpj"), cnpj);
    assert.equal(tipo("cpf"), cpf);
    assert.equal(tipo("pis"), pis);
    assert.equal(tipo("documento"), documento);
    const ie = tipo("ie");
    assert.equal(ie.valida, valida);
    assert.equal(ie.consiste, consiste);
    assert.equal(ie.eValida, eValida);
    assert.equal(tipo("ie"), ie);
    assert.ok(Object.isFrozen(ie));
  });

  test("the same verbs for every kind: the boolean named as the kind's gender, gera for a single kind", () => {
    const comuns = ["consiste", "consisteLote", "formata", "normaliza", "valida"];
    const esperados = {
      ie: [...comuns, "eValida", "gera"],
      cnpj: [...comuns, "eValido", "gera"],
      cpf: [...comuns, "eValido", "gera"],
      pis: [...comuns, "eValido", "gera"],
      documento: [...comuns, "eValido"],
    };
    for (const [nome, verbos] of Object.entries(esperados)) {
      assert.deepEqual(Object.keys(tipo(nome)).sort(), verbos.sort(), nome);
    }
  });

  test("a name the module does not know is a RangeError naming those it does; a value that is not a string, a TypeError", () => {
    for (const nome of ["CNPJ", " cnpj", "cnpj ", "", "qualquer", "nit", "toString", "__proto__", "ie\0", "\ud800"]) {
      assert.throws(() => tipo(nome), { name: "RangeError", message: /tipo desconhecido: .*\(tipos: ie, cnpj, cpf, pis, documento\)/ }, nome);
    }
    for (const v of [undefined, null, 1, {}, ["cnpj"], new String("cnpj"), Symbol("cnpj")]) {
      assert.throws(() => tipo(v), TypeError, typeof v === "symbol" ? "symbol" : String(v));
    }
  });

  test("a kind's object answers as the functions by name do", () => {
    const CHAMADAS = [
      ["ie", ["01.004.823/001-13", "AC", { regras: "exportadas" }], (...a) => valida(...a)],
      ["cnpj", ["12.ABC.345/01DE-36"], (...a) => cnpj.valida(...a)],
      ["cpf", ["529.982.247-25"], (...a) => cpf.valida(...a)],
      ["pis", ["120.46211.99-7"], (...a) => pis.valida(...a)],
      ["documento", ["12abc34501de35"], (...a) => documento.valida(...a)],
    ];
    for (const [nome, argumentos, direto] of CHAMADAS) {
      assert.deepEqual(tipo(nome).valida(...argumentos), direto(...argumentos), nome);
    }
  });

  test("every kind: the reasons are the module's, a message for each, the kind that judged named", () => {
    for (const nome of tipos) {
      const t = tipo(nome);
      const args = (n) => (nome === "ie" ? [n, "SP"] : [n]);
      for (const n of ["", "1", "x", "11111111111", "1".repeat(40), "12.ABC.345/01DE-35", "120.46211.99-7", "110.042.490.114"]) {
        const r = t.valida(...args(n));
        assert.match(r.motivo, /^[A-Z_]+$/, `${nome} ${n}`);
        assert.ok(r.mensagem.length > 0, `${nome} ${n}`);
        assert.equal(t.consiste(...args(n)), r.codigo, `${nome} ${n}`);
        if (nome !== "ie") assert.ok(r.tipo === nome || r.tipo === "", `${nome} ${n}: ${r.tipo}`);
      }
    }
  });

  test("PIS/PASEP/NIT: valid, masked, generated; one check digit", () => {
    assert.equal(pis.consiste("120.46211.99-7"), 0);
    assert.equal(pis.eValido("12046211997"), true);
    assert.equal(pis.formata("12046211997"), "120.46211.99-7");
    assert.equal(pis.normaliza("120.46211.99-7"), "12046211997");
    assert.equal(pis.formata("12046211998"), null);
    // Every last digit but the right one is refused, at the 11th digit.
    for (let d = 0; d <= 9; d++) {
      const r = pis.valida("1204621199" + d);
      assert.deepEqual([r.codigo, r.motivo], d === 7 ? [0, "VALIDO"] : [1, "DIGITO"], String(d));
      if (d !== 7) assert.deepEqual([r.posicao, r.esperado, r.encontrado], [11, "7", String(d)]);
    }
    const gerados = pis.gera({ quantidade: 200, semente: 9 });
    assert.deepEqual(Array.from(pis.consisteLote(gerados)), gerados.map(() => 0));
    assert.equal(new Set(gerados).size, 200);
  });
});
