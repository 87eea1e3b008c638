// SPDX-License-Identifier: MIT
// The TypeScript declarations, as a consumer of the package compiles them
// (ES module and CommonJS, module resolution as Node does it).
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const aqui = dirname(fileURLToPath(import.meta.url));
const tsc = createRequire(import.meta.url).resolve("typescript/bin/tsc");

test("a strict TypeScript consumer compiles against the declarations", () => {
  execFileSync(
    process.execPath,
    [
      tsc,
      "--noEmit",
      "--strict",
      "--target", "es2022",
      "--module", "nodenext",
      "--moduleResolution", "nodenext",
      join(aqui, "tipos", "consumidor.mts"),
      join(aqui, "tipos", "consumidor.cts"),
    ],
    { stdio: "inherit" },
  );
});
