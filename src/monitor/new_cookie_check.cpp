#include "monitor/new_cookie_check.h"

namespace krumel {

void NewCookieCheck::Start() {
  arrivals_.Start(c_.selected.Sources(), c_.clock.Now());
}

void NewCookieCheck::Timer3_Timer() {
  // Each source reads again only what changed, so an idle tick scans no folder and opens no
  // store.
  for (CookieSource* source : c_.selected.Sources()) source->RefreshIfChanged();
  if (!AnnounceNew()) {
    if (c_.state.Modus == "1") c_.selected.DeleteDeferred();
    return;
  }
  if (c_.state.Modus == "1") c_.selected.DeleteUnprotected();
  c_.selected.RebuildCookieList();
}

bool NewCookieCheck::AnnounceNew() {
  const std::vector<CookieArrivals::Arrival> arrived = arrivals_.TakeNew(c_.selected.Sources());
  for (const CookieArrivals::Arrival& arrival : arrived) {
    const SourceRow* row = arrival.row;
    if (c_.state.Beep == "1") c_.beeper.SystemBeep();
    // A row whose date could not be read is logged with the moment it was noticed.
    c_.log.WriteLogEntry(row->name, row->date ? *row->date : c_.clock.Now());
    c_.state.LastCheck = c_.clock.Now();
    arrivals_.Remember(arrival);
  }
  arrivals_.AllDealtWith();
  return !arrived.empty();
}

}  // namespace krumel
