#pragma once

#include <string_view>

#include "settings/program_state.h"
#include "settings/settings_store.h"

namespace krumel {

// The check marks of the menu entries "Alarm &ein" (`mnuon`) and "Alarm &aus" (`mnuoff`).
class AlarmMenu {
 public:
  virtual ~AlarmMenu() = default;
  virtual void SetChecked(bool on, bool off) = 0;
};

// "1" checks "Alarm &ein" and clears "Alarm &aus", "0" the reverse; any other value leaves both
// marks as they are.
void SetAlarmMarks(std::string_view beep, AlarmMenu& menu);

// Sets `Beep` and stores it under "Beep" in "Startup": what the alarm commands and the options
// dialog's alarm buttons do before they apply SetAlarmMarks.
void SaveAlarm(ProgramState& state, SettingsStore& store, std::string_view beep);

// "Alarm &ein" and "Alarm &aus".
void mnuon_Click(ProgramState& state, SettingsStore& store, AlarmMenu& menu);
void mnuoff_Click(ProgramState& state, SettingsStore& store, AlarmMenu& menu);

}  // namespace krumel
