#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "app/window_names.h"
#include "main_window_fixture.h"
#include "settings/first_run_defaults.h"

namespace krumel::main_window_tests {
namespace {

// The program beside the test programs in the build folder.
std::filesystem::path ProgramFile() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(self).parent_path().parent_path() / "dist" / "Krumel.exe";
}

// A Krumel.exe started by the test; ended by force if the test leaves it running.
class RunningProgram {
 public:
  RunningProgram() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + ProgramFile().wstring() + L"\"";
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info_) != FALSE;
    if (started_) {
      CloseHandle(info_.hThread);
    } else {
      start_error_ = GetLastError();
    }
  }
  ~RunningProgram() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(info_.hProcess, 99);
      WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool Started() const { return started_; }
  // Why it could not be started: the program's path and the system's error code.
  std::string WhyNotStarted() const {
    return ProgramFile().string() + ": error " + std::to_string(start_error_);
  }
  DWORD Id() const { return info_.dwProcessId; }

  // The exit code once it has ended within the time; nothing while it still runs.
  std::optional<DWORD> WaitForExit(DWORD limit_ms) const {
    if (WaitForSingleObject(info_.hProcess, limit_ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

  // Checks `done` whenever the program ends or every 50 ms; true when it held within the time.
  bool WaitUntil(const std::function<bool()>& done, DWORD limit_ms = 10000) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (WaitForSingleObject(info_.hProcess, 50) == WAIT_OBJECT_0) return done();
    }
    return true;
  }

  HWND MainWindow() const { return WindowOf(kMainWindowClass); }
  HWND WindowOf(const wchar_t* class_name) const {
    struct Search {
      DWORD process;
      const wchar_t* class_name;
      HWND found;
    } search{Id(), class_name, nullptr};
    EnumWindows(
        [](HWND window, LPARAM lparam) -> BOOL {
          auto* s = reinterpret_cast<Search*>(lparam);
          DWORD process = 0;
          GetWindowThreadProcessId(window, &process);
          wchar_t name[64] = {};
          GetClassNameW(window, name, 64);
          if (process == s->process && std::wstring_view(name) == s->class_name) {
            s->found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
  DWORD start_error_ = 0;
};

// Runs the real program over a prepared store and cookie folder, straight into the main window.
class KrumelProcess : public MainWindowTest {
 protected:
  KrumelProcess() {
    AddCookieFile("anna@werbung.txt", "id\n1\nwerbung.example/\n");
    store.SaveSetting(kSectionStartup, "IconIfy", "1");
  }

  // The window is made hidden and loaded, then shown, and half a second later sent to the tray.
  bool WaitForTheTray(const RunningProgram& krumel) {
    return krumel.WaitUntil([&] { return IsWindowVisible(krumel.MainWindow()) != FALSE; }) &&
           krumel.WaitUntil([&] { return !IsWindowVisible(krumel.MainWindow()); });
  }
};

// A cookie that arrives right before a user's command, whose rebuild lists it before the next tick
// has looked: every one is logged, and in mode "1" swept.
class ArrivalsNextToCommands : public KrumelProcess,
                               public ::testing::WithParamInterface<const char*> {
 protected:
  ArrivalsNextToCommands() {
    store.SaveSetting(kSectionStartup, "IconIfy", "0");
    store.SaveSetting(kSectionStartup, "Modus", GetParam());
    std::filesystem::remove(ProgramLog());
  }
  static std::filesystem::path ProgramLog() { return ProgramFile().parent_path() / "Cookies.log"; }
  static std::string LogText() {
    std::ifstream in(ProgramLog(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_P(ArrivalsNextToCommands, AreAllLogged) {
  const bool sweeps = std::string_view(GetParam()) == "1";
  RunningProgram krumel;
  ASSERT_TRUE(krumel.Started()) << krumel.WhyNotStarted();
  ASSERT_TRUE(krumel.WaitUntil([&] { return IsWindowVisible(krumel.MainWindow()) != FALSE; }));
  const HWND main = krumel.MainWindow();
  const HWND list = FindWindowExW(main, nullptr, L"SysListView32", nullptr);
  const HWND protect = FindWindowExW(main, nullptr, L"Button", L"Cookie sichern");
  const HWND unprotect = FindWindowExW(main, nullptr, L"Button", L"Sicherung aufheben");
  ASSERT_TRUE(list && protect && unprotect);

  // "Cookie sichern" with no row selected only rebuilds the list; then the first row selected and
  // protected (not in mode "1", where that row may be the new cookie, which the user would keep)
  // or unprotected.
  enum Click { kRebuild, kProtectFirst, kUnprotectFirst };
  const std::vector<Click> clicks =
      sweeps ? std::vector{kRebuild, kRebuild, kUnprotectFirst, kUnprotectFirst, kUnprotectFirst}
             : std::vector{kRebuild,      kRebuild,        kProtectFirst,
                           kProtectFirst, kUnprotectFirst, kUnprotectFirst};
  for (std::size_t arrival = 0; arrival < clicks.size(); ++arrival) {
    const std::string name = "neu" + std::to_string(arrival) + "@site.txt";
    AddCookieFile(name, "id\n1\nsite.example/\n");
    if (clicks[arrival] != kRebuild) PostMessageW(list, WM_KEYDOWN, VK_HOME, 0);
    PostMessageW(clicks[arrival] == kUnprotectFirst ? unprotect : protect, BM_CLICK, 0, 0);

    EXPECT_TRUE(krumel.WaitUntil([&] {
      return LogText().find(name + " wurde angelegt am: ") != std::string::npos;
    })) << name
        << " never logged; the log:\n"
        << LogText();
    if (sweeps) {
      EXPECT_TRUE(krumel.WaitUntil([&] { return !std::filesystem::exists(CookieFile(name)); }))
          << name << " not swept";
    }
  }
  EXPECT_TRUE(std::filesystem::exists(CookieFile("anna@werbung.txt")) != sweeps);
}

INSTANTIATE_TEST_SUITE_P(Modus, ArrivalsNextToCommands, ::testing::Values("0", "1"));

TEST_F(KrumelProcess, EndFromTheTrayMenuEndsTheHiddenProgram) {
  RunningProgram krumel;
  ASSERT_TRUE(krumel.Started()) << krumel.WhyNotStarted();
  ASSERT_TRUE(WaitForTheTray(krumel));

  PostMessageW(krumel.MainWindow(), kTrayCallbackMessage, kTrayIconId, WM_RBUTTONUP);
  HWND menu = nullptr;
  ASSERT_TRUE(krumel.WaitUntil(
      [&] { return (menu = krumel.WindowOf(L"#32768")) != nullptr && IsWindowVisible(menu); }));
  // From the top, Up wraps round to the last entry, "B&eenden".
  PostMessageW(menu, WM_KEYDOWN, VK_UP, 0);
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(krumel.WaitForExit(10000), std::optional<DWORD>(0));
}

TEST_F(KrumelProcess, SecondStartBringsTheFirstForwardAndEnds) {
  RunningProgram first;
  ASSERT_TRUE(first.Started()) << first.WhyNotStarted();
  ASSERT_TRUE(WaitForTheTray(first));
  // Were the second start to run, it would make the missing log anew, or show the setup.
  const std::filesystem::path log = ProgramFile().parent_path() / "Cookies.log";
  std::filesystem::remove(log);
  store.SaveSetting(kSectionStartup, "first", "0");

  RunningProgram second;
  ASSERT_TRUE(second.Started()) << second.WhyNotStarted();
  EXPECT_EQ(second.WaitForExit(10000), std::optional<DWORD>(0));
  EXPECT_TRUE(first.WaitUntil([&] { return IsWindowVisible(first.MainWindow()) != FALSE; }));
  EXPECT_FALSE(std::filesystem::exists(log));

  // The first one goes on until its last window is closed.
  EXPECT_EQ(first.WaitForExit(0), std::nullopt);
  PostMessageW(first.MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitForExit(10000), std::optional<DWORD>(0));
}

TEST_F(KrumelProcess, SecondStartDuringTheSetupEndsAtOnce) {
  store.DeleteApplication();
  RunningProgram first;
  ASSERT_TRUE(first.Started()) << first.WhyNotStarted();
  ASSERT_TRUE(first.WaitUntil([&] {
    const HWND setup = FindWindowW(nullptr, L"Krumel's SETUP");
    return setup != nullptr && IsWindowVisible(setup);
  }));

  RunningProgram second;
  ASSERT_TRUE(second.Started()) << second.WhyNotStarted();
  EXPECT_EQ(second.WaitForExit(10000), std::optional<DWORD>(0));
  EXPECT_EQ(first.WaitForExit(0), std::nullopt);
  EXPECT_EQ(store.GetSetting(kSectionStartup, "first"), "");
}

}  // namespace
}  // namespace krumel::main_window_tests
