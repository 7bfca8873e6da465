/*
 * Checks CookieFiles, the sorted listing of one folder, through the CookieStoreTest fixture's
 * scripted file system. The fixture's files object records every folder listed and watched. It can
 * also script whether the watch reports a change, or which names it reports. Each test points
 * File1 at a folder with SetPath, then checks from the count of listings when a rescan happened,
 * and what Names and Entries hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cookies/cookie_files.h"
#include "cookies_fixture.h"

namespace krumel::testing {
namespace {

// Reads the listing by index through Count and Name.
std::vector<std::string> Names(const CookieFiles& listing) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < listing.Count(); ++i) names.push_back(listing.Name(i));
  return names;
}

class CookieListing : public CookieStoreTest {
 protected:
  // Every test here lists only names matching *.txt.
  CookieListing() { File1.SetPattern("*.txt"); }
};

TEST_F(CookieListing, ListsTxtFilesOnlyInNameOrderWithoutRegardToCase) {
  for (const char* name : {"b@two.txt", "A@one.TXT", "c@three.txt", "notes.log", "txt"}) {
    AddCookie(name);
  }
  std::filesystem::create_directory(folder.Host() / "folder.txt");

  File1.SetPath(folder.Path());

  EXPECT_EQ(Names(File1), (std::vector<std::string>{"A@one.TXT", "b@two.txt", "c@three.txt"}));
  EXPECT_EQ(File1.Path(), folder.Path());
}

// SetPath lists once, and later changes stay unseen until Refresh, which then drops a.txt and adds
// b.txt.
TEST_F(CookieListing, KeepsItsNamesUntilToldToRefresh) {
  AddCookie("a.txt");
  File1.SetPath(folder.Path());
  AddCookie("b.txt");
  std::filesystem::remove(folder.Host() / "a.txt");
  EXPECT_EQ(Names(File1), std::vector<std::string>{"a.txt"});

  File1.Refresh();
  EXPECT_EQ(Names(File1), std::vector<std::string>{"b.txt"});
}

// While the scripted watch reports nothing, five calls make no scan and miss b.txt; a single
// changed report makes exactly one scan.
TEST_F(CookieListing, RefreshIfChangedScansOnlyWhenTheWatchSaysSo) {
  auto changed = std::make_shared<bool>(true);
  files.scripted_change = changed;
  AddCookie("a.txt");
  File1.SetPath(folder.Path());
  ASSERT_EQ(files.watched_folders, std::vector<std::string>{folder.Path()});
  const std::size_t scans = files.listed_folders.size();

  *changed = false;
  AddCookie("b.txt");
  for (int tick = 0; tick < 5; ++tick) File1.RefreshIfChanged();
  EXPECT_EQ(files.listed_folders.size(), scans);
  EXPECT_EQ(Names(File1), std::vector<std::string>{"a.txt"});

  *changed = true;
  File1.RefreshIfChanged();
  EXPECT_EQ(files.listed_folders.size(), scans + 1);
  EXPECT_EQ(Names(File1), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// A watch that names the files lets the listing look at those alone: a new file takes its place
// in the order, a written one its new stamp, a deleted one goes; only "everything" (an overflow,
// a folder replaced) lists the folder again.
TEST_F(CookieListing, RefreshIfChangedLooksOnlyAtTheFilesTheWatchNames) {
  auto changes = std::make_shared<FolderChanges>();
  files.named_changes = changes;
  for (const char* name : {"b.txt", "d.txt", "gone.txt", "written.txt"}) AddCookie(name);
  File1.SetPath(folder.Path());
  const std::size_t scans = files.listed_folders.size();

  AddCookie("C.txt");
  AddCookie("written.txt", "a longer text than before\n");
  std::filesystem::remove(folder.Host() / "gone.txt");
  AddCookie("never-named.txt");
  AddCookie("notes.log");
  // notes.log fails the pattern and missing.txt does not exist, so only three of the names alter
  // the listing.
  changes->names = {"C.txt", "written.txt", "gone.txt", "notes.log", "missing.txt"};

  // Updates without listing the folder: C.txt sorts between b.txt and d.txt ignoring case, and
  // written.txt is fourth.
  EXPECT_TRUE(File1.RefreshIfChanged());
  EXPECT_EQ(files.listed_folders.size(), scans);
  EXPECT_EQ(Names(File1), (std::vector<std::string>{"b.txt", "C.txt", "d.txt", "written.txt"}));
  EXPECT_EQ(File1.Entries()[3].stamp, disk.Stamp(PathOf("written.txt")));
  EXPECT_FALSE(File1.RefreshIfChanged()) << "nothing reported since";

  changes->everything = true;
  EXPECT_TRUE(File1.RefreshIfChanged());
  EXPECT_EQ(files.listed_folders.size(), scans + 1);
  EXPECT_EQ(Names(File1),
            (std::vector<std::string>{"b.txt", "C.txt", "d.txt", "never-named.txt", "written.txt"}))
      << "a name the watch never reported is found by the next listing";
}

// An empty path and a missing folder both give no entries. No listing call may receive an empty
// path, which would reach here.txt in the current folder.
TEST_F(CookieListing, NoFolderGivesAnEmptyListingAndLooksNowhereElse) {
  // Files in the current folder must not be listed by an empty path.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Host());
  AddCookie("here.txt");

  for (const std::string& path : {std::string(), JoinPath(folder.Path(), "missing")}) {
    files.listed_folders.clear();
    File1.SetPath(path);
    File1.Refresh();
    File1.RefreshIfChanged();
    EXPECT_EQ(File1.Count(), 0u) << "path '" << path << "'";
    for (const std::string& listed : files.listed_folders) EXPECT_FALSE(listed.empty());
  }
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace krumel::testing
