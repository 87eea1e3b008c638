// The JavaScript face of fiscolib-ie. Every verdict, message and name comes
// from the library's core compiled to WebAssembly; this file only turns
// JavaScript values into the C interface's texts and its results into
// objects. The build wraps it three ways (ES module, CommonJS module, classic
// script) after the lines that define WASM_BASE64, the module's bytes, and E,
// where the fields of the C structs lie in it (checked against the header when
// the module is built).
//
// Strings cross as UTF-8, written by TextEncoder.encodeInto straight into the
// module's memory, and the core is told so (FISCOLIB_IE_UTF8): positions and
// lengths count characters, and a character found is the one given. A lone
// surrogate is read as U+FFFD, as TextEncoder writes it.

const UTF8 = 0x2;
const REGRAS = { atuais: 0x0, exportadas: 0x1 };
const ERRO_ESPACO = -2;
const ERRO_INVALIDA = -3;
const ERRO_UF = -4;
const ERRO_FORMA = -6;
const SERIES = ["nao_conferida", "confere", "nao_confere"];
const MAX_QUANTIDADE = 1000000;
const MAX_SEMENTE = 2n ** 63n - 1n;

// Rows handed to the core in one call, and the UTF-16 units joined for them:
// far below any engine's string limit, and a few megabytes of module memory.
const LINHAS = 4096;
const UNIDADES = 1 << 20;
const CURTO = 32;
// Work areas grown past this are given back after the call.
const RETIDO = 1 << 22;

let exp = null;
let memoria = null;
let m8 = null;
let m32 = null;
let carga = null;
let motivos = null;
let pResultado = 0;
let pForma = 0;
let pAceitas = 0;
let pComprimento = 0;
let pSemente = 0;
let aTexto = null;
let aUf = null;
let aUfConsiste = null;
let aSaida = null;
let aIndices = null;

const codificador = new TextEncoder();
const decodificador = new TextDecoder("utf-8");

function atualizaVistas() {
  m8 = new Uint8Array(memoria.buffer);
  m32 = new Int32Array(memoria.buffer);
}

function falha(mensagem) {
  return new Error("fiscolib: " + mensagem);
}

function bytesDoModulo() {
  if (typeof Buffer !== "undefined" && typeof Buffer.from === "function") {
    return Buffer.from(WASM_BASE64, "base64");
  }
  const bin = atob(WASM_BASE64);
  const bytes = new Uint8Array(bin.length);
  for (let i = 0; i < bin.length; i++) {
    bytes[i] = bin.charCodeAt(i);
  }
  return bytes;
}

// The core asks its host for nothing but the news that memory grew; any other
// import is answered with an error, so that a call the core should never make
// cannot pass unnoticed.
function importacoes(modulo) {
  const porModulo = { env: {} };
  for (const imp of WebAssembly.Module.imports(modulo)) {
    if (imp.kind !== "function") {
      continue;
    }
    const destino = (porModulo[imp.module] ??= {});
    destino[imp.name] =
      imp.module === "env" && imp.name === "emscripten_notify_memory_growth"
        ? atualizaVistas
        : () => {
            throw falha("chamada inesperada ao ambiente: " + imp.module + "." + imp.name);
          };
  }
  return porModulo;
}

function aloca(bytes) {
  const p = bytes > 0x7fffffff ? 0 : exp.malloc(bytes);
  if (p === 0) {
    throw new RangeError("fiscolib: sem memória no módulo para " + bytes + " bytes");
  }
  return p;
}

function area(cap) {
  return { p: aloca(cap), cap, inicial: cap };
}

// Makes area a at least `bytes` long, keeping its first `guarda` bytes.
function garante(a, bytes, guarda) {
  if (bytes <= a.cap) {
    return;
  }
  const cap = Math.max(bytes, 2 * a.cap);
  const p = aloca(cap);
  m8.copyWithin(p, a.p, a.p + guarda);
  exp.free(a.p);
  a.p = p;
  a.cap = cap;
}

function solta(a) {
  if (a.cap > RETIDO) {
    const p = aloca(a.inicial);
    exp.free(a.p);
    a.p = p;
    a.cap = a.inicial;
  }
}

function inicia(instancia) {
  exp = instancia.exports;
  memoria = exp.memory;
  atualizaVistas();
  if (typeof exp._initialize === "function") {
    exp._initialize();
  }
  motivos = [];
  for (let i = 0, n = exp.fiscolib_ie_quantos_motivos(); i < n; i++) {
    motivos.push(textoC(exp.fiscolib_ie_motivo_identificador(i)));
  }
  pResultado = aloca(E.fiscolib_ie_resultado.sizeof);
  pForma = aloca(E.fiscolib_ie_forma.sizeof);
  pAceitas = aloca(27 * E.fiscolib_ie_aceitacao.sizeof);
  pComprimento = aloca(8);
  pSemente = aloca(8);
  aTexto = area(256);
  aUf = area(64);
  aUfConsiste = area(64);
  aSaida = area(256);
  aIndices = area(64);
}

function pronto() {
  if (carga === null) {
    carga = WebAssembly.compile(bytesDoModulo())
      .then((modulo) => WebAssembly.instantiate(modulo, importacoes(modulo)))
      .then((instancia) => {
        inicia(instancia);
        return api;
      })
      .catch((e) => {
        carga = null;
        exp = null;
        throw e;
      });
  }
  return carga;
}

function exige() {
  if (exp === null) {
    throw falha("chame await pronto() antes de usar a biblioteca");
  }
}

function tipo(v) {
  return v instanceof String ? "String (objeto; passe a string primitiva)" : typeof v;
}

// A text in: a string; null and undefined are the empty text; anything else
// is refused (a number has already lost its leading zeros).
function texto(v, nome) {
  if (typeof v === "string") {
    return v;
  }
  if (v == null) {
    return "";
  }
  throw new TypeError("fiscolib: " + nome + " deve ser texto (string), não " + tipo(v));
}

function opcoesDe(opcoes) {
  if (opcoes == null || opcoes.regras == null) {
    return UTF8;
  }
  const regras = opcoes.regras;
  if (typeof regras !== "string" || !Object.hasOwn(REGRAS, regras)) {
    throw new TypeError('fiscolib: regras desconhecidas: "' + String(regras) + '" (use "atuais" ou "exportadas")');
  }
  return REGRAS[regras] | UTF8;
}

// The UTF-8 of s into area a from byte `desde`, growing it; the bytes written.
// A short ASCII text, the usual registration, is copied as it is: its bytes
// are its UTF-16 units, and a loop costs less than an encodeInto call.
function escreve(a, s, desde) {
  const n = s.length;
  if (n <= CURTO && desde + n <= a.cap) {
    const m = m8;
    const p = a.p + desde;
    let todos = 0;
    for (let i = 0; i < n; i++) {
      const c = s.charCodeAt(i);
      todos |= c;
      m[p + i] = c;
    }
    if (todos < 0x80) {
      return n;
    }
  }
  garante(a, desde + (n <= UNIDADES ? 3 * n : n), desde);
  let lidos = 0;
  let escritos = 0;
  for (;;) {
    const r = codificador.encodeInto(
      lidos === 0 ? s : s.substring(lidos),
      m8.subarray(a.p + desde + escritos, a.p + a.cap),
    );
    lidos += r.read;
    escritos += r.written;
    if (lidos >= n) {
      return escritos;
    }
    garante(a, desde + escritos + 3 * (n - lidos), desde + escritos);
  }
}

function decodifica(p, n) {
  return decodificador.decode(m8.subarray(p, p + n));
}

// A NUL-terminated text of at most `max` bytes at p.
function cadeia(p, max) {
  let n = 0;
  while (n < max && m8[p + n] !== 0) {
    n++;
  }
  return decodifica(p, n);
}

// A static text of the library, by its address: each is decoded once.
const estaticos = new Map();
function textoC(p) {
  if (p === 0) {
    return "";
  }
  let s = estaticos.get(p);
  if (s === undefined) {
    s = cadeia(p, Infinity);
    estaticos.set(p, s);
  }
  return s;
}

function ponteiro(p) {
  return textoC(m32[p >> 2]);
}

function le64(p) {
  return (m32[p >> 2] >>> 0) + m32[(p >> 2) + 1] * 4294967296;
}

// Calls fn(saida, capacidade, pComprimento), growing the output area while
// the library asks for more; the code fn returned.
function comSaida(fn) {
  for (;;) {
    const r = fn(aSaida.p, aSaida.cap, pComprimento);
    if (r !== ERRO_ESPACO) {
      return r;
    }
    garante(aSaida, (m32[pComprimento >> 2] >>> 0) + 1, 0);
  }
}

function saida() {
  return decodifica(aSaida.p, m32[pComprimento >> 2] >>> 0);
}

function soltaTextos() {
  solta(aTexto);
  solta(aUf);
  solta(aSaida);
}

// The registration and the state code into their areas: their byte counts.
function entrada(inscricao, uf) {
  const n = escreve(aTexto, texto(inscricao, "a inscrição"), 0);
  return [n, escreve(aUf, texto(uf, "a UF"), 0)];
}

// The call made most often. Its state code has an area of its own, kept
// from one call to the next: rows of one state in a row write it once.
let ufAnterior = null;
let mAnterior = 0;

function consiste(inscricao, uf, opcoes) {
  if (exp === null) {
    exige();
  }
  const op = opcoes == null ? UTF8 : opcoesDe(opcoes);
  const n = escreve(aTexto, typeof inscricao === "string" ? inscricao : texto(inscricao, "a inscrição"), 0);
  if (uf !== ufAnterior) {
    mAnterior = escreve(aUfConsiste, texto(uf, "a UF"), 0);
    ufAnterior = uf;
  }
  const r = exp.fiscolib_ie_consiste(aTexto.p, n, aUfConsiste.p, mAnterior, op);
  if (aTexto.cap > RETIDO || aUfConsiste.cap > RETIDO) {
    ufAnterior = null;
    solta(aUfConsiste);
    soltaTextos();
  }
  if (r < 0) {
    throw falha("erro interno " + r);
  }
  return r;
}

function eValida(inscricao, uf, opcoes) {
  return consiste(inscricao, uf, opcoes) === 0;
}

function comprimentos(bits) {
  const lista = [];
  for (let n = 0; n < 32; n++) {
    if ((bits >>> n) & 1) {
      lista.push(n);
    }
  }
  return lista;
}

function leResultado(codigo) {
  const p = pResultado;
  const R = E.fiscolib_ie_resultado;
  const r = comSaida((s, cap, comp) => exp.fiscolib_ie_mensagem(p, s, cap, comp));
  const esperado = m8[p + R.esperado];
  return {
    codigo,
    motivo: motivos[m32[(p + R.motivo) >> 2]] ?? String(m32[(p + R.motivo) >> 2]),
    mensagem: r < 0 ? "" : saida(),
    posicao: le64(p + R.posicao_longa),
    esperado: esperado === 0 ? "" : String.fromCharCode(esperado),
    encontrado: cadeia(p + R.encontrado_texto, 8),
    forma: ponteiro(p + R.forma),
    uf: cadeia(p + R.uf, 3),
    comprimento: le64(p + R.comprimento_longo),
    comprimentos: comprimentos(m32[(p + R.comprimentos) >> 2]),
    prefixo: cadeia(p + R.prefixo_texto, 20),
    aceitos: ponteiro(p + R.aceitos),
    serie: SERIES[m32[(p + R.serie) >> 2]] ?? SERIES[0],
    zeros: m32[(p + R.zeros) >> 2],
    completada: cadeia(p + R.completada, 28),
  };
}

function limpaResultado() {
  const n = E.fiscolib_ie_resultado.sizeof;
  m8.fill(0, pResultado, pResultado + n);
  m32[pResultado >> 2] = n;
}

function valida(inscricao, uf, opcoes) {
  exige();
  const op = opcoesDe(opcoes);
  const [n, m] = entrada(inscricao, uf);
  limpaResultado();
  const codigo = exp.fiscolib_ie_valida(aTexto.p, n, aUf.p, m, op, pResultado);
  soltaTextos();
  if (codigo < 0) {
    throw falha("erro interno " + codigo);
  }
  return leResultado(codigo);
}

// formata and normaliza: null when the number is not valid today.
function transforma(nome, inscricao, uf) {
  exige();
  const [n, m] = entrada(inscricao, uf);
  const fn = exp[nome];
  const r = comSaida((s, cap, comp) => fn(aTexto.p, n, aUf.p, m, s, cap, comp, 0));
  soltaTextos();
  if (r === ERRO_INVALIDA || r === ERRO_UF) {
    return null;
  }
  if (r < 0) {
    throw falha("erro interno " + r);
  }
  return saida();
}

function formata(inscricao, uf) {
  return transforma("fiscolib_ie_formata", inscricao, uf);
}

function normaliza(inscricao, uf) {
  return transforma("fiscolib_ie_normaliza", inscricao, uf);
}

// Seeds are whole numbers from 0 to 2^63 - 1: a Number up to 2^53 - 1, or a
// BigInt; none is 0, so that a call repeats.
function sementeDe(v) {
  if (v == null) {
    return 0n;
  }
  if (typeof v === "bigint" || typeof v === "number") {
    if (typeof v === "bigint" ? v >= 0n && v <= MAX_SEMENTE : Number.isSafeInteger(v) && v >= 0) {
      return BigInt(v);
    }
    throw new RangeError("fiscolib: a semente vai de 0 a 2^63 - 1 (acima de 2^53 - 1, em BigInt): " + String(v));
  }
  throw new TypeError("fiscolib: a semente deve ser um inteiro (number ou bigint), não " + tipo(v));
}

function quantidadeDe(v) {
  if (typeof v !== "number") {
    throw new TypeError("fiscolib: a quantidade deve ser um número, não " + tipo(v));
  }
  if (!Number.isInteger(v) || v < 1 || v > MAX_QUANTIDADE) {
    throw new RangeError("fiscolib: a quantidade vai de 1 a " + MAX_QUANTIDADE + ": " + String(v));
  }
  return v;
}

function gera(uf, opcoes) {
  exige();
  const o = opcoes ?? {};
  if (typeof o !== "object") {
    throw new TypeError("fiscolib: as opções de gera são um objeto {forma, quantidade, semente}");
  }
  const sigla = texto(uf, "a UF");
  const forma = texto(o.forma, "a forma");
  const vezes = o.quantidade === undefined ? 1 : quantidadeDe(o.quantidade);
  const semente = sementeDe(o.semente);
  const semForma = () =>
    new RangeError("fiscolib: " + JSON.stringify(sigla) + " não tem a forma " + JSON.stringify(forma));
  // The library reads a form's code up to its NUL; no code has one.
  if (forma.includes("\0")) {
    throw semForma();
  }
  const m = escreve(aUf, sigla, 0);
  const k = escreve(aTexto, forma, 0);
  m8[aTexto.p + k] = 0;
  m32[pSemente >> 2] = Number(semente & 0xffffffffn);
  m32[(pSemente >> 2) + 1] = Number(semente >> 32n);
  const numeros = [];
  for (let i = 0; i < vezes; i++) {
    const r = comSaida((s, cap, comp) => exp.fiscolib_ie_gera(aUf.p, m, aTexto.p, pSemente, s, cap, comp));
    if (r === ERRO_UF) {
      throw new RangeError("fiscolib: UF desconhecida: " + JSON.stringify(sigla));
    }
    if (r === ERRO_FORMA) {
      throw semForma();
    }
    if (r < 0) {
      throw falha("erro interno " + r);
    }
    numeros.push(saida());
  }
  soltaTextos();
  return o.quantidade === undefined ? numeros[0] : numeros;
}

// The rows of a batch: an array, or any other list or iterable of values.
function linhas(v, nome) {
  if (Array.isArray(v)) {
    return v;
  }
  if (v == null || typeof v !== "object" || v instanceof String) {
    throw new TypeError("fiscolib: " + nome + " devem ser uma lista (array ou iterável), não " + tipo(v));
  }
  return Array.from(v);
}

// Rows [i, fim) of `lista`, already joined, laid end to end at area a, with
// their byte offsets at pInicios: counted in UTF-16 units by the caller, which
// is right when every unit is one byte (ASCII, most batches); otherwise the
// rows are written again one by one.
function escreveBloco(lista, i, fim, junto, a, pInicios) {
  if (fim - i > 1 || junto.length <= CURTO) {
    garante(a, 3 * junto.length, 0);
    if (codificador.encodeInto(junto, m8.subarray(a.p, a.p + a.cap)).written === junto.length) {
      return;
    }
  }
  const base = pInicios >> 2;
  let q = 0;
  for (let j = i; j < fim; j++) {
    q += escreve(a, lista[j] ?? "", q);
    m32[base + j - i + 1] = q;
  }
}

function consisteLote(inscricoes, ufs, opcoes) {
  exige();
  const op = opcoesDe(opcoes);
  const lista = linhas(inscricoes, "as inscrições");
  const n = lista.length;
  const unica = ufs == null || typeof ufs === "string";
  const listaUf = unica ? null : linhas(ufs, "as UFs");
  if (!unica && listaUf.length !== n) {
    throw new RangeError(
      "fiscolib: " + n + " inscrições e " + listaUf.length + " UFs: dê uma UF por inscrição, ou uma só para todas",
    );
  }
  const codigos = new Int8Array(n);
  let porBloco = LINHAS;
  let k = 2;
  if (unica) {
    // One state code for every row: laid once per row of a block.
    k = escreve(aUf, ufs ?? "", 0);
    porBloco = Math.max(1, Math.min(LINHAS, Math.floor(UNIDADES / Math.max(k, 1))));
  }
  garante(aUf, k * porBloco, unica ? k : 0);
  if (unica) {
    for (let feito = k; feito < k * porBloco; feito *= 2) {
      m8.copyWithin(aUf.p + feito, aUf.p, aUf.p + Math.min(feito, k * porBloco - feito));
    }
  }
  garante(aIndices, 9 * porBloco + 8, 0);
  const pInicios = aIndices.p;
  const pUfInicios = pInicios + 4 * (porBloco + 1);
  const pCodigos = pUfInicios + 4 * (porBloco + 1);
  const b = pInicios >> 2;
  const bu = pUfInicios >> 2;
  m32[b] = 0;
  m32[bu] = 0;
  if (unica) {
    for (let j = 1; j <= porBloco; j++) {
      m32[bu + j] = j * k;
    }
  }
  try {
    for (let i = 0; i < n; ) {
      // A block: up to porBloco rows and UNIDADES units, at least one row.
      // The registrations are joined and written at once; the state codes,
      // two letters as a rule, byte by byte.
      const lim = Math.min(n, i + porBloco);
      let junto = "";
      let unidades = 0;
      let q = 0;
      let fim = i;
      for (; fim < lim; fim++) {
        let s = lista[fim];
        if (typeof s !== "string") {
          s = texto(s, "cada inscrição");
        }
        let u = "";
        if (!unica) {
          u = listaUf[fim];
          if (typeof u !== "string") {
            u = texto(u, "cada UF");
          }
        }
        unidades += s.length + u.length;
        if (unidades > UNIDADES && fim > i) {
          break;
        }
        junto += s;
        m32[b + fim - i + 1] = junto.length;
        if (!unica) {
          let c0 = 0;
          let c1 = 0;
          if (u.length === 2 && q + 2 <= aUf.cap && (c0 = u.charCodeAt(0)) < 0x80 && (c1 = u.charCodeAt(1)) < 0x80) {
            m8[aUf.p + q] = c0;
            m8[aUf.p + q + 1] = c1;
            q += 2;
          } else {
            q += escreve(aUf, u, q);
          }
          m32[bu + fim - i + 1] = q;
        }
      }
      escreveBloco(lista, i, fim, junto, aTexto, pInicios);
      const r = exp.fiscolib_ie_consiste_contiguo(fim - i, aTexto.p, pInicios, aUf.p, pUfInicios, op, pCodigos);
      if (r < 0) {
        throw falha("erro interno " + r);
      }
      codigos.set(new Int8Array(memoria.buffer, pCodigos, fim - i), i);
      i = fim;
    }
  } finally {
    soltaTextos();
    solta(aIndices);
  }
  return codigos;
}

function ufsQueAceitam(inscricao) {
  exige();
  const n = escreve(aTexto, texto(inscricao, "a inscrição"), 0);
  const A = E.fiscolib_ie_aceitacao;
  const quantas = exp.fiscolib_ie_ufs_que_aceitam(aTexto.p, n, UTF8, pAceitas, 27);
  soltaTextos();
  if (quantas < 0) {
    throw falha("erro interno " + quantas);
  }
  const lista = [];
  for (let i = 0; i < Math.min(quantas, 27); i++) {
    const p = pAceitas + i * A.sizeof;
    lista.push({ uf: cadeia(p + A.uf, 3), forma: ponteiro(p + A.forma), codigo: ponteiro(p + A.codigo) });
  }
  return lista;
}

function ufs() {
  exige();
  const lista = [];
  for (let i = 0, n = exp.fiscolib_ie_quantas_ufs(); i < n; i++) {
    lista.push(textoC(exp.fiscolib_ie_uf(i)));
  }
  return lista;
}

function formas(uf) {
  exige();
  const sigla = texto(uf, "a UF");
  const m = escreve(aUf, sigla, 0);
  const n = exp.fiscolib_ie_quantas_formas(aUf.p, m);
  if (n < 0) {
    soltaTextos();
    throw new RangeError("fiscolib: UF desconhecida: " + JSON.stringify(sigla));
  }
  const F = E.fiscolib_ie_forma;
  const p = pForma;
  const lista = [];
  for (let i = 0; i < n; i++) {
    m8.fill(0, p, p + F.sizeof);
    m32[p >> 2] = F.sizeof;
    const r = exp.fiscolib_ie_descreve_forma(aUf.p, m, i, p);
    if (r < 0) {
      throw falha("erro interno " + r);
    }
    lista.push({
      codigo: ponteiro(p + F.codigo),
      nome: ponteiro(p + F.nome),
      comprimento: m32[(p + F.comprimento) >> 2],
      antiga: m32[(p + F.antiga) >> 2] !== 0,
      mascara: ponteiro(p + F.mascara),
      prefixos: ponteiro(p + F.prefixos),
      exemplo: ponteiro(p + F.exemplo),
      fonte: ponteiro(p + F.fonte),
      vigencia: ponteiro(p + F.vigencia),
    });
  }
  soltaTextos();
  return lista;
}

function versao() {
  exige();
  return { biblioteca: textoC(exp.fiscolib_ie_versao()), regras: textoC(exp.fiscolib_ie_versao_regras()) };
}

const api = {
  pronto,
  consiste,
  valida,
  eValida,
  formata,
  normaliza,
  gera,
  consisteLote,
  ufsQueAceitam,
  ufs,
  formas,
  versao,
};
