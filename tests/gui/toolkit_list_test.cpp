// The report list: owner-data rows, columns and icons, the selected row, and the double-click and
// key-press events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/report_list.h"
#include "platform/win32/wide_text.h"
#include "resource_ids.h"
#include "toolkit_test_support.h"

namespace krumel {
namespace {

using testing::TestForm;

// Hosts a report list on a test form. The form's load creates the list with three columns, two
// small icons, a tooltip, and handlers that count double clicks and append each key press to keys,
// so tests read the effects through these fields.
struct ListForm {
  ReportList list;
  int double_clicks = 0;
  std::wstring keys;
  // form is declared last, so the list and the counters its lambdas reach are constructed before
  // it and destroyed after it.
  TestForm form{
      {.caption = "Liste", .client_width = 742, .client_height = 280}, [this](TestForm& self) {
        list.Create(
            self,
            {.rect = {8, 8, 689, 241},
             .columns = {{"Cookie Name", 167}, {"Cookie Provider", 167}, {"Cookie Status", 100}},
             .small_icons = {IDI_MAIN, IDI_SETUP},
             .tooltip = "Info mit Doppelklick",
             .on_double_click = [this] { ++double_clicks; },
             .on_key_press = [this](wchar_t key) { keys += key; }});
      }};
};

// Reads one cell's text back from the control with LVM_GETITEMTEXTW, so the test sees what the
// owner-data list reports rather than the toolkit's vector. The zeroed buffer holds 260 wide
// characters, and a cell with no text comes back as "".
std::string ItemText(HWND list, int item, int column) {
  wchar_t text[260] = {};
  LVITEMW query{};
  query.iSubItem = column;
  query.pszText = text;
  query.cchTextMax = 260;
  SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&query));
  return ToUtf8(text);
}

// Asks the control only for the row's image index (the LVIF_IMAGE mask), with iItem choosing the
// row.
int ItemImage(HWND list, int item) {
  LVITEMW query{};
  query.mask = LVIF_IMAGE;
  query.iItem = item;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
  return query.iImage;
}

std::vector<ListRow> ManyRows(int count) {
  std::vector<ListRow> rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back({.image = 1 + i % 2,
                    .texts = {"user@site" + std::to_string(i) + ".txt",
                              "site" + std::to_string(i) + ".de/", i % 2 ? "Gesichert" : "Aktiv"}});
  }
  return rows;
}

// Counts the columns through the header control, then reads column 1's text and width back. The
// width is given as 167 and is expected as form.Scale(167), the value for the form's DPI.
TEST(ReportList, ColumnsHaveTheirHeadersAndWidths) {
  ListForm window;
  window.form.Show();
  const HWND header = reinterpret_cast<HWND>(SendMessageW(window.list.hwnd(), LVM_GETHEADER, 0, 0));
  ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
  wchar_t text[64] = {};
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = text;
  column.cchTextMax = 64;
  SendMessageW(window.list.hwnd(), LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
  EXPECT_EQ(std::wstring(text), L"Cookie Provider");
  EXPECT_EQ(column.cx, window.form.Scale(167));
  EXPECT_EQ(window.form.ToolTipText(window.list.hwnd()), "Info mit Doppelklick");
}

// Loads 10000 rows and reads the last one back through the control, then empties the list and adds
// one row.
TEST(ReportList, TenThousandRowsAreShownFromTheOwnersVector) {
  ListForm window;
  window.form.Show();
  window.list.SetRows(ManyRows(10000));
  const HWND list = window.list.hwnd();
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 10000);
  EXPECT_EQ(ItemText(list, 9999, 0), "user@site9999.txt");
  EXPECT_EQ(ItemText(list, 9999, 2), "Gesichert");
  EXPECT_EQ(ItemImage(list, 0), 0);  // image 1 is the first of the image list
  // Row 1 has image 2 and reports index 1, so the shift by one holds for both images.
  EXPECT_EQ(ItemImage(list, 1), 1);

  window.list.RemoveAllRows();
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  // AddRows appends to the list emptied just before, so the new row is row 0. Its two texts carry
  // non-ASCII characters that must come back unchanged.
  window.list.AddRows({{.image = 2, .texts = {"bär@grüße.txt", "grüße.de/"}}});
  EXPECT_EQ(ItemText(list, 0, 0), "bär@grüße.txt");
  EXPECT_EQ(ItemText(list, 0, 2), "");  // a row with fewer texts than columns
}

// Starts with no selection, selects row 3 by a simulated click, then checks that reloading the
// rows leaves nothing selected.
TEST(ReportList, SelectedRowOrNone) {
  ListForm window;
  window.form.Show();
  window.list.SetRows(ManyRows(5));
  EXPECT_FALSE(window.list.SelectedText().has_value());

  // The user's click selects the row under the mouse.
  RECT row{};
  // LVM_GETITEMRECT reads the part to measure from rect.left on input; LVIR_BOUNDS asks for the
  // whole row.
  row.left = LVIR_BOUNDS;
  SendMessageW(window.list.hwnd(), LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
  // The click point is 20 pixels in from the row's left edge and vertically centred, packed as the
  // lParam of the mouse messages.
  const LPARAM at = MAKELPARAM(row.left + 20, (row.top + row.bottom) / 2);
  // Button down and then up, sent straight to the list in the order a click arrives.
  SendMessageW(window.list.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window.list.hwnd(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(window.list.SelectedIndex(), 3u);
  EXPECT_EQ(window.list.SelectedText(), "user@site3.txt");
  // SelectedText takes a column; column 1 of row 3 is its provider text.
  EXPECT_EQ(window.list.SelectedText(1), "site3.de/");

  // Row 3 exists again after SetRows, yet the selection did not carry over to the new rows.
  window.list.RemoveAllRows();
  window.list.SetRows(ManyRows(5));
  EXPECT_FALSE(window.list.SelectedIndex().has_value());
}

TEST(ReportList, DoubleClickAndCharacterKeysReachTheirHandlers) {
  ListForm window;
  window.form.Show();
  window.list.SetRows(ManyRows(3));
  // Row 1 is selected and the list focused before the double click lands on it.
  window.list.Select(1);
  window.list.SetFocus();

  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessageW(window.list.hwnd(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  const LPARAM at = MAKELPARAM(row.left + 20, (row.top + row.bottom) / 2);
  // Only one WM_LBUTTONDBLCLK is sent, so exactly one double click is expected.
  SendMessageW(window.list.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(window.list.hwnd(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(window.double_clicks, 1);

  // Keys as the keyboard delivers them: a key that makes a character, one that does not, and
  // Enter, which the dialog manager would otherwise keep for a default button.
  for (const WPARAM key : {WPARAM{'A'}, WPARAM{VK_DOWN}, WPARAM{VK_RETURN}}) {
    // PressKey offers each key to IsDialogMessageW on the form first and only then translates and
    // dispatches it, the same path as the program's loop.
    testing::PressKey(window.form.hwnd(), window.list.hwnd(), key);
  }
  // The key code 'A' becomes 'a' with no Shift held, VK_DOWN produces no character, and Enter
  // produces '\r'.
  EXPECT_EQ(window.keys, L"a\r");
  // The form is still loaded, so none of the three keys closed it.
  EXPECT_TRUE(window.form.IsLoaded());
}

}  // namespace
}  // namespace krumel
