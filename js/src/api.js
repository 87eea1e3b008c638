// SPDX-License-Identifier: MIT
// The JavaScript face of fiscolib-ie and, at the end, of fiscolib-documento
// (CNPJ and CPF). Every verdict, message and name comes
// from the library's core compiled to WebAssembly; this file only turns
// JavaScript values into the C interface's texts and its results into
// objects. The build wraps it three ways (ES module, CommonJS module, classic
// script) after the lines that define WASM_BASE64, the module's bytes, and E,
// where the fields of the C structs lie (checked against the headers then).
//
// Strings cross as UTF-8 written straight into the module's memory, and the
// core is told so (FISCOLIB_IE_UTF8): positions and lengths count characters,
// and a character found is the one given. A lone surrogate reads as U+FFFD,
// as TextEncoder writes it.

const UTF8 = 0x2;
const REGRAS = { atuais: 0x0, exportadas: 0x1 };
const ERRO_ESPACO = -2;
const ERRO_INVALIDA = -3;
const ERRO_UF = -4;
const ERRO_FORMA = -6;
const SERIES = ["nao_conferida", "confere", "nao_confere"];
const MAX_SEMENTE = 2n ** 63n - 1n;
const MAX_QUANTIDADE = 1000000;
const TAMANHOS = Array.from({ length: 32 }, (_, i) => i);
// Rows handed to the core in one call, and the UTF-16 units joined for them:
// far below any engine's string limit, a few megabytes of module memory.
const LINHAS = 4096;
const UNIDADES = 1 << 20;
// Work areas grown past this are given back after the call.
const RETIDO = 1 << 22;

const codificador = new TextEncoder();
// ignoreBOM: a leading U+FEFF is a character found, not a mark to drop.
const decodificador = new TextDecoder("utf-8", { ignoreBOM: true });
const R = E.fiscolib_ie_resultado;
const F = E.fiscolib_ie_forma;
const A = E.fiscolib_ie_aceitacao;

let exp = null;
let memoria = null;
let m8 = null;
let m32 = null;
let carga = null;
let motivos = null;
// Fixed places in the module's memory, and areas that grow with the texts.
let pResultado, pForma, pAceitas, pComprimento, pSemente;
let aTexto, aUf, aSaida, aIndices;

function atualizaVistas() {
  m8 = new Uint8Array(memoria.buffer);
  m32 = new Int32Array(memoria.buffer);
}

function falha(mensagem) {
  return new Error("fiscolib: " + mensagem);
}

// The core asks its host for nothing but the news that memory grew; any other
// import is answered with an error, so that such a call cannot pass unnoticed.
function importacoes(modulo) {
  const porModulo = { env: {} };
  for (const { module, name, kind } of WebAssembly.Module.imports(modulo)) {
    if (kind === "function") {
      (porModulo[module] ??= {})[name] =
        module === "env" && name === "emscripten_notify_memory_growth"
          ? atualizaVistas
          : () => {
              throw falha("chamada inesperada ao ambiente: " + module + "." + name);
            };
    }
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
  if (bytes > a.cap) {
    const cap = Math.max(bytes, 2 * a.cap);
    const p = aloca(cap);
    m8.copyWithin(p, a.p, a.p + guarda);
    exp.free(a.p);
    a.p = p;
    a.cap = cap;
  }
}

function solta(...areas) {
  for (const a of areas) {
    if (a.cap > RETIDO) {
      const p = aloca(a.inicial);
      exp.free(a.p);
      a.p = p;
      a.cap = a.inicial;
    }
  }
}

function inicia(instancia) {
  exp = instancia.exports;
  memoria = exp.memory;
  atualizaVistas();
  exp._initialize?.();
  motivos = [];
  for (let i = 0; i < exp.fiscolib_ie_quantos_motivos(); i++) {
    motivos.push(textoC(exp.fiscolib_ie_motivo_identificador(i)));
  }
  pResultado = aloca(R.sizeof + F.sizeof + 27 * A.sizeof + 16);
  pForma = pResultado + R.sizeof;
  pAceitas = pForma + F.sizeof;
  pComprimento = pAceitas + 27 * A.sizeof;
  pSemente = pComprimento + 8;
  [aTexto, aUf, aSaida, aIndices] = [256, 64, 256, 9 * LINHAS + 8].map(area);
}

function pronto() {
  if (carga === null) {
    const bytes =
      typeof Buffer === "function"
        ? Buffer.from(WASM_BASE64, "base64")
        : Uint8Array.from(atob(WASM_BASE64), (c) => c.charCodeAt(0));
    carga = WebAssembly.compile(bytes)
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

// A batch reads its rows while it fills the module's memory: a row's getter
// that called back into the library would overwrite the block being laid.
let noLote = false;

function exige() {
  if (exp === null) {
    throw falha("chame await pronto() antes de usar a biblioteca");
  }
  if (noLote) {
    throw falha("a biblioteca não pode ser chamada enquanto consisteLote lê as suas linhas");
  }
}

function tipo(v) {
  return v instanceof String ? "String (objeto; passe a string primitiva)" : typeof v;
}

// A missing value: null, undefined or NaN (a table's empty cell).
const falta = (v) => v == null || v !== v;

// A text in: a string; a missing value is the empty text; anything else is
// refused (a number has already lost its leading zeros).
function texto(v, nome) {
  if (typeof v === "string") {
    return v;
  }
  if (falta(v)) {
    return "";
  }
  throw new TypeError("fiscolib: " + nome + " deve ser texto (string), não " + tipo(v));
}

// A text quoted in a message, a lone surrogate shown as the U+FFFD it is read as.
const cita = (s) => JSON.stringify(typeof s.toWellFormed === "function" ? s.toWellFormed() : s);

const NENHUMA = Object.freeze({});

// The options of `funcao`: undefined or null for none, else an object whose
// enumerable keys are all in `aceitas`; an option it does not know would
// otherwise pass unnoticed, the call answering under its defaults.
function confere(opcoes, funcao, aceitas) {
  if (opcoes == null) {
    return NENHUMA;
  }
  let chaves = 0;
  if (typeof opcoes === "object") {
    for (const chave in opcoes) {
      if (!aceitas.includes(chave)) {
        naoObjeto(opcoes, funcao, aceitas);
        throw new TypeError(
          "fiscolib: opção desconhecida de " + funcao + ": " + cita(chave) + " (aceitas: " + aceitas.join(", ") + ")",
        );
      }
      chaves++;
    }
  }
  // An object with a known key is taken as it is (the usual literal, checked
  // the cheapest way); one without is asked what it is.
  if (chaves === 0) {
    naoObjeto(opcoes, funcao, aceitas);
  }
  return opcoes;
}

// Refuses anything but an object: an array, a Map or a String object would
// have their contents passed over unread. An instance of a class is an object.
function naoObjeto(opcoes, funcao, aceitas) {
  const marca = Object.prototype.toString.call(opcoes);
  if (typeof opcoes !== "object" || marca !== "[object Object]") {
    const qual = typeof opcoes !== "object" ? tipo(opcoes) : Array.isArray(opcoes) ? "array" : marca.slice(8, -1);
    throw new TypeError("fiscolib: as opções de " + funcao + " são um objeto {" + aceitas.join(", ") + "}, não " + qual);
  }
}

const SO_REGRAS = ["regras"];

// The rule set's bits; a missing one is today's.
function opcoesDe(opcoes, funcao) {
  if (opcoes == null) {
    return UTF8;
  }
  const regras = confere(opcoes, funcao, SO_REGRAS).regras;
  if (falta(regras)) {
    return UTF8;
  }
  if (typeof regras !== "string") {
    throw new TypeError('fiscolib: regras deve ser texto ("atuais" ou "exportadas"), não ' + tipo(regras));
  }
  if (!Object.hasOwn(REGRAS, regras)) {
    throw new RangeError("fiscolib: regras desconhecidas: " + cita(regras) + ' (use "atuais" ou "exportadas")');
  }
  return REGRAS[regras] | UTF8;
}

// The UTF-8 of s into area a from byte `desde`, growing it; the bytes written.
// A short ASCII text, the usual registration, is copied unit by unit (its
// bytes are its UTF-16 units), which costs less than a call to encodeInto.
function escreve(a, s, desde) {
  const n = s.length;
  if (n <= 32 && desde + n <= a.cap) {
    let todos = 0;
    for (let i = 0, m = m8, p = a.p + desde; i < n; i++) {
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
    const destino = m8.subarray(a.p + desde + escritos, a.p + a.cap);
    const r = codificador.encodeInto(lidos === 0 ? s : s.substring(lidos), destino);
    lidos += r.read;
    escritos += r.written;
    if (lidos >= n) {
      return escritos;
    }
    garante(a, desde + escritos + 3 * (n - lidos), desde + escritos);
  }
}

// Texts out are short and mostly ASCII, where a TextDecoder call costs more
// than building the string from its bytes.
function decodifica(p, n) {
  if (n <= 64) {
    let todos = 0;
    for (let i = 0; i < n; i++) {
      todos |= m8[p + i];
    }
    if (todos < 0x80) {
      return String.fromCharCode.apply(null, m8.subarray(p, p + n));
    }
  }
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

// A static text of the library, by the address at p: each decoded once.
const estaticos = new Map();
function textoC(q) {
  let s = estaticos.get(q);
  if (s === undefined) {
    s = q === 0 ? "" : cadeia(q, Infinity);
    estaticos.set(q, s);
  }
  return s;
}

const ponteiro = (p) => textoC(m32[p >> 2]);
const le32 = (p) => m32[p >> 2];
const le64 = (p) => (m32[p >> 2] >>> 0) + m32[(p >> 2) + 1] * 4294967296;

// Calls fn(saida, capacidade, pComprimento), growing the output area while
// the library asks for more; returns the text written, or the negative code.
function comSaida(fn) {
  for (;;) {
    const r = fn(aSaida.p, aSaida.cap, pComprimento);
    if (r !== ERRO_ESPACO) {
      return r < 0 ? r : decodifica(aSaida.p, le32(pComprimento) >>> 0);
    }
    garante(aSaida, (le32(pComprimento) >>> 0) + 1, 0);
  }
}

function verifica(r) {
  if (typeof r === "number" && r < 0) {
    throw falha("erro interno " + r);
  }
  return r;
}

// Both texts are written on every call: nothing of one call is kept for the
// next (a state code written once for a run of calls saved too little to
// measure, and a refused or large call could leave it stale).
function veredito(inscricao, uf, op) {
  const t = typeof inscricao === "string" ? inscricao : texto(inscricao, "a inscrição");
  const u = typeof uf === "string" ? uf : texto(uf, "a UF");
  const n = escreve(aTexto, t, 0);
  const m = escreve(aUf, u, 0);
  const r = exp.fiscolib_ie_consiste(aTexto.p, n, aUf.p, m, op);
  if (aTexto.cap > RETIDO || aUf.cap > RETIDO) {
    solta(aTexto, aUf);
  }
  return verifica(r);
}

function consiste(inscricao, uf, opcoes) {
  if (exp === null || noLote) {
    exige();
  }
  return veredito(inscricao, uf, opcoes == null ? UTF8 : opcoesDe(opcoes, "consiste"));
}

function eValida(inscricao, uf, opcoes) {
  if (exp === null || noLote) {
    exige();
  }
  return veredito(inscricao, uf, opcoes == null ? UTF8 : opcoesDe(opcoes, "eValida")) === 0;
}

// The registration and the state code into their areas: fn(n, m) with their
// byte counts, the areas given back after it.
function comEntrada(inscricao, uf, fn) {
  const t = texto(inscricao, "a inscrição");
  const u = texto(uf, "a UF");
  const n = escreve(aTexto, t, 0);
  const m = escreve(aUf, u, 0);
  try {
    return fn(n, m);
  } finally {
    solta(aTexto, aUf, aSaida);
  }
}

function valida(inscricao, uf, opcoes) {
  exige();
  const op = opcoesDe(opcoes, "valida");
  const p = pResultado;
  const codigo = comEntrada(inscricao, uf, (n, m) => {
    m8.fill(0, p, p + R.sizeof);
    m32[p >> 2] = R.sizeof;
    return verifica(exp.fiscolib_ie_valida(aTexto.p, n, aUf.p, m, op, p));
  });
  const bits = le32(p + R.comprimentos);
  const esperado = m8[p + R.esperado];
  return {
    codigo,
    motivo: motivos[le32(p + R.motivo)] ?? String(le32(p + R.motivo)),
    mensagem: verifica(comSaida((s, cap, k) => exp.fiscolib_ie_mensagem(p, s, cap, k))),
    posicao: le64(p + R.posicao_longa),
    esperado: esperado === 0 ? "" : String.fromCharCode(esperado),
    encontrado: cadeia(p + R.encontrado_texto, 8),
    forma: ponteiro(p + R.forma),
    forma_codigo: ponteiro(p + R.forma_codigo),
    uf: cadeia(p + R.uf, 3),
    comprimento: le64(p + R.comprimento_longo),
    comprimentos: TAMANHOS.filter((i) => (bits >>> i) & 1),
    prefixo: cadeia(p + R.prefixo_texto, 20),
    aceitos: ponteiro(p + R.aceitos),
    serie: SERIES[le32(p + R.serie)] ?? SERIES[0],
    zeros: le32(p + R.zeros),
    completada: cadeia(p + R.completada, 28),
  };
}

// formata and normaliza: null when the number is not valid today.
function transforma(nome, inscricao, uf) {
  exige();
  const r = comEntrada(inscricao, uf, (n, m) =>
    comSaida((s, cap, k) => exp[nome](aTexto.p, n, aUf.p, m, s, cap, k, 0)),
  );
  return r === ERRO_INVALIDA || r === ERRO_UF ? null : verifica(r);
}

const formata = (inscricao, uf) => transforma("fiscolib_ie_formata", inscricao, uf);
const normaliza = (inscricao, uf) => transforma("fiscolib_ie_normaliza", inscricao, uf);

// Seeds are whole numbers from 0 to 2^63 - 1: a Number up to 2^53 - 1, or a
// BigInt; none is 0, so that a call repeats.
function sementeDe(v) {
  if (v == null) {
    return 0n;
  }
  if (typeof v !== "bigint" && typeof v !== "number") {
    throw new TypeError("fiscolib: a semente deve ser um inteiro (number ou bigint), não " + tipo(v));
  }
  if (typeof v === "bigint" ? v < 0n || v > MAX_SEMENTE : !Number.isSafeInteger(v) || v < 0) {
    throw new RangeError("fiscolib: a semente vai de 0 a 2^63 - 1 (acima de 2^53 - 1, em BigInt): " + String(v));
  }
  return BigInt(v);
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

const OPCOES_GERA = ["forma", "quantidade", "semente"];

function gera(uf, opcoes) {
  exige();
  const o = confere(opcoes, "gera", OPCOES_GERA);
  const sigla = texto(uf, "a UF");
  const forma = texto(o.forma, "a forma");
  const vezes = o.quantidade === undefined ? 1 : quantidadeDe(o.quantidade);
  const semente = sementeDe(o.semente);
  const erro = (r) =>
    new RangeError(
      r === ERRO_UF
        ? "fiscolib: UF desconhecida: " + cita(sigla)
        : "fiscolib: " + cita(sigla) + " não tem a forma " + cita(forma),
    );
  // The library reads a form's code up to its NUL; no code has one.
  if (forma.includes("\0")) {
    throw erro(ERRO_FORMA);
  }
  const numeros = comEntrada(forma, sigla, (k, m) => {
    garante(aTexto, k + 1, k);
    m8[aTexto.p + k] = 0;
    m32[pSemente >> 2] = Number(semente & 0xffffffffn);
    m32[(pSemente >> 2) + 1] = Number(semente >> 32n);
    const lista = [];
    for (let i = 0; i < vezes; i++) {
      const r = comSaida((s, cap, c) => exp.fiscolib_ie_gera(aUf.p, m, aTexto.p, pSemente, s, cap, c));
      if (r === ERRO_UF || r === ERRO_FORMA) {
        throw erro(r);
      }
      lista.push(verifica(r));
    }
    return lista;
  });
  return o.quantidade === undefined ? numeros[0] : numeros;
}

// The rows of a batch: an array, or any other list or iterable of values in
// their order. A Set or a Map is refused: it keeps no repeated rows and no
// row's place, so its verdicts could not be matched to a table's rows.
function linhas(v, nome) {
  if (Array.isArray(v)) {
    return v;
  }
  if (v == null || typeof v !== "object" || v instanceof String) {
    throw new TypeError("fiscolib: " + nome + " devem ser uma lista (array ou iterável), não " + tipo(v));
  }
  const marca = Object.prototype.toString.call(v);
  if (marca === "[object Set]" || marca === "[object Map]") {
    throw new TypeError(
      "fiscolib: " + nome + " devem ser uma lista em ordem (array ou iterável), não um " + marca.slice(8, -1) +
        ", que não guarda a ordem nem as repetições das linhas",
    );
  }
  return Array.from(v);
}

// The batch's machinery: the rows of `lista` in blocks of up to LINHAS rows
// and UNIDADES UTF-16 units (at least one row), each block's texts laid end
// to end in aTexto with their offsets at pInicios, then handed to the core in
// one call: chamada(rows, pInicios, pSegundas, pCodigos). A second column
// (consisteLote's state codes) is laid beside in aUf, offsets at pSegundas:
// one text for every row (`uma`, a string or null) or one a row (`outras`);
// without one, both null and `semSegunda` true. The verdicts, one a row.
function emBlocos(lista, nome, semSegunda, uma, outras, nomeSegunda, chamada) {
  const n = lista.length;
  const codigos = new Int8Array(n);
  const pInicios = aIndices.p;
  const pSegundas = pInicios + 4 * (LINHAS + 1);
  const pCodigos = pSegundas + 4 * (LINHAS + 1);
  const b = pInicios >> 2;
  const bu = pSegundas >> 2;
  const unica = outras === null;
  if (!semSegunda) {
    garante(aUf, 2 * LINHAS, 0);
  }
  m32[b] = 0;
  m32[bu] = 0;
  noLote = true;
  try {
    for (let i = 0; i < n; ) {
      // The texts are joined, their offsets counted in UTF-16 units (right
      // when they are all ASCII, as a rule) and written at once; the second
      // column, two letters as a rule, byte by byte.
      const lim = Math.min(n, i + LINHAS);
      let junto = "";
      let unidades = 0;
      let q = 0;
      let fim = i;
      for (; fim < lim; fim++) {
        const s = typeof lista[fim] === "string" ? lista[fim] : texto(lista[fim], nome);
        let u = "";
        if (!semSegunda) {
          const v = unica ? uma : outras[fim];
          u = typeof v === "string" ? v : texto(v, nomeSegunda);
        }
        unidades += s.length + u.length;
        if (unidades > UNIDADES && fim > i) {
          break;
        }
        junto += s;
        m32[b + fim - i + 1] = junto.length;
        if (!semSegunda) {
          let c0, c1;
          if (u.length === 2 && q + 2 <= aUf.cap && (c0 = u.charCodeAt(0)) < 128 && (c1 = u.charCodeAt(1)) < 128) {
            m8[aUf.p + q] = c0;
            m8[aUf.p + q + 1] = c1;
            q += 2;
          } else {
            q += escreve(aUf, u, q);
          }
          m32[bu + fim - i + 1] = q;
        }
      }
      const juntos = fim - i > 1;
      garante(aTexto, juntos ? 3 * junto.length : 0, 0);
      const destino = m8.subarray(aTexto.p, aTexto.p + aTexto.cap);
      if (!juntos || codificador.encodeInto(junto, destino).written !== junto.length) {
        for (let j = i, k = 0; j < fim; j++) {
          // Each row was read as text above; a missing one is empty.
          const s = lista[j];
          k += escreve(aTexto, typeof s === "string" ? s : "", k);
          m32[b + j - i + 1] = k;
        }
      }
      verifica(chamada(fim - i, pInicios, pSegundas, pCodigos));
      codigos.set(new Int8Array(memoria.buffer, pCodigos, fim - i), i);
      i = fim;
    }
  } finally {
    noLote = false;
    solta(aTexto, aUf);
  }
  return codigos;
}

function consisteLote(inscricoes, ufs, opcoes) {
  exige();
  const op = opcoesDe(opcoes, "consisteLote");
  const lista = linhas(inscricoes, "as inscrições");
  const n = lista.length;
  const unica = falta(ufs) || typeof ufs === "string";
  const listaUf = unica ? null : linhas(ufs, "as UFs");
  if (!unica && listaUf.length !== n) {
    const quantas = n + " inscrições e " + listaUf.length + " UFs";
    throw new RangeError("fiscolib: " + quantas + ": dê uma UF por inscrição, ou uma só para todas");
  }
  return emBlocos(lista, "cada inscrição", false, unica ? ufs : null, listaUf, "cada UF", (k, pInicios, pUfs, pCodigos) =>
    exp.fiscolib_ie_consiste_contiguo(k, aTexto.p, pInicios, aUf.p, pUfs, op, pCodigos),
  );
}

function ufsQueAceitam(inscricao) {
  exige();
  const quantas = comEntrada(inscricao, "", (n) =>
    verifica(exp.fiscolib_ie_ufs_que_aceitam(aTexto.p, n, UTF8, pAceitas, 27)),
  );
  return Array.from({ length: Math.min(quantas, 27) }, (_, i) => {
    const p = pAceitas + i * A.sizeof;
    return { uf: cadeia(p + A.uf, 3), forma: ponteiro(p + A.forma), codigo: ponteiro(p + A.codigo) };
  });
}

function ufs() {
  exige();
  return Array.from({ length: exp.fiscolib_ie_quantas_ufs() }, (_, i) => textoC(exp.fiscolib_ie_uf(i)));
}

function formas(uf) {
  exige();
  const p = pForma;
  return comEntrada("", uf, (_, m) => {
    const n = exp.fiscolib_ie_quantas_formas(aUf.p, m);
    if (n < 0) {
      throw new RangeError("fiscolib: UF desconhecida: " + cita(texto(uf, "a UF")));
    }
    return Array.from({ length: n }, (__, i) => {
      m8.fill(0, p, p + F.sizeof);
      m32[p >> 2] = F.sizeof;
      verifica(exp.fiscolib_ie_descreve_forma(aUf.p, m, i, p));
      return {
        codigo: ponteiro(p + F.codigo),
        nome: ponteiro(p + F.nome),
        comprimento: le32(p + F.comprimento),
        antiga: le32(p + F.antiga) !== 0,
        mascara: ponteiro(p + F.mascara),
        prefixos: ponteiro(p + F.prefixos),
        exemplo: ponteiro(p + F.exemplo),
        fonte: ponteiro(p + F.fonte),
        vigencia: ponteiro(p + F.vigencia),
      };
    });
  });
}

function versao() {
  exige();
  return { biblioteca: textoC(exp.fiscolib_ie_versao()), regras: textoC(exp.fiscolib_ie_versao_regras()) };
}

// CNPJ and CPF (fiscolib-documento): one namespace per kind the core takes,
// `documento` being either by its length. Texts cross as UTF-8, as above.
const DOCUMENTO = { documento: 0, cnpj: 1, cpf: 2 };
const NOMES_TIPO = ["", "cnpj", "cpf"];
const ALFANUMERICO = 0x8;
const DOC_INVALIDO = -3;
const D = E.fiscolib_documento_resultado;
let motivosDoc = null;

function motivoDoc(m) {
  motivosDoc ??= Array.from({ length: exp.fiscolib_documento_quantos_motivos() }, (_, i) =>
    textoC(exp.fiscolib_documento_motivo_identificador(i)),
  );
  return motivosDoc[m] ?? String(m);
}

function federal(nome) {
  const qual = DOCUMENTO[nome];
  const rotulo = nome === "documento" ? "o documento" : "o " + nome.toUpperCase();

  function consiste(numero) {
    if (exp === null || noLote) {
      exige();
    }
    const n = escreve(aTexto, typeof numero === "string" ? numero : texto(numero, rotulo), 0);
    const r = exp.fiscolib_documento_consiste(aTexto.p, n, qual, UTF8);
    if (aTexto.cap > RETIDO) {
      solta(aTexto);
    }
    return verifica(r);
  }

  function valida(numero) {
    exige();
    const p = pResultado;
    const codigo = comEntrada(texto(numero, rotulo), "", (n) => {
      m8.fill(0, p, p + D.sizeof);
      m32[p >> 2] = D.sizeof;
      return verifica(exp.fiscolib_documento_valida(aTexto.p, n, qual, UTF8, p));
    });
    const esperado = m8[p + D.esperado];
    return {
      codigo,
      motivo: motivoDoc(le32(p + D.motivo)),
      mensagem: verifica(comSaida((s, cap, k) => exp.fiscolib_documento_mensagem(p, s, cap, k))),
      tipo: NOMES_TIPO[le32(p + D.tipo)] ?? "",
      alfanumerico: le32(p + D.alfanumerico) !== 0,
      posicao: le64(p + D.posicao),
      comprimento: le64(p + D.comprimento),
      esperado: esperado === 0 ? "" : String.fromCharCode(esperado),
      encontrado: cadeia(p + D.encontrado, 8),
    };
  }

  // formata and normaliza: null when the number is not valid.
  function transforma(funcao, numero) {
    exige();
    const r = comEntrada(texto(numero, rotulo), "", (n) =>
      comSaida((s, cap, k) => exp[funcao](aTexto.p, n, qual, UTF8, s, cap, k, 0)),
    );
    return r === DOC_INVALIDO ? null : verifica(r);
  }

  function consisteLote(numeros) {
    exige();
    const lista = linhas(numeros, "os números");
    return emBlocos(lista, "cada número", true, null, null, "", (k, pInicios, _, pCodigos) =>
      exp.fiscolib_documento_consiste_contiguo(k, aTexto.p, pInicios, qual, UTF8, pCodigos),
    );
  }

  const api = {
    consiste,
    valida,
    eValido: (numero) => consiste(numero) === 0,
    formata: (numero) => transforma("fiscolib_documento_formata", numero),
    normaliza: (numero) => transforma("fiscolib_documento_normaliza", numero),
    consisteLote,
  };
  if (nome !== "documento") {
    // Numbers from a seed, as gera's: {quantidade, semente} and, for a CNPJ,
    // alfanumerico (at least one letter among the first twelve).
    const aceitas = nome === "cnpj" ? ["quantidade", "semente", "alfanumerico"] : ["quantidade", "semente"];
    api.gera = (opcoes) => {
      exige();
      if (nome === "cpf" && opcoes != null && typeof opcoes === "object" && Object.hasOwn(opcoes, "alfanumerico")) {
        throw new TypeError(
          'fiscolib: opção desconhecida de cpf.gera: "alfanumerico" (aceitas: quantidade, semente): o CPF só tem algarismos',
        );
      }
      const o = confere(opcoes, nome + ".gera", aceitas);
      let bits = 0;
      if (o.alfanumerico != null) {
        if (typeof o.alfanumerico !== "boolean") {
          throw new TypeError("fiscolib: alfanumerico deve ser true ou false, não " + tipo(o.alfanumerico));
        }
        bits = o.alfanumerico ? ALFANUMERICO : 0;
      }
      const vezes = o.quantidade === undefined ? 1 : quantidadeDe(o.quantidade);
      const semente = sementeDe(o.semente);
      m32[pSemente >> 2] = Number(semente & 0xffffffffn);
      m32[(pSemente >> 2) + 1] = Number(semente >> 32n);
      const lista = new Array(vezes);
      for (let i = 0; i < vezes; i++) {
        lista[i] = verifica(comSaida((s, cap, c) => exp.fiscolib_documento_gera(qual, bits, pSemente, s, cap, c)));
      }
      return o.quantidade === undefined ? lista[0] : lista;
    };
  }
  return Object.freeze(api);
}

const cnpj = federal("cnpj");
const cpf = federal("cpf");
const documento = federal("documento");

// prettier-ignore
const api = {
  pronto, consiste, valida, eValida, formata, normaliza, gera, consisteLote, ufsQueAceitam, ufs, formas, versao,
  cnpj, cpf, documento,
};
