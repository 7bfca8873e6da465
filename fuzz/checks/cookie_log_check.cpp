// "Cookies.log" as anybody may have left it: the text the log viewer shows, and what the log
// holds after a start and a new cookie. Whatever the file held, no line of it is lost.
#include <string>
#include <string_view>

#include "checks/memory_files.h"
#include "checks/text_model.h"
#include "checks/verdict.h"
#include "fakes.h"
#include "monitor/log.h"
#include "platform/ansi_text.h"
#include "settings/memory_store.h"
#include "settings/program_state.h"

namespace krumel::fuzz {
namespace {

constexpr std::string_view kProgramFolder = "C:\\Programs\\Krumel";
constexpr std::string_view kNewCookie = "user@neu[1].txt";

std::size_t LineEnds(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

}  // namespace

void CheckCookieLog(std::string_view input, Verdict& verdict) {
  std::string expected;
  for (const std::string& line : LinesOf(input)) expected += AnsiToUtf8(line) + "\r\n";

  MemoryFiles files;
  files.Put(JoinPath(kProgramFolder, kLogFileName), input);
  files.ReadInPieces(input.empty() ? 1 : input.size() % 7 + 1);
  ProgramState state;
  state.ProgramFolder = std::string(kProgramFolder);
  MemoryStore settings;
  testing::FakeClock clock;
  testing::FakeDates dates;
  Log log(LogContext{state, settings, files, clock, dates});

  const std::string shown = log.ReadLogFile();
  verdict.Require(shown == expected, "the viewer shows each line of the file, ended by CR LF");
  verdict.Require(IsUtf8(shown), "the viewer's text is UTF-8");

  verdict.Require(log.StartLogSession(), "a log that can be read starts its session");
  const std::string start_line = std::string(kLogStartText) + dates.GeneralDate(clock.Now());
  const Timestamp arrived{clock.Now().ticks + kTicksPerSecond};
  verdict.Require(log.WriteLogEntry(kNewCookie, arrived), "the new cookie's line is written");
  const std::string entry_line =
      std::string(kNewCookie) + std::string(kLogEntryText) + dates.GeneralDate(arrived);

  const std::string after = log.ReadLogFile();
  verdict.Require(LineEnds(after) == LineEnds(shown) + 2,
                  "the log keeps every line and adds the start's and the cookie's");
#ifndef _WIN32
  // Latin-1 holds every byte, so the old lines come back exactly as they were.
  verdict.Require(after == shown + start_line + "\r\n" + entry_line + "\r\n",
                  "the log's old lines come back unchanged before the new ones");
#else
  verdict.Require(after.ends_with(start_line + "\r\n" + entry_line + "\r\n"),
                  "the log ends with the start's line and the cookie's");
#endif
}

}  // namespace krumel::fuzz
