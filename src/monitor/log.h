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

// The unit `Log`: the cookie log file `Cookies.log` and the log buffer, the whole log in memory
// (UTF-8, lines ended by CR LF). The buffer is the only source of the file's content: every entry
// replaces the whole file with it. The main window owns one object for its whole life.
class Log {
 public:
  explicit Log(LogContext context) : c_(context) {}

  // Runs once at the main window's load: deletes the file first when "DelLog" is "1", reads the
  // file into the buffer and appends the start line. A missing file is the ordinary first start:
  // it is created empty. False when a failure other than a missing file ended the start early;
  // the buffer then keeps the lines read so far and has no start line.
  bool StartLogSession();

  // Appends the entry line for a new cookie file and writes the whole buffer over the file. When
  // the write fails the entry stays in the buffer and reaches the file with the next entry.
  // False when the file could not be written.
  bool WriteLogEntry(std::string_view name, Timestamp time);

  // The file's text for the viewer: each line followed by CR LF, by the program's line rule.
  // What was read up to a failure; nothing when the file cannot be opened.
  std::string ReadLogFile();

  // Deletes the file and empties the buffer, so that the deleted lines do not come back with the
  // next entry; a missing file empties the buffer too. True only when a file was there and is now
  // gone; a file that cannot be deleted keeps the buffer as it is.
  bool DeleteLogFile();

  const std::string& Buffer() const { return buffer_; }

 private:
  void SetLogPath();
  std::string DeletePath() const;
  void AppendStartLine();

  LogContext c_;
  std::string buffer_;
};

// "Log Datei &löschen": deletes the log file and confirms with a message only when it was
// deleted.
void mnudel_Click(Log& log, MessageBoxes& messages);

}  // namespace krumel
