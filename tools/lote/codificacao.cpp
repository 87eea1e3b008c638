// SPDX-License-Identifier: MIT
#include "tools/lote/codificacao.h"

#include <cstring>

namespace fiscolib::cli::lote {

// Checks UTF-8, converts between it and Latin-1, and folds text to lower case. Utf8 is the base:
// it measures one multi-byte character and answers 0 for ill-formed bytes and also for ASCII, so
// the loops handle bytes below 0x80 before calling it. It needs n of at least 1. The converters
// that take p write there without checking room and answer the end of what they wrote; ParaUtf8
// and ParaLatin1 allocate for the worst case and then trim.
std::size_t Utf8(const unsigned char* p, std::size_t n) noexcept {
  const unsigned c = p[0];
  std::size_t k = 0;
  unsigned minimo = 0;
  // C0 and C1 are left out because they could only encode values below 0x80, so two-byte
  // characters need no minimum.
  if (c >= 0xC2 && c <= 0xDF) {
    k = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    k = 3;
    minimo = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    k = 4;
    minimo = 0x10000;
  } else {
    return 0;
  }
  if (k > n) return 0;
  // Keeps the value bits of the lead byte: mask 0x1F for two bytes, 0x0F for three, 0x07 for four.
  unsigned v = c & (0x7FU >> k);
  for (std::size_t i = 1; i < k; ++i) {
    if ((p[i] & 0xC0U) != 0x80U) return 0;
    v = (v << 6) | (p[i] & 0x3FU);
  }
  // Refuses overlong forms (E0 80 80 gives 0, below 0x800), values past Unicode's end (F4 90 80 80
  // gives 0x110000) and surrogates.
  if (v < minimo || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  return k;
}

bool EhUtf8(std::string_view s, bool cortado) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const std::size_t k = Utf8(p + i, n - i);
    if (k != 0) {
      i += k;
      continue;
    }
    // Cut short at the end: a lead byte and continuation bytes only.
    if (!cortado || n - i >= 4 || p[i] < 0xC2 || p[i] > 0xF4) return false;
    for (std::size_t j = i + 1; j < n; ++j) {
      if ((p[j] & 0xC0U) != 0x80U) return false;
    }
    return true;
  }
  return true;
}

// Each byte from 0x80 up becomes two, so p needs up to 2 * v.size() bytes: E9 becomes C3 A9.
char* Latin1ParaUtf8(char* p, std::string_view v) noexcept {
  for (const char ch : v) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      *p++ = ch;
    } else {
      *p++ = static_cast<char>(0xC0 | (c >> 6));
      *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return p;
}

// Never writes more bytes than it reads. Ill-formed bytes pass through unchanged, and characters
// Latin-1 lacks become '?', except the ellipsis, which becomes three dots.
char* Utf8ParaLatin1(char* p, std::string_view v) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(v.data());
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n;) {
    if (s[i] < 0x80) {
      *p++ = static_cast<char>(s[i++]);
      continue;
    }
    const std::size_t k = Utf8(s + i, n - i);
    if (k == 0) {
      *p++ = static_cast<char>(s[i++]);
      continue;
    }
    if (k == 2 && s[i] <= 0xC3) {
      *p++ = static_cast<char>(((s[i] & 0x03U) << 6) | (s[i + 1] & 0x3FU));
    } else if (k == 3 && s[i] == 0xE2 && s[i + 1] == 0x80 && s[i + 2] == 0xA6) {
      // Three characters into the middle of a text: no NUL belongs here.
      std::memcpy(p, "...", 3);  // NOLINT(bugprone-not-null-terminated-result)
      p += 3;
    } else {
      *p++ = '?';
    }
    i += k;
  }
  return p;
}

// Keeps well-formed characters and re-encodes each other byte as if it were Latin-1, resuming at
// the very next byte: C3 20 becomes C3 83 20. The output can reach twice the input.
char* Utf8Consertado(char* p, std::string_view v) noexcept {
  const auto* s = reinterpret_cast<const unsigned char*>(v.data());
  const std::size_t n = v.size();
  for (std::size_t i = 0; i < n;) {
    std::size_t k = s[i] < 0x80 ? 1 : Utf8(s + i, n - i);
    if (k == 0) {
      p = Latin1ParaUtf8(p, v.substr(i, 1));
      k = 1;
    } else {
      std::memcpy(p, s + i, k);
      p += k;
    }
    i += k;
  }
  return p;
}

std::string ParaUtf8(std::string_view v, bool latin1) {
  // Text not marked as Latin-1 is copied without being checked.
  if (!latin1) return std::string(v);
  std::string s(2 * v.size(), '\0');
  s.resize(static_cast<std::size_t>(Latin1ParaUtf8(s.data(), v) - s.data()));
  return s;
}

std::string ParaLatin1(std::string_view utf8) {
  std::string s(3 * utf8.size(), '\0');
  s.resize(static_cast<std::size_t>(Utf8ParaLatin1(s.data(), utf8) - s.data()));
  return s;
}

std::string Dobra(std::string_view utf8) {
  while (!utf8.empty() && (utf8.front() == ' ' || utf8.front() == '\t')) utf8.remove_prefix(1);
  while (!utf8.empty() && (utf8.back() == ' ' || utf8.back() == '\t')) utf8.remove_suffix(1);
  std::string r(utf8);
  for (std::size_t i = 0; i < r.size(); ++i) {
    const auto c = static_cast<unsigned char>(r[i]);
    if (c >= 'A' && c <= 'Z') {
      r[i] = static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xC3 && i + 1 < r.size()) {
      // U+00C0 to U+00DE, but for U+00D7 (the multiplication sign): their
      // lower case is 0x20 further.
      const auto d = static_cast<unsigned char>(r[i + 1]);
      // Ç, C3 87, becomes C3 A7. The length stays the same, and ß (C3 9F) lies outside the range
      // and is kept.
      if (d >= 0x80 && d <= 0x9E && d != 0x97) r[i + 1] = static_cast<char>(d + 0x20);
      ++i;
    }
  }
  return r;
}

}  // namespace fiscolib::cli::lote
