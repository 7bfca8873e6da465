/*
 * Stores the alarm setting and mirrors it in the menu's check marks. Each click handler saves its
 * value first, then sets the marks from state.Beep, so the marks always show what was saved.
 */
#include "monitor/alarm.h"

namespace krumel {

void SetAlarmMarks(std::string_view beep, AlarmMenu& menu) {
  if (beep == "1") {
    menu.SetChecked(true, false);
  } else if (beep == "0") {
    menu.SetChecked(false, true);
  }
}

void SaveAlarm(ProgramState& state, SettingsStore& store, std::string_view beep) {
  state.Beep = beep;
  store.SaveSetting(kSectionStartup, "Beep", beep);
}

void mnuon_Click(ProgramState& state, SettingsStore& store, AlarmMenu& menu) {
  SaveAlarm(state, store, "1");
  SetAlarmMarks(state.Beep, menu);
}

void mnuoff_Click(ProgramState& state, SettingsStore& store, AlarmMenu& menu) {
  SaveAlarm(state, store, "0");
  SetAlarmMarks(state.Beep, menu);
}

}  // namespace krumel
