#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/control.h"
#include "platform/win32/gdi_handles.h"

namespace krumel {

struct ListColumn {
  std::string header{};
  int width = 100;  // 96-DPI pixels
};

// One row: the number of its small icon (1 for the first icon of the list, 0 for none), then the
// texts of its columns, left to right.
struct ListRow {
  int image = 0;
  std::vector<std::string> texts{};

  friend bool operator==(const ListRow&, const ListRow&) = default;
};

struct ReportListArgs {
  Rect96 rect{};
  const Frame* frame = nullptr;
  std::vector<ListColumn> columns{};
  std::vector<int> small_icons{};  // icon resources of the program file, shown at 16 × 16
  FontSpec font = kSansSerif8;
  std::string tooltip{};  // for the whole list
  std::function<void()> on_double_click{};
  // A key press that produces a character, with that character.
  std::function<void(wchar_t)> on_key_press{};
};

// A report-style list view with column headers and small icons. The rows live in this wrapper
// and the list asks for what it shows (LVS_OWNERDATA), so filling it with any number of rows is
// one message.
class ReportList : public Control {
 public:
  bool Create(Form& form, ReportListArgs args);

  // Replaces all rows.
  void SetRows(std::vector<ListRow> rows);
  void AddRows(std::vector<ListRow> rows);
  void RemoveAllRows();
  // Replaces all rows in one step without the list starting over: only rows that differ are
  // drawn again, the row that was selected stays selected when a row with the same text in the
  // first column is among the new ones (else nothing is selected), and the list does not scroll
  // away from what it showed.
  void ReplaceRows(std::vector<ListRow> rows);
  // Replaces the `count` rows from `first` on by these, as ReplaceRows does for all: the
  // selection and what the list shows stay as ReplaceRows keeps them, and only the rows from
  // `first` on are drawn again.
  void ReplaceRowRange(std::size_t first, std::size_t count, std::vector<ListRow> rows);
  // Replaces one row and draws it again.
  void SetRow(std::size_t index, ListRow row);
  std::size_t RowCount() const { return rows_.size(); }
  const ListRow& Row(std::size_t index) const { return rows_.at(index); }

  std::optional<std::size_t> SelectedIndex() const;
  // The text in `column` of the selected row; nothing when no row is selected.
  std::optional<std::string> SelectedText(std::size_t column = 0) const;
  void Select(std::size_t index);

  std::function<void()> on_double_click;
  std::function<void(wchar_t)> on_key_press;

 private:
  LRESULT OnNotify(const NMHDR& header) override;
  void OnDpiChanged() override;
  void ApplyColumnWidths();
  void SyncItemCount();
  void RedrawChangedRows(const std::vector<ListRow>& before);
  // After the rows changed: the row of the selected text selected again, and the list moved by
  // as many rows as came or went before it.
  void KeepSelectionAndTop(std::optional<std::size_t> old_index,
                           const std::optional<std::string>& old_text, long long old_top);
  void SetSelection(std::optional<std::size_t> index);
  void ScrollToTop(long long top);
  std::optional<std::size_t> IndexOfFirstText(const std::string& text) const;
  static LRESULT CALLBACK KeyWatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);

  std::vector<ListRow> rows_;
  std::vector<ListColumn> columns_;
  std::vector<int> small_icons_;
  UniqueImageList images_;
};

}  // namespace krumel
