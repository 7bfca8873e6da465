/*
 * Checks how a single cookie store is read and emptied, for the formats of both store kinds.
 * StoreReading builds a store with PutCookies in a temporary folder and opens it through
 * SqliteDatabase. The tests then run ReadSites, ReadCookiesOf or DeleteSites on it and compare the
 * result with expected values, or with a copy of the store edited by hand. Each TEST_P runs once
 * per StoreKind. The plain tests at the end cover what only one format has: FirefoxExpiry's units
 * and the creation_time clock of each format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "browser_stores_fixture.h"
#include "cookies/browsers/chromium_store.h"
#include "cookies/browsers/cookie_store.h"
#include "cookies/browsers/firefox_store.h"

namespace krumel {

// Found by gtest through argument-dependent lookup, so a failing comparison prints sites as
// {"name", ticks}, with "-" for a site without a date.
inline void PrintTo(const StoreSite& site, std::ostream* out) {
  *out << "{\"" << site.site << "\", " << (site.newest ? std::to_string(site.newest->ticks) : "-")
       << "}";
}

namespace testing {
namespace {

// Whole seconds as a Timestamp, on the same tick scale the fixture's At uses.
Timestamp Second(std::int64_t seconds) {
  return Timestamp{seconds * kTicksPerSecond};
}

// Parameterized by StoreKind through the instantiation at the end of this namespace, so every case
// is checked against both schemas.
class StoreReading : public ::testing::TestWithParam<StoreKind> {
 protected:
  StoreKind Kind() const { return GetParam(); }
  // The StoreFormat handed to ReadSites, ReadCookiesOf and DeleteSites must match the schema
  // PutCookies created for the same kind.
  const StoreFormat& Format() const {
    return Kind() == StoreKind::kChromium ? kChromiumStore : kFirefoxStore;
  }
  // Table and host column of the kind's schema, for the raw SQL with which tests change or
  // copy-edit a store without going through the code under test.
  const char* Table() const { return Kind() == StoreKind::kChromium ? "cookies" : "moz_cookies"; }
  const char* HostColumn() const { return Kind() == StoreKind::kChromium ? "host_key" : "host"; }

  // Read-only unless a test deletes; the file exists only once PutCookies has created it.
  SqliteDatabase Open(OpenMode mode = OpenMode::kReadOnly) {
    auto store = SqliteDatabase::Open(file.string(), mode);
    EXPECT_TRUE(store.has_value());
    return std::move(*store);
  }

  TempFolder folder;
  // Each test gets its own fresh folder, so no store carries over between cases or kinds.
  std::filesystem::path file = folder.Host() / "store";
};

TEST_P(StoreReading, GivesEachSiteOnceWithAndWithoutItsDotInOrderWithItsNewestCookie) {
  PutCookies(file, Kind(),
             {{.host = ".b.test", .name = "one", .created = Second(13'400'000'300)},
              {.host = "b.test", .name = "two", .created = Second(13'400'000'500)},
              {.host = "b.test", .name = "three", .created = Second(13'400'000'100)},
              {.host = "a.test", .created = Second(13'400'000'200)},
              {.host = ".c.test", .created = Second(13'400'000'700)},
              {.host = "www.a.test", .created = Second(13'400'000'900)}});
  SqliteDatabase store = Open();

  EXPECT_EQ(ReadSites(store, Format()),
            (std::vector<StoreSite>{{"a.test", Second(13'400'000'200)},
                                    {"b.test", Second(13'400'000'500)},
                                    {"c.test", Second(13'400'000'700)},
                                    {"www.a.test", Second(13'400'000'900)}}));
}

// A store with the schema but no rows gives an engaged, empty list, unlike an unreadable store,
// which gives nullopt.
TEST_P(StoreReading, AnEmptyStoreHasNoSites) {
  PutCookies(file, Kind(), {});
  SqliteDatabase store = Open();
  EXPECT_EQ(ReadSites(store, Format()), std::vector<StoreSite>{});
}

// A creation time of 0 in the store's units counts as no date, so the site's newest is nullopt
// rather than the epoch.
TEST_P(StoreReading, AStoreWithoutCreationTimesGivesSitesWithoutADate) {
  PutCookies(file, Kind(), {{.host = "a.test"}});
  TestDatabase(file).Execute(std::string("UPDATE ") + Table() + " SET " +
                             (Kind() == StoreKind::kChromium ? "creation_utc" : "creationTime") +
                             " = 0");
  SqliteDatabase store = Open();
  EXPECT_EQ(ReadSites(store, Format()), (std::vector<StoreSite>{{"a.test", std::nullopt}}));
}

// Host "." loses its dot and becomes the empty site. The empty site sorts before "a.test" and can
// be asked for by the empty string.
TEST_P(StoreReading, ACookieWithoutHostBelongsToTheEmptySite) {
  PutCookies(file, Kind(), {{.host = "."}, {.host = "a.test"}});
  SqliteDatabase store = Open();
  const auto sites = ReadSites(store, Format());
  ASSERT_TRUE(sites.has_value());
  ASSERT_EQ(sites->size(), 2u);
  EXPECT_EQ(sites->front().site, "");
  EXPECT_EQ(ReadCookiesOf(store, Format(), "")->size(), 1u);
}

TEST_P(StoreReading, GivesTheCookiesOfBothHostFormsOfASiteByNameAndPath) {
  PutCookies(file, Kind(),
             {{.host = "b.test", .name = "zeta", .value = "last"},
              {.host = ".b.test", .name = "alpha", .path = "/sub", .value = "second"},
              {.host = "b.test", .name = "alpha", .path = "/", .value = "first"},
              {.host = "www.b.test", .name = "other"},
              {.host = "a.test", .name = "other"}});
  SqliteDatabase store = Open();

  // An unknown site gives an empty list, not nullopt.
  const auto cookies = ReadCookiesOf(store, Format(), "b.test");
  ASSERT_TRUE(cookies.has_value());
  std::vector<std::string> seen;
  for (const StoreCookie& cookie : *cookies) seen.push_back(cookie.name + " " + cookie.path);
  EXPECT_EQ(seen, (std::vector<std::string>{"alpha /", "alpha /sub", "zeta /"}));
  EXPECT_EQ(ReadCookiesOf(store, Format(), "nowhere.test"), std::vector<StoreCookie>{});
}

// The count is of sites, not rows: "gone.test" has two rows but counts once, and
// "never-there.test" adds nothing, so 2 comes back.
TEST_P(StoreReading, DeletesTheCookiesOfTheGivenSitesAndNothingElse) {
  PutCookies(file, Kind(),
             {{.host = ".gone.test", .name = "a"},
              {.host = "gone.test", .name = "b"},
              {.host = "kept.test"},
              {.host = "www.gone.test"},
              {.host = "also-gone.test"}});
  // What the store must hold afterwards: the same store with those rows deleted by hand.
  const std::filesystem::path expected = folder.Host() / "expected";
  std::filesystem::copy_file(file, expected);
  TestDatabase(expected).Execute(std::string("DELETE FROM ") + Table() + " WHERE " + HostColumn() +
                                 " IN ('gone.test', '.gone.test', 'also-gone.test')");

  {
    // Scoped, so the connection closes before the file is dumped and checked.
    SqliteDatabase store = Open(OpenMode::kReadWrite);
    EXPECT_EQ(DeleteSites(store, Format(), {"also-gone.test", "gone.test", "never-there.test"}),
              2u);
  }
  // Comparing whole dumps shows that the other rows and every other table are untouched.
  EXPECT_EQ(DumpStore(file), DumpStore(expected));
  EXPECT_EQ(TestDatabase(file).Column(std::string("SELECT count(*) FROM ") + Table()),
            std::vector<std::string>{"1:2"});
  // Type 3 is SQLITE_TEXT; the deletion leaves the file consistent.
  EXPECT_EQ(TestDatabase(file).Column("PRAGMA integrity_check"), std::vector<std::string>{"3:ok"});
}

TEST_P(StoreReading, ADeletionThatCannotWriteLeavesTheStoreAsItWas) {
  PutCookies(file, Kind(), {{.host = "a.test"}, {.host = "b.test"}});
  const std::string before = DumpStore(file);
  // A second connection takes the write lock with BEGIN IMMEDIATE, so the deletion cannot begin
  // writing.
  TestDatabase other_writer(file);
  other_writer.Execute("BEGIN IMMEDIATE");

  {
    SqliteDatabase store = Open(OpenMode::kReadWrite);
    // Failure to write gives nullopt, which callers can tell apart from a count of 0.
    EXPECT_EQ(DeleteSites(store, Format(), {"a.test"}), std::nullopt);
  }
  // Released only after the store has closed; the unchanged dump then shows that nothing of the
  // deletion was applied.
  other_writer.Execute("ROLLBACK");
  EXPECT_EQ(DumpStore(file), before);
}

// What makes a store unreadable, each beside a store that reads.
TEST_P(StoreReading, AStoreThatIsNoneOfTheBrowsersGivesNoSites) {
  // 2000 rows with 100-byte values make a file of many pages, so a quarter of it keeps the header
  // but cuts off most of the data.
  std::vector<FixtureCookie> many;
  for (int i = 0; i < 2000; ++i) {
    many.push_back({.host = "site" + std::to_string(i) + ".test", .value = std::string(100, 'x')});
  }
  PutCookies(file, Kind(), many);
  const auto whole = std::filesystem::file_size(file);
  const std::filesystem::path other_schema = folder.Host() / "other";
  // The same table name as the real schema but other columns, so reading must fail on the columns,
  // not on a missing table.
  TestDatabase(other_schema)
      .Execute(std::string("CREATE TABLE ") + Table() + "(id INTEGER, domain TEXT);" +
               "INSERT INTO " + Table() + " VALUES(1, 'a.test');");

  // Each case builds its broken file at a path named after it, which SCOPED_TRACE also reports.
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"text", [](const auto& path) { WriteText(path, "host\tname\tvalue\n"); }},
      {"empty file", [](const auto& path) { WriteText(path, ""); }},
      {"first pages only",
       [&](const auto& path) {
         std::filesystem::copy_file(file, path);
         std::filesystem::resize_file(path, whole / 4);
       }},
      {"another schema", [&](const auto& path) { std::filesystem::copy_file(other_schema, path); }},
  };
  for (const auto& broken : cases) {
    SCOPED_TRACE(broken.what);
    const std::filesystem::path path = folder.Host() / broken.what;
    broken.make(path);
    // Opening reads nothing yet; the first statement finds out.
    auto store = SqliteDatabase::Open(path.string(), OpenMode::kReadOnly);
    ASSERT_TRUE(store.has_value());
    EXPECT_EQ(ReadSites(*store, Format()), std::nullopt);
  }
  // The original, from which the truncated copy was cut, reads in full, so the failures above come
  // from the damage alone.
  SqliteDatabase good = Open();
  EXPECT_EQ(ReadSites(good, Format())->size(), 2000u);
}

INSTANTIATE_TEST_SUITE_P(Browsers, StoreReading,
                         ::testing::Values(StoreKind::kChromium, StoreKind::kFirefox), KindName);

}  // namespace
}  // namespace testing
}  // namespace krumel

namespace krumel::testing {
namespace {

// StoreCookie holds name, path, value and expiry. Only a row written into "value" shows its value.
// A session cookie, stored with expiry 0 and has_expires 0, has no expiry.
TEST(ChromiumStore, ShowsAValueOnlyWhereTheBrowserLeftItUnencrypted) {
  TempFolder folder;
  const auto file = folder.Host() / "Cookies";
  const Timestamp expires{13'500'000'000LL * kTicksPerSecond};
  PutCookies(file, StoreKind::kChromium,
             {{.host = "a.test", .name = "hidden", .value = "secret", .expires = expires},
              {.host = "a.test", .name = "plain", .value = "open", .encrypted = false},
              {.host = "a.test", .name = "session", .expires = std::nullopt}});
  auto store = SqliteDatabase::Open(file.string(), OpenMode::kReadOnly);
  ASSERT_TRUE(store.has_value());

  EXPECT_EQ(ReadCookiesOf(*store, kChromiumStore, "a.test"),
            (std::vector<StoreCookie>{{"hidden", "/", std::nullopt, expires},
                                      {"plain", "/", "open", expires},
                                      {"session", "/", std::nullopt, std::nullopt}}));
}

TEST(FirefoxStore, KeepsItsValuesAndReadsExpiryInSecondsOrMilliseconds) {
  TempFolder folder;
  const auto file = folder.Host() / "cookies.sqlite";
  // The fixture writes the expiry in milliseconds, and the value is read back as it was stored.
  PutCookies(file, StoreKind::kFirefox, {{.host = "a.test", .name = "n", .value = "as sent"}});
  auto store = SqliteDatabase::Open(file.string(), OpenMode::kReadOnly);
  ASSERT_TRUE(store.has_value());
  EXPECT_EQ(ReadCookiesOf(*store, kFirefoxStore, "a.test"),
            (std::vector<StoreCookie>{
                {"n", "/", "as sent", Timestamp{13'500'000'000LL * kTicksPerSecond}}}));

  // 2026-12-14 04:43:34.757 UTC, as Firefox ESR wrote it in milliseconds, and the same second
  // as older stores wrote it.
  const Timestamp moment{kTicksFrom1601To1970 + 1'797'223'414'757LL * 10'000};
  // A raw expiry read as seconds gives the same moment cut to the whole second, 757 ms earlier. 0,
  // -1 and a value too large for a point in time all give no expiry.
  const struct {
    std::int64_t raw;
    std::optional<Timestamp> expected;
  } cases[] = {
      {1'797'223'414'757, moment},
      {1'797'223'414, Timestamp{moment.ticks - 757 * 10'000}},
      {0, std::nullopt},
      {-1, std::nullopt},
      {std::numeric_limits<std::int64_t>::max(), std::nullopt},
  };
  for (const auto& expiry : cases) {
    EXPECT_EQ(FirefoxExpiry(expiry.raw), expiry.expected) << expiry.raw;
  }
}

// The Chromium-kind clock counts microseconds from 1601: 11'644'473'600 seconds up to 1970, plus
// one. The Firefox-kind clock counts microseconds from 1970, so 1'000'000 is one second.
TEST(BrowserClocks, TheSameMomentFromEitherBrowserIsTheSameTime) {
  // One second after 1970 began, in each browser's units.
  EXPECT_EQ(kChromiumStore.creation_time(11'644'473'601'000'000),
            Timestamp{kTicksFrom1601To1970 + kTicksPerSecond});
  EXPECT_EQ(kFirefoxStore.creation_time(1'000'000),
            Timestamp{kTicksFrom1601To1970 + kTicksPerSecond});
  // Cookies that Chromium and Firefox set one after the other in one run, under a second apart.
  const auto chromium = kChromiumStore.creation_time(13'441'610'613'949'338);
  // Both values must be engaged before the tick difference can be taken.
  const auto firefox = kFirefoxStore.creation_time(1'797'137'014'757'173);
  ASSERT_TRUE(chromium && firefox);
  EXPECT_LT(firefox->ticks - chromium->ticks, kTicksPerSecond);
  EXPECT_GT(firefox->ticks, chromium->ticks);
  // Past what a point in time holds.
  EXPECT_EQ(kChromiumStore.creation_time(std::numeric_limits<std::int64_t>::max()), std::nullopt);
}

}  // namespace
}  // namespace krumel::testing
