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
  type Motivo,
  type Resultado,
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
const lote2: Int8Array = fiscolib.consisteLote(new Set(["1"]), "SP");
// @ts-expect-error unknown rule set
consiste("1", "SP", { regras: "antigas" });
// @ts-expect-error a number is not a state code
consiste("1", 35);
// @ts-expect-error a seed is a number or a bigint
gera("SP", { semente: "1" });
// @ts-expect-error gera with quantidade returns an array
const errado: string = gera("SP", { quantidade: 2 });
export { c, m, motivo, serie, b, estados, fonte, f, um, varios, lote, lote2, errado };
