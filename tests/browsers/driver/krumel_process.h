#pragma once

// The real Krumel.exe seen from outside, as a user sees it: started, or found by its main window
// when an earlier step started it; its controls read back and clicked with the messages a user's
// actions cause.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/win32/scoped_handle.h"

namespace krumel::browser_tests {

// The build folder's dist\Krumel.exe and the folder it is in, where it keeps Cookies.log.
std::wstring ProgramFile();
std::wstring ProgramFolder();

// A window's text, asked for with WM_GETTEXT, which the system carries across processes.
std::string WindowText(HWND window);

class KrumelProcess {
 public:
  // Starts the program and waits until its main window shows; nothing when it did not in time.
  static std::optional<KrumelProcess> Start(std::string& why_not);
  // The program that runs now, found by its main window; nothing when none runs.
  static std::optional<KrumelProcess> Find();

  HANDLE Process() const { return process_.get(); }
  HWND MainWindow() const { return main_window_; }
  bool Running() const { return WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

  // Checks `done` every 50 ms and once more when the program ends; true when it held in time.
  bool WaitUntil(const std::function<bool()>& done, DWORD limit_ms = 10000) const;

  // The text of a message box the program shows, if it shows one.
  std::optional<std::string> MessageBoxText() const;
  // Closes the message box the program shows with its OK button; true once it is gone.
  bool CloseMessageBox() const;

  // The main window's children: a picture button by its text (its tool tip), the cookie list,
  // the status line.
  HWND Button(const wchar_t* text) const;
  HWND List() const;
  HWND StatusLine() const;

  // Clicks a button as the user does; false when the program did not answer in time.
  bool Click(HWND button) const;
  // Presses a character key in the cookie list, as the user does to see the selected cookie. The
  // key is posted: what it opens may wait for the user.
  bool PressKeyInList() const;

  // Closes the main window with its close box, which ends the program; its exit code once it has
  // ended within the time.
  std::optional<DWORD> Close(DWORD limit_ms) const;
  // Ends it by force, for the clean-up after a failed run.
  void Kill() const;

 private:
  KrumelProcess(UniqueHandle process, HWND main_window)
      : process_(std::move(process)), main_window_(main_window) {}

  UniqueHandle process_;
  HWND main_window_;
};

}  // namespace krumel::browser_tests
