// SPDX-License-Identifier: MIT
// Per-call time of consiste and valida, and per-row time of consisteLote, in
// Node over 100,000 generated inputs of all 27 states, the same of
// cnpj.consiste and cnpj.consisteLote over as many CNPJs, and of pis.consiste
// over as many PIS/PASEP/NIT, each next to its floor:
// for the single calls, a plain-JavaScript loop over the same strings that
// takes each one's length and one weighted sum modulo 11, the least a
// check-digit rule can do; for the batch, the core's own batch call over the
// same rows already in WebAssembly memory.
//
//   npm --prefix js run bench            (FISCOLIB_BENCH_N=20000 for a quick run)
import { existsSync, readFileSync } from "node:fs";
import os from "node:os";

import { cnpj, consiste, consisteLote, formata, gera, pis, pronto, ufs, valida } from "../dist/index.mjs";

const N = Number(process.env.FISCOLIB_BENCH_N || 100000);
const REPETICOES = 15;

await pronto();

// A fixed mix: valid numbers of every form of every state, some masked, some
// with a wrong last digit, some with a stray letter.
function corpus() {
  const inscricoes = [];
  const estados = [];
  const lista = ufs();
  let semente = 20261223;
  for (let i = 0; inscricoes.length < N; i++) {
    const uf = lista[i % lista.length];
    const n = gera(uf, { semente: semente++ });
    let v = n;
    switch (i % 10) {
      case 0:
      case 1:
        v = formata(n, uf);
        break;
      case 2:
        v = n.slice(0, -1) + ((Number(n.at(-1)) + 1) % 10);
        break;
      case 3:
        v = n.slice(0, 2) + "A" + n.slice(3);
        break;
    }
    inscricoes.push(v);
    estados.push(uf);
  }
  // Flat strings, as texts read from a file or a JSON body are.
  return JSON.parse(JSON.stringify({ inscricoes, estados }));
}

const { inscricoes, estados } = corpus();

// CNPJs as a register holds them: numeric and alphanumeric, half masked, one
// in ten with a wrong check digit, one in twenty in lower case.
function corpusCnpj() {
  const numeros = [
    ...cnpj.gera({ quantidade: Math.ceil(N / 2), semente: 20261224 }),
    ...cnpj.gera({ quantidade: Math.ceil(N / 2), semente: 20261225, alfanumerico: true }),
  ].slice(0, N);
  const lista = numeros.map((n, i) => {
    switch (i % 20) {
      case 0:
        return n.slice(0, -1) + ((Number(n.at(-1)) + 1) % 10);
      case 1:
        return cnpj.formata(n).toLowerCase();
      case 2:
        return n.slice(0, -2) + "1" + n.at(-1);
      default:
        return i % 2 === 0 ? cnpj.formata(n) : n;
    }
  });
  // Shuffled by a fixed stream, so that numeric and alphanumeric alternate.
  let x = 0x2545f491;
  for (let i = lista.length - 1; i > 0; i--) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    const j = (x >>> 0) % (i + 1);
    [lista[i], lista[j]] = [lista[j], lista[i]];
  }
  return JSON.parse(JSON.stringify(lista));
}
const cnpjs = corpusCnpj();

// PIS/PASEP/NIT the same way: half masked, one in ten with a wrong check digit.
function corpusPis() {
  const lista = pis.gera({ quantidade: N, semente: 20261226 }).map((n, i) =>
    i % 10 === 0 ? n.slice(0, -1) + ((Number(n.at(-1)) + 1) % 10) : i % 2 === 0 ? pis.formata(n) : n,
  );
  return JSON.parse(JSON.stringify(lista));
}
const pisList = corpusPis();
const PESOS = [2, 3, 4, 5, 6, 7, 8, 9];

function pisoDe(textos) {
  let acc = 0;
  for (let k = 0; k < textos.length; k++) {
    const s = textos[k];
    let soma = 0;
    for (let i = 0; i < s.length; i++) {
      soma += s.charCodeAt(i) * PESOS[i & 7];
    }
    acc += s.length + (soma % 11);
  }
  return acc;
}
const piso = () => pisoDe(inscricoes);
const pisoCnpj = () => pisoDe(cnpjs);
const pisoPis = () => pisoDe(pisList);

function porChamada() {
  let acc = 0;
  for (let k = 0; k < inscricoes.length; k++) {
    acc += consiste(inscricoes[k], estados[k]);
  }
  return acc;
}

function validaPorChamada() {
  let acc = 0;
  for (let k = 0; k < inscricoes.length; k++) {
    acc += valida(inscricoes[k], estados[k]).posicao;
  }
  return acc;
}

function lote() {
  return consisteLote(inscricoes, estados)[inscricoes.length - 1];
}

function cnpjPorChamada() {
  let acc = 0;
  for (let k = 0; k < cnpjs.length; k++) {
    acc += cnpj.consiste(cnpjs[k]);
  }
  return acc;
}

const cnpjLote = () => cnpj.consisteLote(cnpjs)[cnpjs.length - 1];

function pisPorChamada() {
  let acc = 0;
  for (let k = 0; k < pisList.length; k++) {
    acc += pis.consiste(pisList[k]);
  }
  return acc;
}

// The floor of the batch: the same rows through the module built by `npm run
// build` (build/fiscolib.wasm), instantiated here with the texts already in
// its memory as UTF-8 laid end to end, so that only the core's batch call
// is timed; and, to show where a single call's time goes, the core's own
// single call over the same texts.
async function nucleoSo() {
  const arquivo = new URL("../build/fiscolib.wasm", import.meta.url);
  if (!existsSync(arquivo)) {
    return null;
  }
  const { instance } = await WebAssembly.instantiate(readFileSync(arquivo), {
    env: { emscripten_notify_memory_growth() {} },
    wasi_snapshot_preview1: { proc_exit() {} },
  });
  const e = instance.exports;
  e._initialize?.();
  const n = inscricoes.length;
  const codificador = new TextEncoder();
  const textos = inscricoes.map((s) => codificador.encode(s));
  const siglas = estados.map((s) => codificador.encode(s));
  const bytes = (l) => l.reduce((t, b) => t + b.length, 0);
  const p = e.malloc(9 * n + 8 + bytes(textos) + bytes(siglas));
  const m8 = new Uint8Array(e.memory.buffer);
  const m32 = new Uint32Array(e.memory.buffer);
  const pInicios = p;
  const pUfInicios = p + 4 * (n + 1);
  const pCodigos = p + 8 * (n + 1);
  const pTextos = pCodigos + n;
  const pUfs = pTextos + bytes(textos);
  for (const [lista, pIni, pDados] of [[textos, pInicios, pTextos], [siglas, pUfInicios, pUfs]]) {
    let q = 0;
    m32[pIni >> 2] = 0;
    lista.forEach((b, i) => {
      m8.set(b, pDados + q);
      q += b.length;
      m32[(pIni >> 2) + i + 1] = q;
    });
  }
  const UTF8 = 0x2;
  // The kinds' bits, asked of the module by name.
  const nomeNaMemoria = e.malloc(16);
  const bitDe = (nome) => {
    new Uint8Array(e.memory.buffer).set(codificador.encode(nome), nomeNaMemoria);
    return e.fiscolib_numero_tipo_procura(nomeNaMemoria, nome.length);
  };
  const IE = bitDe("ie");
  const CNPJ = bitDe("cnpj");
  const ini = Array.from(m32.subarray(pInicios >> 2, (pInicios >> 2) + n + 1));
  const uIni = Array.from(m32.subarray(pUfInicios >> 2, (pUfInicios >> 2) + n + 1));
  // The CNPJs the same way, after them (memory may grow: the views above are done with).
  const docs = cnpjs.map((s) => codificador.encode(s));
  const nd = docs.length;
  const d = e.malloc(5 * nd + 4 + bytes(docs));
  const dInicios = d;
  const dCodigos = d + 4 * (nd + 1);
  const dTextos = dCodigos + nd;
  const d8 = new Uint8Array(e.memory.buffer);
  const d32 = new Uint32Array(e.memory.buffer);
  d32[dInicios >> 2] = 0;
  let qd = 0;
  docs.forEach((b, i) => {
    d8.set(b, dTextos + qd);
    qd += b.length;
    d32[(dInicios >> 2) + i + 1] = qd;
  });
  const dIni = Array.from(d32.subarray(dInicios >> 2, (dInicios >> 2) + nd + 1));
  return {
    lote: () => e.fiscolib_numero_consiste_contiguo(IE, n, pTextos, pInicios, pUfs, pUfInicios, UTF8, pCodigos),
    porChamada: () => {
      let acc = 0;
      for (let i = 0; i < n; i++) {
        acc += e.fiscolib_numero_consiste(IE, pTextos + ini[i], ini[i + 1] - ini[i], pUfs + uIni[i], uIni[i + 1] - uIni[i], UTF8);
      }
      return acc;
    },
    cnpjLote: () => e.fiscolib_numero_consiste_contiguo(CNPJ, nd, dTextos, dInicios, 0, 0, UTF8, dCodigos),
    cnpjPorChamada: () => {
      let acc = 0;
      for (let i = 0; i < nd; i++) {
        acc += e.fiscolib_numero_consiste(CNPJ, dTextos + dIni[i], dIni[i + 1] - dIni[i], 0, 0, UTF8);
      }
      return acc;
    },
  };
}

// Best of REPETICOES runs after one warm-up, in ns per input, of each
// function; their runs interleaved so that all see the same machine state.
function mede(fns) {
  const uma = (f) => {
    const t0 = process.hrtime.bigint();
    f();
    return Number(process.hrtime.bigint() - t0) / inscricoes.length;
  };
  for (let r = 0; r < 5; r++) fns.forEach((f) => f());
  const melhor = fns.map(() => Infinity);
  for (let r = 0; r < REPETICOES; r++) {
    fns.forEach((f, i) => {
      melhor[i] = Math.min(melhor[i], uma(f));
    });
  }
  return melhor;
}

const nucleo = await nucleoSo();
// call, its function, its floor's name and function, the goal (x floor)
const linhas = [
  ["consiste", porChamada, "plain JS", piso, 3],
  ...(nucleo ? [["(core alone, per call)", nucleo.porChamada, "plain JS", piso, undefined]] : []),
  ["valida", validaPorChamada, "plain JS", piso, undefined],
  ...(nucleo ? [["consisteLote (per row)", lote, "core alone", nucleo.lote, 1.25]] : []),
  ["cnpj.consiste", cnpjPorChamada, "plain JS", pisoCnpj, 3],
  ...(nucleo ? [["(core alone, per CNPJ)", nucleo.cnpjPorChamada, "plain JS", pisoCnpj, undefined]] : []),
  ...(nucleo ? [["cnpj.consisteLote (per row)", cnpjLote, "core alone", nucleo.cnpjLote, 1.25]] : []),
  ["pis.consiste", pisPorChamada, "plain JS", pisoPis, 3],
];

console.log(`fiscolib bench: ${inscricoes.length} inputs, 27 states (and ${cnpjs.length} CNPJs, ${pisList.length} PIS), Node ${process.version}, ${os.cpus()[0]?.model ?? "?"}`);
console.log("| call | ns per input | floor | floor ns | x floor | goal | verdict |");
console.log("|---|---|---|---|---|---|---|");
let todas = nucleo !== null;
for (const [nome, fn, nomePiso, fnPiso, meta] of linhas) {
  const [ns, chao] = mede([fn, fnPiso]);
  const razao = ns / chao;
  const ok = meta === undefined || razao <= meta;
  todas &&= ok;
  const veredito = meta === undefined ? "(no goal)" : ok ? "met" : "NOT met";
  console.log(
    `| ${nome} | ${ns.toFixed(1)} | ${nomePiso} | ${chao.toFixed(1)} | ${razao.toFixed(2)} | ` +
      `${meta === undefined ? "-" : "<= " + meta + "x"} | ${veredito} |`,
  );
}
if (nucleo === null) {
  console.log("bench: build/fiscolib.wasm is missing (npm run build): the batch was not measured");
}
console.log(todas ? "bench: every goal met" : "bench: a goal was not met");
// scripts/bench.sh's convention: 3 when a goal was not met.
process.exitCode = todas ? 0 : 3;
