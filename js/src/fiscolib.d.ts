// SPDX-License-Identifier: MIT
// Types of the fiscolib package: every kind of number the core judges, each
// through one object with the same verbs (tipo(nome), and by name: the state
// registration's at the top level, cnpj, cpf, pis, documento); the state
// registration under today's rules and the exported rules, reasons, masks and
// a generator; CNPJ (numeric and alphanumeric), CPF and PIS/PASEP/NIT.
//
// The lists of kinds, reasons and series, and the map of tipo()'s names, are
// written by the build from the module's own (in src/fiscolib.d.ts each is
// marked "// @fiscolib <list>" and holds today's values).
//
// Call `await pronto()` once; every other function is synchronous and throws
// if called before. Texts go in as the strings they are (a lone surrogate
// reads as U+FFFD); null, undefined and NaN read as the empty text; any other
// value (a number, a String object) is a TypeError. Options are an object or
// nothing (undefined, null); a key a function does not take is a TypeError.

/** 0 valid, 1 invalid, 2 error (a character not allowed, an empty state code). */
export type Codigo = 0 | 1 | 2;

/** "atuais" (the default): the forms the states issue today, mask characters
 * ". - / blank" ignored. "exportadas": exactly what ConsisteInscricaoEstadual
 * answers. */
export type Regras = "atuais" | "exportadas";

/** consiste, valida, eValida and consisteLote take only `regras`: missing
 * (undefined, null, NaN) is "atuais"; another string is a RangeError, another
 * type a TypeError. */
export interface Opcoes {
  regras?: Regras | null;
}

/** A text in: null and undefined (and NaN, from a table's empty cell) read as the empty text. */
export type Texto = string | null | undefined;

/** The kinds' identifiers, in the module's order (`tipos`). */
export type Identificador = "ie" | "cnpj" | "cpf" | "pis"; // @fiscolib tipos

/** The kinds that take no state code: the kind a federal record names. */
export type IdentificadorFederal = "cnpj" | "cpf" | "pis"; // @fiscolib federais

/** The kinds `documento` takes, by the length: the kind its records name, and
 * the one the records of their objects (cnpj, cpf) name by default. */
export type IdentificadorDocumento = "cnpj" | "cpf"; // @fiscolib membros documento

/** The reason of a state registration's verdict, by the identifier every face uses. */
export type Motivo = "VALIDA" | "ISENTA" | "UF_VAZIA" | "UF_DESCONHECIDA" | "VAZIA" | "CARACTERE" | "COMPRIMENTO" | "PREFIXO" | "FAIXA" | "DIGITO"; // @fiscolib motivos ie

/** PREFIXO and FAIXA: whether the check digits match anyway. */
export type Serie = "nao_conferida" | "confere" | "nao_confere"; // @fiscolib series

export interface Resultado {
  codigo: Codigo;
  motivo: Motivo;
  /** The reason in Portuguese, e.g. "dígito verificador errado na posição 13: esperado 2, encontrado 3". */
  mensagem: string;
  /** 1-based position, in characters (code points) of the text as given; 0 when the reason has none. */
  posicao: number;
  /** The check digit expected ("DIGITO"), else "". */
  esperado: string;
  /** The character found at `posicao` ("CARACTERE", "DIGITO"), else "". */
  encontrado: string;
  /** The name of the form that matched or that judged, e.g. "13 dígitos"; "" when none. */
  forma: string;
  /** That form's code, the one `formas` lists and `gera` takes ("13-digitos"); "" when `forma` is "",
   * or under the exported rules for a form today's rules do not have. */
  forma_codigo: string;
  /** The two characters of the state code read, upper-cased ("?" for one that is not ASCII). */
  uf: string;
  /** The length found, in characters (today's rules: without mask characters). */
  comprimento: number;
  /** The lengths accepted ("COMPRIMENTO"). */
  comprimentos: number[];
  /** The fixed characters found ("PREFIXO"). */
  prefixo: string;
  /** What the state takes there ("PREFIXO", "FAIXA"). */
  aceitos: string;
  /** "PREFIXO" and "FAIXA": whether the check digits match anyway; "nao_conferida" when not computed. */
  serie: Serie;
  /** "COMPRIMENTO": how many leading zeros would make the number valid; 0 when none would. */
  zeros: number;
  /** "COMPRIMENTO": the number with those zeros; "" when none would. */
  completada: string;
}

export interface Forma {
  /** Short name for gera(): "9-digitos", "produtor-rural", ... */
  codigo: string;
  nome: string;
  /** Characters without mask. */
  comprimento: number;
  /** A former form, still recognised. */
  antiga: boolean;
  /** Display mask, "#" for each character: "##.###.###/###-##". */
  mascara: string;
  prefixos: string;
  exemplo: string;
  /** Where the rule comes from; "não encontrado" when unknown. */
  fonte: string;
  /** The date it applies from; "não encontrado" when unknown. */
  vigencia: string;
}

/** A state whose today's rules take a number, and the form that matched. */
export interface Aceitacao {
  uf: string;
  forma: string;
  codigo: string;
}

export interface OpcoesGera {
  /** A form's code (`Forma.codigo`, `Resultado.forma_codigo`), never its name; default: the form the state issues today. */
  forma?: Texto;
  /** 0 to 2^63 - 1 (a number up to 2^53 - 1, or a bigint); default 0: the same seed gives the same numbers everywhere. */
  semente?: number | bigint | null;
}

export interface Versao {
  biblioteca: string;
  regras: string;
}

type Linhas = ArrayLike<Texto> | Iterable<Texto>;
/** Rows in their order: an array, an array-like or an iterable; a Set or a
 * Map is refused (TypeError), its order not being the rows'. */
type EmOrdem<L> = L & (L extends ReadonlySet<unknown> | ReadonlyMap<unknown, unknown> ? never : unknown);

/** The reason of a verdict on a number that takes no state code (CNPJ, CPF, PIS/PASEP/NIT). */
export type MotivoDocumento = "VALIDO" | "VAZIO" | "CARACTERE" | "MINUSCULA" | "COMPRIMENTO" | "REPETIDO" | "DIGITO"; // @fiscolib motivos documento

/** The record of a kind without a state code; `Tipo`, the kinds it may name. */
export interface ResultadoDocumento<Tipo extends IdentificadorFederal = IdentificadorDocumento> {
  codigo: Codigo;
  motivo: MotivoDocumento;
  /** The reason in Portuguese, e.g. "dígito verificador errado na posição 18: esperado 5, encontrado 6". */
  mensagem: string;
  /** The kind judged; "" when asked for a set and the length fits none of it (or a character came first). */
  tipo: Tipo | "";
  /** A CNPJ that holds a letter. */
  alfanumerico: boolean;
  /** 1-based position, in characters of the text as given (masks included); 0 when the reason has none. */
  posicao: number;
  /** Characters read, without mask characters. */
  comprimento: number;
  /** The check digit expected ("DIGITO"), else "". */
  esperado: string;
  /** The character found ("CARACTERE", "MINUSCULA", "DIGITO"), else "". */
  encontrado: string;
}

export interface OpcoesGeraDocumento {
  /** As gera's: 0 to 2^63 - 1, default 0. */
  semente?: number | bigint | null;
}

export interface OpcoesGeraCnpj extends OpcoesGeraDocumento {
  /** An alphanumeric CNPJ: at least one letter among the first 12 characters. */
  alfanumerico?: boolean | null;
}

/** The functions of every kind without a state code, and of `documento`, which
 * takes a CNPJ or a CPF by the length (11 a CPF, 14 a CNPJ). `Tipo`: the
 * kinds its records name. */
export interface Documento<Tipo extends IdentificadorFederal = IdentificadorDocumento> {
  /** The verdict alone: 0 valid, 1 invalid, 2 error (a character not allowed, a lower-case letter). */
  consiste(numero: Texto): Codigo;
  /** The verdict and its reason. */
  valida(numero: Texto): ResultadoDocumento<Tipo>;
  /** consiste(numero) === 0. */
  eValido(numero: Texto): boolean;
  /** A valid number in its mask ("12.ABC.345/01DE-35", "123.456.789-09"); null when it is not valid. */
  formata(numero: Texto): string | null;
  /** A valid number's characters alone; null when it is not valid. */
  normaliza(numero: Texto): string | null;
  /** The verdict of each row. */
  consisteLote<L extends Linhas>(numeros: EmOrdem<L>): Int8Array;
}

/** A kind of digits alone (`cpf`, `pis`): its functions and a generator of valid numbers. */
export interface DocumentoNumerico<Tipo extends IdentificadorFederal = IdentificadorDocumento> extends Documento<Tipo> {
  gera(opcoes?: OpcoesGeraDocumento & { quantidade?: undefined }): string;
  gera(opcoes: OpcoesGeraDocumento & { quantidade: number }): string[];
}

/** A kind whose numbers may hold letters (`cnpj`): a generator, numeric or alphanumeric. */
export interface DocumentoAlfanumerico<Tipo extends IdentificadorFederal = IdentificadorDocumento> extends Documento<Tipo> {
  gera(opcoes?: OpcoesGeraCnpj & { quantidade?: undefined }): string;
  gera(opcoes: OpcoesGeraCnpj & { quantidade: number }): string[];
}

/** `cpf`: a CPF's functions and a generator of valid CPFs. */
export type DocumentoCpf = DocumentoNumerico;

/** `cnpj`: a CNPJ's functions and a generator, numeric or alphanumeric. */
export type DocumentoCnpj = DocumentoAlfanumerico;

/** `pis`: a PIS/PASEP/NIT's functions and a generator. */
export type DocumentoPis = DocumentoNumerico<"pis">;

/** The state registration's functions: the package's own, and tipo("ie")'s. */
export interface InscricaoEstadual {
  /** The verdict alone. */
  consiste(inscricao: Texto, uf: Texto, opcoes?: Opcoes | null): Codigo;
  /** The verdict and its reason. */
  valida(inscricao: Texto, uf: Texto, opcoes?: Opcoes | null): Resultado;
  /** Whether the number is valid: consiste(...) === 0. */
  eValida(inscricao: Texto, uf: Texto, opcoes?: Opcoes | null): boolean;
  /** A number valid under today's rules in its state's mask; null when it is not valid. */
  formata(inscricao: Texto, uf: Texto): string | null;
  /** A number valid under today's rules, only its characters; null when it is not valid. */
  normaliza(inscricao: Texto, uf: Texto): string | null;
  /** A valid number of the state, unmasked; with `quantidade` (1 to 1,000,000), that many.
   * RangeError for a state or form that does not exist, or a seed or quantity out of range. */
  gera(uf: string, opcoes?: OpcoesGera & { quantidade?: undefined }): string;
  gera(uf: string, opcoes: OpcoesGera & { quantidade: number }): string[];
  /** The verdict of each row; `ufs` is one state code per row, or one for all. */
  consisteLote<L extends Linhas, U extends Texto | Linhas>(inscricoes: EmOrdem<L>, ufs: EmOrdem<U>, opcoes?: Opcoes | null): Int8Array;
}

/** Each name tipo() takes, and its object. */
export interface Tipos { ie: InscricaoEstadual; cnpj: DocumentoAlfanumerico; cpf: DocumentoNumerico; pis: DocumentoNumerico<"pis">; documento: Documento } // @fiscolib objetos

export interface Fiscolib extends InscricaoEstadual {
  pronto(): Promise<Fiscolib>;
  ufsQueAceitam(inscricao: Texto): Aceitacao[];
  ufs(): string[];
  formas(uf: string): Forma[];
  versao(): Versao;
  tipos: readonly Identificador[];
  tipo<N extends keyof Tipos>(nome: N): Tipos[N];
  tipo(nome: string): Tipos[keyof Tipos];
  cnpj: DocumentoCnpj;
  cpf: DocumentoCpf;
  pis: DocumentoPis;
  documento: Documento;
}

/** Loads the WebAssembly module (embedded: no network). Resolves to the API. */
export function pronto(): Promise<Fiscolib>;
/** The verdict alone. */
export function consiste(inscricao: Texto, uf: Texto, opcoes?: Opcoes | null): Codigo;
/** The verdict and its reason. */
export function valida(inscricao: Texto, uf: Texto, opcoes?: Opcoes | null): Resultado;
/** Whether the number is valid: consiste(...) === 0. */
export function eValida(inscricao: Texto, uf: Texto, opcoes?: Opcoes | null): boolean;
/** A number valid under today's rules in its state's mask; null when it is not valid. */
export function formata(inscricao: Texto, uf: Texto): string | null;
/** A number valid under today's rules, only its characters; null when it is not valid. */
export function normaliza(inscricao: Texto, uf: Texto): string | null;
/** A valid number of the state, unmasked; with `quantidade` (1 to 1,000,000), that many.
 * RangeError for a state or form that does not exist, or a seed or quantity out of range. */
export function gera(uf: string, opcoes?: OpcoesGera & { quantidade?: undefined }): string;
export function gera(uf: string, opcoes: OpcoesGera & { quantidade: number }): string[];
/** The verdict of each row; `ufs` is one state code per row, or one for all. */
export function consisteLote<L extends Linhas, U extends Texto | Linhas>(
  inscricoes: EmOrdem<L>,
  ufs: EmOrdem<U>,
  opcoes?: Opcoes | null,
): Int8Array;
/** Every state whose today's rules take the number, in alphabetical order, with the form that matched. */
export function ufsQueAceitam(inscricao: Texto): Aceitacao[];
/** The 27 state codes, in alphabetical order. */
export function ufs(): string[];
/** A state's forms under today's rules, the current ones first; RangeError for an unknown state. */
export function formas(uf: string): Forma[];
export function versao(): Versao;
/** CNPJ, numeric or alphanumeric: letters A-Z in the first 12 characters, capitals only. */
export const cnpj: DocumentoCnpj;
/** CPF: 11 digits. */
export const cpf: DocumentoCpf;
/** PIS/PASEP/NIT: 11 digits, one check digit. */
export const pis: DocumentoPis;
/** A CNPJ or a CPF, by its length: for a column that holds either. */
export const documento: Documento;
/** The kinds' identifiers, in the module's order: each one a name tipo() takes. */
export const tipos: readonly Identificador[];
/** A kind's object by its identifier (or "documento"): the same verbs for every kind.
 * RangeError for a name the module does not know, TypeError for a value that is not a string. */
export function tipo<N extends keyof Tipos>(nome: N): Tipos[N];
export function tipo(nome: string): Tipos[keyof Tipos];

declare const fiscolib: Fiscolib;
export default fiscolib;
