// The validation step the batch is given: it judges one registration for one
// state. The batch knows nothing of the rules; the command passes in the one
// for the rule set asked, and the tests their own.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fiscolib::cli::lote {

inline constexpr int kSemMotivo = -1;

struct Julgamento {
  int codigo = 2;           // 0 valid, 1 invalid, 2 error
  int motivo = kSemMotivo;  // the reason's code, when the step gives one
  std::array<char, 2> uf{};  // the state code as read, upper-cased, for the counts
  std::string_view mensagem;   // the reason's message, when asked for
  std::string_view formatada;  // the number in its mask, when asked for and valid
  // Room for the two texts above, the worker's own.
  std::array<char, 256> textoMensagem{};
  std::array<char, 64> textoFormatada{};
};

class Juiz {
 public:
  virtual ~Juiz() = default;
  // The texts are not NUL-terminated. Fills every field of j; called by many
  // threads at once.
  virtual void Julga(std::string_view inscricao, std::string_view uf, Julgamento& j) const noexcept = 0;
  // The texts Julga gets are Latin-1 (else UTF-8). Called once, before the
  // first Julga.
  virtual void Texto(bool latin1) noexcept { static_cast<void>(latin1); }
  // The state codes, for the counts per state.
  virtual std::vector<std::string> Ufs() const = 0;
  // The reasons' codes run from 0 to QuantosMotivos() - 1.
  virtual int QuantosMotivos() const = 0;
  virtual std::string NomeMotivo(int motivo) const = 0;
};

}  // namespace fiscolib::cli::lote
