#pragma once

#include "cookies/selected.h"
#include "cookies/sweep_observer.h"
#include "monitor/cookie_arrivals.h"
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

// The once-a-second check of the main window's `Timer3`. A row is new when the check has not
// dealt with its name yet, whoever read it first (the tick itself, or a rebuild for a protect, a
// sweep or a menu command). The check logs (and announces when the alarm is on) every new cookie
// file or site with its own date, sweeps in deletion mode "1" and rebuilds the cookie list. In
// mode "1" it also sweeps a browser's store as soon as the browser that held it has ended.
//
// Every sweep first lets the check announce what is new, so nothing is deleted unannounced, and
// tells it what went, so a cookie that is deleted and set again is new again.
class NewCookieCheck final : public SweepObserver {
 public:
  explicit NewCookieCheck(NewCookieCheckContext context) : c_(context) {}

  // Remembers the rows the sources hold now as there from the start: the main window's load
  // calls it once the list is filled.
  void Start();
  void Timer3_Timer();

  void BeforeSweep() override { AnnounceNew(); }
  void Swept(const std::vector<std::string>& names) override { arrivals_.Forget(names); }

 private:
  // Logs and announces every row not dealt with yet; true when there was one.
  bool AnnounceNew();

  NewCookieCheckContext c_;
  CookieArrivals arrivals_;
};

}  // namespace krumel
