#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "main_window_fixture.h"

namespace krumel::main_window_tests {
namespace {

// Counts what reaches the main window: caption changes and ticks of the caption timer.
struct WindowMessages {
  int caption_changes = 0;
  int caption_ticks = 0;
};

constexpr UINT_PTR kCaptionTimer = 1;  // the main window's first timer

LRESULT CALLBACK CountMessages(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                               DWORD_PTR data) {
  auto* counts = reinterpret_cast<WindowMessages*>(data);
  if (message == WM_SETTEXT) ++counts->caption_changes;
  if (message == WM_TIMER && wparam == kCaptionTimer) ++counts->caption_ticks;
  return DefSubclassProc(window, message, wparam, lparam);
}

// Counts the rows the list asks the main window for as it draws them.
LRESULT CALLBACK CountDrawnRows(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                DWORD_PTR data) {
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lparam);
    if (header->code == LVN_GETDISPINFOW) {
      const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lparam);
      reinterpret_cast<std::set<int>*>(data)->insert(info->item.iItem);
    }
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

class MainWindowRebuild : public MainWindowTest {
 protected:
  HWND List() { return Window().ListView1.hwnd(); }
  std::optional<int> SelectedRow() {
    const auto index = static_cast<int>(
        SendMessageW(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (index < 0) return std::nullopt;
    return index;
  }
  int TopRow() { return static_cast<int>(SendMessageW(List(), LVM_GETTOPINDEX, 0, 0)); }
  void Click(PushButton& button) { SendMessageW(button.hwnd(), BM_CLICK, 0, 0); }

  // Fills the folder with "c10@x.txt" to "c59@x.txt", so that a name before them sorts first.
  void AddFiftyCookies() {
    for (int i = 10; i < 60; ++i) {
      std::string name = "c";
      name += std::to_string(i);
      name += "@x.txt";
      AddCookieFile(name, "x\nsite.example/\n");
    }
  }
};

TEST_F(MainWindowRebuild, ProtectKeepsTheSelectedRowAndThePlaceInTheList) {
  AddFiftyCookies();
  Start();
  SendMessageW(List(), LVM_ENSUREVISIBLE, 40, FALSE);
  SelectRow(40);
  const int top = TopRow();
  ASSERT_GT(top, 0) << "the list must have scrolled for the test to mean anything";

  Click(Window().Command4);

  EXPECT_EQ(SelectedRow(), 40);
  EXPECT_EQ(RowTexts(40)[0], "c50@x.txt");
  EXPECT_EQ(RowTexts(40)[2], "Gesichert");
  EXPECT_EQ(TopRow(), top);

  // A new cookie that sorts before it moves the row down by one; the list moves with it.
  AddCookieFile("a@neu.txt", "x\nneu.example/\n");
  ASSERT_TRUE(PumpUntil([&] { return RowCount() == 51; }));
  EXPECT_EQ(SelectedRow(), 41);
  EXPECT_EQ(RowTexts(41)[0], "c50@x.txt");
  EXPECT_EQ(TopRow(), top + 1);
}

TEST_F(MainWindowRebuild, TheSelectionGoesWithItsRow) {
  AddFiftyCookies();
  Start();
  SelectRow(3);
  std::filesystem::remove(CookieFile("c13@x.txt"));

  // A new cookie makes the tick show the folder as it is now, without the removed file.
  AddCookieFile("zz@neu.txt", "x\nneu.example/\n");
  ASSERT_TRUE(PumpUntil([&] { return RowTexts(RowCount() - 1)[0] == "zz@neu.txt"; }));
  EXPECT_EQ(RowCount(), 50);

  EXPECT_EQ(SelectedRow(), std::nullopt);
  EXPECT_EQ(RowTexts(3)[0], "c14@x.txt");
  EXPECT_EQ(RowTexts(49)[0], "zz@neu.txt");
}

TEST_F(MainWindowRebuild, OnlyTheRowThatChangedIsDrawnAgain) {
  AddFiftyCookies();
  Start();
  UpdateWindow(List());
  std::set<int> drawn;
  ASSERT_TRUE(SetWindowSubclass(Handle(), CountDrawnRows, 2, reinterpret_cast<DWORD_PTR>(&drawn)));

  Click(Window().Command4);  // no row selected: the list is rebuilt with the same rows
  UpdateWindow(List());
  EXPECT_TRUE(drawn.empty()) << "unchanged rows are not drawn again";

  SelectRow(2);
  UpdateWindow(List());
  drawn.clear();
  Click(Window().Command4);
  UpdateWindow(List());
  EXPECT_EQ(drawn, std::set<int>{2}) << "the protected row alone";
  RemoveWindowSubclass(Handle(), CountDrawnRows, 2);
}

TEST_F(MainWindowRebuild, TheCaptionIsSetOnlyWhenItChanges) {
  AddCookieFile("a@eins.txt", "x\neins.example/\n");
  Start();
  WindowMessages counts;
  ASSERT_TRUE(SetWindowSubclass(Handle(), CountMessages, 1, reinterpret_cast<DWORD_PTR>(&counts)));

  ASSERT_TRUE(PumpUntil([&] { return counts.caption_ticks >= 3; }));
  EXPECT_EQ(counts.caption_changes, 1)
      << "the first tick shows the count, the others change nothing";

  AddCookieFile("b@zwei.txt", "x\nzwei.example/\n");
  ASSERT_TRUE(PumpUntil([&] { return counts.caption_changes == 2; }));
  const int ticks = counts.caption_ticks;
  ASSERT_TRUE(PumpUntil([&] { return counts.caption_ticks >= ticks + 2; }));
  EXPECT_EQ(counts.caption_changes, 2);
  EXPECT_EQ(WindowText(Handle()), "Krumel's      2 Cookies sind derzeit vorhanden");
  RemoveWindowSubclass(Handle(), CountMessages, 1);
}

}  // namespace
}  // namespace krumel::main_window_tests
