/*
 * Checks the sweep that deletes each listed cookie file not named as protected. Each test lists
 * the folder with InitCookieFiles before DeleteUnprotected, since the sweep works on that listing.
 * The number of files actually deleted is added to the stored Startup counter. That total is
 * written back to the store and to state.Counter and shown in the status line, and the list is
 * then rebuilt from the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cookies_fixture.h"
#include "settings/first_run_defaults.h"

namespace krumel::testing {
namespace {

class CookieSweep : public CookieStoreTest {
 protected:
  // Every test begins with the first-run settings; tests that need a setting absent delete it
  // afterwards.
  CookieSweep() { WriteFirstRunDefaults(store); }

  void AddCookies(const std::vector<std::string>& names) {
    for (const std::string& name : names) AddCookie(name);
  }
  // The counter as stored text, so tests see exactly what was written back, such as "7" for a
  // stored "007".
  std::string Counter() const { return store.GetSetting("Startup", "Counter"); }
};

// Worked case: stored counter 7 plus three deleted files gives 10, for the store and the variable
// alike; only the two protected files stay as rows, so the count is 2.
TEST_F(CookieSweep, DeletesTheActiveFilesKeepsTheProtectedAndCountsOn) {
  AddCookies({"a.txt", "b.txt", "c.txt", "keep1.txt", "keep2.txt"});
  Protect("keep1.txt");
  Protect("keep2.txt");
  store.SaveSetting("Startup", "Counter", "7");
  state.Counter = "100";  // the setting, not the variable, is the base
  selected.InitCookieFiles();
  selected.FillCookieList();

  selected.DeleteUnprotected();

  for (const char* gone : {"a.txt", "b.txt", "c.txt"}) EXPECT_FALSE(OnDisk(gone)) << gone;
  EXPECT_TRUE(OnDisk("keep1.txt"));
  EXPECT_TRUE(OnDisk("keep2.txt"));
  EXPECT_EQ(Counter(), "10");
  EXPECT_EQ(state.Counter, "10");
  EXPECT_EQ(Text2.text, "Bisher gel\xc3\xb6schte Cookie's:  10");
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"keep1.txt", "keep2.txt"}));
  EXPECT_EQ(state.CookieCount, 2u);
}

// Without a stored counter the base is 0, so four deletions give 4.
TEST_F(CookieSweep, AMissingCounterCountsFromZero) {
  store.DeleteSetting("Startup", "Counter");
  AddCookies({"a.txt", "b.txt", "c.txt", "d.txt"});
  selected.InitCookieFiles();

  selected.DeleteUnprotected();

  EXPECT_EQ(Counter(), "4");
  EXPECT_EQ(Text2.text, "Bisher gel\xc3\xb6schte Cookie's:  4");
}

// With Items removed, the CName1 entry protects nothing and both files go.
TEST_F(CookieSweep, WithoutItemsEveryListedFileGoes) {
  store.DeleteSetting("Cookies", "Items");
  store.SaveSetting("Cookies", "CName1", "a.txt");
  AddCookies({"a.txt", "b.txt"});
  selected.InitCookieFiles();

  selected.DeleteUnprotected();

  EXPECT_FALSE(OnDisk("a.txt"));
  EXPECT_FALSE(OnDisk("b.txt"));
  EXPECT_EQ(Counter(), "2");
}

// Nothing is deleted, yet the counter is still parsed, written back and shown.
TEST_F(CookieSweep, NothingToDeleteStillWritesAndShowsTheCounter) {
  AddCookie("keep.txt");
  Protect("keep.txt");
  store.SaveSetting("Startup", "Counter", "007");
  selected.InitCookieFiles();

  selected.DeleteUnprotected();

  EXPECT_TRUE(OnDisk("keep.txt"));
  EXPECT_EQ(Counter(), "7") << "read as a number and written back";
  EXPECT_EQ(Text2.text, "Bisher gel\xc3\xb6schte Cookie's:  7");
  EXPECT_EQ(RowNames(), std::vector<std::string>{"keep.txt"});
}

enum class Trouble { kLocked, kGoneAlready };

class UndeletableCookie : public CookieSweep, public ::testing::WithParamInterface<Trouble> {};

// Base 5 plus the two files that did go gives 7, and b.txt is not counted. A locked b.txt stays
// listed and a vanished one does not, as the list comes from the disk after the sweep.
TEST_P(UndeletableCookie, IsSkippedAndNotCountedWhileTheOthersGo) {
  AddCookies({"a.txt", "b.txt", "c.txt"});
  store.SaveSetting("Startup", "Counter", "5");
  selected.InitCookieFiles();
  if (GetParam() == Trouble::kLocked) {
    files.failing_deletes.insert(PathOf("b.txt"));
  } else {
    std::filesystem::remove(folder.Host() / "b.txt");
  }

  selected.DeleteUnprotected();

  EXPECT_FALSE(OnDisk("a.txt"));
  EXPECT_FALSE(OnDisk("c.txt"));
  EXPECT_EQ(Counter(), "7");
  EXPECT_EQ(Text2.text, "Bisher gel\xc3\xb6schte Cookie's:  7");
  const std::vector<std::string> left = GetParam() == Trouble::kLocked
                                            ? std::vector<std::string>{"b.txt"}
                                            : std::vector<std::string>{};
  EXPECT_EQ(RowNames(), left) << "the list is rebuilt all the same";
}

INSTANTIATE_TEST_SUITE_P(Troubles, UndeletableCookie,
                         ::testing::Values(Trouble::kLocked, Trouble::kGoneAlready));

// late.txt arrives after the listing, so it survives. The count seen at the first delete is 3
// although it was set to 0 just before, so the sweep takes its count from that listing.
TEST_F(CookieSweep, WorksOnTheListingAsLastRefreshed) {
  AddCookies({"a.txt", "b.txt", "c.txt"});
  selected.InitCookieFiles();
  AddCookie("late.txt");
  std::optional<std::size_t> count_while_deleting;
  files.on_delete = [&](const std::string&) {
    if (!count_while_deleting) count_while_deleting = state.CookieCount;
  };
  state.CookieCount = 0;

  selected.DeleteUnprotected();

  EXPECT_EQ(count_while_deleting, 3u);
  EXPECT_TRUE(OnDisk("late.txt"));
  EXPECT_EQ(Counter(), "3");
  EXPECT_EQ(RowNames(), std::vector<std::string>{"late.txt"});
  EXPECT_EQ(state.CookieCount, 1u);
}

TEST_F(CookieSweep, NoCookieFolderDeletesNothingAnywhere) {
  // An empty path must not lead to the current folder or the drive root.
  const auto previous = std::filesystem::current_path();
  // The working folder becomes the cookie folder, so an empty path resolving to it would reach
  // a.txt and b.txt and fail the test.
  std::filesystem::current_path(folder.Host());
  AddCookies({"a.txt", "b.txt"});
  store.SaveSetting("Startup", "Counter", "3");

  for (const std::string& path : {std::string(), JoinPath(folder.Path(), "missing")}) {
    state.CookiePath = path;
    selected.InitCookieFiles();
    selected.FillCookieList();
    selected.DeleteUnprotected();
  }
  std::filesystem::current_path(previous);

  EXPECT_TRUE(files.delete_attempts.empty());
  EXPECT_TRUE(OnDisk("a.txt"));
  EXPECT_TRUE(OnDisk("b.txt"));
  EXPECT_TRUE(list.rows.empty());
  EXPECT_EQ(Counter(), "3");
  EXPECT_EQ(Text2.text, "Bisher gel\xc3\xb6schte Cookie's:  3");
}

}  // namespace
}  // namespace krumel::testing
