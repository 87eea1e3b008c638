// SPDX-License-Identifier: MIT
// How a character is written in a message: as itself, or by its code when
// it would not show.
#pragma once

#include <algorithm>
#include <iterator>
#include <utility>

#include "validation/marcas.h"

namespace fiscolib {

// Whether a character shows as a mark of its own when printed: not a
// control (C0, DEL, C1), not a blank or a separator, not a format or
// invisible character, not a combining mark alone, not private use, not a
// noncharacter. Such characters are written by their code (U+0009).
constexpr bool EhVisivel(char32_t c) noexcept {
  constexpr std::pair<char32_t, char32_t> kInvisiveis[] = {
      {0x0000, 0x0020}, {0x007F, 0x00A0}, {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x034F, 0x034F},
      {0x061C, 0x061C}, {0x115F, 0x1160}, {0x1680, 0x1680}, {0x180B, 0x180E}, {0x2000, 0x200F},
      {0x2028, 0x202F}, {0x205F, 0x206F}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xD800, 0xF8FF},
      {0xFDD0, 0xFDEF}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB},
      {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0x10FFFF},
  };
  if (c > 0x20 && c < 0x7F) return true;
  if ((c & 0xFFFE) == 0xFFFE || EhMarcaOuFormato(c)) return false;
  return std::none_of(std::begin(kInvisiveis), std::end(kInvisiveis),
                      [c](const auto& faixa) { return c >= faixa.first && c <= faixa.second; });
}

}  // namespace fiscolib
