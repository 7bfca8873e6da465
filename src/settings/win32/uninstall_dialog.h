#pragma once

#include <functional>

#include "platform/file_system.h"
#include "platform/win32/controls.h"
#include "platform/win32/process_start.h"
#include "platform/win32/window.h"
#include "settings/bridge_registration.h"
#include "settings/program_state.h"
#include "settings/settings_store.h"

namespace krumel {

// What the uninstall dialog needs from the rest of the program. The hand-over to the control
// panel is the system's unless a caller replaces it; the program gives its own end.
struct UninstallServices {
  SettingsStore& store;
  FileSystem& files;
  const ProgramState& state;  // `StartupPath`, `ProgramFolder`
  HostKeyRegistry& host_keys;
  std::function<void()> start_control_panel = [] { StartSoftwareControlPanel(); };
  std::function<void()> end_program;  // ends the process at once
};

// Asks before the program removes its shortcut, its settings and the browsers' registration of the
// bridge, and hands over to the system's
// software control panel.
class Form4 final : public Form {
 public:
  explicit Form4(UninstallServices services);

  Label Label1;
  PushButton Command1;
  PushButton Command2;

 private:
  void Form_Load() override;
  void Command1_Click();
  void Command2_Click();

  UninstallServices services_;
};

}  // namespace krumel
