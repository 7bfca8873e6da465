#pragma once

#include <string>
#include <string_view>

namespace krumel {

// File contents are in the system's ANSI code page; the program works in UTF-8. These two are
// the only crossing points. On Windows they use the active code page; the portable build treats
// ANSI as Latin-1 so that tests of the core can run anywhere.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace krumel
