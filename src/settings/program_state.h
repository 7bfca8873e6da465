#pragma once

#include <cstddef>
#include <string>

#include "platform/timestamp.h"

namespace krumel {

// The process-wide state of the program, held for the life of the process by the main window's
// owner and handed by reference to the parts that use it.
struct ProgramState {
  // Folders as the registry gives them, without terminator; empty when not found.
  std::string CookiePath;
  std::string StartupPath;
  std::string ProgramsPath;
  // The folder that holds the program file, and the log file beside it.
  std::string ProgramFolder;
  std::string LogPath;

  std::string Beep;     // the alarm setting as text, "1" on
  std::string Modus;    // the deletion mode as text
  std::string Counter;  // cookie files deleted so far, as shown in the status line

  std::size_t CookieCount = 0;  // files in the listing at the last fill or sweep
  Timestamp LastCheck;          // the last logged new cookie, or the main window's load
  std::string SelectedName;     // the file name of the row a command last worked on
};

}  // namespace krumel
