#pragma once

#include "platform/views.h"
#include "platform/timestamp.h"
#include "settings/program_state.h"
#include "settings/settings_store.h"

namespace krumel {

// The operations the main window's load calls, in the order it calls them; the window binds them
// to the shell folder lookup, the cookie store, the tray icon, the log and the alarm marks.
class MainWindowLoadSteps {
 public:
  virtual ~MainWindowLoadSteps() = default;
  // Sets StartupPath, CookiePath and ProgramsPath of the program state.
  virtual void LookUpShellFolders() = 0;
  virtual void InitCookieFiles() = 0;
  virtual void FillCookieList() = 0;
  virtual void AddTrayIcon() = 0;
  // The new-cookie check takes the cookies listed now as there from the start.
  virtual void StartNewCookieCheck() = 0;
  virtual void StartLogSession() = 0;
  // Sets the two alarm check marks from the state's Beep.
  virtual void SetAlarmMarks() = 0;
  virtual void DeleteUnprotected() = 0;
};

struct MainWindowLoadContext {
  ProgramState& state;
  const SettingsStore& store;
  const Clock& clock;
  MainWindowLoadSteps& steps;
  StatusLine& Text2;
};

// The main window's load: brings the program into its running state before the window is first
// shown. From the log start on, a step that fails ends only itself; the ones after it still run,
// and nothing is ever shown to the user.
void Form_Load(const MainWindowLoadContext& context);

}  // namespace krumel
