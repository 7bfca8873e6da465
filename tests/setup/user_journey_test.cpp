// A user's whole time with Krumel's, in one run: the setup installs it, the first start writes
// the defaults and starts the log, the options dialog turns autostart on, the program's own
// uninstall removes its traces and hands over to the control panel, and the control panel's
// removal takes away the rest. The real KrumelSetup.exe runs against folders of the test's own,
// to which the user's shell folders are pointed for the length of the test.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../gui/dialog_test_support.h"
#include "monitor/log.h"
#include "platform/win32/registry_key.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/system_clock.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_date_formatter.h"
#include "platform/win32/win32_file_system.h"
#include "settings/first_run_defaults.h"
#include "settings/win32/options_dialog.h"
#include "settings/win32/host_key_registry.h"
#include "settings/win32/registry_store.h"
#include "settings/win32/uninstall_dialog.h"
#include "setup/setup_names.h"
#include "setup/uninstall_entry.h"
#include "setup_sandbox.h"

namespace krumel::setup::testing {
namespace {

using dialog_tests::Click;
using dialog_tests::IsChecked;
using dialog_tests::MessageBoxWatcher;

constexpr wchar_t kUserShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kSettingsBackup[] = L"Software\\KrumelSetupTests\\JourneySettingsBackup";

constexpr wchar_t kShellFoldersJournal[] = L"Software\\KrumelSetupTests\\JourneyShellFolders";

// The user's shell folders, pointed elsewhere for the test and put back exactly (type and bytes,
// or absent) when it ends. The values as they were are noted in the registry before they change:
// a run that is killed before it can put them back leaves the note, and the next run puts them
// back first, so the folders of this prefix never stay pointed at a deleted sandbox.
class ChangedValues {
 public:
  ChangedValues() { PutBack(); }
  ~ChangedValues() { PutBack(); }
  ChangedValues(const ChangedValues&) = delete;
  ChangedValues& operator=(const ChangedValues&) = delete;

  bool Set(const std::wstring& key_path, const std::wstring& name, DWORD type,
           const std::wstring& text) {
    RegistryKey key;
    RegistryKey note;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key.receive(),
                        nullptr) != ERROR_SUCCESS ||
        RegCreateKeyExW(
            HKEY_CURRENT_USER, JoinPath(kShellFoldersJournal, std::to_wstring(++notes_)).c_str(), 0,
            nullptr, 0, KEY_SET_VALUE, nullptr, note.receive(), nullptr) != ERROR_SUCCESS) {
      return false;
    }
    if (!WriteText(note.get(), L"Key", key_path) || !WriteText(note.get(), L"Name", name)) {
      return false;
    }
    DWORD old_type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &old_type, nullptr, &size) ==
        ERROR_SUCCESS) {
      std::vector<BYTE> data(size);
      if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &old_type, data.data(), &size) !=
              ERROR_SUCCESS ||
          RegSetValueExW(note.get(), L"Value", 0, old_type, data.data(), size) != ERROR_SUCCESS) {
        return false;
      }
    }
    return RegSetValueExW(key.get(), name.c_str(), 0, type,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

 private:
  static bool WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

  // Every noted value back as it was ("Value" missing: there was none), then the notes go.
  static void PutBack() {
    for (int number = 1;; ++number) {
      const std::wstring note_path = JoinPath(kShellFoldersJournal, std::to_wstring(number));
      RegistryKey note;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, note_path.c_str(), 0, KEY_QUERY_VALUE, note.receive()) !=
          ERROR_SUCCESS) {
        break;
      }
      const std::wstring key_path = ReadText(note_path, L"Key");
      const std::wstring name = ReadText(note_path, L"Name");
      RegistryKey key;
      if (RegOpenKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, KEY_SET_VALUE, key.receive()) !=
          ERROR_SUCCESS) {
        continue;
      }
      DWORD type = REG_NONE;
      DWORD size = 0;
      if (RegQueryValueExW(note.get(), L"Value", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<BYTE> data(size);
        RegQueryValueExW(note.get(), L"Value", nullptr, &type, data.data(), &size);
        RegSetValueExW(key.get(), name.c_str(), 0, type, data.data(), size);
      } else {
        RegDeleteValueW(key.get(), name.c_str());
      }
    }
    DeleteRegistryTree(kShellFoldersJournal);
  }

  int notes_ = 0;
};

// Runs a command line and waits until it and every process it started have ended: the
// uninstaller leaves a helper behind that removes the uninstaller's own file.
std::optional<DWORD> RunToTheEnd(std::wstring command_line) {
  UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
  UniqueHandle port(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job.get(), port.get()};
  if (!SetInformationJobObject(job.get(), JobObjectAssociateCompletionPortInformation, &association,
                               sizeof association)) {
    return std::nullopt;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      nullptr, nullptr, &startup, &started)) {
    return std::nullopt;
  }
  UniqueHandle process(started.hProcess);
  UniqueHandle thread(started.hThread);
  AssignProcessToJobObject(job.get(), process.get());
  ResumeThread(thread.get());
  if (WaitForSingleObject(process.get(), 60'000) != WAIT_OBJECT_0) return std::nullopt;
  DWORD exit_code = 0;
  GetExitCodeProcess(process.get(), &exit_code);
  for (;;) {
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED detail = nullptr;
    if (!GetQueuedCompletionStatus(port.get(), &message, &key, &detail, 60'000)) {
      return std::nullopt;
    }
    if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) return exit_code;
  }
}

constexpr const wchar_t* kFirefoxHostKey =
    L"Software\\Mozilla\\NativeMessagingHosts\\de.krumel.bridge";

std::wstring BuiltSetup() {
  // The tests lie in tests/setup of the build folder, the program's files in dist.
  return JoinPath(FolderOf(FolderOf(FolderOf(RunningExePath()))), L"dist\\KrumelSetup.exe");
}

LSTATUS CopyKey(const std::wstring& from, const std::wstring& to) {
  RegistryKey source;
  RegistryKey target;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, from.c_str(), 0, KEY_READ, source.receive());
  if (status == ERROR_SUCCESS) {
    status = RegCreateKeyExW(HKEY_CURRENT_USER, to.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             target.receive(), nullptr);
  }
  if (status == ERROR_SUCCESS) status = RegCopyTreeW(source.get(), nullptr, target.get());
  return status;
}

std::string Utf8(const std::wstring& text) {
  return ToUtf8(text);
}

class UserJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (RegistryKeyExists(kUninstallKey)) {
      GTEST_SKIP() << "Krumel's is installed in this prefix; the test leaves it alone.";
    }
    for (const HostKey& key : kHostKeys) {
      if (RegistryKeyExists(JoinPath(L"Software", ToWide(key.below_software)))) {
        GTEST_SKIP() << "A browser's key for the bridge exists in this prefix; the test leaves it "
                        "alone.";
      }
    }
    // The setup and the program use the real keys; only the folders are the test's own.
    sandbox_.paths().uninstall_key = kUninstallKey;
    sandbox_.paths().settings_key = kSettingsKey;
    sandbox_.paths().software_key = L"Software";
    touched_ = true;

    // A fresh user: no settings. Settings other tests left in this prefix are put back later.
    DeleteRegistryTree(kSettingsBackup);
    if (RegistryKeyExists(kSettingsKey)) {
      ASSERT_EQ(CopyKey(kSettingsKey, kSettingsBackup), ERROR_SUCCESS);
      settings_kept_ = true;
    }
    ASSERT_EQ(DeleteRegistryTree(kSettingsKey), static_cast<DWORD>(ERROR_SUCCESS));

    // The setup takes the per-user program files from the local application data folder, and
    // Programs and Startup from "Shell Folders"; the system refreshes "Shell Folders" from
    // "User Shell Folders" whenever a folder is asked for, so both are pointed at the sandbox.
    const SetupPaths& paths = sandbox_.paths();
    const std::wstring local_app_data = JoinPath(sandbox_.root(), L"LocalAppData");
    const struct {
      const wchar_t* name;
      std::wstring folder;
    } folders[] = {{L"Local AppData", local_app_data},
                   {L"Programs", paths.programs_dir},
                   {L"StartUp", paths.startup_dir}};
    for (const auto& [name, folder] : folders) {
      ASSERT_TRUE(shell_folders_.Set(kUserShellFoldersKey, name, REG_EXPAND_SZ, folder));
      ASSERT_TRUE(shell_folders_.Set(kShellFoldersKey, name, REG_SZ, folder));
    }
    const auto seen = SystemSetupPaths();
    ASSERT_TRUE(seen.has_value());
    ASSERT_TRUE(SamePath(seen->install_dir, paths.install_dir)) << Utf8(seen->install_dir);
    ASSERT_TRUE(SamePath(seen->programs_dir, paths.programs_dir)) << Utf8(seen->programs_dir);
    ASSERT_TRUE(SamePath(seen->startup_dir, paths.startup_dir)) << Utf8(seen->startup_dir);

    ASSERT_TRUE(CopyFileW(BuiltSetup().c_str(), sandbox_.setup_exe().c_str(), FALSE));
  }

  void TearDown() override {
    if (!touched_) return;
    // Whatever a failed step left behind goes, so that the next test starts clean.
    NoProgress progress;
    Uninstall({sandbox_.paths(), false, L""}, progress);
    if (settings_kept_) {
      CopyKey(kSettingsBackup, kSettingsKey);
      DeleteRegistryTree(kSettingsBackup);
    }
  }

  std::wstring InstalledProgram() const { return sandbox_.installed(kProgramExe); }

  SetupSandbox sandbox_;
  ChangedValues shell_folders_;  // put back before the sandbox's folders go
  bool touched_ = false;
  bool settings_kept_ = false;
};

TEST_F(UserJourney, InstallUseAutostartUninstallAndRemoveLeaveNothingOfKrumels) {
  const SetupPaths& paths = sandbox_.paths();

  // 1. The setup, run quietly as a script would.
  ASSERT_EQ(RunToTheEnd(L"\"" + sandbox_.setup_exe() + L"\" /quiet"), std::optional<DWORD>(0));
  for (const wchar_t* name : kProgramFiles) {
    EXPECT_EQ(ReadFileText(sandbox_.installed(name)),
              ReadFileText(JoinPath(sandbox_.source_dir(), name)))
        << Utf8(name);
  }
  EXPECT_TRUE(Exists(sandbox_.installed(kSetupExe)));
  ASSERT_TRUE(Exists(sandbox_.programs_link()));
  EXPECT_TRUE(SamePath(ReadShortcut(sandbox_.programs_link()).path, InstalledProgram()));
  EXPECT_FALSE(Exists(sandbox_.startup_link()));
  EXPECT_EQ(ReadText(kUninstallKey, L"DisplayName"), L"Krumel's");
  EXPECT_TRUE(SamePath(ReadText(kUninstallKey, L"InstallLocation"), paths.install_dir));
  EXPECT_EQ(ReadText(kFirefoxHostKey, L""), sandbox_.installed(L"de.krumel.bridge.firefox.json"));

  // 2. The first start: "Weiter" writes the defaults, the main window starts the log beside the
  // program.
  RegistryStore store;
  Win32FileSystem files;
  ProgramState state;
  state.ProgramFolder = Utf8(paths.install_dir);
  state.StartupPath = Utf8(paths.startup_dir);
  state.ProgramsPath = Utf8(paths.programs_dir);
  WriteFirstRunDefaults(store);
  ASSERT_TRUE(IsSetupDone(store));
  SystemClock clock;
  Win32DateFormatter dates;
  Log log({state, store, files, clock, dates});
  ASSERT_TRUE(log.StartLogSession());
  ASSERT_TRUE(Exists(sandbox_.installed(kLogFile)));

  MessageBoxWatcher messages;

  // 3. Autostart on, through the options dialog.
  {
    std::vector<std::string> alarm_marks;
    Form2 options(
        OptionsServices{.store = store, .state = state, .files = files, .set_alarm_marks = [&] {
                          alarm_marks.push_back(state.Beep);
                        }});
    options.Show();
    ASSERT_FALSE(IsChecked(options.Check1));
    Click(options.Check1);
    EXPECT_TRUE(IsChecked(options.Check1));
    Click(options.Command1);
    EXPECT_FALSE(options.IsLoaded());
  }
  ASSERT_TRUE(Exists(sandbox_.startup_link()));
  EXPECT_TRUE(SamePath(ReadShortcut(sandbox_.startup_link()).path, InstalledProgram()));
  EXPECT_EQ(ReadText(JoinPath(kSettingsKey, L"Startup"), L"StartUp"), L"1");

  // 4. The program's own uninstall: shortcut and settings go, the control panel takes over.
  std::vector<std::string> steps;
  {
    UserHostKeys host_keys(ToUtf8(sandbox_.paths().software_key));
    Form4 uninstall(UninstallServices{.store = store,
                                      .files = files,
                                      .state = state,
                                      .host_keys = host_keys,
                                      .start_control_panel = [&] { steps.push_back("control"); },
                                      .end_program = [&] { steps.push_back("end"); }});
    uninstall.Show();
    Click(uninstall.Command2);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"control", "end"}));
  EXPECT_FALSE(Exists(sandbox_.startup_link()));
  EXPECT_FALSE(RegistryKeyExists(kSettingsKey));
  // The browsers no longer find the bridge.
  EXPECT_FALSE(RegistryKeyExists(kFirefoxHostKey));
  EXPECT_FALSE(Exists(sandbox_.installed(L"de.krumel.bridge.firefox.json")));
  // The program's files are the control panel's to remove.
  EXPECT_TRUE(Exists(InstalledProgram()));
  EXPECT_TRUE(Exists(sandbox_.programs_link()));
  EXPECT_TRUE(messages.Seen().empty());

  // 5. The control panel runs the removal the entry names.
  const std::wstring removal = ReadText(kUninstallKey, L"QuietUninstallString");
  ASSERT_NE(removal, L"<missing>");
  EXPECT_EQ(RunToTheEnd(removal), std::optional<DWORD>(0));

  EXPECT_FALSE(Exists(paths.install_dir));
  EXPECT_FALSE(Exists(sandbox_.programs_link()));
  EXPECT_FALSE(Exists(sandbox_.startup_link()));
  EXPECT_FALSE(RegistryKeyExists(kSettingsKey));
  EXPECT_FALSE(RegistryKeyExists(kUninstallKey));
  for (const HostKey& key : kHostKeys) {
    EXPECT_FALSE(RegistryKeyExists(JoinPath(L"Software", ToWide(key.below_software))));
  }
  // The user's own folders stay.
  EXPECT_TRUE(Exists(paths.programs_dir));
  EXPECT_TRUE(Exists(paths.startup_dir));
}

}  // namespace
}  // namespace krumel::setup::testing
