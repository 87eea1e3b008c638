// SPDX-License-Identifier: MIT
// The package as a user gets it: `npm pack` (its README as the npm page),
// installed into an empty project (offline: it has no dependencies), then
// loaded with import and require.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const pacote = join(dirname(fileURLToPath(import.meta.url)), "..");
const npm = process.platform === "win32" ? "npm.cmd" : "npm";

test("npm pack, npm install, then import and require", (t) => {
  const dir = mkdtempSync(join(tmpdir(), "fiscolib-pacote-"));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const [info] = JSON.parse(
    execFileSync(npm, ["pack", "--json", "--pack-destination", dir], { cwd: pacote, encoding: "utf8" }),
  );
  const arquivos = info.files.map((f) => f.path).sort();
  assert.deepEqual(arquivos, [
    "LICENSE",
    "README.md",
    "THIRD-PARTY.txt",
    "dist/fiscolib.js",
    "dist/index.cjs",
    "dist/index.d.cts",
    "dist/index.d.ts",
    "dist/index.mjs",
    "package.json",
  ]);
  const projeto = join(dir, "projeto");
  execFileSync("mkdir", [projeto]);
  writeFileSync(join(projeto, "package.json"), '{"name": "usa-fiscolib", "version": "1.0.0", "private": true}\n');
  execFileSync(npm, ["install", "--offline", "--no-audit", "--no-fund", join(dir, info.filename)], {
    cwd: projeto,
    stdio: "ignore",
  });
  writeFileSync(
    join(projeto, "esm.mjs"),
    'import { pronto, consiste } from "fiscolib";\nawait pronto();\nconsole.log(consiste("01.004.823/001-12", "AC"));\n',
  );
  writeFileSync(
    join(projeto, "cjs.cjs"),
    'const f = require("fiscolib");\nf.pronto().then(() => console.log(f.consiste("0100482300112", "AC", { regras: "exportadas" })));\n',
  );
  const roda = (arquivo) => execFileSync(process.execPath, [arquivo], { cwd: projeto, encoding: "utf8" }).trim();
  assert.equal(roda("esm.mjs"), "0");
  assert.equal(roda("cjs.cjs"), "0");
});
