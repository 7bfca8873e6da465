// A cookie file as a browser or anybody else left it: its cookie text, the provider the list
// shows and the content view's text, read as the program reads them, and the ANSI text
// conversions of the portable build on the way.
#include <string>
#include <string_view>

#include "checks/memory_files.h"
#include "checks/text_model.h"
#include "checks/verdict.h"
#include "cookies/cookie_files.h"
#include "cookies/cookie_folder_source.h"
#include "cookies/cookie_text.h"
#include "platform/ansi_text.h"

namespace krumel::fuzz {
namespace {

constexpr std::string_view kFolder = "C:\\Cookies";
constexpr std::string_view kName = "user@example[1].txt";

void CheckProvider(std::string_view text, const std::string& provider, Verdict& verdict) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    verdict.Require(provider == kNoProviderInformation, "a text without / has no provider");
    return;
  }
  verdict.Require(provider.size() <= slash, "the provider stands before the first /");
  if (provider.size() > slash) return;
  const std::size_t start = slash - provider.size();
  verdict.Require(text.substr(start, provider.size()) == provider,
                  "the provider is the text right before the first /");
  verdict.Require(provider.find('\n') == std::string::npos, "the provider holds no LF");
  verdict.Require(start == 0 || text[start - 1] == '\n',
                  "the provider starts the text or follows an LF");
}

// The conversions between the ANSI code page and UTF-8 of the portable build, which reads ANSI as
// Latin-1. The Windows code pages have their own table test under Wine.
void CheckLatin1(std::string_view bytes, std::string_view line, const std::string& utf8,
                 Verdict& verdict) {
#ifndef _WIN32
  verdict.Require(Utf8ToAnsi(utf8) == line, "Latin-1 text goes to UTF-8 and back unchanged");
  const std::string ansi = Utf8ToAnsi(bytes);
  verdict.Require(ansi.size() <= bytes.size(), "UTF-8 never grows on its way to Latin-1");
  if (IsLatin1InUtf8(bytes)) {
    verdict.Require(AnsiToUtf8(ansi) == bytes, "UTF-8 that Latin-1 holds goes there and back");
  }
#else
  (void)bytes;
  (void)line;
  (void)utf8;
  (void)verdict;
#endif
}

}  // namespace

void CheckCookieFile(std::string_view input, Verdict& verdict) {
  const std::vector<std::string> lines = LinesOf(input);
  const std::string last = lines.empty() ? std::string() : lines.back();
  const std::string expected = AnsiToUtf8(last);
  verdict.Require(IsUtf8(expected), "the cookie text is UTF-8");
  CheckLatin1(input, last, expected, verdict);

  MemoryFiles files;
  const std::string path = JoinPath(kFolder, kName);
  files.Put(path, input);
  // Whole, and in pieces of a few bytes: a CR LF may be split between two reads.
  for (const std::size_t piece : {std::size_t{64 * 1024}, input.size() % 5 + 1}) {
    files.ReadInPieces(piece);
    const CookieFileText read = ReadCookieFile(files, path);
    verdict.Require(read.status == FileStatus::kOk, "a cookie file that is there is read");
    verdict.Require(read.text == expected, "the cookie text is the file's last line");
  }

  // The list's row and the content view, as the cookie folder gives them.
  CookieFiles File1(files);
  File1.SetPattern("*.txt");
  File1.SetPath(std::string(kFolder));
  CookieFolderSource source(files, File1);
  source.Refresh();
  verdict.Require(source.Rows().size() == 1, "the cookie file gives one row");
  if (source.Rows().size() == 1) {
    verdict.Require(source.Rows().front().name == kName, "the row is named after the file");
    verdict.Require(source.Rows().front().provider == ProviderOf(expected),
                    "the row shows the provider of the cookie text");
  }
  CheckProvider(expected, ProviderOf(expected), verdict);
  const auto shown = source.ContentOf(kName);
  verdict.Require(shown.has_value() && *shown == expected,
                  "the content view shows the cookie text");
}

}  // namespace krumel::fuzz
