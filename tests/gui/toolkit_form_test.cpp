// Forms: loading, showing, the close box, reloading, the end of the message loop and the end of
// the program.
#include <gtest/gtest.h>

#include "app/program.h"
#include "platform/win32/dpi.h"
#include "platform/win32/push_button.h"
#include "platform/win32/text_field.h"
#include "toolkit_test_support.h"

namespace krumel {
namespace {

using testing::Click;
using testing::PumpMessages;
using testing::PumpUntil;
using testing::TestForm;

// The caption can be set per test so that two forms can be told apart.
FormOptions SmallForm(std::string caption = "Testform") {
  return {.caption = std::move(caption), .client_width = 300, .client_height = 200};
}

TEST(Form, LoadRunsBeforeTheFormBecomesVisible) {
  TestForm form(SmallForm());
  EXPECT_FALSE(form.IsLoaded());
  form.Show();
  EXPECT_EQ(form.loads, 1);
  // The load records whether the window was already visible; it must not be.
  EXPECT_FALSE(form.visible_during_load);
  EXPECT_TRUE(form.IsVisible());
  // Only forms that are loaded count, and this test has one.
  EXPECT_EQ(Form::LiveCount(), 1u);
}

TEST(Form, ClientAreaIsTheGivenSizeAtTheFormsDpiAndTheFormIsCentred) {
  TestForm form({.caption = "Mittig", .client_width = 634, .client_height = 330});
  form.Show();
  RECT client;
  GetClientRect(form.hwnd(), &client);
  EXPECT_EQ(client.right, Scale(634, form.Dpi()));
  // The client area is the given width and height in form units, scaled to the form's own DPI.
  EXPECT_EQ(client.bottom, Scale(330, form.Dpi()));

  RECT window;
  GetWindowRect(form.hwnd(), &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(form.hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  // The window's centre lies within one pixel of the centre of the work area, which excludes the
  // taskbar; integer halving explains the tolerance.
  EXPECT_NEAR((window.left + window.right) / 2, (area.left + area.right) / 2, 1);
  EXPECT_NEAR((window.top + window.bottom) / 2, (area.top + area.bottom) / 2, 1);
}

TEST(Form, BordersAndBoxesFollowTheOptions) {
  struct Case {
    FormOptions options;
    bool has_minimize;
    bool dialog_frame;
    bool owned;
  };
  // A default form has no minimize box, no dialog frame and no owner; a fixed dialog outside the
  // taskbar is owned and has a dialog frame; minimize_box adds only the box.
  const Case cases[] = {
      {{.caption = "a", .client_width = 100, .client_height = 50}, false, false, false},
      {{.caption = "b",
        .client_width = 100,
        .client_height = 50,
        .border = FormBorder::kFixedDialog,
        .show_in_taskbar = false},
       false,
       true,
       true},
      {{.caption = "c", .client_width = 100, .client_height = 50, .minimize_box = true},
       true,
       false,
       false},
  };
  for (const Case& c : cases) {
    TestForm form(c.options);
    form.Show();
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(form.hwnd(), GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(form.hwnd(), GWL_EXSTYLE));
    SCOPED_TRACE(c.options.caption);
    EXPECT_TRUE(style & WS_SYSMENU);  // the close box
    // No form here can be resized or maximized.
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, c.has_minimize);
    EXPECT_EQ((ex_style & WS_EX_DLGMODALFRAME) != 0, c.dialog_frame);
    // An owned window without WS_EX_APPWINDOW gets no taskbar button.
    EXPECT_EQ(GetWindow(form.hwnd(), GW_OWNER) != nullptr, c.owned);
    EXPECT_FALSE(ex_style & WS_EX_APPWINDOW);
  }
}

TEST(Form, ShowingAnOpenFormBringsItToTheFrontWithoutLoadingAgain) {
  TestForm first(SmallForm("Erste"));
  TestForm second(SmallForm("Zweite"));
  first.Show();
  second.Show();
  EXPECT_EQ(GetForegroundWindow(), second.hwnd());

  // Showing an already loaded form brings it to the front and does not run its load again.
  first.Show();
  EXPECT_EQ(first.loads, 1);
  EXPECT_EQ(GetForegroundWindow(), first.hwnd());
  EXPECT_EQ(Form::LiveCount(), 2u);
}

TEST(Form, CloseBoxUnloadsAndTheFormCanBeLoadedAnew) {
  PushButton button;
  int clicks = 0;
  TestForm form(SmallForm(), [&](TestForm& self) {
    button.Create(self,
                  {.caption = "Los", .rect = {10, 10, 80, 25}, .on_click = [&] { ++clicks; }});
  });
  form.Show();
  const HWND first_window = form.hwnd();
  ASSERT_TRUE(button.IsCreated());

  // The close box sends SC_CLOSE; it unloads the form, destroys its window and leaves its controls
  // without windows.
  SendMessageW(form.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_FALSE(IsWindow(first_window));
  EXPECT_FALSE(button.IsCreated());
  EXPECT_EQ(Form::LiveCount(), 0u);

  // Showing again runs the load a second time, which creates the button anew with a working
  // handler.
  form.Show();
  EXPECT_EQ(form.loads, 2);
  ASSERT_TRUE(button.IsCreated());
  Click(button.hwnd());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Form::LiveCount(), 1u);
}

TEST(Form, FormThatUnloadsItselfInItsLoadIsNeverShown) {
  // The load unloads its own form, so Show() must not make a window visible.
  TestForm form(SmallForm(), [](TestForm& self) { self.Unload(); });
  testing::ShownWindows shown;
  form.Show();
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_TRUE(shown.Captions().empty());
  EXPECT_EQ(Form::LiveCount(), 0u);
}

TEST(Form, HidingKeepsTheFormLoaded) {
  TestForm form(SmallForm());
  form.Show();
  // Hide() only hides: the form stays loaded, and the next Show() does not reload it.
  form.Hide();
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_FALSE(form.IsVisible());
  EXPECT_EQ(Form::LiveCount(), 1u);
  form.Show();
  EXPECT_EQ(form.loads, 1);
  EXPECT_TRUE(form.IsVisible());
}

TEST(Form, MessagesTheFormDoesNotRouteReachTheDerivedForm) {
  TestForm form(SmallForm());
  form.Show();
  // A message the form does not route itself is passed on to the derived TestForm, which records
  // it in other_messages.
  SendMessageW(form.hwnd(), WM_APP + 1, 0, 0);
  EXPECT_EQ(form.other_messages, std::vector<UINT>{WM_APP + 1});
}

TEST(Form, FocusGoesToTheFirstControlInTheTabOrderWhenShown) {
  TextField first;
  TextField second;
  TestForm form(SmallForm(), [&](TestForm& self) {
    first.Create(self, {.rect = {10, 10, 100, 20}});
    second.Create(self, {.rect = {10, 40, 100, 20}});
  });
  form.Show();
  EXPECT_TRUE(first.HasFocus());
  // Tab order follows creation order, so the first control created gets the focus.
  EXPECT_EQ(GetNextDlgTabItem(form.hwnd(), first.hwnd(), FALSE), second.hwnd());
}

TEST(MessageLoop, EndsWhenTheLastFormIsUnloaded) {
  TestForm first(SmallForm("Erste"));
  TestForm second(SmallForm("Zweite"));
  first.Show();
  second.Show();
  // The close is only queued and runs once RunMessageLoop() starts.
  PostMessageW(first.hwnd(), WM_CLOSE, 0, 0);
  // The loop must still be running after the first form is gone: the second closes later.
  bool first_gone_while_second_open = false;
  UINT_PTR timer = 0;
  // The timer callback must be a captureless lambda to convert to a TIMERPROC, so it reaches the
  // test's state through statics.
  static bool* seen = nullptr;
  static HWND second_window = nullptr;
  seen = &first_gone_while_second_open;
  second_window = second.hwnd();
  // Every 50 ms, once only the second form is left, it records that fact and closes the second
  // form, which ends the loop.
  timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    if (Form::LiveCount() == 1) {
      *seen = true;
      PostMessageW(second_window, WM_CLOSE, 0, 0);
    }
  });
  // The loop returns 0 after the last form has been unloaded.
  EXPECT_EQ(RunMessageLoop(), 0);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(first_gone_while_second_open);
  EXPECT_FALSE(first.IsLoaded());
  EXPECT_FALSE(second.IsLoaded());
}

TEST(MessageLoop, GoesOnWhenAHandlerUnloadsItsFormAndShowsAnother) {
  TestForm next(SmallForm("Danach"));
  PushButton go;
  TestForm form(SmallForm("Vorher"), [&](TestForm& self) {
    // Between self.Unload() and next.Show() no form is loaded, yet the loop must not end there.
    go.Create(self, {.caption = "Weiter", .rect = {10, 10, 80, 25}, .on_click = [&] {
                       self.Unload();
                       next.Show();
                     }});
  });
  form.Show();
  // The click is posted, so the handler runs inside RunMessageLoop() rather than before it.
  PostMessageW(go.hwnd(), BM_CLICK, 0, 0);
  static HWND* next_window = nullptr;
  HWND shown = nullptr;
  next_window = &shown;
  // Initialized on the first run only; the captureless timer callback needs it as a static.
  static TestForm* next_form = &next;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    if (next_form->IsVisible()) {
      *next_window = next_form->hwnd();
      PostMessageW(next_form->hwnd(), WM_CLOSE, 0, 0);
    }
  });
  RunMessageLoop();
  KillTimer(nullptr, timer);
  EXPECT_NE(shown, nullptr);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_FALSE(next.IsLoaded());
}

TEST(MessageLoop, ReturnsAtOnceWithoutAForm) {
  // With no loaded form the loop has nothing to wait for and returns 0 at once.
  EXPECT_EQ(RunMessageLoop(), 0);
}

TEST(EndProgram, RunsTheHookAndEndsTheProcessAtOnce) {
  // EXPECT_EXIT runs the block in a child process; the hook's stderr line must appear and the
  // process must exit with code 0 while the form is still open.
  EXPECT_EXIT(
      {
        TestForm form(SmallForm());
        form.Show();
        SetBeforeEndProgram([] { fputs("tray icon removed\n", stderr); });
        EndProgram();
      },
      ::testing::ExitedWithCode(0), "tray icon removed");
}

}  // namespace
}  // namespace krumel
