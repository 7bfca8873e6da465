#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace krumel::fuzz {

// The program's line rule, written plainly over the whole text, to hold the line reader against:
// a line ends at CR or CR LF, a lone LF stays in the line, and a line end at the very end opens
// no further line.
std::vector<std::string> LinesOf(std::string_view text);

// Whether the text is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text);

// Whether every character of well-formed UTF-8 text is one that Latin-1 holds (U+0000 to U+00FF).
bool IsLatin1InUtf8(std::string_view text);

}  // namespace krumel::fuzz
