#pragma once

#include <functional>

#include "platform/win32/controls.h"
#include "platform/win32/window.h"
#include "settings/settings_store.h"

namespace krumel {

// What the start-up dialog needs from the rest of the program.
struct FirstRunServices {
  SettingsStore& store;
  // Shows the main window modeless; its load runs to its end before this returns.
  std::function<void()> show_main_window;
  // Opens the terms of use in the system's text editor, without waiting.
  std::function<void()> open_terms;
  // Ends the process at once ("Abbrechen").
  std::function<void()> end_program;
};

// The program's start-up object: goes straight on to the main window once the setup is done,
// otherwise shows the terms summary and asks the user to agree.
class frmFirstRun final : public Form {
 public:
  explicit frmFirstRun(FirstRunServices services);

  TextField Text1;
  Frame Frame1;
  OptionButton Option1;
  OptionButton Option2;
  PushButton Command3;
  PushButton Command2;
  PushButton Command1;

 private:
  void Form_Load() override;
  void Option1_Click();
  void Option2_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

  FirstRunServices services_;
};

// The terms summary shown in `Text1`.
extern const char* const kTermsSummary;

}  // namespace krumel
