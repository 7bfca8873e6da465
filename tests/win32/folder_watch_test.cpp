#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "platform/win32/scoped_handle.h"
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
