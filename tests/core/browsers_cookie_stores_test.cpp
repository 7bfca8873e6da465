/*
 * Checks BrowserCookieStores, the cookie source that finds each browser's profiles under a user's
 * two application data folders and lists one row per site and profile. The fixture wires it to the
 * real files through BrowserFiles, which fakes held lock files and folder watches, and to a
 * CountingOpener that logs every database open. Tests build stores with PutCookies, call Refresh
 * or RefreshIfChanged to build the rows, and then check Rows, DeleteUnprotected,
 * DeferredSweepPossible or ContentOf. The open counts show which stores were read or written, and
 * when.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "browser_stores_fixture.h"
#include "cookies/browsers/browser_cookie_stores.h"

namespace krumel {

// Lets gtest print rows as name, provider and ticks, with "-" when a row has no date.
inline void PrintTo(const SourceRow& row, std::ostream* out) {
  *out << "{\"" << row.name << "\", \"" << row.provider << "\", "
       << (row.date ? std::to_string(row.date->ticks) : "-") << "}";
}

namespace testing {
namespace {

namespace fs = std::filesystem;

// Whole seconds as a Timestamp, matching At in the fixture.
Timestamp Second(std::int64_t seconds) {
  return Timestamp{seconds * kTicksPerSecond};
}

class BrowserStores : public ::testing::Test {
 protected:
  // Row names only, for tests that check which rows remain and in which order.
  std::vector<std::string> Names() const { return NamesOf(stores); }

  fs::path ChromeStore(const std::string& profile = "Default") const {
    return home.ChromiumStore(home.ChromeData(), profile);
  }
  fs::path FirefoxStore(const std::string& profile = "a.default") const {
    return home.Firefox() / "Profiles" / profile / "cookies.sqlite";
  }
  // Built from the same backslashed string the program uses, because BrowserFiles::IsHeldOpen
  // compares paths exactly.
  std::string ChromeLock() const {
    return home.Folders().local_app_data + "\\Google\\Chrome\\User Data\\lockfile";
  }
  // Writes profiles.ini naming "Profiles/a.default" as the default; without it the Firefox store
  // is not found, as the late appearance of "Firefox: f.test" further down shows.
  void WithFirefoxDefault() {
    WriteText(home.Firefox() / "profiles.ini",
              "[Install4F96D1932A9F858E]\nDefault=Profiles/a.default\n"
              "[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/a.default\n");
  }
  // How often the store was opened, in any mode or in this one.
  int OpensOf(const fs::path& store, std::optional<OpenMode> mode = std::nullopt) const {
    // The opener logs the program's backslashed paths. On a host whose separator is '/' they are
    // converted before comparing as paths, so the same store matches on either system.
    int count = 0;
    for (const auto& [path, opened] : opener.opens) {
      std::string host = path;
      if (fs::path::preferred_separator == '/') std::replace(host.begin(), host.end(), '\\', '/');
      if (fs::path(host) == store && (!mode || opened == *mode)) ++count;
    }
    return count;
  }

  // Declaration order is construction order: home and files must exist before stores, which takes
  // both.
  BrowserHome home;
  StdFileSystem real;
  BrowserFiles files{real};
  CountingOpener opener;
  FakeDates dates;
  BrowserCookieStores stores{files, dates, home.Folders(), opener};
};

// Only the empty Local and Roaming folders exist, so nothing is opened, nothing is deleted and no
// sweep waits.
TEST_F(BrowserStores, WithoutBrowsersThereAreNoRowsAndNothingIsOpened) {
  stores.Refresh();
  stores.RefreshIfChanged();
  EXPECT_TRUE(stores.Rows().empty());
  EXPECT_TRUE(opener.opens.empty());
  EXPECT_EQ(stores.DeleteUnprotected(Protecting({})).deleted, 0u);
  EXPECT_FALSE(stores.DeferredSweepPossible());
}

// Profile1 comes first in profiles.ini, yet the default profile is listed first. A non-default
// profile is named by its Name entry, "Arbeit", and a Chromium-family profile by its folder.
TEST_F(BrowserStores, ListsEverySiteOfEveryProfileInTheFixedOrder) {
  WriteText(home.Firefox() / "profiles.ini",
            "[Install4F96D1932A9F858E]\nDefault=Profiles/a.default\n"
            "[Profile1]\nName=Arbeit\nIsRelative=1\nPath=Profiles/w.work\n"
            "[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/a.default\n");
  PutCookies(FirefoxStore(), StoreKind::kFirefox,
             {At("b.test", 13'400'000'010), At(".a.test", 13'400'000'020)});
  PutCookies(FirefoxStore("w.work"), StoreKind::kFirefox, {At("w.test", 13'400'000'030)});
  // ".m.test" and "m.test" make one row dated by the newer cookie (060); the empty host gives the
  // row "Chrome: " with its own provider text.
  PutCookies(ChromeStore(), StoreKind::kChromium,
             {At("z.test", 13'400'000'040), At(".m.test", 13'400'000'050, "one"),
              At("m.test", 13'400'000'060, "two"), At("", 13'400'000'070)});
  // An older profile without the "Network" folder, and a profile with no store at all.
  PutCookies(home.ChromeData() / "Profile 1" / "Cookies", StoreKind::kChromium,
             {At("p.test", 13'400'000'080)});
  fs::create_directories(home.ChromeData() / "Profile 2");
  PutCookies(home.ChromiumStore(home.EdgeData(), "Default"), StoreKind::kChromium,
             {At("e.test", 13'400'000'090)});
  PutCookies(home.OperaProfile() / "Network" / "Cookies", StoreKind::kChromium,
             {At("o.test", 13'400'000'100)});
  PutCookies(home.ChromiumStore(home.Local() / "Chromium" / "User Data", "Default"),
             StoreKind::kChromium, {At("c.test", 13'400'000'110)});

  // The order follows the browsers, then their profiles, then the sites within each profile:
  // Firefox, Chrome Default, Chrome Profile 1, then Edge, Opera and Chromium. "Profile 2", without
  // a store, gives nothing.
  stores.Refresh();

  EXPECT_EQ(stores.Rows(), (std::vector<SourceRow>{
                               {"Firefox: a.test", "a.test", Second(13'400'000'020)},
                               {"Firefox: b.test", "b.test", Second(13'400'000'010)},
                               {"Firefox (Arbeit): w.test", "w.test", Second(13'400'000'030)},
                               {"Chrome: ", "Keine Providerinformationen", Second(13'400'000'070)},
                               {"Chrome: m.test", "m.test", Second(13'400'000'060)},
                               {"Chrome: z.test", "z.test", Second(13'400'000'040)},
                               {"Chrome (Profile 1): p.test", "p.test", Second(13'400'000'080)},
                               {"Edge: e.test", "e.test", Second(13'400'000'090)},
                               {"Opera: o.test", "o.test", Second(13'400'000'100)},
                               {"Chromium: c.test", "c.test", Second(13'400'000'110)},
                           }));
  // Listing never opens a store for writing.
  EXPECT_EQ(opener.Count(OpenMode::kReadWrite), 0);
}

// The expected store is a copy with every host except "b.test" deleted by hand; the two rows of
// "a.test" must both go but count once.
TEST_F(BrowserStores, TheSweepDeletesTheCookiesOfUnprotectedSitesAndCountsEachSiteOnce) {
  WithFirefoxDefault();
  PutCookies(ChromeStore(), StoreKind::kChromium,
             {At(".a.test", 1, "x"), At("a.test", 2, "y"), At("b.test", 3), At("c.test", 4)});
  PutCookies(FirefoxStore(), StoreKind::kFirefox, {At("f.test", 5), At("g.test", 6)});
  const fs::path expected = home.Local() / "expected";
  fs::copy_file(ChromeStore(), expected);
  TestDatabase(expected).Execute("DELETE FROM cookies WHERE host_key <> 'b.test'");
  stores.Refresh();

  // Protection matches whole row names: "Chrome: b.test" keeps that row, while the bare "f.test"
  // protects nothing, so "Firefox: f.test" goes too.
  const SweepResult swept = stores.DeleteUnprotected(Protecting({"Chrome: b.test", "f.test"}));

  EXPECT_EQ(swept.deleted, 4u);  // a.test, c.test, f.test, g.test
  EXPECT_FALSE(swept.deferred);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chrome: b.test"}));
  EXPECT_EQ(DumpStore(ChromeStore()), DumpStore(expected));
  // A fresh read of the files agrees with the rows the sweep left.
  stores.Refresh();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chrome: b.test"}));
}

TEST_F(BrowserStores, AStoreWhoseBrowserRunsIsLeftAloneAndSweptAfterTheBrowserEnded) {
  WithFirefoxDefault();
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("a.test", 1), At("b.test", 2)});
  PutCookies(FirefoxStore(), StoreKind::kFirefox, {At("f.test", 3)});
  const std::string chrome_before = DumpStore(ChromeStore());
  stores.Refresh();
  // The lock file of Chrome's data folder now counts as held, as while the browser runs.
  files.held.insert(ChromeLock());

  // Firefox's store is swept, while Chrome's is skipped without a read-write open and its contents
  // stay as they were. The result is marked as deferred.
  const SweepResult while_running = stores.DeleteUnprotected(Protecting({}));

  EXPECT_TRUE(while_running.deferred);
  EXPECT_EQ(while_running.deleted, 1u);  // Firefox's site only
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chrome: a.test", "Chrome: b.test"}));
  EXPECT_EQ(DumpStore(ChromeStore()), chrome_before);
  EXPECT_EQ(OpensOf(ChromeStore(), OpenMode::kReadWrite), 0);
  // Nothing can be caught up while the lock is still held.
  EXPECT_FALSE(stores.DeferredSweepPossible());

  files.held.clear();
  // Once the lock is free the deferred sweep becomes possible, and the next sweep deletes both
  // Chrome sites.
  EXPECT_TRUE(stores.DeferredSweepPossible());
  const SweepResult after_end = stores.DeleteUnprotected(Protecting({}));
  EXPECT_FALSE(after_end.deferred);
  EXPECT_EQ(after_end.deleted, 2u);
  EXPECT_TRUE(stores.Rows().empty());
  EXPECT_FALSE(stores.DeferredSweepPossible());
}

TEST_F(BrowserStores, OnlyTheLockFileOfTheStoresOwnBrowserCounts) {
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("a.test", 1)});
  PutCookies(home.ChromiumStore(home.EdgeData(), "Default"), StoreKind::kChromium,
             {At("e.test", 2)});
  stores.Refresh();
  // Only Edge's lock is held, so Chrome's store is swept (one site) and Edge's waits, which marks
  // the result deferred.
  files.held.insert(home.Folders().local_app_data + "\\Microsoft\\Edge\\User Data\\lockfile");

  const SweepResult swept = stores.DeleteUnprotected(Protecting({}));

  EXPECT_EQ(swept.deleted, 1u);
  EXPECT_TRUE(swept.deferred);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Edge: e.test"}));
}

TEST_F(BrowserStores, AStoreThatCannotBeReadKeepsItsRowsWhileTheOthersGoOn) {
  WithFirefoxDefault();
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("a.test", 1)});
  PutCookies(FirefoxStore(), StoreKind::kFirefox, {At("f.test", 2)});
  stores.Refresh();
  ASSERT_EQ(Names(), (std::vector<std::string>{"Firefox: f.test", "Chrome: a.test"}));

  // Chrome's store turns into plain text while Firefox's gains a row. Later moves the file time
  // on, since whole-second file times would hide a change made within the same second.
  WriteText(ChromeStore(), "no longer a database");
  PutCookies(FirefoxStore(), StoreKind::kFirefox, {At("g.test", 3)});
  Later(FirefoxStore());
  // The unreadable store keeps its last rows through both a look for changes and a full refresh.
  stores.RefreshIfChanged();
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"Firefox: f.test", "Firefox: g.test", "Chrome: a.test"}));
  stores.Refresh();
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"Firefox: f.test", "Firefox: g.test", "Chrome: a.test"}));

  // Only the two Firefox sites are deleted. The unreadable store is neither swept nor counted as
  // deferred, its row stays, and its content cannot be shown.
  const SweepResult swept = stores.DeleteUnprotected(Protecting({}));
  EXPECT_EQ(swept.deleted, 2u);
  EXPECT_FALSE(swept.deferred);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chrome: a.test"}));
  EXPECT_EQ(stores.ContentOf("Chrome: a.test"), std::nullopt);
}

TEST_F(BrowserStores, AStoreThatIsGoneTakesItsRowsWithIt) {
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("a.test", 1)});
  stores.Refresh();
  ASSERT_EQ(stores.Rows().size(), 1u);
  // Removal is noticed without any change of time, and the rows of the removed store go at the
  // next look.
  fs::remove(ChromeStore());
  stores.RefreshIfChanged();
  EXPECT_TRUE(stores.Rows().empty());
}

TEST_F(BrowserStores, LookingForChangesOpensNoStoreUntilItsFilesChange) {
  WithFirefoxDefault();
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("a.test", 1)});
  PutCookies(FirefoxStore(), StoreKind::kFirefox, {At("f.test", 2)});
  // One that cannot be read is not tried again at every look either.
  opener.refused.insert(home.Folders().local_app_data + "\\Microsoft\\Edge\\User Data\\Default" +
                        "\\Network\\Cookies");
  PutCookies(home.ChromiumStore(home.EdgeData(), "Default"), StoreKind::kChromium,
             {At("e.test", 3)});
  stores.Refresh();
  const std::size_t opened = opener.opens.size();
  // One open each for Chrome, Firefox and the refused Edge store; the refused attempt is logged
  // too.
  EXPECT_EQ(opened, 3u);

  // Unchanged files, including the store that failed, are not opened again at any look.
  for (int tick = 0; tick < 10; ++tick) stores.RefreshIfChanged();
  EXPECT_EQ(opener.opens.size(), opened);

  PutCookies(ChromeStore(), StoreKind::kChromium, {At("b.test", 4)});
  Later(ChromeStore());
  // Only the changed store is read again: one more open, both of them Chrome's.
  stores.RefreshIfChanged();
  EXPECT_EQ(opener.opens.size(), opened + 1);
  EXPECT_EQ(OpensOf(ChromeStore()), 2);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"Firefox: f.test", "Chrome: a.test", "Chrome: b.test"}));
  stores.RefreshIfChanged();
  EXPECT_EQ(opener.opens.size(), opened + 1);
}

TEST_F(BrowserStores, ARebuildReadsOnlyTheStoresWhoseFilesChanged) {
  WithFirefoxDefault();
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("a.test", 1)});
  PutCookies(FirefoxStore(), StoreKind::kFirefox, {At("f.test", 2)});
  stores.Refresh();
  ASSERT_EQ(OpensOf(ChromeStore()), 1);
  ASSERT_EQ(OpensOf(FirefoxStore()), 1);

  // A full refresh still reuses what was read from stores whose files did not change.
  stores.Refresh();  // protecting a row rebuilds the list; no store changed
  EXPECT_EQ(OpensOf(ChromeStore()), 1);
  EXPECT_EQ(OpensOf(FirefoxStore()), 1);

  PutCookies(ChromeStore(), StoreKind::kChromium, {At("b.test", 3)});
  Later(ChromeStore());
  stores.Refresh();
  EXPECT_EQ(OpensOf(ChromeStore()), 2);
  EXPECT_EQ(OpensOf(FirefoxStore()), 1);
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"Firefox: f.test", "Chrome: a.test", "Chrome: b.test"}));
}

TEST_F(BrowserStores, FindsProfilesAgainWhenTheBrowsersFoldersChange) {
  // From here on, every watch answers from this flag and clears it, so each true is reported once.
  files.names_changed = std::make_shared<bool>(false);
  WriteText(home.ChromeData() / "Local State", "{}");
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("a.test", 1)});
  stores.Refresh();
  // Only the data folder that exists is watched; Firefox's folder does not exist yet.
  ASSERT_EQ(files.watched, std::vector<std::string>{home.Folders().local_app_data +
                                                    "\\Google\\Chrome\\User Data"});
  const int listings = files.folder_listings;

  // Made while the browser runs, before it writes "Local State" again: the watch tells.
  PutCookies(ChromeStore("Profile 3"), StoreKind::kChromium, {At("p.test", 2)});
  // "Local State" stays unchanged, so, while the watch reports nothing, the new profile stays
  // unseen and the folders are not listed again.
  for (int tick = 0; tick < 3; ++tick) stores.RefreshIfChanged();
  EXPECT_EQ(Names(), std::vector<std::string>{"Chrome: a.test"});
  EXPECT_EQ(files.folder_listings, listings);
  *files.names_changed = true;
  // The watch's report makes the next look list the profiles again and read the new store.
  stores.RefreshIfChanged();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chrome: a.test", "Chrome (Profile 3): p.test"}));

  // Firefox installed and run for the first time: its profiles.ini appears.
  PutCookies(FirefoxStore(), StoreKind::kFirefox, {At("f.test", 3)});
  WithFirefoxDefault();
  // A new profiles.ini is noticed without any watch, and its default profile is read.
  stores.RefreshIfChanged();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Firefox: f.test", "Chrome: a.test",
                                               "Chrome (Profile 3): p.test"}));

  fs::remove_all(home.ChromeData() / "Profile 3");
  *files.names_changed = true;
  // After a removed profile folder is reported, its rows go.
  stores.RefreshIfChanged();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Firefox: f.test", "Chrome: a.test"}));
}

TEST_F(BrowserStores, ShowsTheCookiesOfARowsSiteOneLineEach) {
  WithFirefoxDefault();
  PutCookies(
      ChromeStore(), StoreKind::kChromium,
      {{.host = ".a.test", .name = "sid", .value = "secret", .expires = Second(13'500'000'007)},
       {.host = "a.test", .name = "pref", .path = "/de", .expires = std::nullopt}});
  PutCookies(ChromeStore("Profile 1"), StoreKind::kChromium,
             {{.host = "a.test", .name = "other", .expires = Second(13'500'000'008)}});
  PutCookies(
      FirefoxStore(), StoreKind::kFirefox,
      {{.host = "f.test", .name = "lang", .value = "de-DE", .expires = Second(13'500'000'009)}});
  stores.Refresh();

  // Expiry dates come as FakeDates formats them, so the expected text is built the same way.
  const std::string t7 = dates.GeneralDate(Second(13'500'000'007));
  // One line per cookie, sorted by name. The two host forms are merged, encrypted values are shown
  // as "(verschlüsselt)", and a cookie without expiry shows "Sitzungsende".
  EXPECT_EQ(stores.ContentOf("Chrome: a.test"),
            "pref=(verschlüsselt); Pfad: /de; Ablauf: Sitzungsende\n"
            "sid=(verschlüsselt); Pfad: /; Ablauf: " +
                t7);
  EXPECT_EQ(stores.ContentOf("Chrome (Profile 1): a.test"),
            "other=(verschlüsselt); Pfad: /; Ablauf: " + dates.GeneralDate(Second(13'500'000'008)));
  EXPECT_EQ(stores.ContentOf("Firefox: f.test"),
            "lang=de-DE; Pfad: /; Ablauf: " + dates.GeneralDate(Second(13'500'000'009)));
  // Only exact row names are known: a site under the wrong browser, a bare site or a name of
  // another form gives nothing.
  EXPECT_EQ(stores.ContentOf("Chrome: f.test"), std::nullopt);
  EXPECT_EQ(stores.ContentOf("a.test"), std::nullopt);
  EXPECT_EQ(stores.ContentOf("cookie@a.test.txt"), std::nullopt);

  // A site whose cookies went since the last read shows nothing.
  TestDatabase(ChromeStore()).Execute("DELETE FROM cookies");
  EXPECT_EQ(stores.ContentOf("Chrome: a.test"), std::nullopt);
  EXPECT_EQ(opener.Count(OpenMode::kReadWrite), 0);
}

}  // namespace
}  // namespace testing
}  // namespace krumel
