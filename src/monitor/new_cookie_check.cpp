#include "monitor/new_cookie_check.h"

namespace krumel {

void NewCookieCheck::Timer3_Timer() {
  const std::size_t old_count = c_.File1.Count();
  // Scans the folder only when names may have changed, so an idle tick costs no scan.
  c_.File1.RefreshIfChanged();
  const std::size_t new_count = c_.File1.Count();
  if (new_count <= old_count) return;

  // Every file is measured against the moment the tick began: moving the mark after the first
  // logged file would hide a second new cookie of the same tick.
  const Timestamp since = c_.state.LastCheck;
  for (std::size_t index = 0; index < new_count; ++index) {
    const std::string& name = c_.File1.Name(index);
    // A file that vanished since the refresh, or whose date cannot be read, is passed over; the
    // others are still examined and the list is still brought up to date.
    const auto changed = c_.files.LastWriteTime(JoinPath(c_.state.CookiePath, name));
    if (!changed || *changed <= since) continue;
    if (c_.state.Beep == "1") c_.beeper.SystemBeep();
    c_.log.WriteLogEntry(name, *changed);
    c_.state.LastCheck = c_.clock.Now();
  }

  if (c_.state.Modus == "1") c_.selected.DeleteUnprotected();
  c_.selected.RebuildCookieList();
}

}  // namespace krumel
