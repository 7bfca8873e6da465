/*
 * Presents the rows held in rows_ through an owner-data list view, which asks for each visible
 * cell by LVN_GETDISPINFOW in OnNotify. Every change to rows_ must therefore be followed by
 * telling the control the new count or which items to draw again. ReplaceRows and ReplaceRowRange
 * record the selected index, its first-column text and the top row before changing rows_.
 * KeepSelectionAndTop then reselects by that text and shifts the view by the selection's move.
 * Before Create, the row setters only change rows_. KeyWatch, a subclass procedure, passes typed
 * characters to on_key_press.
 */
#include "platform/win32/report_list.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "platform/win32/wide_text.h"
#include "platform/win32/window.h"

namespace krumel {

bool ReportList::Create(Form& form, ReportListArgs args) {
  if (!CreateIn(form, {.class_name = WC_LISTVIEWW,
                       .style = WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SINGLESEL |
                                LVS_SHOWSELALWAYS | LVS_OWNERDATA,
                       .ex_style = WS_EX_CLIENTEDGE,
                       .rect = args.rect,
                       .frame = args.frame,
                       .font = args.font})) {
    return false;
  }
  // Full-row select lets a click on any column select the row.
  SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  columns_ = std::move(args.columns);
  small_icons_ = std::move(args.small_icons);
  on_double_click = std::move(args.on_double_click);
  on_key_press = std::move(args.on_key_press);
  // A new control starts with no items, so rows from an earlier Create are dropped to match.
  rows_.clear();
  for (std::size_t index = 0; index < columns_.size(); ++index) {
    std::wstring header = ToWide(columns_[index].header);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    // Widths are kept in 96-DPI pixels and scaled here and again in ApplyColumnWidths.
    column.cx = form.Scale(columns_[index].width);
    column.pszText = header.data();
    column.iSubItem = static_cast<int>(index);
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
  }
  OnDpiChanged();  // makes the image list at the form's DPI
  // A key that produces a character arrives as WM_CHAR, which LVN_KEYDOWN does not tell.
  SetWindowSubclass(hwnd_, &ReportList::KeyWatch, 1, reinterpret_cast<DWORD_PTR>(this));
  if (!args.tooltip.empty()) SetToolTip(args.tooltip);
  return true;
}

void ReportList::OnDpiChanged() {
  if (hwnd_ == nullptr || form_ == nullptr) return;
  ApplyColumnWidths();
  if (small_icons_.empty()) return;
  const int size = form_->Scale(16);
  UniqueImageList images(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK,
                                          static_cast<int>(small_icons_.size()), 0));
  // Icons are added in small_icons_ order, which is what ListRow::image counts from 1.
  for (const int icon_id : small_icons_) ImageList_AddIcon(images.get(), form_->Icon(icon_id, 16));
  SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images.get()));
  // The list does not destroy an image list it was given (no LVS_SHAREIMAGELISTS needed).
  images_ = std::move(images);
}

void ReportList::ApplyColumnWidths() {
  for (std::size_t index = 0; index < columns_.size(); ++index) {
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, index, form_->Scale(columns_[index].width));
  }
}

void ReportList::SyncItemCount() {
  if (hwnd_ == nullptr) return;
  // The count alone does not redraw rows whose index stayed but whose content changed, hence the
  // full invalidation.
  SendMessageW(hwnd_, LVM_SETITEMCOUNT, rows_.size(), 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void ReportList::SetRows(std::vector<ListRow> rows) {
  rows_ = std::move(rows);
  SyncItemCount();
}

void ReportList::AddRows(std::vector<ListRow> rows) {
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
               std::make_move_iterator(rows.end()));
  SyncItemCount();
}

void ReportList::RemoveAllRows() {
  rows_.clear();
  if (hwnd_ != nullptr) SendMessageW(hwnd_, LVM_DELETEALLITEMS, 0, 0);
}

void ReportList::ReplaceRows(std::vector<ListRow> rows) {
  if (hwnd_ == nullptr) {
    rows_ = std::move(rows);
    return;
  }
  // These must be read before rows_ is swapped, since SelectedIndex checks against rows_.size()
  // and SelectedText reads rows_.
  const std::optional<std::size_t> old_index = SelectedIndex();
  const std::optional<std::string> old_text = SelectedText(0);
  const auto old_top = static_cast<long long>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
  std::vector<ListRow> before = std::exchange(rows_, std::move(rows));

  if (before.size() != rows_.size()) {
    // The flags keep the list from repainting everything or scrolling on its own, so
    // RedrawChangedRows limits the repaint and KeepSelectionAndTop decides the scroll.
    SendMessageW(hwnd_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  }
  RedrawChangedRows(before);
  KeepSelectionAndTop(old_index, old_text, old_top);
}

void ReportList::ReplaceRowRange(std::size_t first, std::size_t count, std::vector<ListRow> rows) {
  // A start past the end appends, and the count is cut to what exists. With 10 rows, first 8 and
  // count 5, two rows are replaced; first is clamped first, so the subtraction cannot wrap.
  first = std::min(first, rows_.size());
  count = std::min(count, rows_.size() - first);
  const auto splice = [&] {
    const auto at = rows_.begin() + static_cast<std::ptrdiff_t>(first);
    rows_.erase(at, at + static_cast<std::ptrdiff_t>(count));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(first),
                 std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  };
  if (hwnd_ == nullptr) {
    splice();
    return;
  }
  const std::optional<std::size_t> old_index = SelectedIndex();
  const std::optional<std::string> old_text = SelectedText(0);
  const auto old_top = static_cast<long long>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
  const std::size_t old_size = rows_.size();
  const std::size_t added = rows.size();
  splice();

  if (old_size != rows_.size()) {
    SendMessageW(hwnd_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  }
  // Rows that came or went move every row after them; rows past the end of a list that became
  // shorter are erased.
  const std::size_t end =
      old_size == rows_.size() ? first + added : std::max(old_size, rows_.size());
  // With 10 rows, replacing 2 from row 3 by 2 redraws rows 3 and 4. Replacing them by 4 makes 12
  // rows and redraws rows 3 to 11.
  if (end > first) SendMessageW(hwnd_, LVM_REDRAWITEMS, first, end - 1);
  if (rows_.size() < old_size) InvalidateRect(hwnd_, nullptr, TRUE);
  KeepSelectionAndTop(old_index, old_text, old_top);
}

void ReportList::KeepSelectionAndTop(std::optional<std::size_t> old_index,
                                     const std::optional<std::string>& old_text,
                                     long long old_top) {
  // The first row whose first column matches wins. When nothing was selected, nothing is selected
  // afterwards.
  const std::optional<std::size_t> new_index =
      old_text ? IndexOfFirstText(*old_text) : std::nullopt;
  // An unchanged selection is left alone.
  if (new_index != old_index) SetSelection(new_index);
  // Rows before the selected one came or went: the list moves by as many rows, so that the
  // selected row stays where the user saw it.
  long long top = old_top;
  if (old_index && new_index) {
    // Selected row 5 with top 3 and two rows inserted before it gives new index 7 and top 5.
    // Without a selection on both sides, the old top is kept.
    top += static_cast<long long>(*new_index) - static_cast<long long>(*old_index);
  }
  ScrollToTop(top);
}

void ReportList::SetRow(std::size_t index, ListRow row) {
  // An index past the end is ignored.
  if (index >= rows_.size()) return;
  rows_[index] = std::move(row);
  if (hwnd_ != nullptr) SendMessageW(hwnd_, LVM_REDRAWITEMS, index, index);
}

void ReportList::ScrollToTop(long long top) {
  const auto count = static_cast<long long>(rows_.size());
  if (count == 0) return;
  // For example, a wanted top of 7 in a 4-row list becomes 3.
  top = std::clamp(top, 0LL, count - 1);
  if (SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0) == top) return;
  // Making the last row of the wanted page visible and then its first leaves the first at the
  // top, whichever way the list had to move.
  const auto per_page = static_cast<long long>(SendMessageW(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0));
  // A page count of 0 is taken as 1. With top 20, 10 rows per page and 25 rows, the last row made
  // visible is 24.
  const long long last = std::min(top + std::max(per_page, 1LL) - 1, count - 1);
  SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(last), FALSE);
  SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(top), FALSE);
}

void ReportList::RedrawChangedRows(const std::vector<ListRow>& before) {
  // Equal rows are skipped from the front. Before [A,B,C,D] and after [A,X,C,D] give first 1.
  const std::size_t common = std::min(before.size(), rows_.size());
  std::size_t first = 0;
  while (first < common && before[first] == rows_[first]) ++first;
  std::size_t end = std::max(before.size(), rows_.size());
  // The tail is trimmed only when the sizes match, because otherwise every row past the change has
  // shifted. In the example, end becomes 2, so only row 1 is redrawn.
  if (before.size() == rows_.size()) {
    while (end > first && before[end - 1] == rows_[end - 1]) --end;
  }
  if (first >= end) return;
  // The list draws again only what is visible of the range; rows past the end of a list that
  // became shorter are erased with it.
  SendMessageW(hwnd_, LVM_REDRAWITEMS, first, end - 1);
  if (rows_.size() < before.size()) InvalidateRect(hwnd_, nullptr, TRUE);
}

void ReportList::SetSelection(std::optional<std::size_t> index) {
  LVITEMW clear{};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Item -1 applies the cleared state to every item at once.
  SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  if (!index) return;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  // Selected and focused together, so the keyboard caret follows the selection.
  SendMessageW(hwnd_, LVM_SETITEMSTATE, *index, reinterpret_cast<LPARAM>(&item));
}

std::optional<std::size_t> ReportList::IndexOfFirstText(const std::string& text) const {
  for (std::size_t index = 0; index < rows_.size(); ++index) {
    if (!rows_[index].texts.empty() && rows_[index].texts[0] == text) return index;
  }
  return std::nullopt;
}

std::optional<std::size_t> ReportList::SelectedIndex() const {
  if (hwnd_ == nullptr) return std::nullopt;
  const LRESULT index =
      SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  // The control's answer is checked against rows_, which may be shorter than the count the control
  // last saw.
  if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) return std::nullopt;
  return static_cast<std::size_t>(index);
}

std::optional<std::string> ReportList::SelectedText(std::size_t column) const {
  const std::optional<std::size_t> index = SelectedIndex();
  if (!index) return std::nullopt;
  const std::vector<std::string>& texts = rows_[*index].texts;
  // A column the row lacks gives an empty string, unlike no selection, which gives nothing.
  return column < texts.size() ? texts[column] : std::string();
}

void ReportList::Select(std::size_t index) {
  // Leaves out-of-range indices and an uncreated control untouched, then scrolls the row into
  // view.
  if (hwnd_ == nullptr || index >= rows_.size()) return;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(hwnd_, LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&item));
  SendMessageW(hwnd_, LVM_ENSUREVISIBLE, index, FALSE);
}

LRESULT ReportList::OnNotify(const NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      // The notification arrives as a const header, yet its item is the list's own buffer, which
      // it expects filled.
      LVITEMW& item =
          const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)).item;
      if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= rows_.size()) return 0;
      const ListRow& row = rows_[static_cast<std::size_t>(item.iItem)];
      // At most cchTextMax - 1 characters are copied and then terminated, so longer text is cut
      // off.
      if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
        const auto column = static_cast<std::size_t>(item.iSubItem);
        const std::wstring text = column < row.texts.size() ? ToWide(row.texts[column]) : L"";
        const std::size_t copied =
            text.copy(item.pszText, static_cast<std::size_t>(item.cchTextMax) - 1);
        item.pszText[copied] = L'\0';
      }
      // row.image counts from 1 and the image list from 0, so image 1 maps to index 0 and 0 yields
      // -1.
      if ((item.mask & LVIF_IMAGE) != 0 && item.iSubItem == 0) item.iImage = row.image - 1;
      return 0;
    }
    case NM_DBLCLK:
      if (on_double_click) on_double_click();
      return 0;
    default:
      return 0;
  }
}

LRESULT CALLBACK ReportList::KeyWatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR id, DWORD_PTR self) {
  // The handler runs first; the character still goes on to the list's own processing below.
  if (message == WM_CHAR) {
    auto* list = reinterpret_cast<ReportList*>(self);
    if (list->on_key_press) list->on_key_press(static_cast<wchar_t>(wparam));
  } else if (message == WM_GETDLGCODE && lparam != 0) {
    // Enter and Esc produce characters too; the dialog manager would take them for the form's
    // default and cancel buttons, which a form with a key-press list does not have.
    const auto* key = reinterpret_cast<const MSG*>(lparam);
    if (key->message == WM_KEYDOWN && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE)) {
      return DefSubclassProc(window, message, wparam, lparam) | DLGC_WANTMESSAGE;
    }
  } else if (message == WM_NCDESTROY) {
    // A subclass must be removed by the time the window is finally destroyed; the message still
    // reaches the default procedure afterwards.
    RemoveWindowSubclass(window, &ReportList::KeyWatch, id);
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace krumel
