/*
 * Tests of the log viewer that the main window's "mnuview" entry opens. Each test writes or
 * removes the log file, starts the main window through the fixture, opens the viewer and reads it
 * back through the owner's LogViewer() form and the handles of its edit box and close button.
 * Together they check what text is loaded, where the caret ends up, the layout and styles, and
 * what survives a second open or a close.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "main_window_fixture.h"

namespace krumel::main_window_tests {
namespace {

using LogViewer = MainWindowTest;

TEST_F(LogViewer, ShowsTheLogFileWithTheCaretAtTheEnd) {
  // The file mixes a CRLF, a lone CR and a lone LF. The expected text below shows the lone CR
  // becoming CRLF, the lone LF kept as it is, and a CRLF added after the last line.
  std::ofstream(LogFile(), std::ios::binary) << "Zeile 1\r\nZeile 2\rZeile 3\nmit LF";
  Start();
  ClickMenu("mnuview");
  Form3& viewer = owner->LogViewer();
  ASSERT_TRUE(viewer.IsVisible());
  EXPECT_EQ(WindowText(viewer.hwnd()), "Cookie's Log");
  // The file as it was read: this run's start line is only in memory yet.
  const std::string text = "Zeile 1\r\nZeile 2\r\nZeile 3\nmit LF\r\n";
  EXPECT_EQ(viewer.Text1.Text(), text);

  // The length counts UTF-16 units, the same units the selection is given in. The caret is placed
  // after the text is loaded, so the test pumps messages for up to two seconds until both ends of
  // the selection sit at that length.
  const int end = static_cast<int>(GetWindowTextLengthW(viewer.Text1.hwnd()));
  EXPECT_TRUE(PumpUntil([&] { return viewer.Text1.Selection() == std::make_pair(end, end); },
                        std::chrono::milliseconds(2000)));
  EXPECT_EQ(GetFocus(), viewer.Text1.hwnd());
}

TEST_F(LogViewer, HasItsLayout) {
  Start();
  ClickMenu("mnuview");
  Form3& viewer = owner->LogViewer();
  const HWND window = viewer.hwnd();
  RECT client;
  GetClientRect(window, &client);
  // These sizes are compared as plain pixels, without the form's Scale().
  EXPECT_EQ(client.right, 530);
  EXPECT_EQ(client.bottom, 308);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  // The window has no minimize or maximize box and no sizing frame, but it keeps the system menu
  // and so its close box.
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(style & WS_SYSMENU);

  const RECT text_rect = ChildRect(viewer.Text1.hwnd());
  EXPECT_EQ(text_rect.left, 8);
  EXPECT_EQ(text_rect.top, 8);
  EXPECT_EQ(text_rect.right, 513);
  EXPECT_EQ(text_rect.bottom, 265);
  const LONG_PTR text_style = GetWindowLongPtrW(viewer.Text1.hwnd(), GWL_STYLE);
  EXPECT_TRUE(text_style & ES_MULTILINE);
  EXPECT_TRUE(text_style & WS_VSCROLL);
  EXPECT_TRUE(text_style & WS_HSCROLL);
  EXPECT_TRUE(text_style & ES_AUTOHSCROLL);  // lines do not wrap
  EXPECT_FALSE(text_style & ES_READONLY);

  const HDC dc = GetDC(viewer.Text1.hwnd());
  // The test sends WM_CTLCOLOREDIT as the edit box would send it to its parent. The brush that
  // comes back must be filled with the system menu colour.
  const auto brush =
      reinterpret_cast<HBRUSH>(SendMessageW(window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                            reinterpret_cast<LPARAM>(viewer.Text1.hwnd())));
  ASSERT_NE(brush, nullptr);
  LOGBRUSH fill{};
  GetObjectW(brush, sizeof fill, &fill);
  EXPECT_EQ(fill.lbColor, GetSysColor(COLOR_MENU));
  ReleaseDC(viewer.Text1.hwnd(), dc);

  const RECT button = ChildRect(viewer.Command1.hwnd());
  EXPECT_EQ(button.left, 208);
  EXPECT_EQ(button.top, 272);
  EXPECT_EQ(button.right, 313);
  EXPECT_EQ(button.bottom, 297);
  EXPECT_EQ(viewer.Command1.Text(), "Schliessen");
}

// A second "mnuview" while the viewer is open keeps the typed text, so the file is not read again.
// "Schliessen" unloads the viewer and leaves the main window shown. The next open reads the file
// afresh.
TEST_F(LogViewer, OpenViewerKeepsItsTextAndClosingDiscardsIt) {
  std::ofstream(LogFile(), std::ios::binary) << "alt\r\n";
  Start();
  ClickMenu("mnuview");
  Form3& viewer = owner->LogViewer();
  viewer.Text1.SetText("getippt");
  ClickMenu("mnuview");
  EXPECT_EQ(viewer.Text1.Text(), "getippt");

  SendMessageW(viewer.Command1.hwnd(), BM_CLICK, 0, 0);
  EXPECT_FALSE(viewer.IsLoaded());
  EXPECT_TRUE(Window().IsVisible());

  ClickMenu("mnuview");
  EXPECT_EQ(viewer.Text1.Text(), "alt\r\n");
}

TEST_F(LogViewer, MissingLogShowsAnEmptyText) {
  Start();
  // The file is removed after Start, because the log deletion test shows that a log file exists
  // once the program has started.
  std::filesystem::remove(LogFile());
  ClickMenu("mnuview");
  EXPECT_TRUE(owner->LogViewer().IsVisible());
  EXPECT_EQ(owner->LogViewer().Text1.Text(), "");
}

}  // namespace
}  // namespace krumel::main_window_tests
