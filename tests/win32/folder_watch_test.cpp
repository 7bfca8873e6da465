#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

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

TEST_F(ReplacedFolderTest, RemovedAndMadeAgain) {
  ASSERT_TRUE(RemoveDirectoryW(cookies_.c_str()));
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
  ASSERT_TRUE(RemoveDirectoryW(cookies_.c_str()));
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

}  // namespace
}  // namespace krumel
