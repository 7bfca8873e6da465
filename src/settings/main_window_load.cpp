/*
 * Brings the main window into its running state by calling the load steps in a fixed order. The
 * first six steps are unguarded, so an exception from them leaves Form_Load. The last four are
 * each wrapped in RunQuietly.
 */
#include "settings/main_window_load.h"

#include <exception>

#include "settings/main_window_rules.h"

namespace krumel {
namespace {

template <typename Step>
void RunQuietly(Step&& step) {
  // Only std::exception and its subclasses are swallowed; any other thrown type still leaves
  // Form_Load.
  try {
    step();
  } catch (const std::exception&) {
    // The load reports nothing; the next step runs as if this one had finished.
  }
}

}  // namespace

void Form_Load(const MainWindowLoadContext& c) {
  c.steps.LookUpShellFolders();
  c.steps.InitCookieFiles();
  c.steps.FillCookieList();
  c.steps.AddTrayIcon();
  // LastCheck is set before the new-cookie check starts.
  c.state.LastCheck = c.clock.Now();
  c.steps.StartNewCookieCheck();

  RunQuietly([&] { c.steps.StartLogSession(); });
  RunQuietly([&] {
    // Beep is stored in the state first because SetAlarmMarks reads it from there.
    c.state.Beep = c.store.GetSetting(kSectionStartup, "Beep");
    c.steps.SetAlarmMarks();
  });
  RunQuietly([&] {
    c.state.Modus = c.store.GetSetting(kSectionStartup, "Modus");
    if (c.state.Modus == "2") c.steps.DeleteUnprotected();
  });
  RunQuietly([&] {
    c.state.Counter = c.store.GetSetting(kSectionStartup, "Counter");
    c.Text2.SetText(DeletedCounterText(c.state.Counter));
  });
}

}  // namespace krumel
