#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace krumel {

inline constexpr std::string_view kNoProviderInformation = "Keine Providerinformationen";

// What reading a cookie file gave: kOk with the cookie text, kNotFound when the file is gone,
// kFailed when it is there but could not be opened or read to its end.
struct CookieFileText {
  FileStatus status = FileStatus::kFailed;
  std::string text;
};

// The cookie text of a file by the program's line rule: the last line read, turned from the ANSI
// code page into UTF-8. Memory stays bounded by the longest line, whatever the file holds.
CookieFileText ReadCookieFile(FileSystem& files, const std::string& path);

// The same, with nothing when the file is gone or cannot be read.
std::optional<std::string> ReadCookieText(FileSystem& files, const std::string& path);

// The provider in a cookie text: the host in front of the first "/", after the last LF before it;
// "Keine Providerinformationen" when the text holds no "/".
std::string ProviderOf(std::string_view text);

}  // namespace krumel
