#pragma once

#include <string>

#include "setup/setup_paths.h"
#include "setup/setup_progress.h"

namespace krumel::setup {

struct UninstallRequest {
  SetupPaths paths;
  bool keep_log = false;     // move "Cookies.log" to the Documents folder instead of deleting it
  std::wstring running_exe;  // this program: it cannot delete its own file while it runs
};

struct UninstallOutcome : SetupOutcome {
  std::wstring kept_log;        // where the log went, when it was kept
  bool setup_exe_left = false;  // the running uninstaller is still in the program folder
};

// Removes everything of Krumel's for the current user: the program's files (only those the
// install put there, and the log), the companion extension's files, the bridge and the browsers'
// keys that name it, the folder when that leaves it empty, the Programs and the
// start-up shortcut "Krumel's.lnk", the settings and the control panel entry. What cannot be
// removed is named in the outcome, and the entry stays so that the removal can be run again.
UninstallOutcome Uninstall(const UninstallRequest& request, SetupProgress& progress);

// A free name for a kept log in `folder`: "Krumel Cookies.log", else "Krumel Cookies (2).log"...
std::wstring KeptLogPath(const std::wstring& folder);

}  // namespace krumel::setup
