// ANSI text for the portable build: Latin-1, where every byte is the code point of its value.
#include "platform/ansi_text.h"

namespace krumel {

std::string AnsiToUtf8(std::string_view ansi) {
  std::string utf8;
  utf8.reserve(ansi.size());
  for (const char c : ansi) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return utf8;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string ansi;
  ansi.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      ansi.push_back(utf8[i]);
      continue;
    }
    // Decode one sequence; what Latin-1 cannot hold becomes '?', as the system does.
    std::size_t length = (byte >= 0xF0) ? 4 : (byte >= 0xE0) ? 3 : (byte >= 0xC0) ? 2 : 1;
    unsigned code = (length == 2) ? (byte & 0x1F) : (length == 3) ? (byte & 0x0F) : (byte & 0x07);
    std::size_t taken = 1;
    while (taken < length && i + taken < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + taken]) & 0xC0) == 0x80) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3F);
      ++taken;
    }
    i += taken - 1;
    ansi.push_back(length == 2 && taken == 2 && code <= 0xFF ? static_cast<char>(code) : '?');
  }
  return ansi;
}

}  // namespace krumel
