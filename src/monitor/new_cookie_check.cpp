#include "monitor/new_cookie_check.h"

namespace krumel {

void NewCookieCheck::Timer3_Timer() {
  const std::size_t old_count = c_.selected.RowCount();
  // Each source reads again only what changed, so an idle tick scans no folder and opens no
  // store.
  for (CookieSource* source : c_.selected.Sources()) source->RefreshIfChanged();
  const std::size_t new_count = c_.selected.RowCount();
  if (new_count <= old_count) {
    if (c_.state.Modus == "1") c_.selected.DeleteDeferred();
    // In deletion mode "2" a browser that connects is swept as a start would sweep it.
    if (c_.state.Modus == "2") c_.selected.DeleteJustConnected();
    return;
  }

  // Every row is measured against the moment the tick began: moving the mark after the first
  // logged cookie would hide a second new cookie of the same tick.
  const Timestamp since = c_.state.LastCheck;
  for (const CookieSource* source : c_.selected.Sources()) {
    for (const SourceRow& row : source->Rows()) {
      // A file whose date could not be read is passed over; the others are still examined and
      // the list is still brought up to date.
      if (!row.date || *row.date <= since) continue;
      if (c_.state.Beep == "1") c_.beeper.SystemBeep();
      c_.log.WriteLogEntry(row.name, *row.date);
      c_.state.LastCheck = c_.clock.Now();
    }
  }

  if (c_.state.Modus == "1") c_.selected.DeleteUnprotected();
  if (c_.state.Modus == "2") c_.selected.DeleteJustConnected();
  c_.selected.RebuildCookieList();
}

}  // namespace krumel
