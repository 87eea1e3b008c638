// SPDX-License-Identifier: MIT
// The JavaScript face of fiscolib-numero: every kind of number the core
// judges, each through one object made by one factory over numero.h. Every
// verdict, message and name comes from the library's core compiled to
// WebAssembly; this file only turns JavaScript values into the C interface's
// texts and its results into objects. The build wraps it three ways (ES
// module, CommonJS module, classic script) after the lines that define
// WASM_BASE64, the module's bytes; E, where the fields of the C structs lie
// and the values of its constants (checked against the headers then); and T,
// the kinds the module judges, read from it then: what the package must know
// of them before the module is loaded. Everything else about a kind (its bit,
// its name, its reasons) is read from the module when it loads.
//
// Strings cross as UTF-8 written straight into the module's memory, and the
// core is told so (FISCOLIB_NUMERO_UTF8): positions and lengths count
// characters, and a character found is the one given. A lone surrogate reads
// as U+FFFD, as TextEncoder writes it.

const K = E.constantes;
const UTF8 = K.FISCOLIB_NUMERO_UTF8;
const ALFANUMERICO = K.FISCOLIB_NUMERO_ALFANUMERICO;
const REGRAS = { atuais: 0, exportadas: K.FISCOLIB_NUMERO_EXPORTADAS };
const ERRO_ESPACO = K.FISCOLIB_NUMERO_ERRO_ESPACO;
const ERRO_INVALIDO = K.FISCOLIB_NUMERO_ERRO_INVALIDO;
const ERRO_UF = K.FISCOLIB_NUMERO_ERRO_UF;
const ERRO_FORMA = K.FISCOLIB_NUMERO_ERRO_FORMA;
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
const R = E.fiscolib_numero_resultado;
const F = E.fiscolib_ie_forma;
const A = E.fiscolib_ie_aceitacao;

let exp = null;
let memoria = null;
let m8 = null;
let m32 = null;
let carga = null;
// Read from the module at load: the series' identifiers, and each kind's
// identifier by its bit (the kind a record names).
let series = null;
let tipoPorBit = null;
// Fixed places in the module's memory, and areas that grow with the texts.
let pResultado, pForma, pAceitas, pComprimento, pSemente;
let aTexto, aUf, aSaida, aIndices;
// What each kind's object reads from the module at load.
const aoCarregar = [];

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
  pResultado = aloca(R.sizeof + F.sizeof + 27 * A.sizeof + 16);
  pForma = pResultado + R.sizeof;
  pAceitas = pForma + F.sizeof;
  pComprimento = pAceitas + 27 * A.sizeof;
  pSemente = pComprimento + 8;
  [aTexto, aUf, aSaida, aIndices] = [256, 64, 256, 9 * LINHAS + 8].map(area);
  // The kinds the package was built with are the module's, in its order.
  const bits = Array.from({ length: exp.fiscolib_numero_quantos_tipos() }, (_, i) => exp.fiscolib_numero_tipo(i) >>> 0);
  const nomes = bits.map((b) => textoC(exp.fiscolib_numero_tipo_identificador(b)));
  if (nomes.join() !== tipos.join()) {
    throw falha("o módulo julga os tipos " + nomes.join(", ") + ", o pacote foi gerado com " + tipos.join(", "));
  }
  tipoPorBit = new Map(bits.map((b, i) => [b, nomes[i]]));
  series = Array.from({ length: exp.fiscolib_numero_quantas_series() }, (_, i) =>
    textoC(exp.fiscolib_numero_serie_identificador(i)),
  );
  for (const le of aoCarregar) {
    le();
  }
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

function tipoDe(v) {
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
  throw new TypeError("fiscolib: " + nome + " deve ser texto (string), não " + tipoDe(v));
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
    const qual = typeof opcoes !== "object" ? tipoDe(opcoes) : Array.isArray(opcoes) ? "array" : marca.slice(8, -1);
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
    throw new TypeError('fiscolib: regras deve ser texto ("atuais" ou "exportadas"), não ' + tipoDe(regras));
  }
  if (!Object.hasOwn(REGRAS, regras)) {
    throw new RangeError("fiscolib: regras desconhecidas: " + cita(regras) + ' (use "atuais" ou "exportadas")');
  }
  return REGRAS[regras] | UTF8;
}

// The UTF-8 of s into area a from byte `desde`, growing it; the bytes written.
// A short ASCII text, the usual number, is copied unit by unit (its bytes are
// its UTF-16 units), which costs less than a call to encodeInto.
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

// A static text of the library, by its address: each decoded once.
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

// The number and the state code into their areas: fn(n, m) with their byte
// counts, the areas given back after it. `rotulo` names the number in a
// refusal.
function comEntrada(numero, rotulo, uf, fn) {
  const t = texto(numero, rotulo);
  const u = texto(uf, "a UF");
  const n = escreve(aTexto, t, 0);
  const m = escreve(aUf, u, 0);
  try {
    return fn(n, m);
  } finally {
    solta(aTexto, aUf, aSaida);
  }
}

// The record of the result at p. A kind that takes a state gives the state
// registration's fields (its form, the state read, what a prefix takes, the
// zeros that would complete it); the others give the kind that judged and
// whether the number holds a letter.
function registro(p, codigo, comUf, motivos) {
  const m = le32(p + R.motivo);
  const esperado = m8[p + R.esperado];
  const motivo = motivos[m] ?? String(m);
  const mensagem = verifica(comSaida((s, cap, k) => exp.fiscolib_numero_mensagem(p, s, cap, k)));
  if (!comUf) {
    return {
      codigo,
      motivo,
      mensagem,
      tipo: tipoPorBit.get(le32(p + R.tipo) >>> 0) ?? "",
      alfanumerico: le32(p + R.alfanumerico) !== 0,
      posicao: le64(p + R.posicao_longa),
      comprimento: le64(p + R.comprimento_longo),
      esperado: esperado === 0 ? "" : String.fromCharCode(esperado),
      encontrado: cadeia(p + R.encontrado_texto, 8),
    };
  }
  const bits = le32(p + R.comprimentos);
  return {
    codigo,
    motivo,
    mensagem,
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
    serie: series[le32(p + R.serie)] ?? series[0],
    zeros: le32(p + R.zeros),
    completada: cadeia(p + R.completada, 28),
  };
}

// Seeds are whole numbers from 0 to 2^63 - 1: a Number up to 2^53 - 1, or a
// BigInt; none is 0, so that a call repeats.
function sementeDe(v) {
  if (v == null) {
    return 0n;
  }
  if (typeof v !== "bigint" && typeof v !== "number") {
    throw new TypeError("fiscolib: a semente deve ser um inteiro (number ou bigint), não " + tipoDe(v));
  }
  if (typeof v === "bigint" ? v < 0n || v > MAX_SEMENTE : !Number.isSafeInteger(v) || v < 0) {
    throw new RangeError("fiscolib: a semente vai de 0 a 2^63 - 1 (acima de 2^53 - 1, em BigInt): " + String(v));
  }
  return BigInt(v);
}

function quantidadeDe(v) {
  if (typeof v !== "number") {
    throw new TypeError("fiscolib: a quantidade deve ser um número, não " + tipoDe(v));
  }
  if (!Number.isInteger(v) || v < 1 || v > MAX_QUANTIDADE) {
    throw new RangeError("fiscolib: a quantidade vai de 1 a " + MAX_QUANTIDADE + ": " + String(v));
  }
  return v;
}

// The rows of a batch: an array, or any other list or iterable of values in
// their order. A Set or a Map is refused: it keeps no repeated rows and no
// row's place, so its verdicts could not be matched to a table's rows.
function linhas(v, nome) {
  if (Array.isArray(v)) {
    return v;
  }
  if (v == null || typeof v !== "object" || v instanceof String) {
    throw new TypeError("fiscolib: " + nome + " devem ser uma lista (array ou iterável), não " + tipoDe(v));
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
// (the state codes) is laid beside in aUf, offsets at pSegundas: one text for
// every row (`uma`, a string or null) or one a row (`outras`); without one,
// both null and `semSegunda` true. The verdicts, one a row.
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

// One kind's (or set's) object: the same verbs for every kind, shaped by
// what the module says of it (an entry of T). A kind that takes a state code
// takes it after the number, with the rule set among the options {regras};
// its functions are also the package's own (consiste, valida, ...), so their
// names in messages have no prefix. The boolean is eValida or eValido as the
// kind's name is feminine or not; gera is a single kind's (a set draws
// nothing), with `alfanumerico` for a kind whose numbers may hold letters.
function objeto(forma) {
  const { nome, comUf, feminino, unico, letras } = forma;
  const prefixo = comUf ? "" : nome + ".";
  const eValido = feminino ? "eValida" : "eValido";
  // Read at load: the bits the module calls the kind by, its reasons, and
  // how a refusal names the number ("o CNPJ"; a set, by the name asked for).
  let bits = 0;
  let motivos = [];
  let rotulo = "o número";
  aoCarregar.push(() => {
    bits = exp.fiscolib_numero_tipo_procura(aTexto.p, escreve(aTexto, nome, 0)) >>> 0;
    if (bits === 0) {
      throw falha("o módulo não conhece o tipo " + cita(nome));
    }
    motivos = Array.from({ length: exp.fiscolib_numero_quantos_motivos(bits) }, (_, i) =>
      textoC(exp.fiscolib_numero_motivo_identificador(bits, i)),
    );
    rotulo = unico ? (feminino ? "a " : "o ") + textoC(exp.fiscolib_numero_tipo_nome(bits)) : "o " + nome;
  });

  // Both texts are written on every call: nothing of one call is kept for the
  // next (a state code written once for a run of calls saved too little to
  // measure, and a refused or large call could leave it stale).
  function veredito(numero, uf, op) {
    const t = typeof numero === "string" ? numero : texto(numero, rotulo);
    const n = escreve(aTexto, t, 0);
    const m = escreve(aUf, typeof uf === "string" ? uf : texto(uf, "a UF"), 0);
    const r = exp.fiscolib_numero_consiste(bits, aTexto.p, n, aUf.p, m, op);
    if (aTexto.cap > RETIDO || aUf.cap > RETIDO) {
      solta(aTexto, aUf);
    }
    return verifica(r);
  }

  // The same without a state code: the whole call, the cheapest a kind
  // without a state has.
  function consisteSemUf(numero) {
    if (exp === null || noLote) {
      exige();
    }
    const n = escreve(aTexto, typeof numero === "string" ? numero : texto(numero, rotulo), 0);
    const r = exp.fiscolib_numero_consiste(bits, aTexto.p, n, 0, 0, UTF8);
    if (aTexto.cap > RETIDO) {
      solta(aTexto);
    }
    return verifica(r);
  }

  function valida(numero, uf, op) {
    const p = pResultado;
    const codigo = comEntrada(numero, rotulo, uf, (n, m) => {
      m8.fill(0, p, p + R.sizeof);
      m32[p >> 2] = R.sizeof;
      return verifica(exp.fiscolib_numero_valida(bits, aTexto.p, n, aUf.p, m, op, p));
    });
    return registro(p, codigo, comUf, motivos);
  }

  // formata and normaliza: null when the number is not valid today.
  function transforma(funcao, numero, uf) {
    exige();
    const r = comEntrada(numero, rotulo, uf, (n, m) =>
      comSaida((s, cap, k) => exp[funcao](bits, aTexto.p, n, aUf.p, m, UTF8, s, cap, k, 0)),
    );
    return r === ERRO_INVALIDO || r === ERRO_UF ? null : verifica(r);
  }

  // `vezes` numbers from the seed (one string when `um`), the state code (if
  // any) in aUf (m bytes) and the form's code NUL-terminated in aTexto;
  // erro(r) is what a refused state code or form throws.
  function sorteia(vezes, semente, m, op, um, erro) {
    m32[pSemente >> 2] = Number(semente & 0xffffffffn);
    m32[(pSemente >> 2) + 1] = Number(semente >> 32n);
    const lista = new Array(vezes);
    for (let i = 0; i < vezes; i++) {
      const r = comSaida((s, cap, c) => exp.fiscolib_numero_gera(bits, aUf.p, m, aTexto.p, op, pSemente, s, cap, c));
      if (r === ERRO_UF || r === ERRO_FORMA) {
        throw erro(r);
      }
      lista[i] = verifica(r);
    }
    return um ? lista[0] : lista;
  }

  function lote(lista, umaUf, listaUf, op) {
    return emBlocos(lista, "cada número", !comUf, umaUf, listaUf, "cada UF", (k, pInicios, pUfs, pCodigos) =>
      exp.fiscolib_numero_consiste_contiguo(bits, k, aTexto.p, pInicios, aUf.p, comUf ? pUfs : 0, op, pCodigos),
    );
  }

  const api = {};
  if (comUf) {
    api.consiste = (numero, uf, opcoes) => {
      if (exp === null || noLote) {
        exige();
      }
      return veredito(numero, uf, opcoes == null ? UTF8 : opcoesDe(opcoes, prefixo + "consiste"));
    };
    api.valida = (numero, uf, opcoes) => {
      exige();
      return valida(numero, uf, opcoesDe(opcoes, prefixo + "valida"));
    };
    api[eValido] = (numero, uf, opcoes) => {
      if (exp === null || noLote) {
        exige();
      }
      return veredito(numero, uf, opcoes == null ? UTF8 : opcoesDe(opcoes, prefixo + eValido)) === 0;
    };
    api.formata = (numero, uf) => transforma("fiscolib_numero_formata", numero, uf);
    api.normaliza = (numero, uf) => transforma("fiscolib_numero_normaliza", numero, uf);
    const aceitas = ["forma", "quantidade", "semente"];
    api.gera = (uf, opcoes) => {
      exige();
      const o = confere(opcoes, prefixo + "gera", aceitas);
      const sigla = texto(uf, "a UF");
      const codigo = texto(o.forma, "a forma");
      const vezes = o.quantidade === undefined ? 1 : quantidadeDe(o.quantidade);
      const semente = sementeDe(o.semente);
      const erro = (r) =>
        new RangeError(
          r === ERRO_UF
            ? "fiscolib: UF desconhecida: " + cita(sigla)
            : "fiscolib: " + cita(sigla) + " não tem a forma " + cita(codigo),
        );
      // The library reads a form's code up to its NUL; no code has one.
      if (codigo.includes("\0")) {
        throw erro(ERRO_FORMA);
      }
      return comEntrada(codigo, "a forma", sigla, (k, m) => {
        garante(aTexto, k + 1, k);
        m8[aTexto.p + k] = 0;
        return sorteia(vezes, semente, m, 0, o.quantidade === undefined, erro);
      });
    };
    api.consisteLote = (numeros, ufs, opcoes) => {
      exige();
      const op = opcoesDe(opcoes, prefixo + "consisteLote");
      const lista = linhas(numeros, "os números");
      const unica = falta(ufs) || typeof ufs === "string";
      const listaUf = unica ? null : linhas(ufs, "as UFs");
      if (!unica && listaUf.length !== lista.length) {
        const quantos = lista.length + " números e " + listaUf.length + " UFs";
        throw new RangeError("fiscolib: " + quantos + ": dê uma UF por número, ou uma só para todas");
      }
      return lote(lista, unica ? ufs : null, listaUf, op);
    };
  } else {
    api.consiste = consisteSemUf;
    api.valida = (numero) => {
      exige();
      return valida(numero, "", UTF8);
    };
    api[eValido] = (numero) => consisteSemUf(numero) === 0;
    api.formata = (numero) => transforma("fiscolib_numero_formata", numero, "");
    api.normaliza = (numero) => transforma("fiscolib_numero_normaliza", numero, "");
    api.consisteLote = (numeros) => {
      exige();
      return lote(linhas(numeros, "os números"), null, null, UTF8);
    };
    if (unico) {
      // Numbers from a seed, as the state registration's: {quantidade,
      // semente} and, for a kind whose numbers may hold letters, alfanumerico
      // (at least one letter).
      const aceitas = letras ? ["quantidade", "semente", "alfanumerico"] : ["quantidade", "semente"];
      api.gera = (opcoes) => {
        exige();
        if (!letras && opcoes != null && typeof opcoes === "object" && Object.hasOwn(opcoes, "alfanumerico")) {
          throw new TypeError(
            "fiscolib: opção desconhecida de " + prefixo + 'gera: "alfanumerico" (aceitas: ' + aceitas.join(", ") +
              "): " + rotulo + " só tem algarismos",
          );
        }
        const o = confere(opcoes, prefixo + "gera", aceitas);
        let op = 0;
        if (o.alfanumerico != null) {
          if (typeof o.alfanumerico !== "boolean") {
            throw new TypeError("fiscolib: alfanumerico deve ser true ou false, não " + tipoDe(o.alfanumerico));
          }
          op = o.alfanumerico ? ALFANUMERICO : 0;
        }
        const vezes = o.quantidade === undefined ? 1 : quantidadeDe(o.quantidade);
        const semente = sementeDe(o.semente);
        // No state code and no form: both read as empty.
        m8[aTexto.p] = 0;
        return sorteia(vezes, semente, 0, op, o.quantidade === undefined, (r) => falha("erro interno " + r));
      };
    }
  }
  return Object.freeze(api);
}

// Every kind's object and every set's, by name, from the start; tipo(nome)
// hands them out. `tipos` lists the kinds' identifiers in the module's order.
const objetos = new Map(T.map((forma) => [forma.nome, objeto(forma)]));
const tipos = Object.freeze(T.filter((t) => t.unico).map((t) => t.nome));

function tipo(nome) {
  if (typeof nome !== "string") {
    throw new TypeError("fiscolib: o nome do tipo deve ser texto (string), não " + tipoDe(nome));
  }
  const o = objetos.get(nome);
  if (o === undefined) {
    throw new RangeError("fiscolib: tipo desconhecido: " + cita(nome) + " (tipos: " + [...objetos.keys()].join(", ") + ")");
  }
  return o;
}

// The state registration: its object's functions are the package's own.
const { consiste, valida, eValida, formata, normaliza, gera, consisteLote } = tipo("ie");

// The state registration's catalogue (fiscolib/ie.h).
function ufsQueAceitam(inscricao) {
  exige();
  const quantas = comEntrada(inscricao, "a inscrição", "", (n) =>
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
  return comEntrada("", "", uf, (_, m) => {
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

// The kinds' objects exported by name, as before.
const cnpj = tipo("cnpj");
const cpf = tipo("cpf");
const pis = tipo("pis");
const documento = tipo("documento");

// prettier-ignore
const api = {
  pronto, consiste, valida, eValida, formata, normaliza, gera, consisteLote, ufsQueAceitam, ufs, formas, versao,
  tipos, tipo, cnpj, cpf, pis, documento,
};
