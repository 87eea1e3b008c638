// The JavaScript face of fiscolib-ie. Every answer comes from the library's
// core compiled to WebAssembly; this file only moves texts in and results
// out. The build wraps it three ways (ES module, CommonJS module, classic
// script) after a line that defines WASM_BASE64, the module's bytes.
//
// Texts cross as one byte per UTF-16 code unit: Latin-1 characters as their
// own byte, anything beyond as "?", which no rule takes. Positions in a
// result are therefore indices into the string as given, counted from 1.

const REGRAS = { atuais: 0, exportadas: 1 };

const MOTIVOS = [
  "valida",
  "isenta",
  "uf-vazia",
  "uf-desconhecida",
  "vazia",
  "caractere",
  "comprimento",
  "prefixo",
  "faixa",
  "digito",
];
const MOTIVO_CARACTERE = 5;
const MOTIVO_DIGITO = 9;

const ERRO_ESPACO = -2;
const ERRO_INVALIDA = -3;
const ERRO_UF = -4;

// Stands in for a character outside Latin-1.
const SUBSTITUTO = 0x3f;

let exp = null;
let memoria = null;
let m8 = null;
let m32 = null;
let carga = null;
let fConsiste = null;

// Where the struct fields lie in this build (filled from the module).
let D = null;

// Work areas inside the module's memory, grown when a text needs more; one
// grown past these sizes is given back after the call.
const TEXTO_RETIDO = 1 << 16;
const LOTE_RETIDO = 1 << 24;
const area = {
  texto: 0,
  capTexto: 0,
  uf: 0,
  resultado: 0,
  forma: 0,
  comprimento: 0,
  semente: 0,
  saida: 0,
  capSaida: 0,
  nomeForma: 0,
  capNomeForma: 0,
  lote: 0,
  capLote: 0,
};

const utf8 = new TextDecoder("utf-8");
const codificador = new TextEncoder();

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
  const env = {};
  const porModulo = { env };
  for (const imp of WebAssembly.Module.imports(modulo)) {
    if (imp.kind !== "function") {
      continue;
    }
    const destino = (porModulo[imp.module] ??= {});
    if (imp.module === "env" && imp.name === "emscripten_notify_memory_growth") {
      destino[imp.name] = atualizaVistas;
    } else {
      destino[imp.name] = () => {
        throw falha("chamada inesperada ao ambiente: " + imp.module + "." + imp.name);
      };
    }
  }
  return porModulo;
}

function aloca(bytes) {
  const p = exp.malloc(bytes);
  if (p === 0) {
    throw falha("sem memória para " + bytes + " bytes");
  }
  return p;
}

function inicia(instancia) {
  exp = instancia.exports;
  fConsiste = exp.fiscolib_ie_consiste;
  memoria = exp.memory;
  atualizaVistas();
  if (typeof exp._initialize === "function") {
    exp._initialize();
  }
  const quantos = exp.fiscolib_js_deslocamentos(0, 0);
  const p = aloca(quantos * 4);
  exp.fiscolib_js_deslocamentos(p, quantos);
  const v = Array.from(m32.subarray(p >> 2, (p >> 2) + quantos));
  exp.free(p);
  if (quantos !== 20) {
    throw falha("módulo incompatível com este carregador");
  }
  D = {
    resultado: v[0],
    codigo: v[1],
    motivo: v[2],
    posicao: v[3],
    comprimento: v[4],
    comprimentos: v[5],
    esperado: v[6],
    encontrado: v[7],
    uf: v[8],
    prefixo: v[9],
    aceitos: v[10],
    formaResultado: v[11],
    forma: v[12],
    fCodigo: v[13],
    fNome: v[14],
    fComprimento: v[15],
    fAntiga: v[16],
    fMascara: v[17],
    fPrefixos: v[18],
    fExemplo: v[19],
  };
  area.uf = aloca(8);
  area.comprimento = aloca(8);
  area.semente = aloca(8);
  area.resultado = aloca(D.resultado);
  area.forma = aloca(D.forma);
  area.capTexto = 256;
  area.texto = aloca(area.capTexto);
  area.capSaida = 256;
  area.saida = aloca(area.capSaida);
  area.capNomeForma = 64;
  area.nomeForma = aloca(area.capNomeForma);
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

function texto(v) {
  return v == null ? "" : typeof v === "string" ? v : String(v);
}

function opcoesDe(opcoes) {
  if (opcoes == null) {
    return 0;
  }
  const regras = opcoes.regras;
  if (regras == null) {
    return 0;
  }
  const op = REGRAS[regras];
  if (op === undefined || !Object.hasOwn(REGRAS, regras)) {
    throw new TypeError('fiscolib: regras desconhecidas: "' + String(regras) + '" (use "atuais" ou "exportadas")');
  }
  return op;
}

// Latin-1 bytes of s at p (capacity already checked).
function latin1(s, p) {
  const m = m8;
  const n = s.length;
  for (let i = 0; i < n; i++) {
    const c = s.charCodeAt(i);
    m[p + i] = c < 256 ? c : SUBSTITUTO;
  }
}

function soltaTexto() {
  if (area.capTexto > TEXTO_RETIDO) {
    exp.free(area.texto);
    area.texto = 0;
    area.capTexto = 0;
    area.texto = aloca(256);
    area.capTexto = 256;
  }
}

function escreveTexto(s) {
  const n = s.length;
  if (n > area.capTexto) {
    const cap = Math.max(n, 2 * area.capTexto);
    exp.free(area.texto);
    area.texto = 0;
    area.capTexto = 0;
    area.texto = aloca(cap);
    area.capTexto = cap;
  }
  latin1(s, area.texto);
  return n;
}

// Only a state code's first two characters are ever read.
function escreveUf(v) {
  const s = texto(v);
  const m = m8;
  const p = area.uf;
  const n = s.length < 2 ? s.length : 2;
  for (let i = 0; i < n; i++) {
    const c = s.charCodeAt(i);
    m[p + i] = c < 256 ? c : SUBSTITUTO;
  }
  return n;
}

// UTF-8 bytes [p, fim) to a string. Texts out are short (messages, names):
// decoded here into code units and made a string at once, which costs far
// less than a TextDecoder call for so few bytes.
let unidades = new Uint16Array(256);
function deUtf8(p, fim) {
  const m = m8;
  if (fim - p > unidades.length) {
    unidades = new Uint16Array(fim - p);
  }
  const u = unidades;
  let k = 0;
  for (let i = p; i < fim; ) {
    const b = m[i];
    if (b < 0x80) {
      u[k++] = b;
      i += 1;
    } else if (b >= 0xc2 && b < 0xe0 && i + 1 < fim) {
      u[k++] = ((b & 0x1f) << 6) | (m[i + 1] & 0x3f);
      i += 2;
    } else if (b >= 0xe0 && b < 0xf0 && i + 2 < fim) {
      u[k++] = ((b & 0x0f) << 12) | ((m[i + 1] & 0x3f) << 6) | (m[i + 2] & 0x3f);
      i += 3;
    } else {
      return utf8.decode(m.subarray(p, fim));
    }
  }
  return String.fromCharCode.apply(null, u.subarray(0, k));
}

// A NUL-terminated text of the library. Those it points to are static, so
// each is decoded once.
const estaticos = new Map();
function textoC(p) {
  if (p === 0) {
    return "";
  }
  let s = estaticos.get(p);
  if (s === undefined) {
    let fim = p;
    while (m8[fim] !== 0) {
      fim++;
    }
    s = deUtf8(p, fim);
    estaticos.set(p, s);
  }
  return s;
}

function caractere(byte) {
  return byte === 0 ? "" : String.fromCharCode(byte);
}

// The character at 1-based position `posicao` of the string as given (a
// character outside Latin-1 crossed as "?": report the real one).
function caractereDado(s, posicao, byte) {
  if (posicao < 1 || posicao > s.length) {
    return caractere(byte);
  }
  const c = s.codePointAt(posicao - 1);
  return String.fromCodePoint(c);
}

function limpaResultado() {
  const p = area.resultado >> 2;
  const m = m32;
  m[p] = D.resultado;
  for (let i = 1, n = D.resultado >> 2; i < n; i++) {
    m[p + i] = 0;
  }
}

function le32(p) {
  return m32[p >> 2];
}

function leComprimentos(bits) {
  const lista = [];
  for (let n = 0; n < 32; n++) {
    if ((bits >>> n) & 1) {
      lista.push(n);
    }
  }
  return lista;
}

function leBytes(p, max) {
  let s = "";
  for (let i = 0; i < max && m8[p + i] !== 0; i++) {
    s += String.fromCharCode(m8[p + i]);
  }
  return s;
}

// Asks fn(saida, capacidade, pComprimento) for a text, growing the output
// area when the library says it needs more; returns the code fn returned.
function comSaida(fn) {
  for (;;) {
    const r = fn(area.saida, area.capSaida, area.comprimento);
    if (r !== ERRO_ESPACO) {
      return r;
    }
    const precisa = le32(area.comprimento) + 1;
    exp.free(area.saida);
    area.saida = 0;
    area.capSaida = 0;
    area.saida = aloca(precisa);
    area.capSaida = precisa;
  }
}

function textoSaida() {
  return deUtf8(area.saida, area.saida + le32(area.comprimento));
}

function mensagemDoResultado() {
  const r = comSaida((saida, cap, comp) => exp.fiscolib_ie_mensagem(area.resultado, saida, cap, comp));
  return r < 0 ? "" : textoSaida();
}

function leResultado(codigo, s) {
  const p = area.resultado;
  const motivo = le32(p + D.motivo);
  const posicao = le32(p + D.posicao);
  const bytEncontrado = m8[p + D.encontrado];
  const temCaractere = motivo === MOTIVO_CARACTERE || motivo === MOTIVO_DIGITO;
  const encontrado = temCaractere ? caractereDado(s, posicao, bytEncontrado) : caractere(bytEncontrado);
  let mensagem = mensagemDoResultado();
  // The library saw the stand-in; name the character that was given.
  if (motivo === MOTIVO_CARACTERE && encontrado.charCodeAt(0) > 0xff && mensagem.endsWith("'?'")) {
    mensagem = mensagem.slice(0, -3) + "'" + encontrado + "'";
  }
  return {
    codigo,
    valida: codigo === 0,
    motivo: MOTIVOS[motivo] ?? String(motivo),
    mensagem,
    posicao,
    esperado: caractere(m8[p + D.esperado]),
    encontrado,
    forma: textoC(m32[(p + D.formaResultado) >> 2]),
    comprimento: le32(p + D.comprimento),
    comprimentos: leComprimentos(m32[(p + D.comprimentos) >> 2]),
    prefixo: leBytes(p + D.prefixo, 5),
    aceitos: textoC(m32[(p + D.aceitos) >> 2]),
    uf: leBytes(p + D.uf, 3),
  };
}

// The call made most often, with the common cases written out: a string
// registration, a two-letter state code, no options.
function consiste(inscricao, uf, opcoes) {
  if (exp === null) {
    exige();
  }
  const op = opcoes == null ? 0 : opcoesDe(opcoes);
  const n = escreveTexto(typeof inscricao === "string" ? inscricao : texto(inscricao));
  let m = 2;
  if (typeof uf === "string" && uf.length >= 2) {
    const c0 = uf.charCodeAt(0);
    const c1 = uf.charCodeAt(1);
    m8[area.uf] = c0 < 256 ? c0 : SUBSTITUTO;
    m8[area.uf + 1] = c1 < 256 ? c1 : SUBSTITUTO;
  } else {
    m = escreveUf(uf);
  }
  const r = fConsiste(area.texto, n, area.uf, m, op);
  if (n > TEXTO_RETIDO) {
    soltaTexto();
  }
  return r;
}

function valida(inscricao, uf, opcoes) {
  exige();
  const op = opcoesDe(opcoes);
  const s = texto(inscricao);
  const n = escreveTexto(s);
  const m = escreveUf(uf);
  limpaResultado();
  const codigo = exp.fiscolib_ie_valida(area.texto, n, area.uf, m, op, area.resultado);
  soltaTexto();
  if (codigo < 0) {
    throw falha("erro interno " + codigo);
  }
  return leResultado(codigo, s);
}

function formataOuNormaliza(fn, inscricao, uf) {
  exige();
  const n = escreveTexto(texto(inscricao));
  const m = escreveUf(uf);
  const r = comSaida((saida, cap, comp) => fn(area.texto, n, area.uf, m, saida, cap, comp, 0));
  soltaTexto();
  if (r === ERRO_INVALIDA || r === ERRO_UF) {
    return null;
  }
  if (r < 0) {
    throw falha("erro interno " + r);
  }
  return textoSaida();
}

function formata(inscricao, uf) {
  return formataOuNormaliza(exp?.fiscolib_ie_formata, inscricao, uf);
}

function normaliza(inscricao, uf) {
  return formataOuNormaliza(exp?.fiscolib_ie_normaliza, inscricao, uf);
}

function sementeAleatoria() {
  const c = globalThis.crypto;
  if (c && typeof c.getRandomValues === "function") {
    const v = new Uint32Array(2);
    c.getRandomValues(v);
    return (BigInt(v[0]) << 32n) | BigInt(v[1]);
  }
  return BigInt(Math.floor(Math.random() * 2 ** 32)) * 2n ** 32n + BigInt(Math.floor(Math.random() * 2 ** 32));
}

function sementeDe(v) {
  if (v == null) {
    return sementeAleatoria();
  }
  if (typeof v === "bigint") {
    return BigInt.asUintN(64, v);
  }
  if (typeof v === "number" && Number.isSafeInteger(v) && v >= 0) {
    return BigInt(v);
  }
  throw new RangeError("fiscolib: a semente é um inteiro não negativo (number ou bigint)");
}

function gera(uf, opcoes) {
  exige();
  const o = opcoes ?? {};
  const quantidade = o.quantidade;
  if (quantidade !== undefined && !(Number.isSafeInteger(quantidade) && quantidade >= 0)) {
    throw new RangeError("fiscolib: a quantidade é um inteiro não negativo");
  }
  const forma = texto(o.forma);
  if (forma.length + 1 > area.capNomeForma) {
    exp.free(area.nomeForma);
    area.nomeForma = 0;
    area.capNomeForma = 0;
    area.nomeForma = aloca(forma.length + 1);
    area.capNomeForma = forma.length + 1;
  }
  latin1(forma, area.nomeForma);
  m8[area.nomeForma + forma.length] = 0;
  const m = escreveTexto(texto(uf));
  new DataView(memoria.buffer).setBigUint64(area.semente, sementeDe(o.semente), true);
  const vezes = quantidade === undefined ? 1 : quantidade;
  const numeros = [];
  for (let i = 0; i < vezes; i++) {
    const r = comSaida((saida, cap, comp) =>
      exp.fiscolib_ie_gera(area.texto, m, area.nomeForma, area.semente, saida, cap, comp),
    );
    if (r === ERRO_UF) {
      throw new RangeError(
        "fiscolib: UF ou forma inexistente: " + texto(uf) + (forma === "" ? "" : ' (forma "' + forma + '")'),
      );
    }
    if (r < 0) {
      throw falha("erro interno " + r);
    }
    numeros.push(textoSaida());
  }
  soltaTexto();
  return quantidade === undefined ? numeros[0] : numeros;
}

// The batch area, at least `bytes` long, keeping its first `guarda` bytes.
function reservaLote(bytes, guarda) {
  if (bytes > area.capLote) {
    const cap = Math.max(bytes, 2 * area.capLote, 4096);
    const novo = aloca(cap);
    if (area.lote !== 0) {
      m8.copyWithin(novo, area.lote, area.lote + Math.min(guarda, area.capLote));
      exp.free(area.lote);
    }
    area.lote = novo;
    area.capLote = cap;
  }
  return area.lote;
}

// Each text's length into t from index b; their sum, or -1 when one of them
// is not a string.
function comprimentos(lista, t, b) {
  let total = 0;
  for (let i = 0; i < lista.length; i++) {
    const v = lista[i];
    if (typeof v !== "string") {
      return -1;
    }
    t[b + i] = v.length;
    total += v.length;
  }
  return total;
}

// Rows chained per block of texts: one native pass per block when it is all
// ASCII (the usual case), Latin-1 byte by byte otherwise.
const LINHAS_POR_BLOCO = 4096;

function escreveTextos(lista, p) {
  const n = lista.length;
  for (let i = 0; i < n; ) {
    const fim = Math.min(n, i + LINHAS_POR_BLOCO);
    let junto = "";
    for (; i < fim; i++) {
      junto += lista[i];
    }
    const r = codificador.encodeInto(junto, m8.subarray(p, p + junto.length));
    if (r.read !== junto.length) {
      latin1(junto, p);
    }
    p += junto.length;
  }
}

// The first two characters of each state code (all that is read of one), at
// p, with their count per row at pTams.
function escreveUfs(lista, p, pTams) {
  const n = lista.length;
  const m = m8;
  const t = m32;
  const base = pTams >> 2;
  let q = p;
  for (let i = 0; i < n; i++) {
    const v = lista[i];
    if (typeof v === "string" && v.length >= 2) {
      const c0 = v.charCodeAt(0);
      const c1 = v.charCodeAt(1);
      m[q] = c0 < 256 ? c0 : SUBSTITUTO;
      m[q + 1] = c1 < 256 ? c1 : SUBSTITUTO;
      q += 2;
      t[base + i] = 2;
    } else {
      const s = texto(v);
      const k = s.length < 2 ? s.length : 2;
      for (let j = 0; j < k; j++) {
        const c = s.charCodeAt(j);
        m[q++] = c < 256 ? c : SUBSTITUTO;
      }
      t[base + i] = k;
    }
  }
}

function consisteLote(inscricoes, ufs, opcoes) {
  exige();
  const op = opcoesDe(opcoes);
  const lista = Array.isArray(inscricoes) ? inscricoes : Array.from(inscricoes ?? []);
  const n = lista.length;
  const porLinha = ufs != null && typeof ufs === "object";
  const listaUf = porLinha ? (Array.isArray(ufs) ? ufs : Array.from(ufs)) : null;
  if (porLinha && listaUf.length !== n) {
    throw new RangeError(
      "fiscolib: " + n + " inscrições e " + listaUf.length + " UFs: dê uma UF por inscrição, ou uma só para todas",
    );
  }
  // [tamanhos n x 4][tamanhos das UFs n x 4][códigos n][UFs 2n][textos]
  const pUfTams = 4 * n;
  const pCodigos = 8 * n;
  const pUfs = 9 * n;
  const pTextos = 11 * n;
  let base = reservaLote(pTextos, 0);
  let fonte = lista;
  let total = comprimentos(fonte, m32, base >> 2);
  if (total < 0) {
    fonte = Array.from(lista, texto);
    total = comprimentos(fonte, m32, base >> 2);
  }
  base = reservaLote(pTextos + total, pUfTams);
  let ufUnica = 0;
  if (porLinha) {
    escreveUfs(listaUf, base + pUfs, base + pUfTams);
  } else {
    ufUnica = escreveUf(ufs);
  }
  escreveTextos(fonte, base + pTextos);
  const r = exp.fiscolib_js_consiste_lote(
    n,
    base + pTextos,
    base,
    porLinha ? base + pUfs : area.uf,
    porLinha ? base + pUfTams : 0,
    ufUnica,
    op,
    base + pCodigos,
  );
  const codigos = new Int8Array(memoria.buffer, base + pCodigos, n).slice();
  if (area.capLote > LOTE_RETIDO) {
    exp.free(area.lote);
    area.lote = 0;
    area.capLote = 0;
  }
  if (r < 0) {
    throw falha("erro interno " + r);
  }
  return codigos;
}

function ufs() {
  exige();
  const lista = [];
  const n = exp.fiscolib_ie_quantas_ufs();
  for (let i = 0; i < n; i++) {
    lista.push(textoC(exp.fiscolib_ie_uf(i)));
  }
  return lista;
}

function formas(uf) {
  exige();
  const m = escreveTexto(texto(uf));
  const n = exp.fiscolib_ie_quantas_formas(area.texto, m);
  const lista = [];
  const p = area.forma;
  for (let i = 0; i < n; i++) {
    m8.fill(0, p, p + D.forma);
    m32[p >> 2] = D.forma;
    if (exp.fiscolib_ie_descreve_forma(area.texto, m, i, p) < 0) {
      break;
    }
    lista.push({
      codigo: textoC(m32[(p + D.fCodigo) >> 2]),
      nome: textoC(m32[(p + D.fNome) >> 2]),
      comprimento: le32(p + D.fComprimento),
      antiga: le32(p + D.fAntiga) !== 0,
      mascara: textoC(m32[(p + D.fMascara) >> 2]),
      prefixos: textoC(m32[(p + D.fPrefixos) >> 2]),
      exemplo: textoC(m32[(p + D.fExemplo) >> 2]),
    });
  }
  soltaTexto();
  return lista;
}

function versao() {
  exige();
  return {
    biblioteca: textoC(exp.fiscolib_ie_versao()),
    regras: textoC(exp.fiscolib_ie_versao_regras()),
  };
}

const api = {
  pronto,
  consiste,
  valida,
  formata,
  normaliza,
  gera,
  consisteLote,
  ufs,
  formas,
  versao,
};
