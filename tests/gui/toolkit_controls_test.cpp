// Controls driven through the messages a user's action causes, and set from code the way the
// program's loads set them.
#include <gtest/gtest.h>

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

TEST(CheckBox, SettingFromCodeRunsTheClickHandlerOnlyWhenTheStateChanges) {
  CheckBox check;
  std::vector<bool> seen;  // the state each handler call saw
  TestForm form(Options(), [&](TestForm& self) {
    check.Create(self, {.caption = "Minimiert in Taskleiste starten",
                        .rect = {8, 8, 200, 17},
                        .on_click = [&] { seen.push_back(check.Value()); }});
  });
  form.Show();

  check.SetValue(false);  // unchanged
  EXPECT_TRUE(seen.empty());
  check.SetValue(true);
  check.SetValue(true);  // unchanged
  check.SetValue(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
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
  EXPECT_TRUE(check.Value());  // the initial state runs no handler
  EXPECT_TRUE(seen.empty());
  Click(check.hwnd());
  Click(check.hwnd());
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
  CheckBox between;
  OptionButton manual;
  std::vector<std::string> clicks;

  void Create(Form& form) {
    left.Create(form, {.caption = "Optionen", .rect = {8, 8, 241, 145}});
    right.Create(form, {.caption = "Verhalten", .rect = {256, 8, 305, 145}});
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
  EXPECT_TRUE(frames.clicks.empty());  // the initial selection runs no handler

  frames.next_start.Select();
  EXPECT_TRUE(frames.next_start.Value());
  EXPECT_FALSE(frames.manual.Value());  // same frame, apart from it in the tab order
  EXPECT_FALSE(frames.at_once.Value());
  EXPECT_TRUE(frames.alarm_on.Value());  // the other frame keeps its selection

  frames.alarm_off.Select();
  EXPECT_FALSE(frames.alarm_on.Value());
  EXPECT_TRUE(frames.next_start.Value());
  EXPECT_EQ(frames.clicks, (std::vector<std::string>{"next_start", "alarm_off"}));
}

TEST(OptionButton, SelectFromCodeRunsTheHandlerAlsoWhenAlreadySelected) {
  TwoFrames frames;
  TestForm form(Options(), [&](TestForm& self) { frames.Create(self); });
  form.Show();
  frames.alarm_on.Select();
  EXPECT_TRUE(frames.alarm_on.Value());
  EXPECT_EQ(frames.clicks, std::vector<std::string>{"alarm_on"});
}

TEST(OptionButton, UsersClickSelectsAndRunsTheHandlerOnce) {
  TwoFrames frames;
  TestForm form(Options(), [&](TestForm& self) { frames.Create(self); });
  form.Show();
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
  button.Click();
  EXPECT_EQ(clicks, 0);
  button.SetEnabled(true);
  Click(button.hwnd());
  EXPECT_EQ(clicks, 1);
}

TEST(PushButton, PictureButtonShowsItsSecondPictureWhilePressedAndIsNamedByItsToolTip) {
  PushButton button;
  TestForm form(Options(), [&](TestForm& self) {
    button.Create(self, {.rect = {8, 8, 33, 33},
                         .icon_id = IDI_MAIN,
                         .pressed_icon_id = IDI_SETUP,
                         .tooltip = "Alle Cookies löschen"});
  });
  form.Show();
  const auto image = [&] { return SendMessageW(button.hwnd(), BM_GETIMAGE, IMAGE_ICON, 0); };
  const LRESULT normal = image();
  ASSERT_NE(normal, 0);
  EXPECT_TRUE(GetWindowLongW(button.hwnd(), GWL_STYLE) & BS_ICON);

  // The button presses itself on mouse down and releases on mouse up.
  SendMessageW(button.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_TRUE(button.ShowsPressedPicture());
  EXPECT_NE(image(), normal);
  SendMessageW(button.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_FALSE(button.ShowsPressedPicture());
  EXPECT_EQ(image(), normal);

  EXPECT_EQ(button.Text(), "Alle Cookies löschen");
  EXPECT_EQ(form.ToolTipText(button.hwnd()), "Alle Cookies löschen");
}

TEST(Keyboard, EnterAndEscPressTheDefaultAndCancelButtonsOnlyWhereAFormHasThem) {
  // The one button is both default and cancel button, as on the about box.
  struct Case {
    bool with_buttons;
    int expected_clicks;  // of Enter and Esc together
  };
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
      cancel.Create(self, {.caption = "Abbrechen", .rect = {100, 40, 84, 23}, .on_click = [&] {
                             ++cancel_clicks;
                           }});
    });
    form.Show();
    PressKey(form.hwnd(), focus_here.hwnd(), VK_RETURN);
    PressKey(form.hwnd(), focus_here.hwnd(), VK_ESCAPE);
    SCOPED_TRACE(c.with_buttons);
    EXPECT_EQ(ok_clicks, c.expected_clicks);
    EXPECT_EQ(cancel_clicks, 0);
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
  SendMessageW(link.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(clicks, 1);

  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  SetCursor(nullptr);
  SendMessageW(form.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link.hwnd()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), hand);
  SetCursor(nullptr);
  SendMessageW(form.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(plain.hwnd()),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), hand);

  // The link's colour, as the label paints with it.
  const HDC dc = GetDC(link.hwnd());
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
  std::string line = "grüße.txt wurde angelegt am: 7.3.2026 12:00:00\r\n";
  std::string text;
  while (text.size() < 100000) text += line;
  buffer.SetText(text);
  buffer.AppendText(line);
  EXPECT_EQ(buffer.Text(), text + line);
}

}  // namespace
}  // namespace krumel
