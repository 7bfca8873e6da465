#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include "main_window_fixture.h"

namespace krumel::main_window_tests {
namespace {

using TrayMenu = MainWindowTest;

// Whether the shell knows an icon for (window, id): only a known icon can be changed.
bool ShellHasIcon(HWND window) {
  NOTIFYICONDATAW record{};
  record.cbSize = sizeof record;
  record.hWnd = window;
  record.uID = kTrayIconId;
  record.uFlags = NIF_TIP;
  wcscpy(record.szTip, L"Vazudor");
  return Shell_NotifyIconW(NIM_MODIFY, &record) != FALSE;
}

// A window of its own to receive the icon's messages.
class MessageWindow {
 public:
  MessageWindow()
      : hwnd_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr)) {}
  ~MessageWindow() { DestroyWindow(hwnd_); }
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_;
};

TEST(TrayIcon, IsAddedRemovedAndAddedAgainForANewTaskbar) {
  MessageWindow target;
  {
    TrayIcon icon(target.get(), WM_APP + 1, LoadIconW(nullptr, IDI_APPLICATION));
    ASSERT_TRUE(icon.Add());
    EXPECT_TRUE(ShellHasIcon(target.get()));

    icon.Remove();
    EXPECT_FALSE(icon.Added());
    EXPECT_FALSE(ShellHasIcon(target.get()));

    // Explorer announces a new taskbar to every top-level window.
    EXPECT_FALSE(icon.HandleTaskbarCreated(WM_APP + 7));
    EXPECT_TRUE(icon.HandleTaskbarCreated(RegisterWindowMessageW(L"TaskbarCreated")));
    EXPECT_TRUE(icon.Added());
    EXPECT_TRUE(ShellHasIcon(target.get()));
  }
  // Gone with its object.
  EXPECT_FALSE(ShellHasIcon(target.get()));
}

TEST_F(TrayMenu, MainWindowAddsTheIconDuringItsLoad) {
  Start();
  EXPECT_TRUE(ShellHasIcon(Handle()));
  SendMessageW(Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(Window().IsLoaded());
}

TEST_F(TrayMenu, RightButtonUpPopsUpTheProgramMenuAndIgnoresMessagesWhileOpen) {
  Start();
  ClickMenu("mnuhide");
  int ticks_with_menu = 0;
  bool shown_while_open = false;
  ThreadTimer closer(50, [&] {
    const HWND menu = FindThreadWindow(L"#32768");
    if (menu == nullptr) return;
    ++ticks_with_menu;
    EXPECT_TRUE(Window().TrayHandler().Busy());
    // A second right click and a double click reach the handler while the menu is open.
    SendTrayMessage(WM_RBUTTONUP);
    SendTrayMessage(WM_LBUTTONDBLCLK);
    shown_while_open = IsWindowVisible(Handle()) != FALSE;
    EXPECT_EQ(Window().TrayHandler().LastMessage(), WM_LBUTTONDBLCLK);
    EndMenu();
  });
  SendTrayMessage(WM_RBUTTONUP);
  EXPECT_EQ(ticks_with_menu, 1);
  EXPECT_FALSE(shown_while_open);
  EXPECT_FALSE(IsWindowVisible(Handle()));
  EXPECT_FALSE(Window().TrayHandler().Busy());

  // Closed, the icon answers again.
  SendTrayMessage(WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(Handle()));
}

TEST_F(TrayMenu, OtherMouseMessagesDoNothing) {
  Start();
  ClickMenu("mnuhide");
  int menus = 0;
  ThreadTimer closer(50, [&] {
    if (FindThreadWindow(L"#32768") == nullptr) return;
    ++menus;
    EndMenu();
  });
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK,
                       WM_MBUTTONUP}) {
    SendTrayMessage(message);
  }
  // Give a menu that wrongly opened the chance to be seen.
  PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(menus, 0);
  EXPECT_FALSE(IsWindowVisible(Handle()));
}

TEST_F(TrayMenu, EndChosenFromTheMenuRunsBeforeTheMenuCallReturns) {
  Start();
  ClickMenu("mnuhide");
  bool chosen = false;
  ThreadTimer chooser(50, [&] {
    const HWND menu = FindThreadWindow(L"#32768");
    if (menu == nullptr || chosen) return;
    chosen = true;
    // From the top, Up wraps round to the last entry, "B&eenden".
    PostMessageW(menu, WM_KEYDOWN, VK_UP, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  });
  SendTrayMessage(WM_RBUTTONUP);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace krumel::main_window_tests
