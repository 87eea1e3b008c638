// SPDX-License-Identifier: MIT
// The same declarations seen from CommonJS.
import fiscolib = require("fiscolib");

async function principal(): Promise<number> {
  const api = await fiscolib.pronto();
  const r = api.valida("0100482300112", "AC");
  // @ts-expect-error motivo is a known name
  const x: "outro" = r.motivo;
  return fiscolib.consiste("0100482300112", "AC") + x.length;
}
export = principal;
