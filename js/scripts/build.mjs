// SPDX-License-Identifier: MIT
// Builds the package: the core (fiscolib-ie and fiscolib-documento) compiled
// by emcc into one WebAssembly module, embedded as base64 in three wrappers of
// src/api.js (ES module, CommonJS module, classic script), so that loading it
// needs no network, no file access and no bundler plugin. The struct layout
// api.js reads (src/estruturas.json) is checked against the headers first.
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
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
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

const exportadas = [
  "fiscolib_ie_versao",
  "fiscolib_ie_versao_regras",
  "fiscolib_ie_consiste",
  "fiscolib_ie_valida",
  "fiscolib_ie_consiste_contiguo",
  "fiscolib_ie_mensagem",
  "fiscolib_ie_quantos_motivos",
  "fiscolib_ie_motivo_identificador",
  "fiscolib_ie_ufs_que_aceitam",
  "fiscolib_ie_formata",
  "fiscolib_ie_normaliza",
  "fiscolib_ie_gera",
  "fiscolib_ie_quantas_ufs",
  "fiscolib_ie_uf",
  "fiscolib_ie_quantas_formas",
  "fiscolib_ie_descreve_forma",
  "fiscolib_documento_consiste",
  "fiscolib_documento_valida",
  "fiscolib_documento_consiste_contiguo",
  "fiscolib_documento_mensagem",
  "fiscolib_documento_quantos_motivos",
  "fiscolib_documento_motivo_identificador",
  "fiscolib_documento_formata",
  "fiscolib_documento_normaliza",
  "fiscolib_documento_gera",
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
const compila = ["-std=c++20", "-O3", "-DFISCOLIB_IE_STATIC", "-DFISCOLIB_DOCUMENTO_STATIC", "-DNDEBUG", "-I" + raiz, "-I" + join(raiz, "include"), ...avisos];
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
// Every offset api.js uses, asserted by the compiler against include/fiscolib/ie.h
// and include/fiscolib/documento.h.
const estruturas = JSON.parse(readFileSync(join(pacote, "src", "estruturas.json"), "utf8"));
const conferencia = join(obra, "estruturas.cpp");
writeFileSync(
  conferencia,
  "#include <cstddef>\n#include \"fiscolib/documento.h\"\n#include \"fiscolib/ie.h\"\n" +
    Object.entries(estruturas)
      .flatMap(([tipo, campos]) =>
        Object.entries(campos).map(([campo, valor]) =>
          campo === "sizeof"
            ? `static_assert(sizeof(${tipo}) == ${valor}, "${tipo}");\n`
            : `static_assert(offsetof(${tipo}, ${campo}) == ${valor}, "${tipo}.${campo}");\n`,
        ),
      )
      .join(""),
);
try {
  await executa(emcc, [...compila, "-fsyntax-only", conferencia], { cwd: obra, maxBuffer: 1 << 24 });
} catch (e) {
  process.stderr.write((e.stderr || String(e)) + "\nbuild: src/estruturas.json não confere com include/fiscolib/ie.h e documento.h\n");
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
const base64 = bytes.toString("base64");
const corpo = readFileSync(join(pacote, "src", "api.js"), "utf8");
const { version } = JSON.parse(readFileSync(join(pacote, "package.json"), "utf8"));
const cabecalho =
  "// fiscolib " + version + ": generated by scripts/build.mjs from src/api.js; do not edit.\n" +
  "// The WebAssembly module (" + bytes.length + " bytes) is embedded below.\n";
const modulo = 'const WASM_BASE64 = "' + base64 + '";\nconst E = ' + JSON.stringify(estruturas) + ";\n";
const nomes =
  "pronto, consiste, valida, eValida, formata, normaliza, gera, consisteLote, ufsQueAceitam, ufs, formas, versao, " +
  "cnpj, cpf, documento";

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
copyFileSync(join(pacote, "src", "fiscolib.d.ts"), join(dist, "index.d.ts"));
copyFileSync(join(pacote, "src", "fiscolib.d.ts"), join(dist, "index.d.cts"));
console.log("build: dist/index.mjs, dist/index.cjs, dist/fiscolib.js, dist/index.d.ts (" + bytes.length + " bytes de wasm)");
