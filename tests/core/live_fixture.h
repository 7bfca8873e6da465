#pragma once

// A browser's store and its running browser's connection, as the browsers' rows see them: the
// real store reader over test folders, and the channel played by the test.

#include "browser_stores_fixture.h"
#include "cookies/live/browser_rows.h"
#include "core/fake_browsers.h"

namespace krumel::testing {

struct LiveBrowserParts {
  BrowserHome home;
  StdFileSystem real;
  BrowserFiles files{real};
  CountingOpener opener;
  FakeDates dates;
  FakeClock clock;
  BrowserCookieStores stores{files, dates, home.Folders(), opener};
  LiveInbox inbox;
  FakeBrowsers browsers{inbox};
  LiveConnections live{inbox, browsers, clock};
  BrowserRows rows{stores, live, dates};
};

}  // namespace krumel::testing
