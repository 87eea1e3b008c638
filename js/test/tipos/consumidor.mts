// SPDX-License-Identifier: MIT
// Compiled by tipos.test.mjs with tsc --strict: the declarations must accept
// this and reject each line marked @ts-expect-error.
import fiscolib, {
  consiste,
  consisteLote,
  eValida,
  formas,
  formata,
  gera,
  pronto,
  ufsQueAceitam,
  valida,
  cnpj,
  cpf,
  documento,
  pis,
  tipo,
  tipos,
  type Identificador,
  type Motivo,
  type MotivoDocumento,
  type Resultado,
  type ResultadoDocumento,
} from "fiscolib";

await pronto();
const c: 0 | 1 | 2 = consiste("0100482300112", "AC", { regras: "exportadas" });
const r: Resultado = valida(null, undefined);
const m: string = r.mensagem;
const motivo: Motivo = r.motivo;
const serie: "confere" | "nao_confere" | "nao_conferida" = r.serie;
const b: boolean = eValida("0100482300112", "AC");
const estados: string[] = ufsQueAceitam("0100482300112").map((a) => a.uf + a.forma + a.codigo);
const fonte: string = formas("SP")[0].fonte;
const f: string | null = formata("0100482300112", "AC");
const um: string = gera("SP", { semente: 1n });
const varios: string[] = gera("SP", { quantidade: 3, forma: "produtor-rural" });
const lote: Int8Array = consisteLote(["1", null], ["SP", "MG"]);
const lote2: Int8Array = fiscolib.consisteLote(new Set(["1"]).values(), "SP");
const rd: ResultadoDocumento = cnpj.valida("12.ABC.345/01DE-35");
const md: MotivoDocumento = documento.valida(null).motivo;
const td: "cnpj" | "cpf" | "" = rd.tipo;
const alfa: boolean = rd.alfanumerico && cpf.eValido("52998224725");
const umCnpj: string = cnpj.gera({ alfanumerico: true, semente: 3n });
const cpfs: string[] = cpf.gera({ quantidade: 2 });
const mascara: string | null = documento.formata("52998224725") ?? fiscolib.cnpj.normaliza(umCnpj);
const loteDoc: Int8Array = documento.consisteLote(["52998224725", null]);
const loteIteravel: Int8Array = consisteLote((function* () { yield "1"; })(), ["SP"]);
const nomes: readonly Identificador[] = tipos;
const vp: boolean = pis.eValido("120.46211.99-7") && tipo("pis").consiste("12046211997") === 0;
const tp: "cnpj" | "cpf" | "pis" | "" = tipo("pis").valida("12046211997").tipo;
const ri: Resultado = tipo("ie").valida("0100482300112", "AC", { regras: "exportadas" });
const pisGerados: string[] = tipo("pis").gera({ quantidade: 2, semente: 1n });
const cnpjAlfa: string = tipo("cnpj").gera({ alfanumerico: true });
const ieGerado: string = tipo("ie").gera("SP", { forma: "produtor-rural" });
const loteDocumento: Int8Array = tipo("documento").consisteLote(["52998224725"]);
const qualquer = tipo(nomes[0]);
const umaMensagem: string = qualquer.valida("1", "SP").mensagem;
// @ts-expect-error a CPF has no letters
cpf.gera({ alfanumerico: true });
// @ts-expect-error nor a PIS
pis.gera({ alfanumerico: true });
// @ts-expect-error a PIS takes no state code
tipo("pis").consiste("12046211997", "SP", { regras: "atuais" });
// @ts-expect-error the state registration's boolean is eValida
tipo("ie").eValido("0100482300112", "AC");
// @ts-expect-error documento generates nothing
tipo("documento").gera();
// @ts-expect-error documento generates nothing: say which kind
documento.gera();
// @ts-expect-error a CNPJ reason is not a state registration's
const mv: Motivo = rd.motivo;
// @ts-expect-error a Set has no order of rows
consisteLote(new Set(["1"]), "SP");
// @ts-expect-error nor a Map
documento.consisteLote(new Map([["52998224725", 1]]));
// @ts-expect-error a Set of state codes neither
consisteLote(["1"], new Set(["SP"]));
// @ts-expect-error options are an object
consiste("1", "SP", "exportadas");
// @ts-expect-error an option consiste does not take
consiste("1", "SP", { regra: "exportadas" });
// @ts-expect-error unknown rule set
consiste("1", "SP", { regras: "antigas" });
// @ts-expect-error a number is not a state code
consiste("1", 35);
// @ts-expect-error a seed is a number or a bigint
gera("SP", { semente: "1" });
// @ts-expect-error gera with quantidade returns an array
const errado: string = gera("SP", { quantidade: 2 });
export { c, m, motivo, serie, b, estados, fonte, f, um, varios, lote, lote2, errado };
export { rd, md, td, alfa, umCnpj, cpfs, mascara, loteDoc, loteIteravel, mv };
export { nomes, vp, tp, ri, pisGerados, cnpjAlfa, ieGerado, loteDocumento, umaMensagem };
