#pragma once

#include <string>
#include <string_view>

#include "platform/views.h"
#include "platform/file_system.h"
#include "platform/timestamp.h"
#include "settings/program_state.h"
#include "settings/settings_store.h"

namespace krumel {

inline constexpr std::string_view kLogFileName = "Cookies.log";
// The delete operations spell the name with a lower-case first letter; file names on the platform
// are case-insensitive, so it is the same file.
inline constexpr std::string_view kLogFileNameForDelete = "cookies.log";

inline constexpr std::string_view kLogStartText = "Log gestartet am: ";
inline constexpr std::string_view kLogEntryText = " wurde angelegt am: ";
inline constexpr std::string_view kLogDeletedMessage = "Log Datei gelöscht";

// What the log works with. The log file lies in `state.ProgramFolder`.
struct LogContext {
  ProgramState& state;
  SettingsStore& store;
  FileSystem& files;
  const Clock& clock;
  const DateFormatter& dates;
};

// The unit `Log`: the cookie log file `Cookies.log` and the log buffer, the lines of this run
// (its start line and its entries; UTF-8, each ended by CR LF) that the file does not hold yet.
// The file is only ever added to: each entry appends the buffer, so no write replaces or shortens
// what the file held, whoever wrote it, and the buffer keeps only what is still to be written, so
// a program that runs for weeks does not grow with its log. The main window owns one object for
// its whole life.
class Log {
 public:
  explicit Log(LogContext context) : c_(context) {}

  // Runs once at the main window's load: deletes the file first when "DelLog" is "1", creates it
  // empty when it is missing, and puts the start line into the buffer; the start line reaches the
  // file with this run's first entry. The file's lines are not read. False when the old log
  // could not be deleted; it is then kept and added to like any other.
  bool StartLogSession();

  // Adds the entry line for a new cookie file to the buffer and appends the buffer to the file, on
  // a line of its own; what was written leaves the buffer. When the write fails, the buffer keeps
  // it and it reaches the file with the next entry. False when the file could not be written.
  bool WriteLogEntry(std::string_view name, Timestamp time);

  // The file's text for the viewer: each line followed by CR LF, by the program's line rule.
  // What was read up to a failure; nothing when the file cannot be opened.
  std::string ReadLogFile();

  // Deletes the file and empties the buffer, so that nothing of before the deletion comes back
  // with the next entry; a missing file empties the buffer too. True only when a file was there
  // and is now gone; a file that cannot be deleted keeps the buffer as it is.
  bool DeleteLogFile();

  // What waits for the file: the start line until the first entry, and whatever a failed write
  // left.
  const std::string& Buffer() const { return buffer_; }

 private:
  void SetLogPath();
  std::string DeletePath() const;
  void AppendStartLine();
  bool WriteWaitingLines();

  LogContext c_;
  std::string buffer_;
};

// "Log Datei &löschen": deletes the log file and confirms with a message only when it was
// deleted.
void mnudel_Click(Log& log, MessageBoxes& messages);

}  // namespace krumel
