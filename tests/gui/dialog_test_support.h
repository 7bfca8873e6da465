#pragma once

// What the tests of the options dialog, the uninstall dialog and the about box share: reading
// controls back, checking a form's layout in the 96-DPI pixels it is given in, and answering
// message boxes from a watcher thread.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/control.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace krumel::dialog_tests {

inline std::string TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return ToUtf8(text);
}

// A child's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND child) {
  RECT rect;
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

inline bool IsChecked(const Control& control) {
  return SendMessageW(control.hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A click as the user makes it: the button sends BN_CLICKED to its form.
inline void Click(const Control& control) {
  SendMessageW(control.hwnd(), BM_CLICK, 0, 0);
}

inline bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void ExpectCentredOnWorkArea(const Form& form) {
  RECT outer;
  GetWindowRect(form.hwnd(), &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(form.hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  EXPECT_NEAR((outer.left + outer.right) / 2, (monitor.rcWork.left + monitor.rcWork.right) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, (monitor.rcWork.top + monitor.rcWork.bottom) / 2, 1);
}

inline void ExpectClientSize(const Form& form, int width, int height) {
  RECT client;
  GetClientRect(form.hwnd(), &client);
  EXPECT_EQ(client.right, form.Scale(width));
  EXPECT_EQ(client.bottom, form.Scale(height));
}

// A control's text and rectangle in the form's client area (a frame's offset already added).
struct Placed {
  const Control& control;
  std::string text;
  int left, top, width, height;
};

inline void ExpectPlaced(const Form& form, const Placed& expected) {
  SCOPED_TRACE(expected.text);
  EXPECT_EQ(TextOf(expected.control.hwnd()), expected.text);
  const RECT rect = RectInParent(expected.control.hwnd());
  EXPECT_EQ(rect.left, form.Scale(expected.left));
  EXPECT_EQ(rect.top, form.Scale(expected.top));
  EXPECT_EQ(rect.right - rect.left, form.Scale(expected.width));
  EXPECT_EQ(rect.bottom - rect.top, form.Scale(expected.height));
}

struct SeenMessage {
  std::string title;
  std::string text;
  bool has_cancel = false;
};

// Answers every message box that the creating thread shows with OK, from a thread of its own,
// and notes each one. The creating thread sits in the box's modal loop meanwhile, so a box shown
// inside a handler has been noted by the time the handler's message returns.
class MessageBoxWatcher {
 public:
  MessageBoxWatcher() : ui_thread_(GetCurrentThreadId()), watcher_([this] { Watch(); }) {}
  ~MessageBoxWatcher() {
    stop_ = true;
    watcher_.join();
  }
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  std::vector<SeenMessage> Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  static BOOL CALLBACK FindBox(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring_view(name) == L"#32770" && IsWindowVisible(window)) {
      *reinterpret_cast<HWND*>(found) = window;
      return FALSE;
    }
    return TRUE;
  }

  void Watch() {
    while (!stop_) {
      HWND box = nullptr;
      EnumThreadWindows(ui_thread_, &FindBox, reinterpret_cast<LPARAM>(&box));
      if (box == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      {
        std::lock_guard lock(mutex_);
        // The message text is the box's static control with the id 0xFFFF.
        seen_.push_back(
            {TextOf(box), TextOf(GetDlgItem(box, 0xFFFF)), GetDlgItem(box, IDCANCEL) != nullptr});
      }
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      // Counted once: wait until this box has gone before looking for the next.
      while (!stop_ && IsWindow(box) && IsWindowVisible(box)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  }

  DWORD ui_thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<SeenMessage> seen_;
  std::thread watcher_;
};

}  // namespace krumel::dialog_tests
