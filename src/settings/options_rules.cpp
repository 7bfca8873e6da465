/*
 * Connects the options dialog to the settings store. Form_Load reads each setting and sets its
 * control. Because setting a control runs its click handler, the load writes back what it shows.
 * Each handler saves at once, as "1"/"0" or as the mode text, and mirrors Beep and Modus in
 * ProgramState. UpdateStartupShortcut copies or deletes the start-up shortcut.
 */
#include "settings/options_rules.h"

#include <utility>

#include "settings/setting_number.h"

namespace krumel {

OptionsBehaviour::OptionsBehaviour(SettingsStore& store, ProgramState& state,
                                   std::function<void()> set_alarm_marks)
    : store_(store), state_(state), set_alarm_marks_(std::move(set_alarm_marks)) {}

void OptionsBehaviour::Form_Load(OptionsControls& controls) {
  // A text that is not a number cannot equal 1, so it leaves the box unticked.
  controls.SetChecked(OptionsBox::kCheck2,
                      EqualsNumberOne(store_.GetSetting(kSectionStartup, "IconIfy")));

  // Written as "StartUp", read as "Startup": the store matches key names without regard to case.
  const std::string startup = store_.GetSetting(kSectionStartup, "Startup");
  // Only the exact texts "1" and "0" move the box; any other text leaves it as it was.
  if (startup == "1") controls.SetChecked(OptionsBox::kCheck1, true);
  if (startup == "0") controls.SetChecked(OptionsBox::kCheck1, false);

  state_.Beep = store_.GetSetting(kSectionStartup, "Beep");
  // state_.Beep holds the read text first; the selection then runs Option1_Click or Option2_Click,
  // which overwrite it with "1" or "0".
  controls.Select(state_.Beep == "1" ? OptionsChoice::kOption1 : OptionsChoice::kOption2);

  const std::string del_log = store_.GetSetting(kSectionStartup, "DelLog");
  if (del_log == "1") controls.SetChecked(OptionsBox::kCheck4, true);
  if (del_log == "0") controls.SetChecked(OptionsBox::kCheck4, false);

  // An unknown mode selects nothing and writes nothing; memory keeps the text as read.
  state_.Modus = store_.GetSetting(kSectionStartup, "Modus");
  // At most one of these matches, so at most one mode button is selected.
  if (state_.Modus == "0") controls.Select(OptionsChoice::kOption3);
  if (state_.Modus == "1") controls.Select(OptionsChoice::kOption4);
  if (state_.Modus == "2") controls.Select(OptionsChoice::kOption5);
}

void OptionsBehaviour::SaveFlag(const char* key, bool on) {
  store_.SaveSetting(kSectionStartup, key, on ? "1" : "0");
}

void OptionsBehaviour::SaveBeep(const char* value) {
  state_.Beep = value;
  store_.SaveSetting(kSectionStartup, "Beep", value);
}

void OptionsBehaviour::SaveModus(const char* value) {
  state_.Modus = value;
  store_.SaveSetting(kSectionStartup, "Modus", value);
}

// Saved as "StartUp", while Form_Load reads "Startup".
void OptionsBehaviour::Check1_Click(bool checked) {
  SaveFlag("StartUp", checked);
}
void OptionsBehaviour::Check2_Click(bool checked) {
  SaveFlag("IconIfy", checked);
}
void OptionsBehaviour::Check4_Click(bool checked) {
  SaveFlag("DelLog", checked);
}

void OptionsBehaviour::Option1_Click(bool selected) {
  if (selected) SaveBeep("1");
  // The marks are refreshed on deselection too; an empty function is skipped.
  if (set_alarm_marks_) set_alarm_marks_();
}

void OptionsBehaviour::Option2_Click(bool selected) {
  if (selected) SaveBeep("0");
  if (set_alarm_marks_) set_alarm_marks_();
}

void OptionsBehaviour::Option3_Click() {
  SaveModus("0");
}
void OptionsBehaviour::Option4_Click() {
  SaveModus("1");
}
void OptionsBehaviour::Option5_Click() {
  SaveModus("2");
}

void UpdateStartupShortcut(FileSystem& files, const ProgramState& state, bool check1_checked) {
  if (state.StartupPath.empty()) return;
  const std::string target = JoinPath(state.StartupPath, kShortcutName);
  if (check1_checked) {
    // With the box ticked but the Programs folder unknown, an existing start-up shortcut stays
    // where it is.
    if (state.ProgramsPath.empty()) return;
    // The results of Copy and Delete are ignored.
    files.Copy(JoinPath(state.ProgramsPath, kShortcutName), target);
  } else {
    files.Delete(target);
  }
}

}  // namespace krumel
