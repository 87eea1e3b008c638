// SPDX-License-Identifier: MIT
// What the commands write, and how they end when it cannot be written.
#pragma once

#include <string_view>

#include "tools/codigos.h"

namespace fiscolib::cli {

// Writes texto to standard output. Answers `codigo` when it was all
// written; otherwise says why on standard error and answers 74. A reader
// that went away (a closed pipe) ends the process quietly, as it ends any
// program of a pipeline.
int Publica(std::string_view texto, int codigo, std::string_view comando);

// A line for standard error: "fiscolib <comando>: <texto>\n".
void Avisa(std::string_view comando, std::string_view texto);

// A write to standard output failed with errno `erro`: says so and answers
// 74, or ends the process quietly for a closed pipe.
int FalhouGravacao(int erro, std::string_view comando);

// For what wrote through stdio: answers `codigo` once everything is out,
// or 74 as above.
int ConcluiStdio(int codigo, std::string_view comando);

}  // namespace fiscolib::cli
