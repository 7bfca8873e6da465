#pragma once

#include <string>

#include "setup/setup_paths.h"
#include "setup/setup_progress.h"

namespace krumel::setup {

struct InstallRequest {
  SetupPaths paths;
  std::wstring source_dir;  // where the program's files lie
  std::wstring setup_exe;   // the setup itself, copied into the program folder as uninstaller
};

// Installs for the current user: the program folder, the Programs shortcut, the control panel
// entry. Either all of it is done, or a failure undoes every step already done and the outcome
// says why. The settings and the log of an earlier installation are never touched.
SetupOutcome Install(const InstallRequest& request, SetupProgress& progress);

}  // namespace krumel::setup
