/*
 * Tests that `RebuildCookieList` opens a cookie file again only when its name is new or its size
 * or write time changed. Reads are counted from the paths `TroubledFiles` records as opened. After
 * each rebuild the rows are compared with those of a second `Selected` built straight on the disk,
 * with its own listing and list view but the same state and store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cookies_fixture.h"

namespace krumel::testing {
namespace {

// A rebuild reads a cookie file again only when its name is new or its size or write time
// changed; what the list shows is what reading every file would show.
class CookieRebuild : public CookieStoreTest {
 protected:
  // Every test here fills or rebuilds, which needs the cookie files set up first.
  CookieRebuild() { selected.InitCookieFiles(); }

  // Counts by the joined path the program opens, not by the bare file name.
  int OpensOf(const std::string& name) const {
    return static_cast<int>(std::count(files.opened.begin(), files.opened.end(), PathOf(name)));
  }
  // "(no row)" tells a missing row apart from a row whose provider is empty.
  std::string ProviderShown(const std::string& name) const {
    for (const CookieRow& row : list.rows) {
      if (row.name == name) return row.provider;
    }
    return "(no row)";
  }
  void SetWriteTime(const std::string& name, std::filesystem::file_time_type when) {
    std::filesystem::last_write_time(folder.Host() / name, when);
  }
  std::filesystem::file_time_type WriteTime(const std::string& name) const {
    return std::filesystem::last_write_time(folder.Host() / name);
  }

  // The rows a fresh program would show for the same folder and settings.
  std::vector<CookieRow> RowsOfAFreshFill() {
    // Built on `disk` rather than `files`, so no failures injected into the fixture's files apply,
    // and it starts with nothing cached.
    CookieFiles fresh_listing{disk};
    CookieFolderSource fresh_folder{disk, fresh_listing};
    FakeListView fresh_list;
    Selected fresh{SelectedContext{
        state, store, dates, fresh_listing, {&fresh_folder}, fresh_list, Text2, messages}};
    fresh.InitCookieFiles();
    fresh.FillCookieList();
    return fresh_list.rows;
  }
};

// a.txt is rewritten at the same size, so only its write time, moved 5 seconds later, can show the
// change. b.txt is protected before the rebuild: a status change alone must not reread it.
TEST_F(CookieRebuild, ReadsOnlyNewAndChangedFiles) {
  AddCookie("a.txt", "k\nv\nalt.example/\n");
  AddCookie("b.txt", "k\nv\nbleibt.example/\n");
  selected.FillCookieList();
  ASSERT_EQ(OpensOf("a.txt"), 1);
  const auto a_written = WriteTime("a.txt");

  AddCookie("a.txt", "k\nv\nneu.example/\n");  // same size, content changed
  SetWriteTime("a.txt", a_written + std::chrono::seconds(5));
  AddCookie("c.txt", "k\nv\nneu-da.example/\n");
  Protect("b.txt");
  selected.RebuildCookieList();

  EXPECT_EQ(OpensOf("a.txt"), 2);
  EXPECT_EQ(OpensOf("b.txt"), 1) << "an unchanged file is not read again";
  EXPECT_EQ(OpensOf("c.txt"), 1);
  EXPECT_EQ(ProviderShown("a.txt"), "neu.example");
  EXPECT_EQ(list.rows, RowsOfAFreshFill());
}

TEST_F(CookieRebuild, KeepsUnchangedFilesAmongOnesThatCameAndWent) {
  using Names = std::vector<std::string>;
  const Names kept = {"a.txt", "c.txt", "D.txt"};
  // The new names sort before, between and after the kept ones, with mixed case, so the kept files
  // must be matched in the middle of a changing order.
  const Names came = {"0.txt", "b_.txt", "Ca.txt", "zz.txt"};
  for (const std::string& name : Names{"a.txt", "B.txt", "c.txt", "D.txt", "e.txt"}) {
    AddCookie(name);
  }
  selected.FillCookieList();

  std::filesystem::remove(folder.Host() / "B.txt");
  std::filesystem::remove(folder.Host() / "e.txt");
  for (const std::string& name : came) AddCookie(name);
  selected.RebuildCookieList();

  for (const std::string& name : kept) EXPECT_EQ(OpensOf(name), 1) << name << " is unchanged";
  for (const std::string& name : came) EXPECT_EQ(OpensOf(name), 1) << name;
  EXPECT_EQ(list.rows, RowsOfAFreshFill());
}

enum class Change { kLongerSameTime, kSameSizeNewerTime, kDeletedAndMadeAgain };

struct ChangeCase {
  const char* what;
  Change change;
  const char* provider;
};

class ChangedCookie : public CookieRebuild, public ::testing::WithParamInterface<ChangeCase> {
 protected:
  // Changes the file "a.txt", which showed "alt.example", between two rebuilds.
  void ApplyChange() {
    const auto written = WriteTime("a.txt");
    switch (GetParam().change) {
      case Change::kLongerSameTime:
        AddCookie("a.txt", "k\nv\nlaenger.example/\n");
        SetWriteTime("a.txt", written);
        break;
      case Change::kSameSizeNewerTime:
        AddCookie("a.txt", "k\nv\nnew.example/\n");
        SetWriteTime("a.txt", written + std::chrono::seconds(1));
        break;
      case Change::kDeletedAndMadeAgain:
        std::filesystem::remove(folder.Host() / "a.txt");
        selected.RebuildCookieList();
        ASSERT_EQ(ProviderShown("a.txt"), "(no row)");
        AddCookie("a.txt", "k\nv\nwieder.example/\n");
        break;
    }
  }
};

TEST_P(ChangedCookie, IsReadAgain) {
  AddCookie("a.txt", "k\nv\nalt.example/\n");
  AddCookie("b.txt");
  selected.FillCookieList();
  ASSERT_EQ(ProviderShown("a.txt"), "alt.example");

  ApplyChange();
  selected.RebuildCookieList();

  EXPECT_EQ(ProviderShown("a.txt"), GetParam().provider);
  EXPECT_EQ(list.rows, RowsOfAFreshFill());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedCookie,
    ::testing::Values(
        ChangeCase{"longer_same_write_time", Change::kLongerSameTime, "laenger.example"},
        ChangeCase{"same_size_newer_write_time", Change::kSameSizeNewerTime, "new.example"},
        ChangeCase{"deleted_and_made_again", Change::kDeletedAndMadeAgain, "wieder.example"}),
    CaseName<ChangeCase>);

// A file that could not be opened at the fill is not taken as read, so the next rebuild opens it
// again.
TEST_F(CookieRebuild, AnUnreadableFileIsTriedAgainAtTheNextRebuild) {
  AddCookie("a.txt", "k\nv\nsite.example/\n");
  files.failing_opens.insert(PathOf("a.txt"));
  selected.FillCookieList();
  ASSERT_EQ(ProviderShown("a.txt"), "");

  files.failing_opens.clear();
  selected.RebuildCookieList();

  EXPECT_EQ(ProviderShown("a.txt"), "site.example");
}

// Protect changed a row in place, yet the rebuild still swaps in all the rows with one replacement
// of the list.
TEST_F(CookieRebuild, ReplacesTheRowsInOneStep) {
  AddCookie("a.txt");
  selected.FillCookieList();
  Protect("a.txt");

  selected.RebuildCookieList();

  EXPECT_EQ(list.replacements, 1) << "the list keeps its selection only when it is not emptied";
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0].status, "Gesichert");
}

}  // namespace
}  // namespace krumel::testing
