#include "cookies/cookie_text.h"

#include <utility>

#include "platform/ansi_text.h"
#include "platform/text_lines.h"

namespace krumel {

CookieFileText ReadCookieFile(FileSystem& files, const std::string& path) {
  std::unique_ptr<ByteReader> source;
  const FileStatus opened = files.OpenForReading(path, source);
  if (opened != FileStatus::kOk || !source) {
    return {opened == FileStatus::kOk ? FileStatus::kFailed : opened, {}};
  }
  LineReader reader(*source);
  std::string last;
  std::string line;
  // Swapping keeps only the latest line and reuses the other buffer for the next one.
  while (reader.Next(line)) std::swap(last, line);
  if (reader.Failed()) return {FileStatus::kFailed, {}};
  line = std::string();
  return {FileStatus::kOk, AnsiToUtf8(last)};
}

std::optional<std::string> ReadCookieText(FileSystem& files, const std::string& path) {
  CookieFileText read = ReadCookieFile(files, path);
  if (read.status != FileStatus::kOk) return std::nullopt;
  return std::move(read.text);
}

std::string ProviderOf(std::string_view text) {
  // "/" and LF are single bytes in UTF-8 and never part of a longer character, so byte positions
  // give the same split as the ANSI text would.
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::string(kNoProviderInformation);
  const std::string_view host = text.substr(0, slash);
  const std::size_t line_feed = host.rfind('\n');
  return std::string(line_feed == std::string_view::npos ? host : host.substr(line_feed + 1));
}

}  // namespace krumel
