#pragma once

#include "app/main_window_owner.h"
#include "monitor/new_cookie_check.h"
#include "platform/win32/system_clock.h"
#include "platform/win32/win32_date_formatter.h"
#include "platform/win32/win32_file_system.h"
#include "settings/settings_store.h"
#include "settings/win32/host_key_registry.h"

namespace krumel {

// The system's beep for a new cookie.
class SystemBeeper final : public Beeper {
 public:
  void SystemBeep() override;
};

// The main window and everything it owns, over the real system: files, clock, dates, sound, the
// shell and the end of the process.
class SystemMainWindow {
 public:
  explicit SystemMainWindow(SettingsStore& store);

  // Loads the main window on its first call (its whole load runs first), then shows it.
  void Show() { owner_.ShowMainWindow(); }

 private:
  Win32FileSystem files_;
  SystemClock clock_;
  Win32DateFormatter dates_;
  SystemBeeper beeper_;
  UserHostKeys host_keys_;
  MainWindowOwner owner_;
};

}  // namespace krumel
