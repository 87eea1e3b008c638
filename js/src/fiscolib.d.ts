// Types of the fiscolib package: inscrição estadual with today's rules and
// the exported rules, reasons, masks and a generator.
//
// Call `await pronto()` once; every other function is synchronous and throws
// if called before. Texts go in one byte per UTF-16 code unit (Latin-1 as is,
// any other character as one that no rule takes); null and undefined read as
// the empty text.

/** 0 valid, 1 invalid, 2 error (a character not allowed, an empty state code). */
export type Codigo = 0 | 1 | 2;

/** "atuais" (the default): the forms the states issue today, mask characters
 * ". - / blank" ignored. "exportadas": exactly what ConsisteInscricaoEstadual
 * answers. */
export type Regras = "atuais" | "exportadas";

export interface Opcoes {
  regras?: Regras;
}

/** A text in; anything else is read through String(). */
export type Texto = string | null | undefined;

export type Motivo =
  | "valida"
  | "isenta"
  | "uf-vazia"
  | "uf-desconhecida"
  | "vazia"
  | "caractere"
  | "comprimento"
  | "prefixo"
  | "faixa"
  | "digito";

export interface Resultado {
  codigo: Codigo;
  valida: boolean;
  motivo: Motivo;
  /** The reason in Portuguese, e.g. "dígito verificador errado na posição 13: esperado 2, encontrado 3". */
  mensagem: string;
  /** 1-based index into the string as given; 0 when the reason has none. */
  posicao: number;
  /** The check digit expected ("digito"), else "". */
  esperado: string;
  /** The character found at `posicao` ("caractere", "digito"), else "". */
  encontrado: string;
  /** The form that matched or that judged, e.g. "13 dígitos"; "" when none. */
  forma: string;
  /** The length found (today's rules: without mask characters). */
  comprimento: number;
  /** The lengths accepted ("comprimento"). */
  comprimentos: number[];
  /** The fixed characters found ("prefixo"). */
  prefixo: string;
  /** What the state takes there ("prefixo", "faixa"). */
  aceitos: string;
  /** The state code read, upper-cased. */
  uf: string;
}

export interface Forma {
  /** Short name for gera(): "9-digitos", "produtor-rural", ... */
  codigo: string;
  nome: string;
  comprimento: number;
  /** A former form, still recognised. */
  antiga: boolean;
  /** Display mask, "#" for each character: "##.###.###/###-##". */
  mascara: string;
  prefixos: string;
  exemplo: string;
}

export interface OpcoesGera {
  /** A form's `codigo`; default: the form the state issues today. */
  forma?: string;
  /** The same seed gives the same numbers everywhere; default: random. */
  semente?: number | bigint;
}

export interface Versao {
  biblioteca: string;
  regras: string;
}

export interface Fiscolib {
  pronto(): Promise<Fiscolib>;
  consiste(inscricao: Texto, uf: Texto, opcoes?: Opcoes): Codigo;
  valida(inscricao: Texto, uf: Texto, opcoes?: Opcoes): Resultado;
  formata(inscricao: Texto, uf: Texto): string | null;
  normaliza(inscricao: Texto, uf: Texto): string | null;
  gera(uf: string, opcoes?: OpcoesGera & { quantidade?: undefined }): string;
  gera(uf: string, opcoes: OpcoesGera & { quantidade: number }): string[];
  consisteLote(inscricoes: ArrayLike<Texto> | Iterable<Texto>, ufs: Texto | ArrayLike<Texto>, opcoes?: Opcoes): Int8Array;
  ufs(): string[];
  formas(uf: Texto): Forma[];
  versao(): Versao;
}

/** Loads the WebAssembly module (embedded: no network). Resolves to the API. */
export function pronto(): Promise<Fiscolib>;
/** The verdict alone. */
export function consiste(inscricao: Texto, uf: Texto, opcoes?: Opcoes): Codigo;
/** The verdict and its reason. */
export function valida(inscricao: Texto, uf: Texto, opcoes?: Opcoes): Resultado;
/** A number valid under today's rules in its state's mask; null when it is not valid. */
export function formata(inscricao: Texto, uf: Texto): string | null;
/** A number valid under today's rules without its mask; null when it is not valid. */
export function normaliza(inscricao: Texto, uf: Texto): string | null;
/** A valid number of the state, unmasked; with `quantidade`, that many. Throws RangeError for a state or form that does not exist. */
export function gera(uf: string, opcoes?: OpcoesGera & { quantidade?: undefined }): string;
export function gera(uf: string, opcoes: OpcoesGera & { quantidade: number }): string[];
/** The verdict of each row in one call into WebAssembly; `ufs` is one state code per row, or one for all. */
export function consisteLote(
  inscricoes: ArrayLike<Texto> | Iterable<Texto>,
  ufs: Texto | ArrayLike<Texto>,
  opcoes?: Opcoes,
): Int8Array;
/** The 27 state codes, in alphabetical order. */
export function ufs(): string[];
/** A state's forms under today's rules, the current ones first; [] for an unknown state. */
export function formas(uf: Texto): Forma[];
export function versao(): Versao;

declare const fiscolib: Fiscolib;
export default fiscolib;
