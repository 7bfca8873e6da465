// Menu bars from a table, check marks, and the pop-up menu that returns after its handler ran.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/dpi.h"
#include "platform/win32/menu.h"
#include "platform/win32/wide_text.h"
#include "toolkit_test_support.h"

namespace krumel {
namespace {

using testing::TestForm;

// Hosts a menu bar on a test form. Each entry's handler appends the entry's name to clicks, so
// tests check which handlers ran and in what order.
struct MenuForm {
  MenuBar bar;
  std::vector<std::string> clicks;
  // form is declared after bar and clicks, so both exist before the load lambda calls Build.
  TestForm form{{.caption = "Krumel's", .client_width = 742, .client_height = 280},
                [this](TestForm& self) { Build(self); }};

  void Build(Form& self) {
    // record returns a new closure for each name; name points to a string literal, so the pointer
    // stays valid for the whole test.
    auto record = [this](const char* name) { return [this, name] { clicks.push_back(name); }; };
    // There are two top-level menus, with three entries under "mnuprog" and one under "mnuLog".
    // The names are the keys that CommandOf, SetChecked, IsChecked and PopUp take.
    bar.Create(
        self, {{.name = "mnuprog",
                .caption = "&Programm",
                .entries =
                    {{.name = "mnurestore", .caption = "&Öffnen", .on_click = record("mnurestore")},
                     {.name = "mnuon", .caption = "Alarm &ein", .on_click = record("mnuon")},
                     {.name = "mnuoff", .caption = "Alarm &aus", .on_click = record("mnuoff")}}},
               {.name = "mnuLog",
                .caption = "&Log Datei",
                .entries = {{.name = "mnuview",
                             .caption = "&Log Datei anzeigen",
                             .on_click = record("mnuview")}}}});
  }
};

// Reads an item's caption by position, ampersands included, into a zeroed buffer of 128 wide
// characters, and returns it as UTF-8.
std::string MenuText(HMENU menu, UINT position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
  return ToUtf8(text);
}

// Checks that the bar attached to the window is the one MenuBar holds, and checks its layout and
// captions. The client area must still measure the requested 742 by 280 after DPI scaling with the
// menu present.
TEST(MenuBar, IsBuiltFromTheTableBelowWhichTheClientAreaKeepsItsSize) {
  MenuForm menus;
  menus.form.Show();
  const HMENU bar = GetMenu(menus.form.hwnd());
  ASSERT_EQ(bar, menus.bar.hmenu());
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(MenuText(bar, 0), "&Programm");
  EXPECT_EQ(MenuText(bar, 1), "&Log Datei");
  const HMENU program = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(program), 3);
  EXPECT_EQ(MenuText(program, 0), "&Öffnen");
  EXPECT_EQ(MenuText(program, 2), "Alarm &aus");

  RECT client;
  GetClientRect(menus.form.hwnd(), &client);
  EXPECT_EQ(client.right, Scale(742, menus.form.Dpi()));
  EXPECT_EQ(client.bottom, Scale(280, menus.form.Dpi()));
}

TEST(MenuBar, ChoosingAnEntryRunsItsHandler) {
  MenuForm menus;
  menus.form.Show();
  // The entry's command id goes in the low word and 0 in the high word, the WM_COMMAND form a
  // chosen menu entry takes.
  SendMessageW(menus.form.hwnd(), WM_COMMAND, MAKEWPARAM(menus.bar.CommandOf("mnuview"), 0), 0);
  SendMessageW(menus.form.hwnd(), WM_COMMAND, MAKEWPARAM(menus.bar.CommandOf("mnuon"), 0), 0);
  // The handlers ran in the order the commands were sent.
  EXPECT_EQ(menus.clicks, (std::vector<std::string>{"mnuview", "mnuon"}));
}

TEST(MenuBar, CheckMarksAreSetAndClearedByCode) {
  MenuForm menus;
  menus.form.Show();
  // Entries start unchecked.
  EXPECT_FALSE(menus.bar.IsChecked("mnuon"));
  menus.bar.SetChecked("mnuon", true);
  const auto state = [&](const char* name) {
    // With MF_BYCOMMAND, GetMenuState finds the id inside the bar's submenus too.
    return GetMenuState(menus.bar.hmenu(), menus.bar.CommandOf(name), MF_BYCOMMAND);
  };
  EXPECT_TRUE(state("mnuon") & MF_CHECKED);
  EXPECT_FALSE(state("mnuoff") & MF_CHECKED);
  // Checking one entry does not clear the other, so the test clears and sets each one itself.
  menus.bar.SetChecked("mnuon", false);
  menus.bar.SetChecked("mnuoff", true);
  EXPECT_FALSE(state("mnuon") & MF_CHECKED);
  EXPECT_TRUE(state("mnuoff") & MF_CHECKED);
  EXPECT_TRUE(menus.bar.IsChecked("mnuoff"));
}

TEST(MenuBar, ReloadedFormGetsAFreshMenu) {
  MenuForm menus;
  menus.form.Show();
  // The check mark set here must not survive: after Unload the handle is null, and the next Show
  // builds an unchecked menu whose commands still reach the handlers.
  menus.bar.SetChecked("mnuon", true);
  menus.form.Unload();
  EXPECT_EQ(menus.bar.hmenu(), nullptr);
  menus.form.Show();
  EXPECT_FALSE(menus.bar.IsChecked("mnuon"));
  SendMessageW(menus.form.hwnd(), WM_COMMAND, MAKEWPARAM(menus.bar.CommandOf("mnuoff"), 0), 0);
  EXPECT_EQ(menus.clicks, std::vector<std::string>{"mnuoff"});
}

// Chooses the second entry of the open pop-up menu with the keyboard, from inside the menu's own
// modal loop.
void CALLBACK ChooseSecondEntry(HWND, UINT, UINT_PTR timer, DWORD) {
  // Killed first, so the timer fires once and later ticks inside the menu's loop post no more
  // keys.
  KillTimer(nullptr, timer);
  const HWND focus = GetForegroundWindow();
  // Down twice and then Return; the tests expect this to choose "mnuon", the second entry.
  for (const WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
  }
}

TEST(MenuBar, PopUpReturnsAfterTheChosenEntrysHandlerRan) {
  MenuForm menus;
  menus.form.Show();
  // With a null window this is a thread timer. Its callback can only run from the message loop
  // inside PopUp, 100 ms later.
  SetTimer(nullptr, 0, 100, &ChooseSecondEntry);
  menus.bar.PopUp("mnuprog");
  // clicks is already filled when PopUp returns, so the chosen entry's handler ran before the call
  // came back.
  EXPECT_EQ(menus.clicks, std::vector<std::string>{"mnuon"});
}

TEST(MenuBar, PopUpOfAHiddenFormWorksAsTheTrayMenuNeedsIt) {
  MenuForm menus;
  menus.form.Show();
  // The form is hidden before PopUp; the menu still opens and runs its handler, and the form stays
  // hidden afterwards.
  menus.form.Hide();
  SetTimer(nullptr, 0, 100, &ChooseSecondEntry);
  menus.bar.PopUp("mnuprog");
  EXPECT_EQ(menus.clicks, std::vector<std::string>{"mnuon"});
  EXPECT_FALSE(menus.form.IsVisible());
}

}  // namespace
}  // namespace krumel
