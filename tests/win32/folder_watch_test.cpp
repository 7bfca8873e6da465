#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "cookies/cookie_files.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"
#include "win32/scratch_folder.h"

namespace krumel {
namespace {

using testing::PutFile;
using testing::ScratchFolder;

// The system delivers change notifications on its own schedule. The test keeps a notification
// of its own on the folder and waits for it, so that it never guesses with a sleep; the watch
// under test has been told by then as well.
class FolderWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    watch_ = files_.WatchFolder(folder_.Path());
    ASSERT_TRUE(watch_->NamesMayHaveChanged()) << "the first call always answers true";
    witness_.Reset(
        FindFirstChangeNotificationW(folder_.Wide().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME));
    ASSERT_TRUE(witness_);
  }

  // Waits until the system has reported a change of names in the folder.
  void WaitForNames() {
    ASSERT_EQ(WaitForSingleObject(witness_.get(), 10'000), WAIT_OBJECT_0);
    ASSERT_TRUE(FindNextChangeNotification(witness_.get()));
  }

  ScratchFolder folder_;
  Win32FileSystem files_;
  std::unique_ptr<FolderWatch> watch_;
  ChangeNotificationHandle witness_;
};

TEST_F(FolderWatchTest, IdleFolderAnswersFalse) {
  EXPECT_FALSE(watch_->NamesMayHaveChanged());
  EXPECT_FALSE(watch_->NamesMayHaveChanged());
}

TEST_F(FolderWatchTest, AddRenameAndRemoveEachAnswerTrueOnce) {
  ASSERT_TRUE(PutFile(folder_.WidePath(L"new.txt"), "x"));
  WaitForNames();
  EXPECT_TRUE(watch_->NamesMayHaveChanged()) << "added";
  EXPECT_FALSE(watch_->NamesMayHaveChanged()) << "re-armed after the answer";

  ASSERT_TRUE(
      MoveFileW(folder_.WidePath(L"new.txt").c_str(), folder_.WidePath(L"renamed.txt").c_str()));
  WaitForNames();
  EXPECT_TRUE(watch_->NamesMayHaveChanged()) << "renamed";
  EXPECT_FALSE(watch_->NamesMayHaveChanged());

  ASSERT_TRUE(DeleteFileW(folder_.WidePath(L"renamed.txt").c_str()));
  WaitForNames();
  EXPECT_TRUE(watch_->NamesMayHaveChanged()) << "removed";
  EXPECT_FALSE(watch_->NamesMayHaveChanged());
}

// The cookie folder removed and made again, or renamed away and back, while the program runs (a
// cleaning tool, a browser's "clear data"): the watch must not stay blind on the folder that went.
class ReplacedFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectoryW(cookies_.c_str(), nullptr));
    watch_ = files_.WatchFolder(ToUtf8(cookies_));
    ASSERT_TRUE(watch_->NamesMayHaveChanged());
    ASSERT_FALSE(watch_->NamesMayHaveChanged());
    parent_witness_.Reset(
        FindFirstChangeNotificationW(parent_.Wide().c_str(), FALSE, FILE_NOTIFY_CHANGE_DIR_NAME));
    ASSERT_TRUE(parent_witness_);
  }

  void WaitFor(ChangeNotificationHandle& witness) {
    ASSERT_EQ(WaitForSingleObject(witness.get(), 10'000), WAIT_OBJECT_0);
    ASSERT_TRUE(FindNextChangeNotification(witness.get()));
  }

  // Once the folder at the path is the new one: a cookie arrives there and is noticed, and the
  // watch is armed on it again (an idle call answers false).
  void ExpectTheNewFolderWatched() {
    EXPECT_TRUE(watch_->NamesMayHaveChanged()) << "the folder was replaced";
    ChangeNotificationHandle witness(
        FindFirstChangeNotificationW(cookies_.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME));
    ASSERT_TRUE(witness);
    EXPECT_FALSE(watch_->NamesMayHaveChanged()) << "armed again on the new folder";
    for (const wchar_t* name : {L"\\neu@site[1].txt", L"\\zweit@site[1].txt"}) {
      ASSERT_TRUE(PutFile(cookies_ + name, "x"));
      WaitFor(witness);
      EXPECT_TRUE(watch_->NamesMayHaveChanged()) << "a cookie in the new folder";
      EXPECT_FALSE(watch_->NamesMayHaveChanged());
    }
  }

  ScratchFolder parent_;
  std::wstring cookies_ = parent_.WidePath(L"INetCookies");
  Win32FileSystem files_;
  std::unique_ptr<FolderWatch> watch_;
  ChangeNotificationHandle parent_witness_;
};

// As the recycle bin removes a folder: moved out of the way and removed there; then a new folder
// is made at the path. (A folder that a program removes in place while another one holds a handle
// on it stays until that handle is closed, so only a new folder can stand at the path.)
TEST_F(ReplacedFolderTest, RemovedAndMadeAgain) {
  const std::wstring binned = parent_.WidePath(L"Papierkorb");
  ASSERT_TRUE(MoveFileW(cookies_.c_str(), binned.c_str()));
  ASSERT_TRUE(RemoveDirectoryW(binned.c_str()));
  WaitFor(parent_witness_);
  EXPECT_TRUE(watch_->NamesMayHaveChanged()) << "the folder went";
  EXPECT_TRUE(watch_->NamesMayHaveChanged()) << "no folder to watch: every call lists";

  ASSERT_TRUE(CreateDirectoryW(cookies_.c_str(), nullptr));
  WaitFor(parent_witness_);
  ExpectTheNewFolderWatched();
}

TEST_F(ReplacedFolderTest, RenamedAwayAndBack) {
  const std::wstring away = parent_.WidePath(L"weg");
  ASSERT_TRUE(MoveFileW(cookies_.c_str(), away.c_str()));
  WaitFor(parent_witness_);
  ASSERT_TRUE(MoveFileW(away.c_str(), cookies_.c_str()));
  WaitFor(parent_witness_);
  ExpectTheNewFolderWatched();
}

TEST_F(ReplacedFolderTest, TheCookieListingSeesTheNewFolder) {
  CookieFiles listing(files_);
  listing.SetPattern("*.txt");
  listing.SetPath(ToUtf8(cookies_));
  const std::wstring binned = parent_.WidePath(L"Papierkorb");
  ASSERT_TRUE(MoveFileW(cookies_.c_str(), binned.c_str()));
  ASSERT_TRUE(RemoveDirectoryW(binned.c_str()));
  ASSERT_TRUE(CreateDirectoryW(cookies_.c_str(), nullptr));
  ASSERT_TRUE(PutFile(cookies_ + L"\\neu@site[1].txt", "x"));
  WaitFor(parent_witness_);

  EXPECT_TRUE(listing.RefreshIfChanged());
  ASSERT_EQ(listing.Count(), 1u);
  EXPECT_EQ(listing.Name(0), "neu@site[1].txt");
}

TEST(FolderWatch, AFolderThatCannotBeWatchedAlwaysAnswersTrue) {
  ScratchFolder folder;
  Win32FileSystem files;
  for (const std::string& path : {folder.PathOf("missing"), std::string()}) {
    const auto watch = files.WatchFolder(path);
    EXPECT_TRUE(watch->NamesMayHaveChanged()) << path;
    EXPECT_TRUE(watch->NamesMayHaveChanged()) << path;
  }
}

// The cookie folder's watch names the files: one written into the folder, written again and
// deleted is reported by its name each time, and the listing looks at that file alone.
class NamingWatchTest : public ::testing::Test {
 protected:
  // Asks the watch until it has named `name` (the system reports on its own schedule); false
  // when ten seconds pass or it answers "everything".
  bool NamedSoon(const std::string& name) {
    const ULONGLONG deadline = GetTickCount64() + 10'000;
    while (GetTickCount64() < deadline) {
      const FolderChanges changes = watch_->TakeChanges();
      if (changes.everything) return false;
      for (const std::string& named : changes.names) {
        if (named == name) return true;
      }
      Sleep(10);
    }
    return false;
  }

  ScratchFolder folder_;
  Win32FileSystem files_;
  std::unique_ptr<FolderWatch> watch_ = files_.WatchFolderFiles(folder_.Path());
};

TEST_F(NamingWatchTest, NamesAFileWrittenIntoTheFolder) {
  ASSERT_TRUE(watch_->TakeChanges().everything) << "the first answer";
  EXPECT_TRUE(watch_->TakeChanges().None());

  const std::string name = "user@bär.example[1].txt";
  ASSERT_TRUE(PutFile(folder_.WidePath(ToWide(name)), "id\n1\nsite.example/\n"));
  EXPECT_TRUE(NamedSoon(name)) << "made";
  ASSERT_TRUE(PutFile(folder_.WidePath(ToWide(name)), "id\n2\nsite.example/longer\n"));
  EXPECT_TRUE(NamedSoon(name)) << "written";
  ASSERT_TRUE(DeleteFileW(folder_.WidePath(ToWide(name)).c_str()));
  EXPECT_TRUE(NamedSoon(name)) << "deleted";
}

TEST_F(NamingWatchTest, TheListingTakesANamedFileAsTheFolderSpellsIt) {
  ASSERT_TRUE(PutFile(folder_.WidePath(L"b@site[1].txt"), "x"));
  ASSERT_TRUE(PutFile(folder_.WidePath(L"Neu@Site[1].txt"), "x"));
  ASSERT_TRUE(PutFile(folder_.WidePath(L"neu.log"), "x"));

  const auto entry = files_.ListedEntry(folder_.Path(), "*.txt", "NEU@SITE[1].TXT");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->name, "Neu@Site[1].txt");
  EXPECT_EQ(entry->stamp, files_.Stamp(folder_.PathOf("Neu@Site[1].txt")));
  EXPECT_FALSE(files_.ListedEntry(folder_.Path(), "*.txt", "neu.log").has_value());
  EXPECT_FALSE(files_.ListedEntry(folder_.Path(), "*.txt", "*.txt").has_value());
  EXPECT_FALSE(files_.ListedEntry(folder_.Path(), "*.txt", "gone.txt").has_value());

  // The order a named file takes is the listing's own.
  const std::vector<FileEntry> listed = files_.ListFileEntries(folder_.Path(), "*.txt");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_TRUE(files_.ListedBefore(listed[0].name, listed[1].name));
  EXPECT_FALSE(files_.ListedBefore(listed[1].name, listed[0].name));
}

TEST_F(NamingWatchTest, TheCookieListingFollowsTheNamedFiles) {
  ASSERT_TRUE(PutFile(folder_.WidePath(L"a@site[1].txt"), "x"));
  CookieFiles listing(files_);
  listing.SetPattern("*.txt");
  listing.SetPath(folder_.Path());
  ASSERT_EQ(listing.Count(), 1u);

  ASSERT_TRUE(PutFile(folder_.WidePath(L"Z@site[1].txt"), "x"));
  ASSERT_TRUE(PutFile(folder_.WidePath(L"m@site[1].txt"), "x"));
  const ULONGLONG deadline = GetTickCount64() + 10'000;
  while (listing.Count() < 3 && GetTickCount64() < deadline) {
    listing.RefreshIfChanged();
    Sleep(10);
  }
  ASSERT_EQ(listing.Count(), 3u);
  EXPECT_EQ(listing.Name(0), "a@site[1].txt");
  EXPECT_EQ(listing.Name(1), "m@site[1].txt");
  EXPECT_EQ(listing.Name(2), "Z@site[1].txt");
}

}  // namespace
}  // namespace krumel
