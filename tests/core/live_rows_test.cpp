/*
 * Tests the rows that live browser connections add to the source list, with the LiveBrowserParts
 * fixture. Messages go into the inbox, and a refresh turns them into rows. A matched profile's
 * rows come from its connection while it lasts and from its store again after. Sweeps and content
 * views ask the fake browsers, which record what was sent, closed or refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/live_fixture.h"

namespace krumel::testing {
namespace {

namespace fs = std::filesystem;

class LiveRows : public ::testing::Test, protected LiveBrowserParts {
 protected:
  // A bridge connects and its extension sends its hello and a snapshot of these sites.
  void Connect(std::uint64_t id, const std::string& brand, const std::string& profile,
               const std::vector<SiteCount>& sites) {
    inbox.Opened(id);
    inbox.Deliver(id, BridgeHello{""});
    inbox.Deliver(id, ExtensionHello{brand, profile});
    inbox.Deliver(id, SnapshotPart{0, sites, true});
  }
  // Delivered messages only reach the rows at the next refresh, so both helpers refresh before
  // reading.
  std::vector<SourceRow> RowsNow() {
    rows.RefreshIfChanged();
    return rows.Rows();
  }
  std::vector<std::string> Names() {
    rows.RefreshIfChanged();
    return NamesOf(rows);
  }
  // The default profile's store in the Chromium user data folder under the fake home.
  fs::path ChromiumStore(const std::string& profile = "Default") const {
    return home.ChromiumStore(home.Local() / "Chromium" / "User Data", profile);
  }
};

TEST_F(LiveRows, AConnectedProfilesRowsComeFromItsConnectionAndItsStoreAgainWhenItEnds) {
  PutCookies(ChromiumStore(), StoreKind::kChromium, {At("a.test", 1), At("b.test", 2)});
  rows.Refresh();
  ASSERT_EQ(NamesOf(rows), (std::vector<std::string>{"Chromium: a.test", "Chromium: b.test"}));

  // The connection matches the default profile, so its rows replace the store's rows: a.test is
  // hidden although the store still has it.
  Connect(7, "Chromium", "p1", {{"b.test", 2}, {"c.test", 1}});
  rows.RefreshIfChanged();
  // The report time is taken at this refresh. The clock then moves on, to show that a later
  // refresh keeps that time.
  const Timestamp reported = clock.now;
  clock.Advance(5);
  // The store's date where it has the site, else when the browser reported it.
  EXPECT_EQ(RowsNow(), (std::vector<SourceRow>{
                           {"Chromium: b.test", "b.test", Timestamp{2 * kTicksPerSecond}},
                           {"Chromium: c.test", "c.test", reported},
                       }));

  // A count of zero removes a site, and a new site with a count adds one.
  inbox.Deliver(7, SiteChange{{"d.test", 1}});
  inbox.Deliver(7, SiteChange{{"b.test", 0}});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chromium: c.test", "Chromium: d.test"}));

  inbox.Closed(7);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chromium: a.test", "Chromium: b.test"}));
}

TEST_F(LiveRows, WithSeveralProfilesTheSitesDecideAndAnUnmatchedConnectionIsNamedSo) {
  PutCookies(ChromiumStore(), StoreKind::kChromium, {At("a.test", 1)});
  PutCookies(ChromiumStore("Profile 1"), StoreKind::kChromium, {At("w.test", 1)});
  rows.Refresh();

  // "work" shares w.test with Profile 1. "stray" shares nothing with either of the two profiles,
  // so it gets the "(Erweiterung)" rows.
  Connect(1, "Chromium", "work", {{"w.test", 1}, {"x.test", 1}});
  Connect(2, "Chromium", "stray", {{"q.test", 1}});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chromium: a.test", "Chromium (Profile 1): w.test",
                                               "Chromium (Profile 1): x.test",
                                               "Chromium (Erweiterung): q.test"}));
  // Two connections of one browser appear only once.
  EXPECT_EQ(rows.ConnectedBrowsers(), (std::vector<std::string>{"Chromium"}));
}

TEST_F(LiveRows, ASecondConnectionOfTheSameProfileReplacesTheFirstWithoutLosingARow) {
  Connect(1, "Firefox", "p", {{"a.test", 1}, {"b.test", 1}});
  ASSERT_EQ(Names(), (std::vector<std::string>{"Firefox: a.test", "Firefox: b.test"}));

  inbox.Opened(2);
  inbox.Deliver(2, BridgeHello{""});
  inbox.Deliver(2, ExtensionHello{"Firefox", "p"});
  // Until the new snapshot is complete, the rows stay as they were, once each.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Firefox: a.test", "Firefox: b.test"}));
  // The extension hello with the same profile ID already closes the first connection.
  EXPECT_EQ(browsers.closed, (std::vector<std::uint64_t>{1}));
  inbox.Closed(1);  // the old bridge's end, as the channel reports it
  // The rows change only when a part marked done arrives, so b.test never drops out in between.
  inbox.Deliver(2, SnapshotPart{0, {{"b.test", 1}}, false});
  inbox.Deliver(2, SnapshotPart{1, {{"c.test", 1}}, true});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Firefox: b.test", "Firefox: c.test"}));
}

TEST_F(LiveRows, ASweepAsksTheBrowserAndCountsOnlyWhatItConfirmed) {
  PutCookies(ChromiumStore(), StoreKind::kChromium, {At("a.test", 1)});
  PutCookies(ChromiumStore("Profile 1"), StoreKind::kChromium, {At("w.test", 1)});
  rows.Refresh();
  const std::string store_before = DumpStore(ChromiumStore());
  Connect(1, "Chromium", "p", {{"a.test", 1}, {"b.test", 3}, {"c.test", 1}, {"d.test", 1}});
  rows.RefreshIfChanged();
  // The fake browser will not confirm the removal of c.test.
  browsers.refusing.insert("c.test");

  const SweepResult swept = rows.DeleteUnprotected(Protecting({"Chromium: a.test"}));

  // b and d removed by the browser, w.test from the store of the profile that is not connected;
  // the connected profile's store is not written behind its browser's back.
  EXPECT_EQ(swept.deleted, 3u);
  EXPECT_EQ(browsers.sent.back().second,
            R"({"request":1,"sites":["b.test","c.test","d.test"],"type":"remove"})");
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Chromium: a.test", "Chromium: c.test"}));
  EXPECT_EQ(DumpStore(ChromiumStore()), store_before);

  // No answer: nothing counted.
  browsers.refusing = {"a.test", "c.test"};
  // Both rows that are left are refused, so no confirmation comes and nothing is counted.
  EXPECT_EQ(rows.DeleteUnprotected(Protecting({})).deleted, 0u);
}

TEST_F(LiveRows, OnlyTheProfilesConnectedAtTheLatestRefreshAreSweptAsTheyConnect) {
  Connect(1, "Chromium", "p", {{"a.test", 1}});
  rows.RefreshIfChanged();
  // Only "p" connected since the last refresh, so its single site is swept.
  EXPECT_EQ(rows.DeleteUnprotectedJustConnected(Protecting({})).deleted, 1u);
  Connect(2, "Firefox", "q", {{"f.test", 1}});
  inbox.Deliver(1, SiteChange{{"b.test", 1}});
  rows.RefreshIfChanged();
  // At this refresh only the Firefox connection is new, so f.test is swept. Connection 1's new
  // b.test is left alone.
  EXPECT_EQ(rows.DeleteUnprotectedJustConnected(Protecting({})).deleted, 1u);
  EXPECT_EQ(browsers.sent.back().second, R"({"request":2,"sites":["f.test"],"type":"remove"})");
  rows.RefreshIfChanged();
  // Nothing connected since the last refresh, so nothing is swept and b.test stays.
  EXPECT_EQ(rows.DeleteUnprotectedJustConnected(Protecting({})).deleted, 0u);
  EXPECT_EQ(NamesOf(rows), (std::vector<std::string>{"Chromium: b.test"}));
}

TEST_F(LiveRows, TheContentViewAsksTheBrowserAndFormatsAsStoreRowsDo) {
  Connect(1, "Chromium", "p", {{"a.test", 2}});
  rows.RefreshIfChanged();
  // An expiry of zero is shown as session end, the same as no expiry at all.
  browsers.cookies = {{"id", "42", "/", 0}, {"s", "x", "/p", std::nullopt}};
  EXPECT_EQ(rows.ContentOf("Chromium: a.test"),
            "id=42; Pfad: /; Ablauf: Sitzungsende\ns=x; Pfad: /p; Ablauf: Sitzungsende");
  browsers.cookies = {{"id", "42", "/", 1}};
  EXPECT_EQ(rows.ContentOf("Chromium: a.test"),
            "id=42; Pfad: /; Ablauf: T" + std::to_string(kTicksFrom1601To1970 + kTicksPerSecond));
  // This is the second ContentOf call, so its request number is 2.
  EXPECT_EQ(browsers.sent.back().second, R"({"request":2,"site":"a.test","type":"content"})");
  // A row with no connection gives no content.
  EXPECT_FALSE(rows.ContentOf("Chromium: z.test"));
}

TEST_F(LiveRows, AFloodOfChangesCountsEachSiteOnceAndAnUnexpectedMessageEndsOnlyItsConnection) {
  Connect(1, "Chromium", "p", {});
  Connect(2, "Firefox", "q", {{"f.test", 1}});
  rows.RefreshIfChanged();
  // A hundred thousand changes to fifty sites are all accepted. They are merged into one event
  // that holds one change per site.
  for (int i = 0; i < 100000; ++i) {
    ASSERT_TRUE(inbox.Deliver(1, SiteChange{{"site" + std::to_string(i % 50) + ".test",
                                             static_cast<std::uint64_t>(i % 3 + 1)}}));
  }
  const auto events = inbox.Take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.front().changes.size(), 50u);

  // The inbox takes up to kMaxWaitingMessages messages and refuses the next one. The loop stops at
  // that first refusal.
  for (std::size_t i = 0; i <= kMaxWaitingMessages; ++i) {
    if (!inbox.Deliver(1, ExtensionHello{"Chromium", "p"})) {
      EXPECT_EQ(i, kMaxWaitingMessages);
      break;
    }
  }
  inbox.Take();
  // The second bridge hello and a part that is not number 0 are unexpected. Only connection 2 is
  // closed, and its f.test row goes with it.
  inbox.Deliver(2, BridgeHello{"x"});
  inbox.Deliver(2, SnapshotPart{5, {}, true});  // a part out of order
  EXPECT_EQ(Names(), (std::vector<std::string>{}));
  EXPECT_EQ(browsers.closed, (std::vector<std::uint64_t>{2}));
}

}  // namespace
}  // namespace krumel::testing
