/*
 * Tests the Windows side of finding and sweeping browser cookie stores. The folder lookup is
 * compared with the user's environment, and IsHeldOpen must tell a file open in another handle
 * from one left behind. BrowserCookieStores lists, shows and deletes rows of Chrome and Firefox
 * stores laid out in a scratch folder. A running browser is imitated by Hold, which keeps a lock
 * file or a store open with no sharing.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/browser_stores_fixture.h"
#include "cookies/browsers/browser_cookie_stores.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"
#include "settings/win32/browser_folders_win32.h"
#include "win32/scratch_folder.h"

namespace krumel {
namespace {

using testing::At;
using testing::BrowserHome;
using testing::DumpStore;
using testing::FakeDates;
using testing::NamesOf;
using testing::Protecting;
using testing::PutCookies;
using testing::ScratchFolder;

std::string Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = {};
  // On success the count excludes the terminator, so the string is exactly the value; an unset
  // variable gives 0 and thus empty text.
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
  return ToUtf8(std::wstring(value, length));
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
  // A missing path gives INVALID_FILE_ATTRIBUTES and so counts as not a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

TEST(BrowserFolders, AreTheUsersLocalAndRoamingApplicationDataFolders) {
  const BrowserFolders folders = LookUpBrowserFolders();
  EXPECT_EQ(folders.local_app_data, Environment(L"LOCALAPPDATA"));
  EXPECT_EQ(folders.app_data, Environment(L"APPDATA"));
  EXPECT_NE(folders.local_app_data, folders.app_data);
  EXPECT_TRUE(IsFolder(folders.local_app_data));
  EXPECT_TRUE(IsFolder(folders.app_data));
}

// A file held the way a running program holds it: open for writing, shared with no one.
UniqueHandle Hold(const std::filesystem::path& file) {
  // OPEN_ALWAYS creates the file when it is missing, so Hold also makes the lock file; share mode
  // 0 makes any other open fail with a sharing violation.
  return UniqueHandle(CreateFileW(file.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(HeldFiles, AFileCountsAsHeldOnlyWhileAnotherHandleHasItOpen) {
  ScratchFolder folder;
  Win32FileSystem files;
  const std::filesystem::path lock = folder.Wide() + L"\\lockfile";
  const std::string path = ToUtf8(lock.wstring());
  // A missing file is not held.
  EXPECT_FALSE(files.IsHeldOpen(path));  // not there
  {
    const UniqueHandle running = Hold(lock);
    ASSERT_TRUE(running);
    EXPECT_TRUE(files.IsHeldOpen(path));
  }
  // Left behind by a browser that crashed: there, but held by no one.
  EXPECT_FALSE(files.IsHeldOpen(path));
  {
    // Even a reader that shares everything makes the file count as held: any open handle counts,
    // not only exclusive ones.
    const UniqueHandle reader(CreateFileW(lock.wstring().c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_TRUE(files.IsHeldOpen(path));
  }
  EXPECT_FALSE(files.IsHeldOpen(path));
}

// Stores in the Wine prefix, below a folder whose name lies outside the ANSI code page.
class BrowserStoresOnWindows : public ::testing::Test {
 protected:
  std::vector<std::string> Names() const { return NamesOf(stores); }
  std::filesystem::path ChromeStore() const {
    return home.ChromiumStore(home.ChromeData(), "Default");
  }
  std::filesystem::path FirefoxProfile() const { return home.Firefox() / "Profiles" / "a.default"; }

  // Declared first on purpose: members are built in declaration order, and home and stores are
  // built from this folder.
  ScratchFolder scratch{L"krumel-browsers-\u0434\u043e\u043c-"};
  BrowserHome home{std::filesystem::path(scratch.Wide())};
  Win32FileSystem files;
  FakeDates dates;
  // The stores get the scratch home's folders, so nothing reads or sweeps the real user's
  // profiles.
  BrowserCookieStores stores{files, dates, home.Folders()};
};

TEST_F(BrowserStoresOnWindows, ListsShowsAndSweepsChromesAndFirefoxsStores) {
  // IsRelative=1 makes Path relative to the Firefox folder, which points at the same profile that
  // FirefoxProfile() returns.
  testing::WriteText(home.Firefox() / "profiles.ini",
                     "[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/a.default\r\n"
                     "Default=1\r\n");
  PutCookies(ChromeStore(), StoreKind::kChromium, {At(".a.test", 1), At("b.test", 2)});
  PutCookies(FirefoxProfile() / "cookies.sqlite", StoreKind::kFirefox,
             {{.host = "f.test", .name = "lang", .value = "de"}});

  stores.Refresh();
  // Firefox rows come before Chrome's, and the leading dot of ".a.test" does not appear in the row
  // name.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"Firefox: f.test", "Chrome: a.test", "Chrome: b.test"}));
  const auto content = stores.ContentOf("Firefox: f.test");
  ASSERT_TRUE(content.has_value());
  // Only the first 20 characters are compared: the name=value pair and the start of the German
  // path label.
  EXPECT_EQ(content->substr(0, 20), "lang=de; Pfad: /; Ab");

  // Only b.test is protected, so a.test and f.test go: 2 deleted.
  const SweepResult swept = stores.DeleteUnprotected(Protecting({"Chrome: b.test"}));
  EXPECT_EQ(swept.deleted, 2u);
  stores.Refresh();
  EXPECT_EQ(Names(), std::vector<std::string>{"Chrome: b.test"});
  // The sweep removes rows, not store files; Firefox's store remains after its only row is gone.
  EXPECT_TRUE(std::filesystem::exists(FirefoxProfile() / "cookies.sqlite"));
}

TEST_F(BrowserStoresOnWindows, ARunningBrowsersLockFileDefersTheSweepUntilTheBrowserEnded) {
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("a.test", 1)});
  const std::string before = DumpStore(ChromeStore());
  stores.Refresh();
  UniqueHandle running = Hold(home.ChromeData() / "lockfile");
  ASSERT_TRUE(running);

  const SweepResult while_running = stores.DeleteUnprotected(Protecting({}));
  EXPECT_TRUE(while_running.deferred);
  EXPECT_EQ(while_running.deleted, 0u);
  EXPECT_EQ(DumpStore(ChromeStore()), before);
  // No deferred sweep is possible while the lock file is still held.
  EXPECT_FALSE(stores.DeferredSweepPossible());

  running.Reset();
  // The lock file stays after its handle closes, as after a crash; being held, not being there, is
  // what defers the sweep.
  EXPECT_TRUE(std::filesystem::exists(home.ChromeData() / "lockfile"));
  EXPECT_TRUE(stores.DeferredSweepPossible());
  // With the lock released, the one row a.test is deleted.
  EXPECT_EQ(stores.DeleteUnprotected(Protecting({})).deleted, 1u);
  EXPECT_TRUE(stores.Rows().empty());
}

TEST_F(BrowserStoresOnWindows, AStoreItsBrowserHoldsForItselfKeepsItsRows) {
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("a.test", 1)});
  stores.Refresh();
  // The second row is written after the refresh, so the store on disk has changed.
  PutCookies(ChromeStore(), StoreKind::kChromium, {At("b.test", 2)});
  {
    // As Chrome on Windows holds its store while it runs.
    const UniqueHandle running = Hold(ChromeStore());
    ASSERT_TRUE(running);
    stores.RefreshIfChanged();
    EXPECT_EQ(Names(), std::vector<std::string>{"Chrome: a.test"});
    // While held, the store keeps its earlier rows, does not show b.test, and its content cannot
    // be read.
    EXPECT_EQ(stores.ContentOf("Chrome: a.test"), std::nullopt);
  }
  stores.Refresh();
  // Once released, a full refresh picks up both rows.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chrome: a.test", "Chrome: b.test"}));
}

}  // namespace
}  // namespace krumel
