#pragma once

#include <functional>

#include "platform/file_system.h"
#include "platform/win32/controls.h"
#include "platform/win32/window.h"
#include "settings/options_rules.h"
#include "settings/program_state.h"
#include "settings/settings_store.h"

namespace krumel {

// What the options dialog needs from the rest of the program.
struct OptionsServices {
  SettingsStore& store;
  ProgramState& state;  // `Beep`, `Modus`, `StartupPath`, `ProgramsPath`
  FileSystem& files;
  // Sets the main window's "Alarm &ein" / "Alarm &aus" marks from `Beep`.
  std::function<void()> set_alarm_marks;
};

// The options dialog: every click is stored at once; "Speichern" makes or removes the start-up
// shortcut and closes the dialog.
class Form2 final : public Form, private OptionsControls {
 public:
  explicit Form2(OptionsServices services);

  Frame Frame1;
  CheckBox Check1;
  CheckBox Check2;
  CheckBox Check4;
  OptionButton Option1;
  OptionButton Option2;
  Frame Frame2;
  OptionButton Option3;
  OptionButton Option4;
  OptionButton Option5;
  PushButton Command1;

 private:
  void Form_Load() override;
  void CreateControls();
  void Command1_Click();

  void SetChecked(OptionsBox box, bool checked) override;
  void Select(OptionsChoice choice) override;

  OptionsServices services_;
  OptionsBehaviour behaviour_;
};

}  // namespace krumel
