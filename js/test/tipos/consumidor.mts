// Compiled by tipos.test.mjs with tsc --strict: the declarations must accept
// this and reject each line marked @ts-expect-error.
import fiscolib, { consiste, consisteLote, formata, gera, pronto, valida, type Resultado } from "fiscolib";

await pronto();
const c: 0 | 1 | 2 = consiste("0100482300112", "AC", { regras: "exportadas" });
const r: Resultado = valida(null, undefined);
const m: string = r.mensagem;
const f: string | null = formata("0100482300112", "AC");
const um: string = gera("SP", { semente: 1n });
const varios: string[] = gera("SP", { quantidade: 3, forma: "produtor-rural" });
const lote: Int8Array = consisteLote(["1", null], ["SP", "MG"]);
const lote2: Int8Array = fiscolib.consisteLote(new Set(["1"]), "SP");
// @ts-expect-error unknown rule set
consiste("1", "SP", { regras: "antigas" });
// @ts-expect-error a number is not a state code
consiste("1", 35);
// @ts-expect-error gera with quantidade returns an array
const errado: string = gera("SP", { quantidade: 2 });
export { c, m, f, um, varios, lote, lote2, errado };
