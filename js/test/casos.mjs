// Reads the library's own C++ case tables, so that the package is checked
// against the very rows the library is:
//   tests/casos/*.h          {"inscricao", "uf", esperado, "porque"}: the exported rules
//   tests/ie/atuais_test.cpp {"inscricao", "uf", codigo, kMotivo, posicao, "porque"}
//                            in tables of today's rules (kExportadasPorMotivo: the
//                            exported ones), and kContrastes {"uf", "inscricao", e, a}
// C escapes are decoded to one character per byte (Latin-1); a literal without
// the sv suffix ends at its first NUL, as a C string does; nullptr is null.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

export const raiz = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

const CADEIA = String.raw`"(?:[^"\\]|\\.)*"`;
const LITERAL = String.raw`(?:nullptr|(?:${CADEIA}\s*)+(?:sv)?)`;
const EXPORTADA = new RegExp(String.raw`\{\s*(${LITERAL})\s*,\s*(${LITERAL})\s*,\s*(\d+)\s*,\s*(${CADEIA})\s*\}`, "g");
const ATUAL = new RegExp(
  String.raw`\{\s*(${LITERAL})\s*,\s*(${LITERAL})\s*,\s*(\d+)\s*,\s*k(\w+)\s*,\s*(\d+)\s*,\s*(${CADEIA})\s*\}`,
  "g",
);
const CONTRASTE = new RegExp(String.raw`\{\s*(${LITERAL})\s*,\s*(${LITERAL})\s*,\s*(\d+)\s*,\s*(\d+)\s*\}`, "g");
const TABELA = /(?:constexpr|const)\s+(\w+)\s+(k\w+)\[\]\s*=\s*\{([\s\S]*?)\n\s*\};/g;

const ESCAPES = { n: "\n", r: "\r", t: "\t", v: "\v", f: "\f", a: "\x07", b: "\b", "\\": "\\", '"': '"', "'": "'", "?": "?" };

const MOTIVOS = {
  Valida: "valida",
  Isenta: "isenta",
  UfVazia: "uf-vazia",
  UfDesconhecida: "uf-desconhecida",
  Vazia: "vazia",
  Caractere: "caractere",
  Comprimento: "comprimento",
  Prefixo: "prefixo",
  Faixa: "faixa",
  Digito: "digito",
};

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
  const nulo = s.indexOf("\0");
  return c.endsWith("sv") || nulo < 0 ? s : s.slice(0, nulo);
}

function le(caminho) {
  return readFileSync(join(raiz, caminho), "latin1");
}

// The exported function's tables: {arquivo, inscricao, uf, esperado, porque}.
export function casosExportados() {
  const lista = [];
  for (const arquivo of readdirSync(join(raiz, "tests/casos")).sort()) {
    if (!arquivo.endsWith(".h")) continue;
    for (const m of le("tests/casos/" + arquivo).matchAll(EXPORTADA)) {
      lista.push({ arquivo, inscricao: literal(m[1]), uf: literal(m[2]), esperado: Number(m[3]), porque: literal(m[4]) });
    }
  }
  return lista;
}

// fiscolib-ie's tables of verdicts with reasons:
// {tabela, regras, inscricao, uf, codigo, motivo, posicao, porque}.
export function casosComMotivo() {
  const lista = [];
  for (const [, tipo, tabela, corpo] of le("tests/ie/atuais_test.cpp").matchAll(TABELA)) {
    if (tipo !== "Caso") continue;
    const regras = tabela === "kExportadasPorMotivo" ? "exportadas" : "atuais";
    for (const m of corpo.matchAll(ATUAL)) {
      const motivo = MOTIVOS[m[4]];
      if (motivo === undefined) throw new Error("motivo desconhecido: k" + m[4]);
      lista.push({
        tabela,
        regras,
        inscricao: literal(m[1]),
        uf: literal(m[2]),
        codigo: Number(m[3]),
        motivo,
        posicao: Number(m[5]),
        porque: literal(m[6]),
      });
    }
  }
  return lista;
}

// The inputs whose answer differs between the rule sets: {uf, inscricao, exportada, atual}.
export function contrastes() {
  const lista = [];
  for (const [, tipo, , corpo] of le("tests/ie/atuais_test.cpp").matchAll(TABELA)) {
    if (tipo !== "Contraste") continue;
    for (const m of corpo.matchAll(CONTRASTE)) {
      lista.push({ uf: literal(m[1]), inscricao: literal(m[2]), exportada: Number(m[3]), atual: Number(m[4]) });
    }
  }
  return lista;
}

// The messages: {inscricao, uf, regras, mensagem}; the file's UTF-8 decoded.
export function mensagens() {
  const MENSAGEM = new RegExp(
    String.raw`\{\s*(${LITERAL})\s*,\s*(${LITERAL})\s*,\s*k(Atuais|Exportadas)\s*,\s*(${CADEIA})\s*\}`,
    "g",
  );
  const lista = [];
  for (const m of le("tests/ie/atuais_test.cpp").matchAll(MENSAGEM)) {
    lista.push({
      inscricao: literal(m[1]),
      uf: literal(m[2]),
      regras: m[3].toLowerCase(),
      mensagem: Buffer.from(literal(m[4]), "latin1").toString("utf8"),
    });
  }
  return lista;
}

// Any table kNome[] of a test file, each row as the list of its values:
// strings (null for nullptr), numbers, and other names as they are written.
export function tabela(arquivo, nome) {
  const texto = le(arquivo);
  const inicio = texto.search(new RegExp(String.raw`\b${nome}\[\]\s*=\s*\{`));
  if (inicio < 0) throw new Error(`${arquivo}: tabela ${nome} não encontrada`);
  const corpo = texto.slice(texto.indexOf("{", inicio) + 1, texto.indexOf("};", inicio));
  const VALOR = new RegExp(String.raw`(${LITERAL}|-?\d+|[A-Za-z_]\w*)`, "g");
  const linhas = [];
  for (const [, linha] of corpo.matchAll(/\{([^{}]*)\}/g)) {
    linhas.push(
      Array.from(linha.matchAll(VALOR), ([, v]) =>
        v === "nullptr" || v.startsWith('"') ? literal(v) : /^-?\d+$/.test(v) ? Number(v) : v,
      ),
    );
  }
  return linhas;
}
