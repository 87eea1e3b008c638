// SPDX-License-Identifier: MIT
// The CommonJS module: loaded with require(), answering as the ES module does.
const assert = require("node:assert/strict");
const { test } = require("node:test");

const fiscolib = require("../dist/index.cjs");

test("require() before pronto(): every call says to wait", () => {
  assert.throws(() => fiscolib.consiste("0100482300112", "AC"), /pronto\(\)/);
  assert.throws(() => fiscolib.consisteLote([], "AC"), /pronto\(\)/);
  assert.throws(() => fiscolib.cnpj.consiste("12ABC34501DE35"), /pronto\(\)/);
  assert.throws(() => fiscolib.documento.consisteLote([]), /pronto\(\)/);
  assert.throws(() => fiscolib.pis.eValido("12046211997"), /pronto\(\)/);
  // The kinds and their objects are there before the module is: only their calls wait.
  assert.deepEqual(fiscolib.tipos, ["ie", "cnpj", "cpf", "pis"]);
  assert.equal(fiscolib.tipo("pis"), fiscolib.pis);
  assert.equal(fiscolib.tipo("ie").valida, fiscolib.valida);
  assert.throws(() => fiscolib.tipo("ie").gera("SP"), /pronto\(\)/);
  assert.throws(() => fiscolib.tipo("nenhum"), RangeError);
});

test("after pronto(), the same answers as the ES module", async () => {
  const esm = await import("../dist/index.mjs");
  assert.equal(await fiscolib.pronto(), fiscolib);
  assert.equal(fiscolib.default, fiscolib);
  await esm.pronto();
  assert.notEqual(esm.consiste, fiscolib.consiste);
  for (const [inscricao, uf] of [
    ["01.004.823/001-12", "AC"],
    ["0100482300113", "AC"],
    ["110.042.490.114", "SP"],
    ["PR1234567", "MG"],
  ]) {
    assert.equal(fiscolib.consiste(inscricao, uf), esm.consiste(inscricao, uf));
    assert.deepEqual(fiscolib.valida(inscricao, uf), esm.valida(inscricao, uf));
    assert.deepEqual(
      fiscolib.valida(inscricao, uf, { regras: "exportadas" }),
      esm.valida(inscricao, uf, { regras: "exportadas" }),
    );
  }
  assert.deepEqual(fiscolib.gera("SP", { semente: 9, quantidade: 3 }), esm.gera("SP", { semente: 9, quantidade: 3 }));
  for (const n of ["12.ABC.345/01DE-35", "12abc34501de35", "529.982.247-25", "1234567890123"]) {
    assert.deepEqual(fiscolib.documento.valida(n), esm.documento.valida(n));
  }
  for (const nome of fiscolib.tipos) {
    assert.deepEqual(fiscolib.tipo(nome).valida("120.46211.99-7", "SP"), esm.tipo(nome).valida("120.46211.99-7", "SP"), nome);
  }
  const opcoes = { semente: 9, quantidade: 3, alfanumerico: true };
  assert.deepEqual(fiscolib.cnpj.gera(opcoes), esm.cnpj.gera(opcoes));
  // Concurrent loads share one instance.
  const [a, b] = await Promise.all([fiscolib.pronto(), fiscolib.pronto()]);
  assert.equal(a, b);
});
