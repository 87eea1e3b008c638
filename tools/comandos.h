// The fiscolib command's subcommands.
#pragma once

#include <span>
#include <string_view>

namespace fiscolib::cli {

inline constexpr int kSaidaUso = 64;  // usage error, as sysexits has it

// Each takes the arguments after its own name and answers the exit code.
int Consiste(std::span<const std::string_view> argumentos);
int Tabelas(std::span<const std::string_view> argumentos);

// The word a person reads for a result code.
std::string_view Veredito(int resultado) noexcept;

}  // namespace fiscolib::cli
