// Per-call time of consiste and valida, and per-row time of consisteLote, in
// Node over 100,000 generated inputs of all 27 states, next to a floor: a
// plain-JavaScript loop over the same strings that takes each one's length
// and one weighted sum modulo 11, the least a check-digit rule can do.
//
//   npm --prefix js run bench            (FISCOLIB_BENCH_N=20000 for a quick run)
import { existsSync, readFileSync } from "node:fs";
import os from "node:os";

import { consiste, consisteLote, formata, gera, pronto, ufs, valida } from "../dist/index.mjs";

const N = Number(process.env.FISCOLIB_BENCH_N || 100000);
const REPETICOES = 15;
const METAS = { consiste: 3, consisteLote: 1.5 };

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
const PESOS = [2, 3, 4, 5, 6, 7, 8, 9];

function piso() {
  let acc = 0;
  for (let k = 0; k < inscricoes.length; k++) {
    const s = inscricoes[k];
    let soma = 0;
    for (let i = 0; i < s.length; i++) {
      soma += s.charCodeAt(i) * PESOS[i & 7];
    }
    acc += s.length + (soma % 11);
  }
  return acc;
}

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

// Best of REPETICOES runs after one warm-up, in ns per input, for the
// contender and for the floor, their runs interleaved so that both see the
// same machine state.
function mede(fn) {
  const uma = (f) => {
    const t0 = process.hrtime.bigint();
    f();
    return Number(process.hrtime.bigint() - t0) / inscricoes.length;
  };
  piso();
  fn();
  let chao = Infinity;
  let ns = Infinity;
  for (let r = 0; r < REPETICOES; r++) {
    chao = Math.min(chao, uma(piso));
    ns = Math.min(ns, uma(fn));
  }
  return { chao, ns };
}

// Where a batch's time goes: the same rows through the module built by
// `npm run build` (build/fiscolib.wasm), instantiated here with the texts
// already in its memory, so that only the core's work is timed.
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
  const texto = inscricoes.join("");
  const siglas = estados.join("");
  const p = e.malloc(9 * n + texto.length + siglas.length);
  const m8 = new Uint8Array(e.memory.buffer);
  const m32 = new Uint32Array(e.memory.buffer);
  for (let i = 0; i < n; i++) {
    m32[(p >> 2) + i] = inscricoes[i].length;
    m32[(p >> 2) + n + i] = estados[i].length;
  }
  const pTextos = p + 9 * n;
  const pUfs = pTextos + texto.length;
  for (let i = 0; i < texto.length; i++) m8[pTextos + i] = texto.charCodeAt(i);
  for (let i = 0; i < siglas.length; i++) m8[pUfs + i] = siglas.charCodeAt(i);
  return () => e.fiscolib_js_consiste_lote(n, pTextos, p, pUfs, p + 4 * n, 0, 0, p + 8 * n);
}

const nucleo = await nucleoSo();
const linhas = [
  ["consiste", porChamada],
  ["valida", validaPorChamada],
  ["consisteLote", lote],
  ...(nucleo ? [["(core alone, per row)", nucleo]] : []),
];

console.log(`fiscolib bench: ${inscricoes.length} inputs, 27 states, Node ${process.version}, ${os.cpus()[0]?.model ?? "?"}`);
console.log("| call | floor ns | ns per input | x floor | goal | verdict |");
console.log("|---|---|---|---|---|---|");
let todas = true;
for (const [nome, fn] of linhas) {
  const { chao, ns } = mede(fn);
  const razao = ns / chao;
  const meta = METAS[nome];
  const ok = meta === undefined || razao <= meta;
  todas &&= ok;
  const veredito = meta === undefined ? "(no goal)" : ok ? "met" : "NOT met";
  console.log(`| ${nome} | ${chao.toFixed(1)} | ${ns.toFixed(1)} | ${razao.toFixed(2)} | ${meta === undefined ? "-" : "<= " + meta + "x"} | ${veredito} |`);
}
console.log(todas ? "bench: every goal met" : "bench: a goal was not met");
