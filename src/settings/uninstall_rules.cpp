#include "settings/uninstall_rules.h"

#include <exception>

#include "settings/options_rules.h"

namespace krumel {

bool RemoveProgramTraces(FileSystem& files, SettingsStore& store, const std::string& startup_path) {
  if (startup_path.empty()) return false;
  const FileStatus shortcut = files.Delete(JoinPath(startup_path, kShortcutName));
  if (shortcut == FileStatus::kFailed) return false;
  return store.DeleteApplication();
}

void RunUninstall(FileSystem& files, SettingsStore& store, const std::string& startup_path,
                  const UninstallHandover& handover) {
  // The process ends in every case, so no failure of the removal may stop the handover.
  try {
    RemoveProgramTraces(files, store, startup_path);
  } catch (const std::exception&) {
  }
  // The registration is no setting: it goes whether or not the settings could.
  try {
    if (handover.remove_bridge_registration) handover.remove_bridge_registration();
  } catch (const std::exception&) {
  }
  try {
    if (handover.start_control_panel) handover.start_control_panel();
  } catch (const std::exception&) {
  }
  if (handover.end_process) handover.end_process();
}

}  // namespace krumel
