// Controls driven through the messages a user's action causes, and set from code the way the
// program's loads set them.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/check_box.h"
#include "platform/win32/frame.h"
#include "platform/win32/label.h"
#include "platform/win32/option_button.h"
#include "platform/win32/push_button.h"
#include "platform/win32/text_field.h"
#include "resource_ids.h"
#include "toolkit_test_support.h"

namespace krumel {
namespace {

using testing::Click;
using testing::PressKey;
using testing::TestForm;

FormOptions Options() {
  return {.caption = "Steuerelemente", .client_width = 570, .client_height = 200};
}

// The handler reads Value() when it runs, so each entry in seen is the state after the change, not
// the state before it.
TEST(CheckBox, SettingFromCodeRunsTheClickHandlerOnlyWhenTheStateChanges) {
  CheckBox check;
  std::vector<bool> seen;  // the state each handler call saw
  TestForm form(Options(), [&](TestForm& self) {
    check.Create(self, {.caption = "Minimiert in Taskleiste starten",
                        .rect = {8, 8, 200, 17},
                        .on_click = [&] { seen.push_back(check.Value()); }});
  });
  form.Show();

  // A fresh box is unchecked, so setting false is no change and must not call on_click.
  check.SetValue(false);  // unchanged
  EXPECT_TRUE(seen.empty());
  check.SetValue(true);
  check.SetValue(true);  // unchanged
  check.SetValue(false);
  // Of the four calls only the second and the fourth change the state, giving true and then false;
  // the repeated true adds nothing.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // The state kept by the wrapper and the native check state read with BM_GETCHECK must agree
  // after changes made from code.
  EXPECT_EQ(SendMessageW(check.hwnd(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST(CheckBox, UsersClickTogglesAndRunsTheHandlerOnce) {
  CheckBox check;
  std::vector<bool> seen;
  TestForm form(Options(), [&](TestForm& self) {
    check.Create(self, {.caption = "Log-Datei bei Programmstart löschen",
                        .rect = {8, 8, 200, 17},
                        .checked = true,
                        .on_click = [&] { seen.push_back(check.Value()); }});
  });
  form.Show();
  // The box was created with .checked = true; applying that initial state during load calls no
  // handler.
  EXPECT_TRUE(check.Value());  // the initial state runs no handler
  EXPECT_TRUE(seen.empty());
  Click(check.hwnd());
  Click(check.hwnd());
  // From checked, the first click unchecks (false) and the second checks again (true), with
  // exactly one handler call per click.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// Two frames side by side, created in a tab order that mixes their controls, as the options
// dialog has it: each frame's options still form a group of their own.
struct TwoFrames {
  Frame left;
  Frame right;
  OptionButton alarm_on;
  OptionButton alarm_off;
  OptionButton at_once;
  OptionButton next_start;
  // A check box without a handler, created between option buttons so that it splits the right
  // frame's options in the tab order; it never adds to clicks.
  CheckBox between;
  OptionButton manual;
  // Names of the option buttons whose handlers ran, in the order they ran.
  std::vector<std::string> clicks;

  // Both frames are created first. The order is then alarm_on and alarm_off (left), at_once and
  // next_start (right), between (left) and manual (right), so manual is not next to its frame's
  // other options in the tab order and grouping must follow the frame.
  void Create(Form& form) {
    left.Create(form, {.caption = "Optionen", .rect = {8, 8, 241, 145}});
    right.Create(form, {.caption = "Verhalten", .rect = {256, 8, 305, 145}});
    // Each call returns a new handler bound to this and to the given name; the names are string
    // literals, so the pointers stay valid for the lifetime of the struct.
    auto record = [this](const char* name) { return [this, name] { clicks.push_back(name); }; };
    alarm_on.Create(form, {.caption = "Warnton bei neuem Cookie",
                           .rect = {8, 96, 209, 17},
                           .frame = &left,
                           .selected = true,
                           .on_click = record("alarm_on")});
    alarm_off.Create(form, {.caption = "Kein Warnton bei neuem Cookie",
                            .rect = {8, 120, 225, 17},
                            .frame = &left,
                            .on_click = record("alarm_off")});
    at_once.Create(form, {.caption = "Alle Cookies sofort löschen",
                          .rect = {8, 48, 273, 25},
                          .frame = &right,
                          .on_click = record("at_once")});
    next_start.Create(form, {.caption = "Cookies  beim nächsten Programmstart löschen",
                             .rect = {8, 80, 281, 17},
                             .frame = &right,
                             .on_click = record("next_start")});
    between.Create(form, {.caption = "Log-Datei", .rect = {8, 72, 209, 17}, .frame = &left});
    // Each frame starts with one selected option, alarm_on on the left and manual on the right.
    manual.Create(form, {.caption = "Cookies nur manuell löschen",
                         .rect = {8, 24, 225, 17},
                         .frame = &right,
                         .selected = true,
                         .on_click = record("manual")});
  }
};

TEST(OptionButton, OptionsOfTwoFramesFormTwoGroups) {
  TwoFrames frames;
  TestForm form(Options(), [&](TestForm& self) { frames.Create(self); });
  form.Show();
  EXPECT_TRUE(frames.alarm_on.Value());
  EXPECT_TRUE(frames.manual.Value());
  // Neither .selected = true nor applying it during load calls on_click.
  EXPECT_TRUE(frames.clicks.empty());  // the initial selection runs no handler

  // Select() from code clears manual and at_once because they share the right frame, but leaves
  // the left frame as it is.
  frames.next_start.Select();
  EXPECT_TRUE(frames.next_start.Value());
  EXPECT_FALSE(frames.manual.Value());  // same frame, apart from it in the tab order
  EXPECT_FALSE(frames.at_once.Value());
  EXPECT_TRUE(frames.alarm_on.Value());  // the other frame keeps its selection

  frames.alarm_off.Select();
  EXPECT_FALSE(frames.alarm_on.Value());
  EXPECT_TRUE(frames.next_start.Value());
  // Only the two Select() calls ran handlers, in order; the options they cleared ran none.
  EXPECT_EQ(frames.clicks, (std::vector<std::string>{"next_start", "alarm_off"}));
}

TEST(OptionButton, SelectFromCodeRunsTheHandlerAlsoWhenAlreadySelected) {
  TwoFrames frames;
  TestForm form(Options(), [&](TestForm& self) { frames.Create(self); });
  form.Show();
  // alarm_on is already selected, yet Select() still calls its handler once.
  frames.alarm_on.Select();
  EXPECT_TRUE(frames.alarm_on.Value());
  EXPECT_EQ(frames.clicks, std::vector<std::string>{"alarm_on"});
}

TEST(OptionButton, UsersClickSelectsAndRunsTheHandlerOnce) {
  TwoFrames frames;
  TestForm form(Options(), [&](TestForm& self) { frames.Create(self); });
  form.Show();
  // A click on at_once selects it, clears manual in the same frame and leaves alarm_on selected in
  // the other frame.
  Click(frames.at_once.hwnd());
  EXPECT_EQ(frames.clicks, std::vector<std::string>{"at_once"});
  EXPECT_TRUE(frames.at_once.Value());
  EXPECT_FALSE(frames.manual.Value());
  EXPECT_TRUE(frames.alarm_on.Value());
}

TEST(OptionButton, ControlsInAFrameArePlacedRelativeToIt) {
  TwoFrames frames;
  TestForm form(Options(), [&](TestForm& self) { frames.Create(self); });
  form.Show();
  const RECT rect = testing::ChildRect(frames.at_once.hwnd());
  // A control's rect is relative to its frame, so at_once at (8, 48) in the right frame at (256,
  // 8) lands at (264, 56) in form units, and each value is scaled to the form's DPI.
  EXPECT_EQ(rect.left, form.Scale(256 + 8));
  EXPECT_EQ(rect.top, form.Scale(8 + 48));
  EXPECT_EQ(rect.right - rect.left, form.Scale(273));
  EXPECT_EQ(rect.bottom - rect.top, form.Scale(25));
  // Children of the form, not of the frame, so that every notification reaches the form.
  EXPECT_EQ(GetParent(frames.at_once.hwnd()), form.hwnd());
}

TEST(PushButton, DisabledButtonIgnoresClicks) {
  PushButton button;
  int clicks = 0;
  TestForm form(Options(), [&](TestForm& self) {
    button.Create(self, {.caption = "Weiter",
                         .rect = {8, 8, 137, 25},
                         .on_click = [&] { ++clicks; },
                         .enabled = false});
  });
  form.Show();
  Click(button.hwnd());
  // A click from code is blocked by the disabled state in the same way as a simulated user click.
  button.Click();
  EXPECT_EQ(clicks, 0);
  button.SetEnabled(true);
  Click(button.hwnd());
  // After enabling, a single user click runs the handler exactly once.
  EXPECT_EQ(clicks, 1);
}

// A picture of `size` pixels drawn into a 32-bit bitmap: by a window through WM_PRINTCLIENT, or
// by a function given the device context.
class Picture {
 public:
  // Draws into a DIB section selected into a memory DC, flushes GDI and copies the pixels out,
  // then frees the bitmap and the DC, so the picture keeps no GDI object.
  Picture(SIZE size, const std::function<void(HDC)>& draw) : size_(size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    // A negative height makes the bitmap top-down, so row 0 is the top row and y * width + x
    // addresses pixel (x, y) directly.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    // The screen DC is needed only to create the compatible memory DC and is released at once.
    ReleaseDC(nullptr, screen);
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    draw(dc);
    // GDI may batch drawing, and the flush makes sure the bits hold all of it before they are
    // read.
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // One 32-bit value per pixel, so 32 by 32 pixels give 1024 values.
    pixels_.assign(pixels, pixels + size.cx * size.cy);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // The mask keeps the low three bytes (the colour) and drops the top byte, so the comparisons
  // ignore whatever GDI left there.
  std::uint32_t At(int x, int y) const { return pixels_[y * size_.cx + x] & 0xFFFFFF; }
  SIZE Size() const { return size_; }

 private:
  SIZE size_;
  std::vector<std::uint32_t> pixels_;
};

Picture ButtonFace(HWND button) {
  RECT client{};
  GetClientRect(button, &client);
  // The client rect's left and top are 0, so right and bottom are the width and height;
  // WM_PRINTCLIENT with PRF_ERASEBKGND also paints the background, as on screen.
  return Picture({client.right, client.bottom}, [&](HDC dc) {
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  });
}

// Whether the button's face shows `icon` (of `size` pixels) near its middle: nine in ten of the
// pixels that the icon covers fully (the same drawn over black and over white) have the icon's
// colour there; the button's edge may cover the rest. The two pictures of a button share much
// (the barrel and the barrel in flames), so the other one matches far fewer.
bool ShowsIcon(const Picture& face, HICON icon, int size) {
  // Renders the icon stretched to size by size over a background filled with the given stock
  // brush.
  const auto drawn_over = [&](int background) {
    return Picture({size, size}, [&](HDC dc) {
      const RECT all{0, 0, size, size};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(background)));
      DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    });
  };
  const Picture over_black = drawn_over(BLACK_BRUSH);
  // A pixel that comes out the same over black and over white is fully covered by the icon; a
  // transparent or blended pixel differs.
  const Picture over_white = drawn_over(WHITE_BRUSH);
  const int left = (face.Size().cx - size) / 2;
  // The offset that centres the icon, e.g. a face 48 pixels wide and an icon of 32 give left = 8.
  const int top = (face.Size().cy - size) / 2;
  // The button may place its picture a pixel off the middle, and move it while pressed.
  for (const int dy : {-1, 0, 1}) {
    for (const int dx : {-1, 0, 1}) {
      int covered = 0;
      int matching = 0;
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          if (over_black.At(x, y) != over_white.At(x, y)) continue;
          ++covered;
          const int fx = left + dx + x;
          const int fy = top + dy + y;
          // The bounds check keeps a shifted window from reading outside the face; such pixels
          // count as covered but not matching.
          if (fx >= 0 && fy >= 0 && fx < face.Size().cx && fy < face.Size().cy &&
              face.At(fx, fy) == over_black.At(x, y)) {
            ++matching;
          }
        }
      }
      // Requiring more covered pixels than one row keeps a nearly transparent icon from matching
      // trivially; matching * 10 >= covered * 9 is the nine-in-ten rule in integers, e.g. 800
      // covered pixels need at least 720 matches.
      if (covered > size && matching * 10 >= covered * 9) return true;
    }
  }
  return false;
}

// A form's load that makes a picture button with a second picture, as the main window's barrel.
std::function<void(TestForm&)> BarrelButton(PushButton& button) {
  // The load captures button by reference, so the button must outlive every load of the form.
  return [&button](TestForm& self) {
    button.Create(self, {.rect = {8, 8, 33, 33},
                         .icon_id = IDI_MAIN,
                         .pressed_icon_id = IDI_SETUP,
                         .tooltip = "Alle Cookies löschen"});
  };
}

TEST(PushButton, PictureButtonShowsItsSecondPictureWhilePressedAndIsNamedByItsToolTip) {
  PushButton button;
  TestForm form(Options(), BarrelButton(button));
  form.Show();
  // The button draws its pictures at 32 units scaled to the form's DPI, so the icons are compared
  // at that size.
  const int size = form.Scale(32);
  const HICON normal = form.Icon(IDI_MAIN, 32);
  const HICON pressed = form.Icon(IDI_SETUP, 32);
  EXPECT_TRUE(ShowsIcon(ButtonFace(button.hwnd()), normal, size));
  // The two pictures share much, so this check shows that the threshold tells them apart.
  EXPECT_FALSE(ShowsIcon(ButtonFace(button.hwnd()), pressed, size));

  // The button presses itself on mouse down and releases on mouse up.
  SendMessageW(button.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  // A WM_LBUTTONDOWN sent straight to the button, without a real mouse, is enough to switch its
  // picture.
  EXPECT_TRUE(button.ShowsPressedPicture());
  EXPECT_TRUE(ShowsIcon(ButtonFace(button.hwnd()), pressed, size));
  EXPECT_FALSE(ShowsIcon(ButtonFace(button.hwnd()), normal, size));
  SendMessageW(button.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_FALSE(button.ShowsPressedPicture());
  EXPECT_TRUE(ShowsIcon(ButtonFace(button.hwnd()), normal, size));

  EXPECT_EQ(button.Text(), "Alle Cookies löschen");
  // The tooltip the form registers for the button carries the same text.
  EXPECT_EQ(form.ToolTipText(button.hwnd()), "Alle Cookies löschen");
}

// A user who clicks the barrel for years: each press and release costs nothing that stays.
TEST(PushButton, PressingAPictureButtonAgainAndAgainDoesNotGrowTheProgram) {
  PushButton button;
  TestForm form(Options(), BarrelButton(button));
  form.Show();
  const auto press_and_release = [&] {
    SendMessageW(button.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // UpdateWindow paints at once after each change, so every cycle really draws both pictures.
    UpdateWindow(button.hwnd());
    SendMessageW(button.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    UpdateWindow(button.hwnd());
  };
  const auto working_set = [] {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    // The working set from psapi measures what the process keeps in memory, including GDI and icon
    // allocations.
    K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    return static_cast<long long>(memory.WorkingSetSize);
  };
  // Fifty warm-up cycles let one-time allocations settle before the baseline is taken.
  for (int i = 0; i < 50; ++i) press_and_release();
  const long long before = working_set();
  // A picture of 32 by 32 pixels kept for each press would be 4 MB here.
  for (int i = 0; i < 1000; ++i) press_and_release();
  // The 1 MB limit is a quarter of the growth a per-press leak of one picture would cause, and
  // leaves room for unrelated noise.
  EXPECT_LT(working_set() - before, 1024 * 1024);
}

TEST(Keyboard, EnterAndEscPressTheDefaultAndCancelButtonsOnlyWhereAFormHasThem) {
  // The one button is both default and cancel button, as on the about box.
  struct Case {
    bool with_buttons;
    int expected_clicks;  // of Enter and Esc together
  };
  // With the OK button as both default and cancel, Enter and Esc each click it once (2); with
  // neither flag set, no key clicks anything.
  for (const Case c : {Case{true, 2}, Case{false, 0}}) {
    PushButton ok;
    PushButton cancel;
    CheckBox focus_here;
    int ok_clicks = 0;
    int cancel_clicks = 0;
    TestForm form(Options(), [&](TestForm& self) {
      focus_here.Create(self, {.caption = "Feld", .rect = {8, 8, 100, 17}});
      ok.Create(self, {.caption = "OK",
                       .rect = {8, 40, 84, 23},
                       .on_click = [&] { ++ok_clicks; },
                       .is_default = c.with_buttons,
                       .is_cancel = c.with_buttons});
      // The button captioned Abbrechen is not marked as a cancel button, so Esc must never reach
      // its handler.
      cancel.Create(self, {.caption = "Abbrechen", .rect = {100, 40, 84, 23}, .on_click = [&] {
                             ++cancel_clicks;
                           }});
    });
    form.Show();
    // Focus stays on the check box, so Enter and Esc are handled by the form rather than by a
    // focused push button.
    PressKey(form.hwnd(), focus_here.hwnd(), VK_RETURN);
    PressKey(form.hwnd(), focus_here.hwnd(), VK_ESCAPE);
    SCOPED_TRACE(c.with_buttons);
    EXPECT_EQ(ok_clicks, c.expected_clicks);
    EXPECT_EQ(cancel_clicks, 0);
    // Even when Esc finds a cancel button, it only clicks it and does not close the form.
    EXPECT_TRUE(form.IsLoaded());
  }
}

TEST(Keyboard, TabMovesThroughTheControlsInCreationOrder) {
  TextField text;
  PushButton button;
  CheckBox check;
  Label label;
  TestForm form(Options(), [&](TestForm& self) {
    text.Create(self, {.rect = {8, 8, 100, 20}});
    // The label is created between the field and the button but is no tab stop, so Tab skips it.
    label.Create(self, {.caption = "kein Tabstopp", .rect = {8, 30, 100, 17}});
    button.Create(self, {.caption = "Knopf", .rect = {8, 50, 100, 25}});
    check.Create(self, {.caption = "Kasten", .rect = {8, 80, 100, 17}});
  });
  form.Show();
  ASSERT_TRUE(text.HasFocus());
  PressKey(form.hwnd(), text.hwnd(), VK_TAB);
  EXPECT_TRUE(button.HasFocus());
  PressKey(form.hwnd(), button.hwnd(), VK_TAB);
  EXPECT_TRUE(check.HasFocus());
  PressKey(form.hwnd(), check.hwnd(), VK_TAB);
  // Tab from the last stop wraps around to the first.
  EXPECT_TRUE(text.HasFocus());
}

TEST(Label, LinkLabelTakesClicksAndShowsTheHandCursor) {
  Label link;
  Label plain;
  int clicks = 0;
  TestForm form(Options(), [&](TestForm& self) {
    link.Create(self, {.caption = "http://example.invalid/",
                       .rect = {96, 248, 137, 17},
                       .color = RGB(0, 0, 255),
                       .font = {.underline = true},
                       .on_click = [&] { ++clicks; }});
    plain.Create(self, {.caption = "Updates hier: ", .rect = {16, 248, 73, 17}});
  });
  form.Show();
  SendMessageW(link.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  // A down and up at the same point make one click.
  SendMessageW(link.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(clicks, 1);

  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  // The cursor is cleared before each probe, so GetCursor afterwards shows only what the form set
  // for the child named in wParam.
  SetCursor(nullptr);
  SendMessageW(form.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link.hwnd()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), hand);
  SetCursor(nullptr);
  SendMessageW(form.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(plain.hwnd()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  // The plain label, which has no handler, gets another cursor.
  EXPECT_NE(GetCursor(), hand);

  // The link's colour, as the label paints with it.
  const HDC dc = GetDC(link.hwnd());
  // The form answers WM_CTLCOLORSTATIC for the label by setting the text colour on the given DC.
  SendMessageW(form.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(link.hwnd()));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
  ReleaseDC(link.hwnd(), dc);
}

TEST(TextField, ReadOnlyStatusLineHasItsOwnColoursAndAlignment) {
  TextField status;
  TestForm form(Options(), [&](TestForm& self) {
    status.Create(self, {.rect = {8, 156, 500, 19},
                         .read_only = true,
                         .align = TextAlign::kRight,
                         .text_color = RGB(255, 255, 0),
                         .back_color = RGB(0, 0, 255)});
  });
  form.Show();
  const auto style = GetWindowLongW(status.hwnd(), GWL_STYLE);
  // Read-only and right alignment are kept as native edit styles.
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_TRUE(style & ES_RIGHT);

  const HDC dc = GetDC(status.hwnd());
  // A read-only field asks its parent with WM_CTLCOLORSTATIC.
  const auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(form.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(status.hwnd())));
  EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 255));
  LOGBRUSH fill{};
  ASSERT_NE(brush, nullptr);
  GetObjectW(brush, sizeof fill, &fill);
  // The brush the form returns fills the field with the same blue as the text background, so the
  // parts without text match.
  EXPECT_EQ(fill.lbColor, RGB(0, 0, 255));
  ReleaseDC(status.hwnd(), dc);
}

TEST(TextField, HoldsLongTextAndUnicodeWhenHidden) {
  TextField buffer;
  TestForm form(Options(), [&](TestForm& self) {
    buffer.Create(self, {.rect = {0, 0, 10, 10},
                         .multi_line = true,
                         .vertical_scroll = true,
                         .horizontal_scroll = true,
                         .visible = false});
  });
  form.Show();
  EXPECT_FALSE(buffer.IsVisible());
  // The non-ASCII letters must survive the conversion into the control and back.
  std::string line = "grüße.txt wurde angelegt am: 7.3.2026 12:00:00\r\n";
  std::string text;
  while (text.size() < 100000) text += line;
  buffer.SetText(text);
  buffer.AppendText(line);
  // AppendText adds at the very end, so the result is the exact concatenation.
  EXPECT_EQ(buffer.Text(), text + line);
}

}  // namespace
}  // namespace krumel
