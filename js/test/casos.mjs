// Reads the library's C++ case tables (tests/casos/*.h) so that the package
// is checked against the very rows the library is: each row
// {"inscricao", "uf", esperado, "porque"} becomes one object, C escapes
// decoded to one character per byte (Latin-1), nullptr to null.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

export const raiz = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

const LITERAL = String.raw`(?:nullptr|(?:"(?:[^"\\]|\\.)*"\s*)+)`;
const LINHA = new RegExp(String.raw`\{\s*(${LITERAL})\s*,\s*(${LITERAL})\s*,\s*(\d+)\s*,\s*("(?:[^"\\]|\\.)*")\s*\}`, "g");

const ESCAPES = { n: "\n", r: "\r", t: "\t", v: "\v", f: "\f", a: "\x07", b: "\b", 0: "\0", "\\": "\\", '"': '"', "'": "'", "?": "?" };

// One C string literal (or adjacent ones) to the string of its bytes.
export function literal(c) {
  if (c === "nullptr") {
    return null;
  }
  let s = "";
  for (const [, corpo] of c.matchAll(/"((?:[^"\\]|\\.)*)"/g)) {
    s += corpo.replace(/\\(x[0-9a-fA-F]+|[0-7]{1,3}|.)/g, (_, e) => {
      if (e[0] === "x") return String.fromCharCode(parseInt(e.slice(1), 16));
      if (/^[0-7]+$/.test(e)) return String.fromCharCode(parseInt(e, 8));
      if (e in ESCAPES) return ESCAPES[e];
      throw new Error("escape desconhecido: \\" + e);
    });
  }
  return s;
}

// Every row of the tables in `pasta` whose file name passes `filtro`.
export function casos(pasta = "tests/casos", filtro = () => true) {
  const lista = [];
  const dir = join(raiz, pasta);
  for (const arquivo of readdirSync(dir).sort()) {
    if (!arquivo.endsWith(".h") || !filtro(arquivo)) continue;
    const texto = readFileSync(join(dir, arquivo), "latin1");
    for (const m of texto.matchAll(LINHA)) {
      lista.push({
        arquivo,
        inscricao: literal(m[1]),
        uf: literal(m[2]),
        esperado: Number(m[3]),
        porque: literal(m[4]),
      });
    }
  }
  return lista;
}
