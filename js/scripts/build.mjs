// SPDX-License-Identifier: MIT
// Builds the package: the core (fiscolib-numero, with fiscolib-ie and
// fiscolib-documento under it) compiled by emcc into one WebAssembly module,
// embedded as base64 in three wrappers of src/api.js (ES module, CommonJS
// module, classic script), so that loading it needs no network, no file access
// and no bundler plugin. The struct layout and the constants api.js reads
// (src/estruturas.json) are checked against the headers first; the kinds of
// number the module judges are read from it once it is linked, for the
// package's objects and its TypeScript declarations.
//
//   node scripts/build.mjs        (npm run build)
//
// The core's sources and warnings are cmake/nucleo.txt's.
//
// EMCC names the compiler (default: emcc on PATH). EM_CACHE, when set, is
// passed through; Debian's emscripten otherwise uses its prebuilt system
// libraries as they are.
import { execFile } from "node:child_process";
import { availableParallelism } from "node:os";
import { promisify } from "node:util";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";

const pacote = join(dirname(fileURLToPath(import.meta.url)), "..");
const raiz = join(pacote, "..");
const obra = join(pacote, "build");
const dist = join(pacote, "dist");

// cmake/nucleo.txt, the core's one description (every build reads it):
// { section: [entries] }.
function descricaoDoNucleo() {
  const secoes = {};
  let secao = null;
  for (const bruta of readFileSync(join(raiz, "cmake", "nucleo.txt"), "utf8").split("\n")) {
    const linha = bruta.trim();
    if (linha === "" || linha.startsWith("#")) {
      continue;
    }
    if (linha.startsWith("[") && linha.endsWith("]")) {
      secao = secoes[linha.slice(1, -1)] ??= [];
    } else {
      secao.push(linha);
    }
  }
  return secoes;
}
const descricao = descricaoDoNucleo();
const nucleo = Object.keys(descricao)
  .filter((secao) => secao.startsWith("fontes."))
  .flatMap((secao) => descricao[secao].map((f) => join(raiz, f)));
const faltando = nucleo.filter((f) => !existsSync(f));
if (faltando.length > 0) {
  console.error("build: fontes ausentes: " + faltando.map((f) => relative(raiz, f)).join(", "));
  process.exit(1);
}

// Every kind goes through numero.h; the state registration's catalogue
// (states, forms, the states that take a number, versions) is ie.h's.
const exportadas = [
  "fiscolib_numero_quantos_tipos",
  "fiscolib_numero_tipo",
  "fiscolib_numero_tipo_identificador",
  "fiscolib_numero_tipo_nome",
  "fiscolib_numero_tipo_com_uf",
  "fiscolib_numero_tipo_feminino",
  "fiscolib_numero_tipo_procura",
  "fiscolib_numero_quantos_motivos",
  "fiscolib_numero_motivo_identificador",
  "fiscolib_numero_quantas_series",
  "fiscolib_numero_serie_identificador",
  "fiscolib_numero_consiste",
  "fiscolib_numero_valida",
  "fiscolib_numero_consiste_contiguo",
  "fiscolib_numero_mensagem",
  "fiscolib_numero_formata",
  "fiscolib_numero_normaliza",
  "fiscolib_numero_gera",
  "fiscolib_ie_versao",
  "fiscolib_ie_versao_regras",
  "fiscolib_ie_ufs_que_aceitam",
  "fiscolib_ie_quantas_ufs",
  "fiscolib_ie_uf",
  "fiscolib_ie_quantas_formas",
  "fiscolib_ie_descreve_forma",
  "malloc",
  "free",
];

// emcc is clang. Warnings are errors when FISCOLIB_WERROR=1 (CI sets it).
const avisos = [...(descricao["avisos"] ?? []), ...(descricao["avisos.clang"] ?? [])];
if (process.argv.includes("--nucleo")) {
  // The core's sources and warnings this build uses, one a line, for the test
  // that every build reads one description.
  for (const f of nucleo) console.log("fonte " + f);
  for (const a of avisos) console.log("aviso " + a);
  process.exit(0);
}
if (process.env.FISCOLIB_WERROR === "1") {
  avisos.push("-Werror");
}

mkdirSync(obra, { recursive: true });
mkdirSync(dist, { recursive: true });
const wasm = join(obra, "fiscolib.wasm");
const compila = ["-std=c++20", "-O3", "-DFISCOLIB_NUMERO_STATIC", "-DFISCOLIB_IE_STATIC", "-DFISCOLIB_DOCUMENTO_STATIC", "-DNDEBUG", "-I" + raiz, "-I" + join(raiz, "include"), ...avisos];
const liga = [
  "-O3",
  // A reactor module: no main, no JavaScript glue, memory that grows with
  // the texts; the loader in src/api.js is all the host it needs. (emcc's own
  // JavaScript output would also need its optimizer's acorn, which Debian
  // puts where only Debian's node looks: /usr/share/nodejs.)
  "--no-entry",
  "-sSTANDALONE_WASM=1",
  // A core source missing from the list is a failed build, not an import
  // the module would ask its host for.
  "-sERROR_ON_UNDEFINED_SYMBOLS=1",
  "-sALLOW_MEMORY_GROWTH=1",
  "-sINITIAL_MEMORY=1MB",
  "-sTOTAL_STACK=256KB",
  "-sEXPORTED_FUNCTIONS=" + exportadas.map((f) => "_" + f).join(","),
];
const emcc = process.env.EMCC || "emcc";
const executa = promisify(execFile);
const todas = nucleo;
const objetos = todas.map((f, i) => join(obra, "obj", i + "-" + f.split("/").pop().replace(/\.cpp$/, ".o")));
mkdirSync(join(obra, "obj"), { recursive: true });
console.log("build: " + emcc + " (" + todas.length + " fontes) -> " + relative(pacote, wasm));

// At most four compilers at once: the machine is shared.
async function compilaTodas() {
  let proxima = 0;
  const trabalhador = async () => {
    while (proxima < todas.length) {
      const i = proxima++;
      try {
        await executa(emcc, [...compila, "-c", todas[i], "-o", objetos[i]], { cwd: obra, maxBuffer: 1 << 24 });
      } catch (e) {
        process.stderr.write(e.stderr || String(e));
        throw new Error("build: falhou a compilação de " + relative(raiz, todas[i]));
      }
    }
  };
  await Promise.all(Array.from({ length: Math.min(4, availableParallelism()) }, trabalhador));
}
// Every offset and constant api.js uses, asserted by the compiler against
// include/fiscolib/numero.h and include/fiscolib/ie.h.
const estruturas = JSON.parse(readFileSync(join(pacote, "src", "estruturas.json"), "utf8"));
const conferencia = join(obra, "estruturas.cpp");
writeFileSync(
  conferencia,
  "#include <cstddef>\n#include \"fiscolib/ie.h\"\n#include \"fiscolib/numero.h\"\n" +
    Object.entries(estruturas)
      .flatMap(([tipo, campos]) =>
        Object.entries(campos).map(([campo, valor]) =>
          tipo === "constantes"
            ? `static_assert(${campo} == ${valor}, "${campo}");\n`
            : campo === "sizeof"
              ? `static_assert(sizeof(${tipo}) == ${valor}, "${tipo}");\n`
              : `static_assert(offsetof(${tipo}, ${campo}) == ${valor}, "${tipo}.${campo}");\n`,
        ),
      )
      .join(""),
);
try {
  await executa(emcc, [...compila, "-fsyntax-only", conferencia], { cwd: obra, maxBuffer: 1 << 24 });
} catch (e) {
  process.stderr.write((e.stderr || String(e)) + "\nbuild: src/estruturas.json não confere com include/fiscolib/numero.h e ie.h\n");
  process.exit(1);
}
try {
  await compilaTodas();
  await executa(emcc, [...liga, ...objetos, "-o", wasm], { cwd: obra, maxBuffer: 1 << 24 });
} catch (e) {
  process.stderr.write((e.stderr || "") + (e.message || String(e)) + "\n");
  process.exit(1);
}

const bytes = readFileSync(wasm);

// The kinds' objects the package exports by name besides the top level's
// (which is the kind that takes a state); any other is reached by tipo(nome).
const OBJETOS = ["cnpj", "cpf", "pis", "documento"];

// What the package must know of each kind before its module is loaded (its
// object and that object's functions exist from the start, their calls
// waiting for pronto()), asked of the module just linked: every kind in its
// order, then the sets named above. The values a call needs (bits, names,
// reasons, series) are read again at load, by src/api.js.
async function tiposDoModulo() {
  const modulo = await WebAssembly.compile(bytes);
  const ambiente = {};
  for (const { module, name, kind } of WebAssembly.Module.imports(modulo)) {
    if (kind === "function") (ambiente[module] ??= {})[name] = () => {};
  }
  const e = (await WebAssembly.instantiate(modulo, ambiente)).exports;
  e._initialize?.();
  const cadeia = (p) => {
    const m = new Uint8Array(e.memory.buffer);
    let n = p;
    while (m[n] !== 0) n++;
    return Buffer.from(m.subarray(p, n)).toString("utf8");
  };
  const area = e.malloc(256);
  const motivos = (bits) =>
    Array.from({ length: e.fiscolib_numero_quantos_motivos(bits) }, (_, i) => cadeia(e.fiscolib_numero_motivo_identificador(bits, i)));
  // Whether a kind's generator draws letters when asked to.
  const letras = (bit) => {
    new DataView(e.memory.buffer).setBigUint64(area, 0n, true);
    const r = e.fiscolib_numero_gera(bit, 0, 0, 0, estruturas.constantes.FISCOLIB_NUMERO_ALFANUMERICO, area, area + 16, 64, area + 8);
    return r >= 0 && /[A-Z]/.test(cadeia(area + 16));
  };
  const tipos = Array.from({ length: e.fiscolib_numero_quantos_tipos() }, (_, i) => {
    const bit = e.fiscolib_numero_tipo(i) >>> 0;
    const comUf = e.fiscolib_numero_tipo_com_uf(bit) === 1;
    return {
      nome: cadeia(e.fiscolib_numero_tipo_identificador(bit)),
      comUf,
      feminino: e.fiscolib_numero_tipo_feminino(bit) === 1,
      unico: true,
      letras: !comUf && letras(bit),
      motivos: motivos(bit),
    };
  });
  for (const nome of OBJETOS.filter((o) => !tipos.some((t) => t.nome === o))) {
    new Uint8Array(e.memory.buffer).set(Buffer.from(nome), area);
    const bits = e.fiscolib_numero_tipo_procura(area, nome.length) >>> 0;
    if (bits === 0) {
      throw new Error("build: o módulo não conhece o tipo " + JSON.stringify(nome));
    }
    // A set is of kinds without a state (the module keeps the one with a
    // state apart), named in the masculine, as "o número".
    const membros = tipos.filter((_, i) => (bits & (e.fiscolib_numero_tipo(i) >>> 0)) !== 0).map((t) => t.nome);
    tipos.push({ nome, comUf: false, feminino: false, unico: false, letras: false, motivos: motivos(bits), membros });
  }
  const series = Array.from({ length: e.fiscolib_numero_quantas_series() }, (_, i) => cadeia(e.fiscolib_numero_serie_identificador(i)));
  return { tipos, series };
}
let doModulo;
try {
  doModulo = await tiposDoModulo();
} catch (e) {
  process.stderr.write((e.message || String(e)) + "\n");
  process.exit(1);
}
const T = doModulo.tipos.map(({ nome, comUf, feminino, unico, letras }) => ({ nome, comUf, feminino, unico, letras }));

// The declarations' lists, written from the module: a line that ends in
// "// @fiscolib <list>" has its union (after "=") or its members (between
// braces) replaced. src/fiscolib.d.ts holds today's values, so that it reads
// as it is; a new kind, reason or series reaches the package's types alone.
const uniao = (lista) => lista.map((v) => JSON.stringify(v)).join(" | ");
const doNome = (nome) => {
  const t = doModulo.tipos.find((x) => x.nome === nome);
  if (t === undefined) throw new Error("build: src/fiscolib.d.ts pede o tipo " + nome + ", que o módulo não tem");
  return t;
};
const federais = doModulo.tipos.filter((t) => t.unico && !t.comUf);
// One list of reasons for every kind without a state: the declarations give
// their records one type.
for (const t of federais) {
  if (t.motivos.join() !== federais[0].motivos.join()) {
    process.stderr.write("build: os motivos de " + t.nome + " não são os de " + federais[0].nome + "\n");
    process.exit(1);
  }
}
// A kind's object's interface; the kinds of documento have the records'
// default kinds (their types as they were before the other kinds came).
const padrao = doNome("documento").membros;
const INTERFACES = (t) => {
  if (t.comUf) return "InscricaoEstadual";
  const base = !t.unico ? "Documento" : t.letras ? "DocumentoAlfanumerico" : "DocumentoNumerico";
  const kinds = t.unico ? [t.nome] : t.membros;
  return kinds.every((k) => padrao.includes(k)) ? base : base + "<" + uniao(kinds) + ">";
};
const LISTAS = {
  tipos: () => uniao(T.filter((t) => t.unico).map((t) => t.nome)),
  federais: () => uniao(federais.map((t) => t.nome)),
  series: () => uniao(doModulo.series),
  objetos: () => doModulo.tipos.map((t) => `${t.nome}: ${INTERFACES(t)}`).join("; "),
};
function declaracoes(texto) {
  return texto
    .split("\n")
    .map((linha) => {
      const marca = / *\/\/ @fiscolib (\w+)(?: (\w+))?$/.exec(linha);
      if (marca === null) return linha;
      const valor =
        marca[1] === "motivos"
          ? uniao(doNome(marca[2]).motivos)
          : marca[1] === "membros"
            ? uniao(doNome(marca[2]).membros)
            : LISTAS[marca[1]]?.();
      if (valor === undefined) throw new Error("build: src/fiscolib.d.ts: lista desconhecida: " + marca[0].trim());
      const sem = linha.slice(0, marca.index);
      return sem.endsWith("}") ? sem.replace(/\{.*\}$/, "{ " + valor + " }") : sem.replace(/=.*;$/, "= " + valor + ";");
    })
    .join("\n");
}
let tipagem;
try {
  tipagem = declaracoes(readFileSync(join(pacote, "src", "fiscolib.d.ts"), "utf8"));
} catch (e) {
  process.stderr.write((e.message || String(e)) + "\n");
  process.exit(1);
}

const base64 = bytes.toString("base64");
const corpo = readFileSync(join(pacote, "src", "api.js"), "utf8");
const { version } = JSON.parse(readFileSync(join(pacote, "package.json"), "utf8"));
const cabecalho =
  "// fiscolib " + version + ": generated by scripts/build.mjs from src/api.js; do not edit.\n" +
  "// The WebAssembly module (" + bytes.length + " bytes) is embedded below.\n";
const modulo =
  'const WASM_BASE64 = "' + base64 + '";\nconst E = ' + JSON.stringify(estruturas) + ";\nconst T = " + JSON.stringify(T) + ";\n";
const nomes =
  "pronto, consiste, valida, eValida, formata, normaliza, gera, consisteLote, ufsQueAceitam, ufs, formas, versao, " +
  "tipos, tipo, " + OBJETOS.join(", ");

writeFileSync(
  join(dist, "index.mjs"),
  cabecalho + modulo + corpo + "\nexport { " + nomes + " };\nexport default api;\n",
);
writeFileSync(
  join(dist, "index.cjs"),
  cabecalho + '"use strict";\n' + modulo + corpo + "\nmodule.exports = api;\nmodule.exports.default = api;\n",
);
writeFileSync(
  join(dist, "fiscolib.js"),
  cabecalho +
    "// A classic script: defines the global `fiscolib` (for pages opened from file://, where\n" +
    "// module scripts do not load).\n" +
    '(function (global) {\n"use strict";\n' +
    modulo +
    corpo +
    "\nglobal.fiscolib = api;\n})(typeof globalThis !== \"undefined\" ? globalThis : self);\n",
);
writeFileSync(join(dist, "index.d.ts"), tipagem);
writeFileSync(join(dist, "index.d.cts"), tipagem);
console.log("build: dist/index.mjs, dist/index.cjs, dist/fiscolib.js, dist/index.d.ts (" + bytes.length + " bytes de wasm)");
