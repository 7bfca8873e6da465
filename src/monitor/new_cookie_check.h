#pragma once

#include "cookies/selected.h"
#include "monitor/log.h"
#include "platform/timestamp.h"
#include "settings/program_state.h"

namespace krumel {

// The system beep that announces a new cookie.
class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void SystemBeep() = 0;
};

// What the new-cookie check works with: `LastCheck`, `Beep` and `Modus` in the state, the log,
// and the cookie store with its sources, for the sweep and the rebuild of the list.
struct NewCookieCheckContext {
  ProgramState& state;
  const Clock& clock;
  Log& log;
  Beeper& beeper;
  Selected& selected;
};

// The once-a-second check of the main window's `Timer3`. It looks at the rows only when their
// count has grown; then it logs (and announces when the alarm is on) every cookie file or site
// dated after `LastCheck`, sweeps in deletion mode "1" and rebuilds the cookie list. In mode "1"
// it also sweeps a browser's store as soon as the browser that held it has ended.
class NewCookieCheck {
 public:
  explicit NewCookieCheck(NewCookieCheckContext context) : c_(context) {}

  void Timer3_Timer();

 private:
  NewCookieCheckContext c_;
};

}  // namespace krumel
