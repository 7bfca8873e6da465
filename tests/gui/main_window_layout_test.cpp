/*
 * Starts the main window through the fixture and reads its finished layout back only through Win32
 * queries: window class, caption, frame styles, client size and centring, each control's rectangle
 * and tool tip, the list's columns, images and font, the status line's colours, and every menu
 * text. The two helpers turn a menu into the texts of its entries by position, mnemonic ampersands
 * included, so the expected texts are compared exactly as the menus hold them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "platform/win32/wide_text.h"

namespace krumel::main_window_tests {
namespace {

using MainWindowLayout = MainWindowTest;

std::string MenuText(HMENU menu, int position) {
  wchar_t text[128] = {};
  // MF_BYPOSITION makes `position` an index from zero rather than a command id; the buffer holds
  // 127 characters and a terminator, so a longer entry would come back cut short, and an entry
  // with no text leaves the zeroed buffer as an empty string.
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  return ToUtf8(text);
}

std::vector<std::string> MenuTexts(HMENU menu) {
  std::vector<std::string> texts;
  // GetMenuItemCount gives -1 for a handle that is no menu, so the loop does not run and an empty
  // list comes back, which then fails the comparison instead of crashing.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) texts.push_back(MenuText(menu, i));
  return texts;
}

TEST_F(MainWindowLayout, WindowHasItsBorderCaptionSizeAndPlace) {
  Start();
  const HWND window = Handle();
  ASSERT_TRUE(IsWindowVisible(window));

  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  EXPECT_STREQ(class_name, L"KrumelMainWindow");
  EXPECT_EQ(WindowText(window), "Krumel's");

  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR ex_style = GetWindowLongPtrW(window, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  // Without a thick frame the user cannot resize the window, and with neither box it can be
  // neither minimized nor maximized from the caption.
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(ex_style & WS_EX_DLGMODALFRAME);
  EXPECT_NE(GetMenu(window), nullptr);

  RECT client;
  GetClientRect(window, &client);
  // A client rectangle always starts at 0,0, so right and bottom are the width and height: 742 by
  // 280.
  EXPECT_EQ(client.right, 742);
  EXPECT_EQ(client.bottom, 280);

  RECT frame;
  GetWindowRect(window, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& area = monitor.rcWork;
  // Both centres are halved with integer division, so an odd difference in size can put them one
  // pixel apart; the work area is the monitor less the taskbar.
  EXPECT_NEAR((frame.left + frame.right) / 2, (area.left + area.right) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, (area.top + area.bottom) / 2, 1);
}

TEST_F(MainWindowLayout, ControlsStandWhereTheFormPutsThem) {
  Start();
  Form1& form = Window();
  struct Expected {
    const char* name;
    HWND control;
    RECT rect;  // left, top, right, bottom
    const char* tooltip;
  };
  // Rectangles are left, top, right, bottom: the list is 689 by 241, and the five buttons are each
  // 33 pixels square, 40 pixels apart from a top of 24. An empty tool tip means the control has no
  // tip text.
  const Expected expected[] = {
      {"ListView1", form.ListView1.hwnd(), {8, 8, 697, 249}, "Info mit Doppelklick"},
      {"Text2", form.Text2.hwnd(), {8, 256, 697, 275}, ""},
      {"Command2", form.Command2.hwnd(), {704, 24, 737, 57}, "Programm Optionen"},
      {"Command3", form.Command3.hwnd(), {704, 64, 737, 97}, "Alle Cookies löschen"},
      {"Command4", form.Command4.hwnd(), {704, 104, 737, 137}, "Cookie sichern"},
      {"Command5", form.Command5.hwnd(), {704, 144, 737, 177}, "Sicherung aufheben"},
      {"Command1", form.Command1.hwnd(), {704, 184, 737, 217}, "Minimieren"},
  };
  for (const Expected& e : expected) {
    // Names the failing control in every failure message of this pass through the loop.
    SCOPED_TRACE(e.name);
    ASSERT_NE(e.control, nullptr);
    EXPECT_TRUE(IsWindowVisible(e.control));
    const RECT rect = ChildRect(e.control);
    EXPECT_EQ(rect.left, e.rect.left);
    EXPECT_EQ(rect.top, e.rect.top);
    EXPECT_EQ(rect.right, e.rect.right);
    EXPECT_EQ(rect.bottom, e.rect.bottom);
    EXPECT_EQ(form.ToolTipText(e.control), e.tooltip);
  }
  // The picture buttons carry their tool tip as their name, for screen readers.
  EXPECT_EQ(WindowText(form.Command3.hwnd()), "Alle Cookies löschen");
  // BS_ICON makes the button draw its icon in place of its window text.
  EXPECT_TRUE(GetWindowLongPtrW(form.Command3.hwnd(), GWL_STYLE) & BS_ICON);
}

TEST_F(MainWindowLayout, CookieListHasItsColumnsImagesAndFont) {
  Start();
  const HWND list = Window().ListView1.hwnd();
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  // LVS_TYPEMASK isolates the view bits; LVS_OWNERDATA makes the list hold no row data and ask its
  // parent for each row it draws.
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style & LVS_OWNERDATA);

  struct Column {
    const char* header;
    int width;
  };
  const Column columns[] = {{"Cookie Name", 167},
                            {"Cookie Provider", 167},
                            {"Cookie Status", 100},
                            {"Status ID", 67},
                            {"Cookie wurde angelegt am", 200}};
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 5);
  for (int i = 0; i < 5; ++i) {
    wchar_t text[64] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = text;
    column.cchTextMax = 64;
    // ASSERT stops the loop on a failed query, before the header and width of an unfilled
    // structure are compared.
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(ToUtf8(text), columns[i].header);
    EXPECT_EQ(column.cx, columns[i].width) << columns[i].header;
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
  }

  const auto images =
      reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  ASSERT_NE(images, nullptr);
  // The small image list holds two icons of 16 by 16 pixels.
  EXPECT_EQ(ImageList_GetImageCount(images), 2);
  int width = 0;
  int height = 0;
  ImageList_GetIconSize(images, &width, &height);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);

  LOGFONTW font{};
  // Should the list return no font, GetObjectW fails and the zeroed face name stays empty, so the
  // comparison fails.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
}

TEST_F(MainWindowLayout, StatusLineIsReadOnlyRightAlignedYellowOnBlue) {
  Start();
  const HWND text2 = Window().Text2.hwnd();
  const LONG_PTR style = GetWindowLongPtrW(text2, GWL_STYLE);
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_TRUE(style & ES_RIGHT);
  EXPECT_FALSE(style & ES_MULTILINE);

  // A read-only field asks its parent for colours as a static one does.
  const HDC dc = GetDC(text2);
  // The colour message is sent by hand with the field's own device context, so whatever the main
  // window's handler sets on that context can be read back straight after.
  const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
      Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(text2)));
  EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 255));
  LOGBRUSH fill{};
  ASSERT_NE(brush, nullptr);
  GetObjectW(brush, sizeof fill, &fill);
  EXPECT_EQ(fill.lbColor, RGB(0, 0, 255));
  ReleaseDC(text2, dc);
}

TEST_F(MainWindowLayout, MenuBarHoldsTheThreeMenusWithTheirEntries) {
  Start();
  const HMENU bar = GetMenu(Handle());
  // Each submenu is fetched by its place on the bar: 0 is Programm, 1 Log Datei, 2 Hilfe.
  EXPECT_EQ(MenuTexts(bar), (std::vector<std::string>{"&Programm", "&Log Datei", "&Hilfe"}));
  EXPECT_EQ(MenuTexts(GetSubMenu(bar, 0)),
            (std::vector<std::string>{"&Öffnen", "Alarm &ein", "Alarm &aus",
                                      "Zur Taskleiste verkleinern", "&Optionen", "B&eenden"}));
  EXPECT_EQ(MenuTexts(GetSubMenu(bar, 1)),
            (std::vector<std::string>{"&Log Datei anzeigen", "Log Datei &löschen"}));
  EXPECT_EQ(
      MenuTexts(GetSubMenu(bar, 2)),
      (std::vector<std::string>{"&Faq zu Krumel's", "&E-mail an Autor", "&Updates von Krumel's",
                                "&Weitere Software", "&Lizenz von Krumel's", "Über &Krumel's",
                                "Krumel's de-installieren", "&Browser-Erweiterung"}));
}

}  // namespace
}  // namespace krumel::main_window_tests
