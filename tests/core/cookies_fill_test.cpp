/*
 * Checks how the selected cookie view fills its list from the cookie folder. Each test adds files
 * and calls InitCookieFiles to point the listing at the folder. It then calls FillCookieList,
 * which appends rows, or RebuildCookieList, which starts over. Rows carry an image, name,
 * provider, status, status id and date. Settings under "Cookies" decide which files count as
 * "Gesichert", and state.CookieCount takes the listing's count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cookies_fixture.h"
#include "settings/first_run_defaults.h"

namespace krumel::testing {
namespace {

class CookieFill : public CookieStoreTest {
 protected:
  // Starts from the first-run settings, so each test changes only the keys it names.
  CookieFill() { WriteFirstRunDefaults(store); }

  // Gives the date text in the rows' format, or "(no date)" when no write time can be read.
  std::string DateOf(const std::string& name) {
    const auto written = disk.LastWriteTime(PathOf(name));
    return written ? dates.GeneralDate(*written) : "(no date)";
  }
};

// Rows follow the case-insensitive listing order. The provider is the third line without its path,
// so alpha.example/a/ gives alpha.example, and CR LF endings are handled. An empty file gets
// "Keine Providerinformationen". With Items 2, the file named by CName2 gets image 2, "Gesichert"
// and id "1".
TEST_F(CookieFill, OneRowPerFileInListingOrderWithProviderStatusAndDate) {
  AddCookie("user@zeta.example[1].txt", "SID\n1\nzeta.example/\n");
  AddCookie("User@Alpha.example[2].txt", "id\r\nv\r\nalpha.example/a/\r\n");
  AddCookie("user@baer.example[1].txt", "k\nv\nb\xe4r.example/\n");
  AddCookie("empty.txt", "");
  store.SaveSetting("Cookies", "CName2", "user@zeta.example[1].txt");
  store.SaveSetting("Cookies", "Items", "2");

  selected.InitCookieFiles();
  selected.FillCookieList();

  const std::vector<CookieRow> expected = {
      {1, "empty.txt", "Keine Providerinformationen", "Aktiv", "0", DateOf("empty.txt")},
      {1, "User@Alpha.example[2].txt", "alpha.example", "Aktiv", "0",
       DateOf("User@Alpha.example[2].txt")},
      {1, "user@baer.example[1].txt", "b\xc3\xa4r.example", "Aktiv", "0",
       DateOf("user@baer.example[1].txt")},
      {2, "user@zeta.example[1].txt", "zeta.example", "Gesichert", "1",
       DateOf("user@zeta.example[1].txt")},
  };
  EXPECT_EQ(list.rows, expected);
  EXPECT_EQ(state.CookieCount, 4u);
}

// The second fill appends the same two rows again, giving 4 in all, whereas RebuildCookieList
// clears the list first.
TEST_F(CookieFill, RefreshesTheListingAndOnlyAddsRows) {
  AddCookie("a.txt");
  selected.InitCookieFiles();
  AddCookie("b.txt");

  selected.FillCookieList();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(state.CookieCount, 2u);

  selected.FillCookieList();
  EXPECT_EQ(list.rows.size(), 4u) << "the fill appends; removing rows is the caller's part";

  selected.RebuildCookieList();
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// The start points the listing at the folder and fills the list: one listing and one read of
// each file, the watch telling whether anything changed in between.
TEST_F(CookieFill, TheStartListsTheFolderOnceAndReadsEachFileOnce) {
  // The watch reports no change, so the fill must not list the folder again after InitCookieFiles.
  auto changed = std::make_shared<bool>(false);
  files.scripted_change = changed;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) AddCookie(name);

  selected.InitCookieFiles();
  selected.FillCookieList();

  EXPECT_EQ(files.listed_folders.size(), 1u);
  // One open per file shows each was read once.
  EXPECT_EQ(files.opened.size(), 3u);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

// CName1 names a.txt, yet with Items missing or 0 that name is not applied, and the row stays
// active.
TEST_F(CookieFill, WithoutItemsEveryRowIsActive) {
  for (const char* items : {static_cast<const char*>(nullptr), "0"}) {
    if (items) {
      store.SaveSetting("Cookies", "Items", items);
    } else {
      store.DeleteSetting("Cookies", "Items");
    }
    store.SaveSetting("Cookies", "CName1", "a.txt");
    AddCookie("a.txt");
    selected.InitCookieFiles();
    selected.RebuildCookieList();
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].image, 1) << "Items " << (items ? items : "missing");
    EXPECT_EQ(list.rows[0].status, "Aktiv");
    EXPECT_EQ(list.rows[0].status_id, "0");
  }
}

TEST_F(CookieFill, AFileGoneAfterTheRefreshGetsNoRowAndTheFillGoesOn) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) AddCookie(name);
  // b.txt disappears after the listing, so it is gone when the fill reaches it.
  files.vanishing.insert(PathOf("b.txt"));
  selected.InitCookieFiles();

  selected.FillCookieList();

  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "c.txt"}));
  EXPECT_EQ(state.CookieCount, 3u) << "the count is the listing's, taken right after the refresh";
  // Row 1 is now c.txt, read normally.
  EXPECT_EQ(list.rows[1].provider, "site.example");
}

// Which step fails for the protected file: opening it or reading it.
enum class Trouble { kOpen, kRead };

class UnreadableCookie : public CookieFill, public ::testing::WithParamInterface<Trouble> {};

// Either failure keeps the row: status and image come from the settings and the date from the
// disk, while the provider stays empty.
TEST_P(UnreadableCookie, KeepsItsRowWithDateAndNoProvider) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) AddCookie(name);
  // Marks b.txt so its row shows "Gesichert" without its content being read.
  Protect("b.txt");
  auto& failing = GetParam() == Trouble::kOpen ? files.failing_opens : files.failing_reads;
  failing.insert(PathOf("b.txt"));
  selected.InitCookieFiles();

  selected.FillCookieList();

  EXPECT_EQ(RowNames(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  const CookieRow broken = list.rows[1];
  EXPECT_EQ(broken.provider, "");
  EXPECT_EQ(broken.date, DateOf("b.txt"));
  EXPECT_EQ(broken.status, "Gesichert");
  EXPECT_EQ(broken.image, 2);
  EXPECT_EQ(list.rows[2].provider, "site.example");
}

INSTANTIATE_TEST_SUITE_P(Troubles, UnreadableCookie,
                         ::testing::Values(Trouble::kOpen, Trouble::kRead));

// An empty CookiePath and a missing folder both give no rows, a count of 0 and no files opened.
TEST_F(CookieFill, NoCookieFolderGivesAnEmptyList) {
  for (const std::string& path : {std::string(), JoinPath(folder.Path(), "missing")}) {
    state.CookiePath = path;
    selected.InitCookieFiles();
    selected.RebuildCookieList();
    EXPECT_TRUE(list.rows.empty());
    EXPECT_EQ(state.CookieCount, 0u);
    EXPECT_TRUE(files.opened.empty());
  }
}

}  // namespace
}  // namespace krumel::testing
