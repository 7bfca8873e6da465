/*
 * Tests Uninstall on installs made inside a SetupSandbox, most of them after InstallAndUse adds
 * settings, a log and a start-up shortcut. The cases cover a full removal that leaves the sandbox
 * as it was, keeping the log in Documents under a free name, stopping before anything is removed
 * when the log can't be kept, keeping a user's file, settings that are already gone, and a running
 * uninstaller left for its helper. A locked file is named in the message and keeps the
 * control-panel entry, and a second run completes the removal. Snapshot equality is what proves
 * that nothing is left.
 */
#include "setup/uninstaller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "setup_sandbox.h"

namespace krumel::setup::testing {
namespace {

// An installation as a user has it after a while: settings, a log, and the start-up shortcut that
// the options dialog copied from the Programs folder.
void InstallAndUse(SetupSandbox& sandbox) {
  NoProgress progress;
  // An ASSERT failing here ends only this helper; the calling test still runs its own checks.
  ASSERT_TRUE(Install(sandbox.request(), progress).ok);
  WriteText(sandbox.paths().settings_key + L"\\Startup", L"first", L"1");
  WriteText(sandbox.paths().settings_key + L"\\Cookies", L"CName1", L"user@site.txt");
  WriteFileText(sandbox.installed(L"Cookies.log"), "a.txt wurde angelegt am: 1.2.2026\r\n");
  // Copying the Programs shortcut gives the start-up shortcut the same target, as the options
  // dialog would.
  ASSERT_TRUE(CopyFileW(sandbox.programs_link().c_str(), sandbox.startup_link().c_str(), FALSE));
}

UninstallOutcome Remove(const SetupSandbox& sandbox, bool keep_log) {
  NoProgress progress;
  // The empty third field names no running uninstaller, so its file is removed with the rest.
  return Uninstall({sandbox.paths(), keep_log, L""}, progress);
}

TEST(SetupUninstall, LeavesNothingOfTheInstallation) {
  SetupSandbox sandbox;
  const auto before = sandbox.Snapshot();
  InstallAndUse(sandbox);

  const UninstallOutcome outcome = Remove(sandbox, false);

  ASSERT_TRUE(outcome.ok) << std::filesystem::path(outcome.message).string();
  EXPECT_TRUE(outcome.kept_log.empty());
  EXPECT_FALSE(Exists(sandbox.paths().install_dir));
  EXPECT_FALSE(Exists(sandbox.programs_link()));
  EXPECT_FALSE(Exists(sandbox.startup_link()));
  auto after = sandbox.Snapshot();
  // The per-user program files folder is the system's; the install made it only because the
  // test system had none.
  after.erase(L"LocalAppData");
  after.erase(L"LocalAppData\\Programs");
  EXPECT_EQ(after, before);
}

TEST(SetupUninstall, KeptLogMovesToTheDocumentsFolder) {
  struct Case {
    const char* earlier;  // a log kept by an earlier removal, or none
    const wchar_t* expected_name;
  };
  for (const Case& c :
       {Case{nullptr, L"Krumel Cookies.log"}, Case{"older log", L"Krumel Cookies (2).log"}}) {
    SetupSandbox sandbox;
    InstallAndUse(sandbox);
    const std::wstring first = JoinPath(sandbox.paths().documents_dir, L"Krumel Cookies.log");
    if (c.earlier != nullptr) WriteFileText(first, c.earlier);

    const UninstallOutcome outcome = Remove(sandbox, true);

    ASSERT_TRUE(outcome.ok) << c.earlier;
    const std::wstring kept = JoinPath(sandbox.paths().documents_dir, c.expected_name);
    EXPECT_EQ(outcome.kept_log, kept);
    EXPECT_EQ(ReadFileText(kept), "a.txt wurde angelegt am: 1.2.2026\r\n");
    EXPECT_NE(outcome.message.find(kept), std::wstring::npos);
    if (c.earlier != nullptr) {
      EXPECT_EQ(ReadFileText(first), c.earlier);
    }
    EXPECT_FALSE(Exists(sandbox.paths().install_dir));
  }
}

TEST(SetupUninstall, LogThatCannotBeKeptStopsBeforeAnythingIsRemoved) {
  SetupSandbox sandbox;
  InstallAndUse(sandbox);
  // Documents is pointed at a missing folder after the install, and the snapshot is taken after
  // that change, so it shows only what the removal touched.
  sandbox.paths().documents_dir = JoinPath(sandbox.root(), L"no such folder");
  const auto before = sandbox.Snapshot();

  const UninstallOutcome outcome = Remove(sandbox, true);

  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.message.find(L"nicht entfernt"), std::wstring::npos);
  EXPECT_EQ(sandbox.Snapshot(), before);
}

TEST(SetupUninstall, KeepsFilesTheUserPutIntoTheProgramFolder) {
  SetupSandbox sandbox;
  InstallAndUse(sandbox);
  WriteFileText(sandbox.installed(L"Notizen.txt"), "mine");

  ASSERT_TRUE(Remove(sandbox, false).ok);

  EXPECT_EQ(ReadFileText(sandbox.installed(L"Notizen.txt")), "mine");
  // Only the user's file is left in the folder, while the control-panel entry is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.paths().install_dir), {}), 1);
  EXPECT_EQ(ReadText(sandbox.paths().uninstall_key, L"DisplayName"), L"<missing>");
}

TEST(SetupUninstall, SettingsAlreadyRemovedByTheProgramAreNoFailure) {
  SetupSandbox sandbox;
  NoProgress progress;
  ASSERT_TRUE(Install(sandbox.request(), progress).ok);

  const UninstallOutcome outcome = Remove(sandbox, true);

  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.kept_log.empty());  // there was no log to keep
  EXPECT_FALSE(Exists(sandbox.paths().install_dir));
}

TEST(SetupUninstall, RunningUninstallerInTheFolderIsLeftForItsHelper) {
  SetupSandbox sandbox;
  InstallAndUse(sandbox);
  NoProgress progress;

  const UninstallOutcome outcome =
      Uninstall({sandbox.paths(), false, sandbox.installed(L"KrumelSetup.exe")}, progress);

  ASSERT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.setup_exe_left);
  EXPECT_TRUE(Exists(sandbox.installed(L"KrumelSetup.exe")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.paths().install_dir), {}), 1);
  EXPECT_EQ(ReadText(sandbox.paths().uninstall_key, L"DisplayName"), L"<missing>");
}

TEST(SetupUninstall, FileInUseIsNamedAndTheEntryStaysForAnotherTry) {
  SetupSandbox sandbox;
  InstallAndUse(sandbox);
  // Share mode 0 keeps Lizenz.txt from being removed while the handle is open.
  HANDLE in_use = CreateFileW(sandbox.installed(L"Lizenz.txt").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(in_use, INVALID_HANDLE_VALUE);

  const UninstallOutcome outcome = Remove(sandbox, false);
  // Closed before the second run, which then removes it.
  CloseHandle(in_use);

  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.message.find(sandbox.installed(L"Lizenz.txt")), std::wstring::npos)
      << std::filesystem::path(outcome.message).string();
  EXPECT_EQ(ReadText(sandbox.paths().uninstall_key, L"DisplayName"), L"Krumel's");
  // Everything else is gone, and running the removal again finishes it.
  EXPECT_FALSE(Exists(sandbox.installed(L"Krumel.exe")));
  EXPECT_TRUE(Remove(sandbox, false).ok);
  EXPECT_FALSE(Exists(sandbox.paths().install_dir));
  EXPECT_EQ(ReadText(sandbox.paths().uninstall_key, L"DisplayName"), L"<missing>");
}

}  // namespace
}  // namespace krumel::setup::testing
