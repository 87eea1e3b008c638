// SPDX-License-Identifier: MIT
// Text-to-integer conversions with exactly the forms the platform's
// run-time accepts. Rules and tables depend on these forms (which
// pairs ConsisteTO accepts, when two codes compare as numbers), so they are
// written out here instead of borrowed from strtol, whose forms differ.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fiscolib::plataforma {

// One character used as a digit: only '0' to '9' convert.
constexpr std::optional<int> ConverteDigito(char c) noexcept {
  if (c < '0' || c > '9') return std::nullopt;
  return c - '0';
}

// 32-bit conversion: optional leading blanks (code 32), optional '+' or '-',
// then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or
// "0X"; nothing may follow the digits and the value must fit in int32_t.
std::optional<std::int32_t> ConverteInteiro32(std::string_view texto) noexcept;

// 64-bit conversion: the same shape, but the hexadecimal forms are only
// "$", "0x" and "0X"; decimal values within int64_t, hexadecimal up to 16
// significant digits (the bit pattern, so "$FFFFFFFFFFFFFFFF" is -1).
std::optional<std::int64_t> ConverteInteiro64(std::string_view texto) noexcept;

}  // namespace fiscolib::plataforma
