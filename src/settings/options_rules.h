#pragma once

#include <functional>
#include <string>

#include "platform/file_system.h"
#include "settings/program_state.h"
#include "settings/settings_store.h"

namespace krumel {

// The check boxes and option buttons of the options dialog `Form2`.
enum class OptionsBox { kCheck1, kCheck2, kCheck4 };
enum class OptionsChoice { kOption1, kOption2, kOption3, kOption4, kOption5 };

// The dialog's controls as its load sets them. Setting a control runs its click handling just as
// a user's click does: a check box when its state changes, an option button when it is selected.
class OptionsControls {
 public:
  virtual ~OptionsControls() = default;
  virtual void SetChecked(OptionsBox box, bool checked) = 0;
  virtual void Select(OptionsChoice choice) = 0;
};

// What the options dialog does, apart from its window: the load from the store and the click
// handlers that write each change at once.
class OptionsBehaviour {
 public:
  // `set_alarm_marks` sets the main window's "Alarm &ein" / "Alarm &aus" marks from `Beep`.
  OptionsBehaviour(SettingsStore& store, ProgramState& state,
                   std::function<void()> set_alarm_marks);

  // Sets the controls from the store, in the dialog's fixed order. Because setting a control runs
  // its handler, the load writes back what it finds: a missing or unknown "Beep" becomes "0".
  void Form_Load(OptionsControls& controls);

  void Check1_Click(bool checked);
  void Check2_Click(bool checked);
  void Check4_Click(bool checked);
  void Option1_Click(bool selected);
  void Option2_Click(bool selected);
  void Option3_Click();
  void Option4_Click();
  void Option5_Click();

 private:
  void SaveFlag(const char* key, bool on);
  void SaveBeep(const char* value);
  void SaveModus(const char* value);

  SettingsStore& store_;
  ProgramState& state_;
  std::function<void()> set_alarm_marks_;
};

inline constexpr const char* kShortcutName = "Krumel's.lnk";

// "Speichern": with `Check1` ticked copies the shortcut from the Programs folder into the start-up
// folder, replacing one that is there; otherwise deletes it from the start-up folder. Every
// failure is ignored. An empty folder path means the folder is unknown, so nothing is touched
// rather than a file relative to the current folder.
void UpdateStartupShortcut(FileSystem& files, const ProgramState& state, bool check1_checked);

}  // namespace krumel
