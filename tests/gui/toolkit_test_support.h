#pragma once

// Helpers for tests that drive the real windows: pumping messages while waiting for a condition,
// acting on controls the way a user's action does, and answering the modal windows (message
// boxes) that a handler opens.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/window.h"

namespace krumel::testing {

// A form whose load is given by the test. Records how often it was loaded and whether it was
// visible while its load ran.
class TestForm : public Form {
 public:
  explicit TestForm(FormOptions options, std::function<void(TestForm&)> load = {})
      : Form(std::move(options)), on_load(std::move(load)) {}

  int loads = 0;
  bool visible_during_load = false;
  std::function<void(TestForm&)> on_load;
  // Messages the form does not route itself, as a derived form sees them.
  std::vector<UINT> other_messages;

 private:
  void Form_Load() override {
    ++loads;
    visible_during_load = IsWindowVisible(hwnd()) != FALSE;
    if (on_load) on_load(*this);
  }
  std::optional<LRESULT> OnMessage(UINT message, WPARAM, LPARAM) override {
    if (message >= WM_APP) other_messages.push_back(message);
    return std::nullopt;
  }
};

// Handles every message that is waiting, without waiting for more.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Handles messages until `done` holds or `timeout` has passed; true when `done` holds.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Short slices: a condition may change without a message to this thread (another process).
    MsgWaitForMultipleObjects(
        0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 10)), QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

inline std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A click as the user makes it: the button sends BN_CLICKED to its parent.
inline void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
}

// A key pressed and released while `window` has the focus, through the same dialog-manager path
// as the program's message loop.
inline void PressKey(HWND form, HWND focus, WPARAM key) {
  SetFocus(focus);
  MSG down{focus, WM_KEYDOWN, key, 1, 0, {}};
  if (!IsDialogMessageW(form, &down)) {
    TranslateMessage(&down);
    DispatchMessageW(&down);
  }
  MSG up{focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001), 0, {}};
  if (!IsDialogMessageW(form, &up)) DispatchMessageW(&up);
  PumpMessages();
}

// The position and size of a child in its parent's client coordinates.
inline RECT ChildRect(HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// What a message box showed, recorded just before it was answered with OK.
struct SeenMessageBox {
  std::wstring title;
  std::vector<std::wstring> texts;  // the texts of its static controls
  HWND owner = nullptr;
  bool has_icon = false;
};

// Watches the thread `ui_thread` from another thread and answers the first message box it
// shows with OK; the test thread stays inside MessageBoxW meanwhile.
class MessageBoxAnswerer {
 public:
  explicit MessageBoxAnswerer(DWORD ui_thread) : thread_([this, ui_thread] { Watch(ui_thread); }) {}
  ~MessageBoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  bool Answered() const { return answered_; }
  // Valid once Answered() is true.
  const SeenMessageBox& Seen() const { return seen_; }

 private:
  void Watch(DWORD ui_thread) {
    while (!stop_ && !answered_) {
      HWND box = nullptr;
      EnumThreadWindows(
          ui_thread,
          [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[16];
            GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
              *reinterpret_cast<HWND*>(found) = window;
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&box));
      if (box == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      seen_.title = WindowText(box);
      seen_.owner = GetWindow(box, GW_OWNER);
      EnumChildWindows(
          box,
          [](HWND child, LPARAM seen) -> BOOL {
            wchar_t name[16];
            GetClassNameW(child, name, 16);
            if (_wcsicmp(name, L"Static") == 0) {
              auto* record = reinterpret_cast<SeenMessageBox*>(seen);
              if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                record->has_icon = record->has_icon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
              } else {
                record->texts.push_back(WindowText(child));
              }
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&seen_));
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      answered_ = true;
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<bool> answered_{false};
  SeenMessageBox seen_;
  std::thread thread_;
};

// Records every window of this thread that is about to be shown.
class ShownWindows {
 public:
  ShownWindows() {
    Active() = this;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &ShownWindows::Hook, nullptr, GetCurrentThreadId());
  }
  ~ShownWindows() {
    UnhookWindowsHookEx(hook_);
    Active() = nullptr;
  }
  ShownWindows(const ShownWindows&) = delete;
  ShownWindows& operator=(const ShownWindows&) = delete;

  // Captions of the top-level windows shown so far, in order.
  const std::vector<std::wstring>& Captions() const { return captions_; }

 private:
  static ShownWindows*& Active() {
    static ShownWindows* active = nullptr;
    return active;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && Active() != nullptr && call->message == WM_SHOWWINDOW &&
        call->wParam != 0 && (GetWindowLongW(call->hwnd, GWL_STYLE) & WS_CHILD) == 0) {
      Active()->captions_.push_back(WindowText(call->hwnd));
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  HHOOK hook_ = nullptr;
  std::vector<std::wstring> captions_;
};

}  // namespace krumel::testing
