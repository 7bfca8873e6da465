/*
 * Drives the real program from a test process the way a user would. It starts the program or finds
 * it by its main window's class, then locates visible windows by class and text, reads their text,
 * and clicks or types through window messages. Every wait is bounded: sent messages give up after
 * ten seconds or when the program hangs, and WaitUntil polls a condition while watching for the
 * process to end. The program's location comes from an environment variable or from a fixed layout
 * of the build folder.
 */
#include "driver/krumel_process.h"

#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <string_view>

#include "app/window_names.h"
#include "platform/win32/wide_text.h"

namespace krumel::browser_tests {
namespace {

// Rights for the handle of a found program, among them waiting on it, reading its id and exit
// code, and ending it by force.
constexpr DWORD kAccess = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE |
                          PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE;
// The longest wait for the program to answer a sent message.
constexpr DWORD kAnswerLimitMs = 10000;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The first visible top-level window of the process with that class, if any.
HWND TopLevelWindow(DWORD process, const wchar_t* class_name) {
  struct Search {
    DWORD process;
    const wchar_t* class_name;
    HWND found;
  } search{process, class_name, nullptr};
  EnumWindows(
      [](HWND window, LPARAM lparam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lparam);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Returning TRUE moves on to the next window; the FALSE below stops the enumeration at the
        // first match.
        if (owner != s->process || ClassOf(window) != s->class_name || !IsWindowVisible(window)) {
          return TRUE;
        }
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The first visible child of that class, and with that text when one is given.
HWND VisibleChild(HWND parent, const wchar_t* class_name, const wchar_t* text = nullptr) {
  for (HWND child = FindWindowExW(parent, nullptr, class_name, text); child != nullptr;
       child = FindWindowExW(parent, child, class_name, text)) {
    if (IsWindowVisible(child)) return child;
  }
  return nullptr;
}

}  // namespace

std::wstring ProgramFile() {
  // A benchmark that runs long drives a copy of its own, whose folder (and so whose log) no test
  // run beside it touches.
  wchar_t chosen[MAX_PATH] = {};
  // When the value fits, the return value is its length without the null; when it does not, the
  // return value is the size needed. So a value of MAX_PATH characters or more is ignored, just
  // like an unset one, which gives 0.
  const DWORD length = GetEnvironmentVariableW(L"KRUMEL_PROGRAM", chosen, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return chosen;
  wchar_t self[MAX_PATH] = {};
  // From build\tests\browsers\x.exe, three parent steps lead up to build, which gives
  // build\dist\Krumel.exe.
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // This program is in tests\browsers of the build folder.
  return (std::filesystem::path(self).parent_path().parent_path().parent_path() / "dist" /
          "Krumel.exe")
      .wstring();
}

std::wstring ProgramFolder() {
  return std::filesystem::path(ProgramFile()).parent_path().wstring();
}

std::string WindowText(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR length = 0;
  // The WM_GETTEXT result, stored in length, is the number of characters copied, and it bounds the
  // conversion below.
  if (SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, kAnswerLimitMs, &length) == 0) {
    // A failure or time-out gives a marker text rather than an empty string, so a report shows
    // that the program did not answer.
    return "<no answer>";
  }
  return ToUtf8(std::wstring_view(text, length));
}

std::optional<KrumelProcess> KrumelProcess::Start(std::string& why_not) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Quoted so that blanks in the path do not split it. CreateProcessW may change the command
  // buffer, which is why the string is writable.
  std::wstring command = L"\"" + ProgramFile() + L"\"";
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    why_not = "cannot start " + ToUtf8(ProgramFile());
    return std::nullopt;
  }
  // Only the process handle is kept.
  CloseHandle(info.hThread);
  KrumelProcess krumel(UniqueHandle(info.hProcess), nullptr);
  HWND& window = krumel.main_window_;
  // The check stores each window it finds in the object as it looks, so success leaves
  // main_window_ set.
  if (!krumel.WaitUntil([&] {
        return (window = TopLevelWindow(info.dwProcessId, kMainWindowClass)) != nullptr;
      })) {
    // Tells apart a program that is still running without a window from one that has already
    // ended.
    why_not = krumel.Running() ? "its main window did not show" : "it ended at its start";
    krumel.Kill();
    return std::nullopt;
  }
  return krumel;
}

std::optional<KrumelProcess> KrumelProcess::Find() {
  // Takes the first window of that class, visible or not, and opens its process with the rights
  // above.
  const HWND window = FindWindowW(kMainWindowClass, nullptr);
  if (window == nullptr) return std::nullopt;
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  UniqueHandle process(OpenProcess(kAccess, FALSE, id));
  if (!process) return std::nullopt;
  return KrumelProcess(std::move(process), window);
}

bool KrumelProcess::WaitUntil(const std::function<bool()>& done, DWORD limit_ms) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  // The 50 ms wait on the process also serves as the pause between checks. Once the process ends,
  // done gets one last check, and that answer is final.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (WaitForSingleObject(process_.get(), 50) == WAIT_OBJECT_0) return done();
  }
  return true;
}

std::optional<std::string> KrumelProcess::MessageBoxText() const {
  // #32770 is the system's dialog class, which message boxes use.
  const HWND box = TopLevelWindow(GetProcessId(process_.get()), L"#32770");
  if (box == nullptr) return std::nullopt;
  // The text of a message box is its static control with the id 0xFFFF.
  return WindowText(box) + ": " + WindowText(GetDlgItem(box, 0xFFFF));
}

bool KrumelProcess::CloseMessageBox() const {
  const HWND box = TopLevelWindow(GetProcessId(process_.get()), L"#32770");
  if (box == nullptr) return true;
  // Posting IDOK presses the box's OK button without waiting for the box to handle it; the wait
  // below watches for the box to disappear.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return WaitUntil([&] { return !MessageBoxText(); });
}

HWND KrumelProcess::Button(const wchar_t* text) const {
  return VisibleChild(main_window_, L"Button", text);
}

HWND KrumelProcess::List() const {
  return VisibleChild(main_window_, WC_LISTVIEWW);
}

HWND KrumelProcess::StatusLine() const {
  // The other text field, the log buffer, is never shown.
  return VisibleChild(main_window_, L"Edit");
}

bool KrumelProcess::PressKeyInList() const {
  const HWND list = List();
  return list != nullptr && PostMessageW(list, WM_CHAR, L'i', 0) != 0;
}

bool KrumelProcess::Click(HWND button) const {
  DWORD_PTR ignored = 0;
  // BM_CLICK is sent rather than posted, so this returns only after the program has handled the
  // click, or once the time limit runs out.
  return button != nullptr && SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG,
                                                  kAnswerLimitMs, &ignored) != 0;
}

std::optional<DWORD> KrumelProcess::Close(DWORD limit_ms) const {
  // Posted, like a click on the close box. Only a process that ends within limit_ms yields an exit
  // code.
  PostMessageW(main_window_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process_.get(), limit_ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void KrumelProcess::Kill() const {
  if (!Running()) return;
  // 99 marks a forced end. The wait lets the process finish ending before the caller goes on.
  TerminateProcess(process_.get(), 99);
  WaitForSingleObject(process_.get(), 5000);
}

}  // namespace krumel::browser_tests
