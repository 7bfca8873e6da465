#pragma once

#include <gtest/gtest.h>

// A main window over a temporary cookie folder and program folder, with the real registry, file
// system, clock and controls, and stand-ins only for what would leave the test: ending the
// process, the shell and the sound.

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window_owner.h"
#include "core/fakes.h"
#include "platform/win32/system_clock.h"
#include "platform/win32/win32_date_formatter.h"
#include "platform/win32/win32_file_system.h"
#include "settings/win32/host_key_registry.h"
#include "settings/win32/registry_store.h"
#include "settings/win32/shell_folders_win32.h"

namespace krumel::main_window_tests {

// Runs the thread's messages until `done` holds or the time is up; true when it held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// Runs `action` from a thread timer of the test's thread every `interval_ms` while it is alive.
// Timer callbacks run inside modal loops too (message boxes, pop-up menus), which is what lets a
// test look at them and close them.
class ThreadTimer {
 public:
  ThreadTimer(UINT interval_ms, std::function<void()> action);
  ~ThreadTimer();
  ThreadTimer(const ThreadTimer&) = delete;
  ThreadTimer& operator=(const ThreadTimer&) = delete;

 private:
  UINT_PTR id_;
};

// A message box that the test's thread showed and that a ThreadTimer closed with OK.
struct SeenMessageBox {
  std::string title;
  std::string text;
};

// Closes every message box of this thread as soon as it shows, noting its title and text.
class MessageBoxCloser {
 public:
  MessageBoxCloser();
  const std::vector<SeenMessageBox>& Seen() const { return seen_; }

 private:
  std::vector<SeenMessageBox> seen_;
  ThreadTimer timer_;
};

// The visible top-level window of class `class_name` that belongs to this thread, if any.
HWND FindThreadWindow(const wchar_t* class_name);

std::string WindowText(HWND window);

// A control's rectangle in its parent's client coordinates.
RECT ChildRect(HWND control);

class RecordingBeeper final : public Beeper {
 public:
  void SystemBeep() override { ++beeps; }
  int beeps = 0;
};

// Saves the current user's "Cookies" shell folder and points it at a test folder; restores it at
// the end.
class CookieShellFolder {
 public:
  explicit CookieShellFolder(const std::string& folder);
  ~CookieShellFolder();
  CookieShellFolder(const CookieShellFolder&) = delete;
  CookieShellFolder& operator=(const CookieShellFolder&) = delete;

 private:
  std::optional<std::wstring> saved_;
};

void SetCookieShellFolder(const std::optional<std::wstring>& folder);
std::optional<std::wstring> CookieShellFolderValue();

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;

  // Writes a cookie file into the cookie folder.
  void AddCookieFile(const std::string& name, const std::string& content);
  std::filesystem::path CookieFile(const std::string& name) const;
  std::filesystem::path LogFile() const;

  // Builds the owner and shows the main window, which runs its load.
  void Start();
  Form1& Window() { return owner->MainWindow(); }
  HWND Handle() { return owner->MainWindow().hwnd(); }

  // What the user's actions send.
  void ClickMenu(const char* entry);
  void SendTrayMessage(UINT mouse_message);

  // Row texts of the list as the list control gives them.
  std::vector<std::string> RowTexts(int row);
  int RowImage(int row);
  int RowCount();
  void SelectRow(int row);

  RegistryStore store;
  Win32FileSystem files;
  SystemClock clock;
  Win32DateFormatter dates;
  RecordingBeeper beeper;
  testing::TempFolder cookies;
  testing::TempFolder program;
  std::unique_ptr<CookieShellFolder> shell_folder;
  // None: the tests of the cookie folder see no browser's rows.
  BrowserFolders browser_folders;
  // Keys of the test's own: an uninstall here never reaches a browser's real key.
  UserHostKeys host_keys{"Software\\KrumelGuiTests\\HostKeys"};

  // The channel to the browsers as the test plays it: what comes in is put into `live_inbox`
  // (set once the window's owner is made), what goes out is kept in `sent_to_browsers`.
  LiveInbox* live_inbox = nullptr;
  std::vector<std::string> sent_to_browsers;

  std::vector<std::string> played;
  int ended = 0;
  std::vector<std::string> opened;
  std::unique_ptr<MainWindowOwner> owner;
};

}  // namespace krumel::main_window_tests
