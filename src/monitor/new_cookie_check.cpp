#include "monitor/new_cookie_check.h"

namespace krumel {

void NewCookieCheck::Start() {
  arrivals_.Start(c_.selected.Sources(), c_.clock.Now());
}

void NewCookieCheck::Timer3_Timer() {
  const std::size_t old_count = c_.selected.RowCount();
  // Each source reads again only what changed, so an idle tick scans no folder and opens no
  // store.
  bool feeds_changed = false;
  for (CookieSource* source : c_.selected.Sources()) {
    source->RefreshIfChanged();
    feeds_changed = feeds_changed || source->FeedsChanged();
  }
  const bool announced = AnnounceNew();
  // More rows than before are shown even when none of them is new (a store read for the first
  // time, a browser that connects with what it held before the watch began), and so are the rows
  // of a browser that connected or went.
  const bool grew = c_.selected.RowCount() > old_count || feeds_changed;
  if (c_.state.Modus == "1") {
    // The sources were read just now; the sweep rebuilds the list itself.
    if (announced) {
      c_.selected.DeleteUnprotected();
    } else if (!c_.selected.DeleteDeferred() && grew) {
      c_.selected.ShowRowsAsRead();
    }
    return;
  }
  // In deletion mode "2" a browser that connects is swept as a start would sweep it.
  if (c_.state.Modus == "2" && c_.selected.DeleteJustConnected()) return;
  if (announced || grew) c_.selected.ShowRowsAsRead();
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
