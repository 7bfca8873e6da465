// The real KrumelSetup.exe, run as a script and as the control panel runs it, installing into
// this system's (the test prefix's) own per-user folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/win32/scoped_handle.h"
#include "setup/setup_names.h"
#include "setup/uninstall_entry.h"
#include "setup/uninstaller.h"
#include "setup/bridge_registration_steps.h"
#include "setup_sandbox.h"

namespace krumel::setup::testing {
namespace {

using Handle = UniqueHandle;

// exit_code starts at 0xFFFFFFFF so that a run which never started cannot pass a check for exit
// code 0.
struct Finished {
  DWORD exit_code = 0xFFFFFFFF;
  bool all_ended = false;  // the process and every process it started
};

// Runs a command line in a job and waits until the process and all it started have ended, so
// that a helper the uninstaller leaves behind is waited for as well.
Finished RunToTheEnd(std::wstring command_line) {
  Finished finished;
  // The processes in a job report their starts and ends to this completion port, which is how the
  // end of the last one is noticed.
  Handle job(CreateJobObjectW(nullptr, nullptr));
  Handle port(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job.get(), port.get()};
  if (!SetInformationJobObject(job.get(), JobObjectAssociateCompletionPortInformation, &association,
                               sizeof association)) {
    return finished;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Started suspended and only resumed after joining the job, so no process it starts can run
  // outside the job.
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      nullptr, nullptr, &startup, &process)) {
    return finished;
  }
  Handle process_handle(process.hProcess);
  Handle thread(process.hThread);
  AssignProcessToJobObject(job.get(), process.hProcess);
  ResumeThread(process.hThread);
  // If the 60 seconds pass first, GetExitCodeProcess reports STILL_ACTIVE (259), which fails the
  // tests' exit-code checks.
  WaitForSingleObject(process.hProcess, 60'000);
  GetExitCodeProcess(process.hProcess, &finished.exit_code);
  // Reads the port's messages and ignores all but the one saying no process is left in the job; a
  // 60-second gap without a message, or a port failure, ends the wait with all_ended still false.
  for (;;) {
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    if (!GetQueuedCompletionStatus(port.get(), &message, &key, &detail, 60'000)) break;
    if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) {
      finished.all_ended = true;
      break;
    }
  }
  return finished;
}

std::wstring BuiltSetup() {
  // The tests lie in tests/setup of the build folder, the program's files in dist.
  return JoinPath(FolderOf(FolderOf(FolderOf(RunningExePath()))), L"dist\\KrumelSetup.exe");
}

// True if any file matching KrumelSetup-*.exe lies in the user's temp folder, whichever run left
// it there.
bool LeftoverHelperInTemp() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(static_cast<DWORD>(std::size(temp)), temp);
  WIN32_FIND_DATAW found;
  HANDLE search =
      FindFirstFileW(JoinPath(std::wstring(temp, length), L"KrumelSetup-*.exe").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

class SetupEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    system_ = SystemSetupPaths();
    ASSERT_TRUE(system_.has_value());
    // Skips rather than fails when the prefix already holds an installation or a bridge key, since
    // TearDown's removal would delete it.
    if (RegistryKeyExists(system_->uninstall_key) || Exists(system_->install_dir)) {
      GTEST_SKIP() << "Krumel's is installed in this prefix; the test leaves it alone.";
    }
    for (const HostKeyPlace& place : HostKeyPlaces(*system_)) {
      if (RegistryKeyExists(place.key_path)) {
        GTEST_SKIP() << "A browser's key for the bridge exists in this prefix; the test leaves it "
                        "alone.";
      }
    }
    // FALSE lets the copy replace an existing file, so each test runs the freshly built setup from
    // the sandbox.
    ASSERT_TRUE(CopyFileW(BuiltSetup().c_str(), sandbox_.setup_exe().c_str(), FALSE));
    // The removal deletes the program's settings; other tests' settings in this prefix are
    // kept aside and put back.
    DeleteRegistryTree(kSettingsBackup);
    if (RegistryKeyExists(system_->settings_key)) {
      ASSERT_EQ(CopyKey(system_->settings_key, kSettingsBackup), ERROR_SUCCESS);
      settings_kept_ = true;
    }
    // Set only after every skip and assertion above, so TearDown never removes anything from a
    // prefix the test chose to leave alone.
    touched_ = true;
  }
  void TearDown() override {
    if (!touched_) return;
    // Whatever a failed test left behind goes, so the next test starts clean.
    NoProgress progress;
    // Its outcome is ignored: after a passing removal, or a refused install, there may be nothing
    // left to remove.
    Uninstall({*system_, false, L""}, progress);
    if (settings_kept_) {
      CopyKey(kSettingsBackup, system_->settings_key);
      DeleteRegistryTree(kSettingsBackup);
    }
  }

  static constexpr wchar_t kSettingsBackup[] = L"Software\\KrumelSetupTests\\SettingsBackup";

  // Copies the values and subkeys of one HKEY_CURRENT_USER key into another, creating the target;
  // it returns the first failing status and closes whichever keys were opened.
  static LSTATUS CopyKey(const std::wstring& from, const std::wstring& to) {
    HKEY source = nullptr;
    HKEY target = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, from.c_str(), 0, KEY_READ, &source);
    if (status == ERROR_SUCCESS) {
      status = RegCreateKeyExW(HKEY_CURRENT_USER, to.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                               nullptr, &target, nullptr);
    }
    if (status == ERROR_SUCCESS) status = RegCopyTreeW(source, nullptr, target);
    if (source != nullptr) RegCloseKey(source);
    if (target != nullptr) RegCloseKey(target);
    return status;
  }

  std::wstring InstallCommand(const wchar_t* options) const {
    // The exe path is quoted so that spaces in the sandbox path survive CreateProcessW's parsing
    // of the command line.
    return L"\"" + sandbox_.setup_exe() + L"\" " + options;
  }

  SetupSandbox sandbox_;
  std::optional<SetupPaths> system_;
  bool touched_ = false;
  bool settings_kept_ = false;
};

TEST_F(SetupEndToEnd, QuietInstallThenTheControlPanelsQuietRemovalLeaveNothing) {
  const Finished install = RunToTheEnd(InstallCommand(L"/quiet"));
  ASSERT_EQ(install.exit_code, 0u);
  for (const wchar_t* name : {L"Krumel.exe", L"Lizenz.txt", L"del.wav", L"KrumelSetup.exe"}) {
    EXPECT_TRUE(Exists(JoinPath(system_->install_dir, name)))
        << std::filesystem::path(name).string();
  }
  const std::wstring link = JoinPath(system_->programs_dir, L"Krumel's.lnk");
  EXPECT_TRUE(SamePath(ReadShortcut(link).path, JoinPath(system_->install_dir, L"Krumel.exe")));
  // The browsers' own keys: "Software" below HKEY_CURRENT_USER.
  ASSERT_EQ(system_->software_key, L"Software");
  for (const HostKeyPlace& place : HostKeyPlaces(*system_)) {
    EXPECT_EQ(ReadText(place.key_path, L""), place.manifest);
    EXPECT_TRUE(Exists(place.manifest));
  }
  // What the options dialog does later: the start-up shortcut, and the program's own traces.
  ASSERT_TRUE(
      CopyFileW(link.c_str(), JoinPath(system_->startup_dir, L"Krumel's.lnk").c_str(), FALSE));
  WriteText(system_->settings_key + L"\\Startup", L"first", L"1");
  // These three traces appear only after the install, so the removal below must remove them as
  // well as what the install wrote.
  WriteFileText(JoinPath(system_->install_dir, L"Cookies.log"), "log\r\n");

  // Exactly the command the control panel runs.
  const std::wstring removal = ReadText(system_->uninstall_key, L"QuietUninstallString");
  const Finished removed = RunToTheEnd(removal);

  EXPECT_EQ(removed.exit_code, 0u);
  // An assertion, because files that a still running helper has yet to delete would show up as
  // leftovers in the checks below.
  ASSERT_TRUE(removed.all_ended);
  EXPECT_FALSE(Exists(system_->install_dir));
  EXPECT_FALSE(Exists(link));
  EXPECT_FALSE(Exists(JoinPath(system_->startup_dir, L"Krumel's.lnk")));
  EXPECT_FALSE(RegistryKeyExists(system_->settings_key));
  EXPECT_FALSE(RegistryKeyExists(system_->uninstall_key));
  for (const HostKeyPlace& place : HostKeyPlaces(*system_)) {
    EXPECT_FALSE(RegistryKeyExists(place.key_path));
  }
  // Any KrumelSetup-*.exe still in the temp folder counts as a leftover, even one left by an
  // earlier run.
  EXPECT_FALSE(LeftoverHelperInTemp());
}

TEST_F(SetupEndToEnd, QuietInstallRefusesWhileKrumelRuns) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"KrumelMainWindow";
  // The setup is expected to notice the running program by a window of this class and title; it is
  // never shown and exists only while the install runs.
  RegisterClassW(&window_class);
  HWND running = CreateWindowExW(0, L"KrumelMainWindow", L"Krumel's", WS_OVERLAPPEDWINDOW, 0, 0,
                                 100, 100, nullptr, nullptr, window_class.hInstance, nullptr);
  ASSERT_NE(running, nullptr);

  const Finished install = RunToTheEnd(InstallCommand(L"/quiet"));

  DestroyWindow(running);
  // The test expects exit code 4 for the refusal, with no program folder and no control panel
  // entry written.
  EXPECT_EQ(install.exit_code, 4u);
  EXPECT_FALSE(Exists(system_->install_dir));
  EXPECT_FALSE(RegistryKeyExists(system_->uninstall_key));
}

TEST_F(SetupEndToEnd, UnknownOptionChangesNothingAndSaysSo) {
  // /dir= is not an accepted option; the test expects exit code 2 and no program folder.
  const Finished run = RunToTheEnd(InstallCommand(L"/quiet /dir=C:\\Anderswo"));
  EXPECT_EQ(run.exit_code, 2u);
  EXPECT_FALSE(Exists(system_->install_dir));
}

}  // namespace
}  // namespace krumel::setup::testing
