/*
 * Checks SystemSetupPaths against the live registry: the program folder lies in the per-user local
 * application data Programs folder, and the Programs and Startup folders come from the "Shell
 * Folders" values only when those are non-empty REG_SZ text, with the known folders used
 * otherwise. ShellFolderValue changes a single value for the duration of one case and restores its
 * saved type and bytes, or deletes it if there was none. A last test shows FindRunningProgram
 * finding a hidden window by its class and nothing once it is destroyed.
 */
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/win32/registry_key.h"
#include "setup/running_program.h"
#include "setup/setup_paths.h"

namespace krumel::setup {
namespace {

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  // KF_FLAG_DONT_VERIFY returns the path even when the folder doesn't exist; on failure the result
  // is empty, and CoTaskMemFree accepts the null pointer.
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// Replaces one "Shell Folders" value of this Wine prefix for the test and puts the old one back.
class ShellFolderValue {
 public:
  explicit ShellFolderValue(const wchar_t* name) : name_(name) {
    RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ | KEY_SET_VALUE, key_.receive());
    DWORD size = sizeof saved_;
    // had_value_ records whether the query succeeded; when it didn't, the destructor deletes the
    // value instead of restoring it.
    had_value_ = RegQueryValueExW(key_.get(), name_, nullptr, &saved_type_,
                                  reinterpret_cast<BYTE*>(saved_), &size) == ERROR_SUCCESS;
    saved_size_ = size;
  }
  ~ShellFolderValue() {
    if (had_value_) {
      RegSetValueExW(key_.get(), name_, 0, saved_type_, reinterpret_cast<const BYTE*>(saved_),
                     saved_size_);
    } else {
      RegDeleteValueW(key_.get(), name_);
    }
  }
  void Set(DWORD type, const std::wstring& value) {
    // The size includes the terminator: "C:\x" is 5 characters, so 10 bytes.
    RegSetValueExW(key_.get(), name_, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  void Remove() { RegDeleteValueW(key_.get(), name_); }

 private:
  const wchar_t* name_;
  RegistryKey key_;
  bool had_value_ = false;
  DWORD saved_type_ = 0;
  DWORD saved_size_ = 0;
  wchar_t saved_[1024] = {};
};

TEST(SystemSetupPaths, ProgramFolderLiesInThePerUserProgramFiles) {
  const auto paths = SystemSetupPaths();
  ASSERT_TRUE(paths.has_value());
  EXPECT_TRUE(
      SamePath(paths->install_dir, KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Krumel"))
      << std::filesystem::path(paths->install_dir).string();
  EXPECT_EQ(paths->uninstall_key,
            L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Krumel");
  EXPECT_EQ(paths->settings_key, L"Software\\Krumel");
}

// The shortcut has to lie where the program looks for it: the "Programs" and "Startup" values
// the program reads, as REG_SZ text; the system's own folders only when a value is unusable.
TEST(SystemSetupPaths, ShortcutFoldersFollowTheValuesTheProgramReads) {
  struct Case {
    const char* name;
    std::optional<DWORD> type;  // nothing: the value is missing
    std::wstring value;
    bool value_is_used;
  };
  const Case cases[] = {
      {"text", REG_SZ, L"C:\\Anderswo\\Programme", true},
      {"expandable", REG_EXPAND_SZ, L"%USERPROFILE%\\Programme", false},
      {"empty", REG_SZ, L"", false},
      {"missing", std::nullopt, L"", false},
  };
  for (const Case& c : cases) {
    // Example: "C:\Anderswo\Programme" gives "C:\Anderswo\Programme\Autostart"; an empty value
    // stays empty, so the "empty" case sets both to empty text.
    const std::wstring startup_value = c.value.empty() ? L"" : c.value + L"\\Autostart";
    // Declared inside the loop so that each case's values are put back before the next case
    // changes them.
    ShellFolderValue programs(L"Programs");
    ShellFolderValue startup(L"Startup");
    if (c.type) {
      programs.Set(*c.type, c.value);
      startup.Set(*c.type, startup_value);
    } else {
      programs.Remove();
      startup.Remove();
    }
    const auto paths = SystemSetupPaths();
    ASSERT_TRUE(paths.has_value()) << c.name;
    // Only non-empty REG_SZ text is taken; REG_EXPAND_SZ is not expanded but falls back to the
    // known folders.
    if (c.value_is_used) {
      EXPECT_EQ(paths->programs_dir, c.value) << c.name;
      EXPECT_EQ(paths->startup_dir, startup_value) << c.name;
    } else {
      EXPECT_EQ(paths->programs_dir, KnownFolder(FOLDERID_Programs)) << c.name;
      EXPECT_EQ(paths->startup_dir, KnownFolder(FOLDERID_Startup)) << c.name;
    }
  }
}

TEST(SetupRunningProgram, IsFoundByItsMainWindowClass) {
  // Holds only while no window of this class already exists on the desktop.
  EXPECT_EQ(FindRunningProgram(), nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"KrumelMainWindow";
  ASSERT_NE(RegisterClassW(&window_class), 0);
  // Hidden, as when the program sits in the tray.
  HWND window = CreateWindowExW(0, L"KrumelMainWindow", L"Krumel's", WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                100, nullptr, nullptr, window_class.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  EXPECT_EQ(FindRunningProgram(), window);

  DestroyWindow(window);
  EXPECT_EQ(FindRunningProgram(), nullptr);
}

}  // namespace
}  // namespace krumel::setup
