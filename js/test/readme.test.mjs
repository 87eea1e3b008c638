// The README's JavaScript snippet runs as printed, against the built package.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const pacote = join(dirname(fileURLToPath(import.meta.url)), "..");

test("the README's snippet", (t) => {
  const readme = readFileSync(join(pacote, "..", "README.md"), "utf8");
  const blocos = [...readme.matchAll(/\n```js\n([\s\S]*?)\n```/g)].map((m) => m[1]);
  assert.equal(blocos.length, 1);
  // The snippet's own import line resolves "fiscolib" to this package.
  const arquivo = join(pacote, "test", ".readme-trecho.mjs");
  t.after(() => rmSync(arquivo, { force: true }));
  writeFileSync(
    arquivo,
    'const inscricoes = ["0100482300112", "110.042.490.114"], ufs = ["AC", "SP"];\n' +
      blocos[0].replace(/^(\w.*?);(\s*\/\/.*)?$/gm, (linha, expr) =>
        /^(import|await)/.test(expr) ? expr + ";" : "console.log(JSON.stringify([" + expr.replace(/; /g, ", ") + "]));",
      ),
  );
  const saida = execFileSync(process.execPath, [arquivo], { encoding: "utf8" }).trim().split("\n");
  assert.deepEqual(saida.slice(0, 3), [
    "[0]",
    '["dígito verificador errado na posição 13: esperado 2, encontrado 3"]',
    saida[2],
  ]);
  assert.match(saida[2], /^\["01\.004\.823\/001-12","\d{12}"\]$/);
  assert.equal(saida[3], '[{"0":0,"1":0}]');
});
