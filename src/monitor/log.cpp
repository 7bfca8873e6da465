#include "monitor/log.h"

#include <memory>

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
  bool missing = false;
  if (c_.store.GetSetting(kSectionStartup, "DelLog") == "1") {
    const FileStatus deleted = c_.files.Delete(DeletePath());
    if (deleted == FileStatus::kFailed) return false;
    missing = deleted == FileStatus::kNotFound;
  }

  if (!missing) {
    std::unique_ptr<ByteReader> reader;
    const FileStatus opened = c_.files.OpenForReading(c_.state.LogPath, reader);
    if (opened == FileStatus::kFailed) return false;
    if (opened == FileStatus::kOk) {
      if (!AppendLines(*reader, buffer_)) return false;
      AppendStartLine();
      return true;
    }
  }

  // A missing file is the first start (or the start after "DelLog"). If it cannot be created the
  // program's folder is write-protected; the start line still belongs to this run's record and
  // reaches the file with the first entry that can be written.
  c_.files.CreateEmpty(c_.state.LogPath);
  AppendStartLine();
  return true;
}

bool Log::WriteLogEntry(std::string_view name, Timestamp time) {
  SetLogPath();
  buffer_ += name;
  buffer_ += kLogEntryText;
  buffer_ += c_.dates.GeneralDate(time);
  buffer_ += kLineEnd;
  return c_.files.WriteWhole(c_.state.LogPath, Utf8ToAnsi(buffer_)) == FileStatus::kOk;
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
