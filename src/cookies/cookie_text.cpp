#include "cookies/cookie_text.h"

#include <algorithm>
#include <utility>

#include "platform/ansi_text.h"
#include "platform/text_lines.h"

namespace krumel {
namespace {

// ASCII reads the same in every ANSI code page and in UTF-8: such a text, nearly every cookie's,
// is taken over as it is instead of copied.
std::string Utf8Of(std::string ansi) {
  const bool ascii = std::all_of(ansi.begin(), ansi.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? ansi : AnsiToUtf8(ansi);
}

}  // namespace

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
  return {FileStatus::kOk, Utf8Of(std::move(last))};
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
