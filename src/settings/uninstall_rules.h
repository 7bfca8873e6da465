#pragma once

#include <functional>
#include <string>

#include "platform/file_system.h"
#include "settings/settings_store.h"

namespace krumel {

// Removes what the program left in the user's system: the start-up shortcut, then every setting.
// A shortcut that was never made is the normal case and the settings go all the same; an unknown
// start-up folder (empty path) or a shortcut that cannot be deleted keeps the settings, so that
// nothing is half removed. True when the settings were deleted.
bool RemoveProgramTraces(FileSystem& files, SettingsStore& store, const std::string& startup_path);

// The steps of "Weiter": remove the traces and the browsers' registration of the bridge, then hand
// over to the system's software control panel and end the process, whatever the removal did.
struct UninstallHandover {
  std::function<void()> remove_bridge_registration = nullptr;
  std::function<void()> start_control_panel;
  std::function<void()> end_process;
};
void RunUninstall(FileSystem& files, SettingsStore& store, const std::string& startup_path,
                  const UninstallHandover& handover);

}  // namespace krumel
