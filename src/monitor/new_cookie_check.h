#pragma once

#include "cookies/cookie_files.h"
#include "cookies/selected.h"
#include "monitor/log.h"
#include "platform/file_system.h"
#include "platform/timestamp.h"
#include "settings/program_state.h"

namespace krumel {

// The system beep that announces a new cookie.
class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void SystemBeep() = 0;
};

// What the new-cookie check works with: `CookiePath`, `LastCheck`, `Beep` and `Modus` in the
// state, the cookie file listing `File1`, the log, and the cookie store for the sweep and the
// rebuild of the list.
struct NewCookieCheckContext {
  ProgramState& state;
  const Clock& clock;
  FileSystem& files;
  CookieFiles& File1;
  Log& log;
  Beeper& beeper;
  Selected& selected;
};

// The once-a-second check of the main window's `Timer3`. It looks at the files only when the
// listing's count has grown; then it logs (and announces when the alarm is on) every listed file
// changed after `LastCheck`, sweeps in deletion mode "1" and rebuilds the cookie list.
class NewCookieCheck {
 public:
  explicit NewCookieCheck(NewCookieCheckContext context) : c_(context) {}

  void Timer3_Timer();

 private:
  NewCookieCheckContext c_;
};

}  // namespace krumel
