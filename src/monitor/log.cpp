#include "monitor/log.h"

#include <memory>
#include <string>

#include "platform/ansi_text.h"
#include "platform/text_lines.h"

namespace krumel {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kMessageTitle = "Krumel's";

// Appends every line of an open file to `text`, each followed by CR LF. False when reading failed
// before the end; the lines read so far stay appended.
bool AppendLines(ByteReader& source, std::string& text) {
  LineReader lines(source);
  std::string line;
  while (lines.Next(line)) {
    text += AnsiToUtf8(line);
    text += kLineEnd;
  }
  return !lines.Failed();
}

}  // namespace

void Log::SetLogPath() {
  c_.state.LogPath = JoinPath(c_.state.ProgramFolder, kLogFileName);
}

std::string Log::DeletePath() const {
  return JoinPath(c_.state.ProgramFolder, kLogFileNameForDelete);
}

void Log::AppendStartLine() {
  buffer_ += kLogStartText;
  buffer_ += c_.dates.GeneralDate(c_.clock.Now());
  buffer_ += kLineEnd;
}

bool Log::StartLogSession() {
  SetLogPath();
  bool deleted = true;
  if (c_.store.GetSetting(kSectionStartup, "DelLog") == "1") {
    deleted = c_.files.Delete(DeletePath()) != FileStatus::kFailed;
  }
  // A missing file is the first start (or the start after "DelLog"). If it cannot be created the
  // program's folder is write-protected; the start line still belongs to this run's record and
  // reaches the file with the first entry that can be written.
  if (!c_.files.Exists(c_.state.LogPath)) c_.files.CreateEmpty(c_.state.LogPath);
  AppendStartLine();
  return deleted;
}

bool Log::WriteLogEntry(std::string_view name, Timestamp time) {
  SetLogPath();
  buffer_ += name;
  buffer_ += kLogEntryText;
  buffer_ += c_.dates.GeneralDate(time);
  buffer_ += kLineEnd;
  return WriteWaitingLines();
}

bool Log::WriteWaitingLines() {
  std::string tail;
  if (c_.files.ReadTail(c_.state.LogPath, kLineEnd.size(), tail) == FileStatus::kFailed) {
    return false;
  }
  // A last line that lacks its end (written by hand, or cut short by a failed write) ends before
  // the new lines. CR LF or a lone CR ends it; an LF alone does not, by the line rule.
  const bool line_ended = tail.empty() || tail.ends_with(kLineEnd) || tail.ends_with('\r');
  std::string waiting = line_ended ? std::string() : std::string(kLineEnd);
  waiting += Utf8ToAnsi(buffer_);
  if (c_.files.Append(c_.state.LogPath, waiting) != FileStatus::kOk) return false;
  buffer_.clear();
  return true;
}

std::string Log::ReadLogFile() {
  SetLogPath();
  std::string text;
  std::unique_ptr<ByteReader> reader;
  if (c_.files.OpenForReading(c_.state.LogPath, reader) != FileStatus::kOk) return text;
  AppendLines(*reader, text);
  return text;
}

bool Log::DeleteLogFile() {
  const FileStatus deleted = c_.files.Delete(DeletePath());
  // A file that is already gone leaves the user's wish the same: no old lines in the next write.
  // A file that could not be deleted still holds them, and the buffer stays in step with it.
  if (deleted != FileStatus::kFailed) buffer_.clear();
  return deleted == FileStatus::kOk;
}

void mnudel_Click(Log& log, MessageBoxes& messages) {
  if (log.DeleteLogFile()) messages.Show(kLogDeletedMessage, kMessageTitle, kMessageInformation);
}

}  // namespace krumel
