// SPDX-License-Identifier: MIT
// The demo page in Debian's headless Chromium, opened from file:// as a person
// would: typing registrations, switching rule sets and generating examples
// from the keyboard, checking what the page shows against the library's own
// answers in Node; the same for the CNPJ and CPF field. Leaves a screenshot in
// <root>/build/js/demo.png.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join, normalize } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

import puppeteer from "puppeteer-core";

import * as fiscolib from "../dist/index.mjs";

const pacote = join(dirname(fileURLToPath(import.meta.url)), "..");
const captura = join(pacote, "..", "build", "js", "demo.png");

function navegador() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const nome of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", "command -v " + nome], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("chromium não encontrado no PATH (apt-get install chromium)");
}

let browser;
let page;
let perfil;
const errosDaPagina = [];
const pedidos = [];

before(async () => {
  await fiscolib.pronto();
  perfil = mkdtempSync(join(tmpdir(), "fiscolib-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--user-data-dir=" + perfil,
    "--window-size=1000,1100",
  ];
  if (process.getuid?.() === 0) {
    args.push("--no-sandbox");
  }
  browser = await puppeteer.launch({ executablePath: navegador(), ignoreDefaultArgs: true, args, pipe: true });
  page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 1100 });
  page.on("pageerror", (e) => errosDaPagina.push(e.message));
  page.on("request", (r) => pedidos.push(r.url()));
  page.on("console", (m) => {
    if (m.type() === "error") errosDaPagina.push(m.text());
  });
  await page.goto(pathToFileURL(join(pacote, "demo", "index.html")).href);
  await page.waitForSelector("body[data-pronto=sim]", { timeout: 15000 });
});

after(async () => {
  await browser?.close();
  if (perfil) {
    rmSync(perfil, { recursive: true, force: true });
  }
});

async function mostrado() {
  return page.evaluate(() => ({
    valor: document.getElementById("inscricao").value,
    codigo: document.getElementById("veredito").dataset.codigo,
    veredito: document.getElementById("veredito").textContent,
    motivo: document.getElementById("motivo").textContent,
    invalida: document.getElementById("inscricao").getAttribute("aria-invalid"),
    forma: Array.from(document.querySelectorAll("#formas tr[aria-current=true]"), (l) => l.dataset.codigo).join(" "),
  }));
}

async function escolheUf(uf) {
  await page.select("#uf", uf);
}

async function digita(texto, campo = "#inscricao") {
  await page.click(campo, { clickCount: 3 });
  await page.focus(campo);
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.press("Backspace");
  await page.keyboard.type(texto);
}

async function regras(qual) {
  await page.focus(qual === "atuais" ? "#regras-exportadas" : "#regras-atuais");
  await page.keyboard.press(qual === "atuais" ? "ArrowUp" : "ArrowDown");
  const marcada = await page.$eval("input[name=regras]:checked", (e) => e.value);
  assert.equal(marcada, qual);
}

// The reason as the page words it: the library's message, capitalised.
function motivoEsperado(texto, uf, opcoes) {
  const r = fiscolib.valida(texto, uf, opcoes);
  return r.mensagem.charAt(0).toUpperCase() + r.mensagem.slice(1) + ".";
}

describe("demo page", () => {
  test("every control has a label", async () => {
    const semRotulo = await page.evaluate(() =>
      [...document.querySelectorAll("input, select")]
        .filter((e) => e.labels === null || e.labels.length === 0)
        .map((e) => e.id),
    );
    assert.deepEqual(semRotulo, []);
    const estados = await page.$$eval("#uf option", (os) => os.map((o) => o.value));
    assert.deepEqual(estados, fiscolib.ufs());
  });

  test("the classic script's global has every kind", async () => {
    const global = await page.evaluate(() => [globalThis.fiscolib.tipos.slice(), globalThis.fiscolib.tipo("pis").consiste("120.46211.99-7")]);
    assert.deepEqual(global, [[...fiscolib.tipos], 0]);
  });

  // typed, state, shown in the field, verdict
  const digitados = [
    ["110042490114", "SP", "110.042.490.114", "0"],
    ["p011004243002", "SP", null, "0"],
    ["0100482300112", "AC", "01.004.823/001-12", "0"],
    ["1234567-48", "BA", "1234567-48", "0"],
    ["0100482300113", "AC", "01.004.823/001-13", "1"],
    ["11004249011", "SP", null, "1"],
    ["1100X", "SP", null, "2"],
    ["062307904/0081", "MG", "062.307.904/0081", "0"],
  ];
  for (const [texto, uf, valor, codigo] of digitados) {
    test(`typing ${texto} for ${uf}`, async () => {
      await escolheUf(uf);
      await digita(texto);
      const v = await mostrado();
      if (valor !== null) {
        assert.equal(v.valor, valor);
      }
      assert.equal(v.codigo, codigo, v.veredito + " / " + v.motivo);
      assert.equal(v.codigo, String(fiscolib.consiste(v.valor, uf)));
      assert.equal(v.invalida, codigo === "0" ? "false" : "true");
      // The table of forms marks a valid number's form, by its code; none otherwise.
      assert.equal(v.forma, codigo === "0" ? fiscolib.valida(v.valor, uf).forma_codigo : "");
      if (codigo === "0") {
        assert.notEqual(v.forma, "");
        assert.equal(v.valor, fiscolib.formata(texto, uf));
        assert.match(v.veredito, /^Válida/);
        assert.equal(v.motivo, "");
      } else {
        assert.equal(v.motivo, motivoEsperado(v.valor, uf));
      }
    });
  }

  test("the mask follows what is typed, one character at a time", async () => {
    await escolheUf("AC");
    await digita("");
    const vistos = [];
    for (const c of "0100482") {
      await page.keyboard.type(c);
      vistos.push(await page.$eval("#inscricao", (e) => e.value));
    }
    assert.deepEqual(vistos, ["0", "01", "01.0", "01.00", "01.004", "01.004.8", "01.004.82"]);
    assert.equal((await mostrado()).codigo, "1");
    assert.equal(await page.$eval("#mascara", (e) => e.textContent), "Máscara: ##.###.###/###-##");
  });

  // state, typed one character at a time, the field after each
  const passoAPasso = [
    ["SP", "P0110042", ["P", "P-0", "P-01", "P-011", "P-0110", "P-01100", "P-011004", "P-0110042"]],
    ["SP", "1100424", ["1", "11", "110", "110.0", "110.04", "110.042", "110.042.4"]],
    ["BA", "1234567", ["1", "12", "123", "1234", "12345", "123456", "1234567"]],
    ["MT", "0130000019", ["0", "01", "01.3", "01.30", "01.300", "01.300.0", "01.300.00", "01.300.000", "01.300.000-1", "013000001-9"]],
  ];
  for (const [uf, texto, esperados] of passoAPasso) {
    test(`the mask of ${uf} while typing ${texto}`, async () => {
      await escolheUf(uf);
      await digita("");
      const vistos = [];
      for (const c of texto) {
        await page.keyboard.type(c);
        vistos.push(await page.$eval("#inscricao", (e) => e.value));
      }
      assert.deepEqual(vistos, esperados);
    });
  }

  test("a character typed in the middle keeps the caret after it", async () => {
    await escolheUf("AC");
    await digita("010048230011");
    for (let i = 0; i < 6; i++) await page.keyboard.press("ArrowLeft");
    await page.keyboard.type("9");
    const v = await page.$eval("#inscricao", (e) => [e.value, e.selectionStart]);
    // "01.004.823|/001-1": the 9 goes in after the 8th digit.
    assert.deepEqual(v, ["01.004.823/900-11", 12]);
  });

  test("switching rule sets from the keyboard changes the verdict", async () => {
    await escolheUf("BA");
    await digita("123456748");
    assert.equal((await mostrado()).codigo, "0");
    await regras("exportadas");
    const v = await mostrado();
    assert.equal(v.codigo, "1");
    assert.equal(v.motivo.startsWith(motivoEsperado("123456748", "BA", { regras: "exportadas" })), true, v.motivo);
    await regras("atuais");
    assert.equal((await mostrado()).codigo, "0");
  });

  test("the state is chosen from the keyboard too", async () => {
    await escolheUf("SP");
    await page.focus("#uf");
    await page.keyboard.press("ArrowDown");
    const v = await page.evaluate(() => [document.getElementById("uf").value, document.getElementById("titulo-formas").textContent]);
    assert.deepEqual(v, ["TO", "Formas de Tocantins"]);
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "inscricao");
    await page.keyboard.type("290227836");
    assert.equal((await mostrado()).valor, "29.022.783-6");
  });

  test("the generate button, from the keyboard, fills in a valid number in its mask", async () => {
    for (const uf of ["SP", "MG", "RJ", "TO"]) {
      await escolheUf(uf);
      await page.focus("#forma");
      await page.keyboard.press("Tab");
      const foco = await page.evaluate(() => document.activeElement.id);
      assert.equal(foco, "gera");
      await page.keyboard.press("Enter");
      const v = await mostrado();
      assert.equal(v.codigo, "0", uf + ": " + v.valor + " " + v.motivo);
      assert.equal(v.valor, fiscolib.formata(v.valor, uf));
      assert.equal(await page.evaluate(() => document.activeElement.id), "inscricao");
    }
  });
});

describe("demo page: the CNPJ and CPF field", () => {
  async function doc() {
    return page.evaluate(() => ({
      valor: document.getElementById("documento").value,
      codigo: document.getElementById("veredito-documento").dataset.codigo,
      veredito: document.getElementById("veredito-documento").textContent,
      motivo: document.getElementById("motivo-documento").textContent,
      invalido: document.getElementById("documento").getAttribute("aria-invalid"),
      cursor: document.getElementById("documento").selectionStart,
    }));
  }
  const maiuscula = (t) => t.charAt(0).toUpperCase() + t.slice(1);

  // typed, shown in the field, verdict, reason's identifier
  const digitados = [
    ["12ABC34501DE35", "12.ABC.345/01DE-35", "0", "VALIDO"],
    ["00000000000191", "00.000.000/0001-91", "0", "VALIDO"],
    ["52998224725", "529.982.247-25", "0", "VALIDO"],
    ["12.ABC.345/01DE-35", "12.ABC.345/01DE-35", "0", "VALIDO"],
    // Lower case is kept as typed and refused with the library's reason.
    ["12abc34501de35", "12.abc.345/01de-35", "2", "MINUSCULA"],
    ["12ABC34501DE36", "12.ABC.345/01DE-36", "1", "DIGITO"],
    ["12ABC34501DEA5", "12.ABC.345/01DE-A5", "2", "CARACTERE"],
    ["11111111111", "111.111.111-11", "1", "REPETIDO"],
    ["1234567890123", "12.345.678/9012-3", "1", "COMPRIMENTO"],
    ["12ABC#34501DE35", "12.ABC.#34/501D-E35", "2", "CARACTERE"],
  ];
  for (const [texto, valor, codigo, motivo] of digitados) {
    test(`typing ${texto}`, async () => {
      await digita(texto, "#documento");
      const v = await doc();
      assert.equal(v.valor, valor);
      const r = fiscolib.documento.valida(v.valor);
      assert.deepEqual([v.codigo, r.motivo], [codigo, motivo], v.veredito + " / " + v.motivo);
      assert.equal(v.codigo, String(r.codigo));
      assert.equal(v.invalido, codigo === "0" ? "false" : "true");
      if (codigo === "0") {
        assert.equal(v.valor, fiscolib.documento.formata(texto));
        assert.equal(v.veredito, maiuscula(r.mensagem));
        assert.equal(v.motivo, "");
      } else {
        assert.equal(v.motivo, maiuscula(r.mensagem) + ".");
      }
    });
  }

  test("a lower-case letter is named, with the capital to type", async () => {
    await digita("12abc34501de35", "#documento");
    const v = await doc();
    assert.equal(v.motivo, "Letra minúscula na posição 4: 'a' (o CNPJ usa letras maiúsculas: 'A').");
    const nota = await page.$eval("#nota-documento", (e) => e.textContent);
    assert.match(nota, /minúscula não é convertida/);
  });

  // typed one character at a time, the field after each
  const passoAPasso = [
    ["12ABC34501DE35", ["1", "12", "12.A", "12.AB", "12.ABC", "12.ABC.3", "12.ABC.34", "12.ABC.345", "12.ABC.345/0",
      "12.ABC.345/01", "12.ABC.345/01D", "12.ABC.345/01DE", "12.ABC.345/01DE-3", "12.ABC.345/01DE-35"]],
    ["52998224725", ["5", "52", "529", "529.9", "529.98", "529.982", "529.982.2", "529.982.24", "529.982.247",
      "529.982.247-2", "529.982.247-25"]],
    // Past 11 digits a CPF's mask gives way to a CNPJ's.
    ["11222333000181", ["1", "11", "112", "112.2", "112.22", "112.223", "112.223.3", "112.223.33", "112.223.330",
      "112.223.330-0", "112.223.330-00", "11.222.333/0001", "11.222.333/0001-8", "11.222.333/0001-81"]],
  ];
  for (const [texto, esperados] of passoAPasso) {
    test(`the mask while typing ${texto}`, async () => {
      await digita("", "#documento");
      const vistos = [];
      for (const c of texto) {
        await page.keyboard.type(c);
        vistos.push((await doc()).valor);
      }
      assert.deepEqual(vistos, esperados);
      assert.equal((await doc()).codigo, "0");
    });
  }

  test("a character typed in the middle keeps the caret after it", async () => {
    await digita("12ABC34501DE5", "#documento");
    assert.equal((await doc()).valor, "12.ABC.345/01DE-5");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.type("3");
    const v = await doc();
    assert.deepEqual([v.valor, v.cursor, v.codigo], ["12.ABC.345/01DE-35", 17, "0"]);
  });

  test("the generate button, from the keyboard, fills in a valid number of the kind chosen", async () => {
    const vistos = new Set();
    for (const [tipo, veredito] of [["cnpj-alfanumerico", "Válido (CNPJ alfanumérico)"], ["cnpj", "Válido (CNPJ)"], ["cpf", "Válido (CPF)"]]) {
      await page.select("#tipo-exemplo", tipo);
      for (let i = 0; i < 3; i++) {
        await page.focus("#tipo-exemplo");
        await page.keyboard.press("Tab");
        assert.equal(await page.evaluate(() => document.activeElement.id), "gera-documento");
        await page.keyboard.press("Enter");
        const v = await doc();
        assert.deepEqual([v.codigo, v.veredito], ["0", veredito], tipo + ": " + v.valor + " " + v.motivo);
        assert.equal(v.valor, fiscolib.documento.formata(v.valor));
        assert.equal(await page.evaluate(() => document.activeElement.id), "documento");
        vistos.add(v.valor);
      }
    }
    // A fresh seed each time.
    assert.equal(vistos.size, 9);
  });
});

// Both fields filled in, after every test above: the page's errors are checked then.
describe("demo page, at the end", () => {
  test("screenshot", async () => {
    await escolheUf("SP");
    await regras("atuais");
    await digita("110042490115");
    await digita("12abc34501de35", "#documento");
    mkdirSync(dirname(captura), { recursive: true });
    await page.screenshot({ path: captura, fullPage: true });
    assert.deepEqual(errosDaPagina, []);
    // Opened from the file system, it fetched nothing from anywhere else.
    assert.deepEqual(pedidos.filter((u) => !u.startsWith("file://")), []);
  });
});

// The ES module in the browser, and the demo page from a static server: a
// server of the package's files on the loopback address, for this test only.
describe("from a static server", () => {
  let servidor;
  let base;
  const TIPOS = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript" };
  const PAGINA_ESM =
    '<!doctype html><meta charset="utf-8"><title>esm</title><script type="module">\n' +
    'import fiscolib, { pronto, consiste, valida, gera, consisteLote } from "/dist/index.mjs";\n' +
    "await pronto();\n" +
    "window.respostas = {\n" +
    '  consiste: [consiste("01.004.823/001-12", "AC"), consiste("0100482300112", "AC", { regras: "exportadas" }), consiste(null, "SP")],\n' +
    '  mensagem: valida("01004823\u20ac00112", "AC").mensagem,\n' +
    '  gera: gera("MG", { quantidade: 3, semente: 123 }),\n' +
    '  lote: Array.from(consisteLote(["110042490114", "x", "0100482300112"], ["SP", "SP", "AC"])),\n' +
    "  padrao: typeof fiscolib.valida,\n" +
    '  cnpj: [fiscolib.cnpj.valida("12.ABC.345/01DE-36").mensagem, fiscolib.cpf.formata("52998224725")],\n' +
    '  geraDoc: [fiscolib.cnpj.gera({ quantidade: 3, semente: 123, alfanumerico: true }), fiscolib.cpf.gera({ semente: 123 })],\n' +
    '  loteDoc: Array.from(fiscolib.documento.consisteLote(["12ABC34501DE35", "12abc34501de35", "52998224724", null])),\n' +
    '  tipos: fiscolib.tipos.slice(),\n' +
    '  pis: [fiscolib.tipo("pis").valida("120.46211.99-8").mensagem, fiscolib.pis.formata("12046211997"),\n' +
    '    Array.from(fiscolib.tipo("pis").consisteLote(fiscolib.pis.gera({ quantidade: 3, semente: 5 })))],\n' +
    '  semEstado: (() => { consiste("0100482300112", "AC"); try { consiste("0100482300112", 5); } catch {}\n' +
    '    return [consiste("0100482300112", null), consiste("0100482300112", NaN)]; })(),\n' +
    '  recusas: [() => valida("0100482300112", "AC", { regra: "exportadas" }), () => consiste("1", "SP", "exportadas"),\n' +
    '    () => consiste("1", "SP", { regras: "ATUAIS" }), () => consisteLote(new Set(["1"]), "SP")]\n' +
    '    .map((f) => { try { f(); return "aceita"; } catch (e) { return e.name; } }),\n' +
    "};\n" +
    "</script>";

  before(async () => {
    servidor = createServer((req, res) => {
      const caminho = decodeURIComponent(new URL(req.url, "http://x").pathname);
      if (caminho === "/esm.html") {
        res.writeHead(200, { "content-type": TIPOS[".html"] });
        res.end(PAGINA_ESM);
        return;
      }
      const arquivo = normalize(join(pacote, caminho));
      if (!arquivo.startsWith(pacote + "/")) {
        res.writeHead(403).end();
        return;
      }
      try {
        const corpo = readFileSync(arquivo);
        res.writeHead(200, { "content-type": TIPOS[arquivo.slice(arquivo.lastIndexOf("."))] ?? "application/octet-stream" });
        res.end(corpo);
      } catch {
        res.writeHead(404).end();
      }
    });
    await new Promise((ok) => servidor.listen(0, "127.0.0.1", ok));
    base = "http://127.0.0.1:" + servidor.address().port;
  });

  after(() => {
    // The browser keeps its connections open; close them with the server.
    const fechado = new Promise((ok) => servidor.close(ok));
    servidor.closeAllConnections();
    return fechado;
  });

  test("the ES module answers in Chromium as in Node, generator included", async () => {
    const aba = await browser.newPage();
    try {
      await aba.goto(base + "/esm.html");
      await aba.waitForFunction(() => window.respostas !== undefined, { timeout: 15000 });
      const r = await aba.evaluate(() => window.respostas);
      assert.deepEqual(r, {
        consiste: [fiscolib.consiste("01.004.823/001-12", "AC"), 0, 1],
        mensagem: fiscolib.valida("01004823\u20ac00112", "AC").mensagem,
        gera: fiscolib.gera("MG", { quantidade: 3, semente: 123 }),
        lote: [0, 2, 0],
        padrao: "function",
        cnpj: ["dígito verificador errado na posição 18: esperado 5, encontrado 6", "529.982.247-25"],
        geraDoc: [fiscolib.cnpj.gera({ quantidade: 3, semente: 123, alfanumerico: true }), fiscolib.cpf.gera({ semente: 123 })],
        loteDoc: [0, 2, 1, 1],
        tipos: [...fiscolib.tipos],
        pis: [fiscolib.pis.valida("120.46211.99-8").mensagem, "120.46211.99-7", [0, 0, 0]],
        semEstado: [2, 2],
        recusas: ["TypeError", "TypeError", "RangeError", "TypeError"],
      });
    } finally {
      await aba.close();
    }
  });

  test("the demo page works from the server too", async () => {
    const aba = await browser.newPage();
    try {
      await aba.goto(base + "/demo/index.html");
      await aba.waitForSelector("body[data-pronto=sim]", { timeout: 15000 });
      await aba.select("#uf", "TO");
      await aba.focus("#inscricao");
      await aba.keyboard.type("290227836");
      const v = await aba.evaluate(() => [
        document.getElementById("inscricao").value,
        document.getElementById("veredito").dataset.codigo,
      ]);
      assert.deepEqual(v, ["29.022.783-6", "0"]);
    } finally {
      await aba.close();
    }
  });
});
