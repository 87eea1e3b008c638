// SPDX-License-Identifier: MIT
// The package's README (its npm page) runs as printed, against the built
// package: every `expression; // → value` line of its JavaScript blocks must
// give that value.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const pacote = join(dirname(fileURLToPath(import.meta.url)), "..");

test("the README's examples give the values they print", (t) => {
  const readme = readFileSync(join(pacote, "README.md"), "utf8");
  const blocos = [...readme.matchAll(/\n```js\n([\s\S]*?)\n```/g)].map((m) => m[1]);
  assert.ok(blocos.length >= 5, "blocks: " + blocos.length);
  let conferidas = 0;
  const linhas = blocos
    .join("\n")
    .split("\n")
    .map((linha) => {
      const exemplo = /^(.*?);\s*\/\/ → (.*)$/.exec(linha);
      if (exemplo === null) {
        return linha.replace(/from "fiscolib"/, 'from "../dist/index.mjs"');
      }
      conferidas++;
      return `confere(${exemplo[1]}, ${exemplo[2]}, ${JSON.stringify(exemplo[1])});`;
    });
  assert.ok(conferidas >= 15, "examples: " + conferidas);
  const arquivo = join(pacote, "test", ".readme-exemplos.mjs");
  t.after(() => rmSync(arquivo, { force: true }));
  writeFileSync(
    arquivo,
    'import assert from "node:assert/strict";\n' +
      "const confere = (obtido, esperado, onde) =>\n" +
      "  assert.deepEqual(ArrayBuffer.isView(obtido) ? Array.from(obtido) : obtido, esperado, onde);\n" +
      linhas.join("\n") +
      '\nconsole.log("ok");\n',
  );
  assert.equal(execFileSync(process.execPath, [arquivo], { encoding: "utf8" }).trim(), "ok");
});
