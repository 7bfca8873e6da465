#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace krumel::setup {

enum class SetupMode {
  kInstall,
  kUninstall,
  // The copy of the uninstaller in the temporary folder: removes the uninstaller's file and the
  // emptied program folder once the uninstaller has ended.
  kFinishRemoval,
};

struct SetupCommand {
  SetupMode mode = SetupMode::kInstall;
  bool quiet = false;
  std::wstring removal_dir;          // kFinishRemoval: the program folder
  std::uintptr_t waited_handle = 0;  // kFinishRemoval: the uninstaller's process, inherited
};

// "/uninstall", "/quiet" (either order, any case), or the internal
// "/finish-removal <folder> <handle>". Nothing for anything else.
std::optional<SetupCommand> ParseSetupCommand(const std::vector<std::wstring>& arguments);

// Exit codes for scripts.
enum ExitCode : int {
  kExitDone = 0,
  kExitFailed = 1,
  kExitBadCommandLine = 2,
  kExitCancelled = 3,
  kExitProgramRunning = 4,
};

}  // namespace krumel::setup
