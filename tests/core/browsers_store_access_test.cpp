/*
 * Checks that SQLite cookie stores are opened, read and swept without disturbing a browser's
 * files. The fixture opens a store with OpenStoreForReading over the real file system and then
 * runs ReadSites with a store format; nullopt means the open was refused. Tests build stores with
 * PutCookies and drive a live or crashed writer through TestDatabase. They compare the whole
 * folder's bytes before and after, so any file created, removed or rewritten shows up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "browser_stores_fixture.h"
#include "cookies/browsers/chromium_store.h"
#include "cookies/browsers/cookie_store.h"
#include "cookies/browsers/firefox_store.h"
#include "cookies/browsers/store_access.h"

namespace krumel::testing {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so journals and logs compare byte for byte.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Every file in the folder with its whole content.
std::map<std::string, std::string> FolderContent(const fs::path& folder) {
  // A map keyed by file name, so two snapshots are equal only when the same files exist with the
  // same bytes.
  std::map<std::string, std::string> content;
  for (const auto& entry : fs::directory_iterator(folder)) {
    content[entry.path().filename().string()] = Bytes(entry.path());
  }
  return content;
}

// Hosts run prefix0.test to prefix(count-1).test, each with a 60-byte value; 400 of them fill many
// database pages.
std::vector<FixtureCookie> ManySites(int count, std::string_view prefix = "site") {
  std::vector<FixtureCookie> cookies;
  for (int i = 0; i < count; ++i) {
    cookies.push_back(
        {.host = std::string(prefix) + std::to_string(i) + ".test", .value = std::string(60, 'v')});
  }
  return cookies;
}

class StoreAccess : public ::testing::Test {
 protected:
  // Returns nullopt only when the store can't be opened for reading, and otherwise what ReadSites
  // gives.
  std::optional<std::vector<StoreSite>> ReadWithProgram(const fs::path& file,
                                                        const StoreFormat& format) {
    auto store = OpenStoreForReading(files, opener, file.string());
    if (!store) return std::nullopt;
    return ReadSites(*store, format);
  }

  TempFolder folder;
  StdFileSystem files;
  SqliteOpener opener;
};

TEST_F(StoreAccess, AReadDoesNotRollBackTheJournalOfAWriterThatCrashed) {
  const fs::path live = folder.Host() / "live" / "Cookies";
  PutCookies(live, StoreKind::kChromium, ManySites(400));
  // A writer that has changed more pages than its cache holds has written some into the store,
  // with the old pages in its journal. Copying both files then is what a crash leaves behind.
  TestDatabase writer(live);
  // A two-page cache makes the update of all 400 rows spill changed pages into the store before
  // commit, while the journal holds the old pages. The open transaction keeps the journal present
  // for the copy.
  writer.Execute("PRAGMA cache_size = 2; BEGIN; UPDATE cookies SET value = 'half-done';");
  const fs::path crashed = folder.Host() / "crashed";
  fs::create_directories(crashed);
  fs::copy_file(live, crashed / "Cookies");
  fs::copy_file(fs::path(live.string() + "-journal"), crashed / "Cookies-journal");
  // Only the live store is rolled back; the copies stay as a crash would leave them.
  writer.Execute("ROLLBACK");
  const auto before = FolderContent(crashed);
  // A non-empty journal shows the copy caught the writer mid-transaction.
  ASSERT_FALSE(before.at("Cookies-journal").empty());

  // SQLite rolls back such a hot journal on open, rewriting the files. The reader must instead
  // refuse and leave the folder byte-identical.
  EXPECT_EQ(ReadWithProgram(crashed / "Cookies", kChromiumStore), std::nullopt);
  EXPECT_EQ(FolderContent(crashed), before);
}

TEST_F(StoreAccess, AWalStoreThatNothingHasOpenIsReadWithoutAFileChanging) {
  const struct {
    const char* what;
    bool empty_log;
    bool index;
  } cases[] = {
      {"no log", false, false},
      {"Firefox left an empty log", true, false},
      {"a crash left the index alone", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path profile = folder.Host() / c.what;
    PutCookies(profile / "cookies.sqlite", StoreKind::kFirefox, ManySites(30));
    if (c.empty_log) WriteText(profile / "cookies.sqlite-wal", "");
    // A 32768-byte index of zeros must be left exactly as it is.
    if (c.index) WriteText(profile / "cookies.sqlite-shm", std::string(32768, '\0'));
    const auto before = FolderContent(profile);

    const auto sites = ReadWithProgram(profile / "cookies.sqlite", kFirefoxStore);
    ASSERT_TRUE(sites.has_value());
    EXPECT_EQ(sites->size(), 30u);
    // Opening a WAL database normally creates or writes its -wal and -shm files, so any such
    // change would fail this comparison.
    EXPECT_EQ(FolderContent(profile), before);
  }
}

TEST_F(StoreAccess, AWalStoreInUseIsReadWithItsLogAndTheStoreAndLogStayAsTheyAre) {
  const fs::path store = folder.Host() / "cookies.sqlite";
  PutCookies(store, StoreKind::kFirefox, ManySites(10, "old"));
  // The browser runs: its connection is open and its latest cookies are still in the log.
  TestDatabase browser(store);
  // With automatic checkpoints off, the five new rows exist only in the log, so the reader sees
  // them only if it reads the log.
  browser.Execute("PRAGMA wal_autocheckpoint = 0;");
  std::string inserts;
  for (const FixtureCookie& cookie : ManySites(5, "new")) {
    inserts += InsertStatement(StoreKind::kFirefox, cookie);
  }
  browser.Execute(inserts);
  const std::string store_before = Bytes(store);
  const std::string log_before = Bytes(store.string() + "-wal");
  ASSERT_FALSE(log_before.empty());

  const auto sites = ReadWithProgram(store, kFirefoxStore);
  ASSERT_TRUE(sites.has_value());
  // The 10 old rows plus the 5 new ones from the log.
  EXPECT_EQ(sites->size(), 15u);
  // Both files unchanged shows that no checkpoint ran.
  EXPECT_EQ(Bytes(store), store_before);
  EXPECT_EQ(Bytes(store.string() + "-wal"), log_before);
}

TEST_F(StoreAccess, TheSweepKeepsEveryFileOfTheStoreAndItsJournalMode) {
  const struct {
    StoreKind kind;
    const char* name;
    const char* kept;  // the file the browser leaves beside its store, empty
  } cases[] = {
      {StoreKind::kChromium, "Cookies", "Cookies-journal"},
      {StoreKind::kFirefox, "cookies.sqlite", "cookies.sqlite-wal"},
  };
  for (const auto& store : cases) {
    SCOPED_TRACE(store.name);
    const fs::path file = folder.Host() / store.name;
    PutCookies(file, store.kind, ManySites(3));
    // The empty side file a browser leaves must survive the sweep.
    WriteText(folder.Host() / store.kept, "");
    const std::string mode_before = TestDatabase(file).Column("PRAGMA journal_mode").at(0);

    {
      // The block ends the writable store's life before the checks below.
      auto writable = OpenStoreForWriting(opener, file.string());
      ASSERT_TRUE(writable.has_value());
      // Removing site1.test matches one of the three sites.
      EXPECT_EQ(DeleteSites(*writable,
                            store.kind == StoreKind::kChromium ? kChromiumStore : kFirefoxStore,
                            {"site1.test"}),
                1u);
    }
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::exists(folder.Host() / store.kept));
    // The sweep must not switch the store's journal mode.
    EXPECT_EQ(TestDatabase(file).Column("PRAGMA journal_mode").at(0), mode_before);
    EXPECT_EQ(TestDatabase(file).Column(
                  "SELECT count(*) FROM " +
                  std::string(store.kind == StoreKind::kChromium ? "cookies" : "moz_cookies")),
              std::vector<std::string>{"1:2"});
  }
}

}  // namespace
}  // namespace krumel::testing
