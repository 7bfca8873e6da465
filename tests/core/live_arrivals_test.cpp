// The new-cookie check and the sweeps over a running browser's connection: what a connection
// announces, what switching between a profile's connection and its store announces, and the
// sweeps of deletion modes "1" and "2".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/live_fixture.h"
#include "core/new_cookie_check_fixture.h"

namespace krumel::testing {
namespace {

namespace fs = std::filesystem;

class LiveArrivals : public ::testing::Test, protected LiveBrowserParts {
 protected:
  LiveArrivals() {
    state.ProgramFolder = program.Path();
    state.Beep = "1";
    state.Modus = "0";
    selected.SetSweepObserver(&check);
  }

  // The main window's load, as far as the browsers' rows go.
  void Load() {
    selected.FillCookieList();
    state.LastCheck = clock.Now();
    check.Start();
    ASSERT_TRUE(log.StartLogSession());
    start_line = log.Buffer();
  }
  void Protect(const std::vector<std::string>& names) {
    store.SaveSetting(kSectionCookies, "Items", std::to_string(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
      store.SaveSetting(kSectionCookies, "CName" + std::to_string(i + 1), names[i]);
  }
  // A bridge connects; `waited` when its browser ran before the watch began.
  void Connect(std::uint64_t id, bool waited, const std::vector<SiteCount>& sites) {
    inbox.Opened(id);
    inbox.Deliver(id, BridgeHello{"", waited});
    inbox.Deliver(id, ExtensionHello{"Chromium", "p"});
    inbox.Deliver(id, SnapshotPart{0, sites, true});
  }
  // One tick, a second after the last.
  void Tick() {
    clock.Advance(1);
    check.Timer3_Timer();
  }
  // What this run logged after its start line.
  std::string Logged() { return LoggedThisRun(log).substr(start_line.size()); }
  std::string Entry(const std::string& name, Timestamp when) const {
    return name + " wurde angelegt am: " + dates.GeneralDate(when) + "\r\n";
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const CookieRow& row : ListView1.rows) shown.push_back(row.name + " " + row.status);
    return shown;
  }
  fs::path Store() const {
    return home.ChromiumStore(home.Local() / "Chromium" / "User Data", "Default");
  }

  TempFolder program;
  MemoryStore store;
  ProgramState state;
  CookieFiles File1{files};
  FakeListView ListView1;
  FakeStatusLine Text2;
  FakeMessages messages;
  Selected selected{{state, store, dates, File1, {&rows}, ListView1, Text2, messages}};
  Log log{{state, store, files, clock, dates}};
  CountingBeeper beeper{log};
  NewCookieCheck check{{state, clock, log, beeper, selected}};
  std::string start_line;
};

TEST_F(LiveArrivals, WhatABrowserHeldBeforeTheWatchIsListedAndOnlyLaterSitesAreAnnounced) {
  PutCookies(Store(), StoreKind::kChromium, {At("a.test", 1)});
  Load();
  // The browser ran before Krumel's, its store not yet written: what it held then is listed,
  // not announced.
  Connect(1, true, {{"a.test", 2}, {"b.test", 1}});
  Tick();
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"Chromium: a.test Aktiv", "Chromium: b.test Aktiv"}));
  EXPECT_EQ(Logged(), "");

  inbox.Deliver(1, SiteChange{{"c.test", 1}});
  inbox.Deliver(1, SiteChange{{"a.test", 3}});  // a known site's cookies changed: nothing new
  Tick();
  EXPECT_EQ(Logged(), Entry("Chromium: c.test", clock.Now()));
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_EQ(ListView1.rows.size(), 3u);
  Tick();
  Tick();
  EXPECT_EQ(beeper.beeps, 1);

  // The browser ends: its rows go from the list at the next tick.
  inbox.Closed(1);
  Tick();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Chromium: a.test Aktiv"}));
  EXPECT_EQ(beeper.beeps, 1);
}

TEST_F(LiveArrivals,
       SwitchingBetweenConnectionAndStoreAnnouncesOnlyWhatTheStoreLackedAndKeepsProtection) {
  PutCookies(Store(), StoreKind::kChromium, {At("a.test", 1), At("b.test", 2)});
  Protect({"Chromium: b.test"});
  Load();
  ASSERT_EQ(Shown(),
            (std::vector<std::string>{"Chromium: a.test Aktiv", "Chromium: b.test Gesichert"}));

  // Started after Krumel's: what its store lacked came while the watch ran.
  Connect(1, false, {{"a.test", 1}, {"b.test", 1}, {"c.test", 1}});
  Tick();
  const Timestamp connected = clock.Now();
  EXPECT_EQ(Logged(), Entry("Chromium: c.test", connected));
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"Chromium: a.test Aktiv", "Chromium: b.test Gesichert",
                                      "Chromium: c.test Aktiv"}));

  // The browser ends; its store, written at its end, gives the same rows again.
  inbox.Closed(1);
  PutCookies(Store(), StoreKind::kChromium, {At("c.test", 3)});
  Later(Store());
  Tick();
  Tick();
  EXPECT_EQ(Logged(), Entry("Chromium: c.test", connected));
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"Chromium: a.test Aktiv", "Chromium: b.test Gesichert",
                                      "Chromium: c.test Aktiv"}));
}

TEST_F(LiveArrivals, InModeTwoABrowserIsSweptAsItConnectsEvenWhenItBringsSomethingNew) {
  state.Modus = "2";
  Protect({"Chromium: a.test"});
  Load();
  Connect(1, false, {{"a.test", 1}, {"b.test", 2}});
  Tick();
  // Announced first, then swept; only the unprotected site is asked for.
  EXPECT_EQ(Logged(),
            Entry("Chromium: a.test", clock.Now()) + Entry("Chromium: b.test", clock.Now()));
  EXPECT_EQ(browsers.sent.back().second, R"({"request":1,"sites":["b.test"],"type":"remove"})");
  EXPECT_EQ(state.Counter, "1");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Chromium: a.test Gesichert"}));

  // Once connected, it is not swept again at every tick.
  inbox.Deliver(1, SiteChange{{"c.test", 1}});
  const std::size_t requests = browsers.sent.size();
  Tick();
  EXPECT_EQ(browsers.sent.size(), requests);
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"Chromium: a.test Gesichert", "Chromium: c.test Aktiv"}));
}

TEST_F(LiveArrivals, InModeOneAnArrivingSiteGoesAtOnceAndIsNewAgainWhenSetAgain) {
  state.Modus = "1";
  Protect({"Chromium: keep.test"});
  Load();
  Connect(1, true, {{"keep.test", 1}});
  Tick();
  EXPECT_TRUE(browsers.sent.empty());

  std::string expected;
  for (int round = 0; round < 2; ++round) {
    inbox.Deliver(1, SiteChange{{"t.test", 1}});
    Tick();
    expected += Entry("Chromium: t.test", clock.Now());
    EXPECT_EQ(browsers.sent.back().second, R"({"request":)" + std::to_string(round + 1) +
                                               R"(,"sites":["t.test"],"type":"remove"})");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Chromium: keep.test Gesichert"}));
  }
  // Both arrivals logged, each with the moment it was reported.
  EXPECT_EQ(Logged(), expected);
  EXPECT_EQ(state.Counter, "2");
  EXPECT_EQ(beeper.beeps, 2);
}

}  // namespace
}  // namespace krumel::testing
