/*
 * Plain reference models of two text rules that the fuzz checks hold the program's own readers
 * against. One splits text into lines that end at CR or CR LF. The other checks that bytes are
 * well-formed UTF-8, and a Latin-1 check builds on it.
 */
#include "checks/text_model.h"

#include <cstdint>

namespace krumel::fuzz {

std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  // `ended` starts true, so empty text yields no line. "a\r" gives ["a"], "a\rb" gives ["a", "b"],
  // and "\r\r" gives two empty lines.
  bool ended = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      line.push_back(text[i]);
      ended = false;
      continue;
    }
    lines.push_back(std::move(line));
    line.clear();
    ended = true;
    // The LF of a CR LF pair is skipped, so it starts no line of its own. A lone LF stays in the
    // line as an ordinary byte.
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (!ended) lines.push_back(std::move(line));
  return lines;
}

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is malformed.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Each length has a smallest code point it may encode, so overlong forms fail. For example, E0
    // 80 80 decodes to 0, which is below 0x800.
    const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

bool IsLatin1InUtf8(std::string_view text) {
  // Beyond U+00FF every lead byte is 0xC4 or above; continuation bytes stay below 0xC0.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0xC4) return false;
  }
  // The byte scan alone would pass malformed text such as a lone 0x80, so the full UTF-8 check
  // still runs.
  return IsUtf8(text);
}

}  // namespace krumel::fuzz
