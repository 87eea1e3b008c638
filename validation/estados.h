// The per-state rules. Each takes the registration text (trimmed, not
// upper-cased) and answers yes, no, or the conversion error. Lengths and
// fixed leading characters are tested first, without converting anything;
// a check-digit position is only compared, so a non-digit there is a no.
#pragma once

#include <string_view>

#include "validation/digitos.h"

namespace fiscolib {

Resposta ConsisteAC(std::string_view t);
Resposta ConsisteAL(std::string_view t);
Resposta ConsisteAP(std::string_view t);
Resposta ConsisteAM(std::string_view t);
Resposta ConsisteBA(std::string_view t);

Resposta ConsisteCE(std::string_view t);
Resposta ConsisteDF(std::string_view t);
Resposta ConsisteES(std::string_view t);
Resposta ConsisteGO(std::string_view t);
Resposta ConsisteMA(std::string_view t);

Resposta ConsisteMT(std::string_view t);
Resposta ConsisteMS(std::string_view t);
Resposta ConsisteMG(std::string_view t);
Resposta ConsistePA(std::string_view t);
Resposta ConsistePB(std::string_view t);

Resposta ConsistePR(std::string_view t);
Resposta ConsistePE(std::string_view t);
Resposta ConsistePI(std::string_view t);
Resposta ConsisteRJ(std::string_view t);
Resposta ConsisteRN(std::string_view t);

Resposta ConsisteRS(std::string_view t);
Resposta ConsisteRO14Digitos(std::string_view t);
Resposta ConsisteRO(std::string_view t);
Resposta ConsisteRR(std::string_view t);
Resposta ConsisteSC(std::string_view t);

Resposta ConsisteSP(std::string_view t);
Resposta ConsisteSE9Digitos(std::string_view t);
Resposta ConsisteSE(std::string_view t);
Resposta ConsisteTO9Digitos(std::string_view t);
Resposta ConsisteTO(std::string_view t);

}  // namespace fiscolib
