/*
 * Adapts cookie rows to the report list's five-column rows and forwards each list operation to the
 * attached ReportList. Every operation does nothing, or answers zero or nothing, while no list is
 * attached or its window is not created. ToListRow fixes the column order; RowShows,
 * SetStatusOfRowsNamed and SelectedRowText read shown rows back by those same positions.
 */
#include "cookies/win32/report_list_bindings.h"

#include <utility>

namespace krumel {

ListRow ReportListCookieView::ToListRow(CookieRow row) {
  // Moved one by one: a braced list would copy each text.
  ListRow list_row{.image = row.image};
  // The push order sets the columns: 0 name, 1 provider, 2 status, 3 status id, 4 date. RowShows
  // and SetStatusOfRowsNamed index by these positions.
  list_row.texts.reserve(5);
  list_row.texts.push_back(std::move(row.name));
  list_row.texts.push_back(std::move(row.provider));
  list_row.texts.push_back(std::move(row.status));
  list_row.texts.push_back(std::move(row.status_id));
  list_row.texts.push_back(std::move(row.date));
  return list_row;
}

void ReportListCookieView::RemoveAllRows() {
  if (list_ != nullptr && list_->IsCreated()) list_->RemoveAllRows();
}

namespace {

std::vector<ListRow> ToListRows(std::vector<CookieRow> rows) {
  std::vector<ListRow> list_rows;
  list_rows.reserve(rows.size());
  for (CookieRow& row : rows) list_rows.push_back(ReportListCookieView::ToListRow(std::move(row)));
  return list_rows;
}

}  // namespace

void ReportListCookieView::AddRows(std::vector<CookieRow> rows) {
  if (list_ == nullptr || !list_->IsCreated()) return;
  list_->AddRows(ToListRows(std::move(rows)));
}

void ReportListCookieView::ReplaceRows(std::vector<CookieRow> rows) {
  if (list_ == nullptr || !list_->IsCreated()) return;
  list_->ReplaceRows(ToListRows(std::move(rows)));
}

void ReportListCookieView::ReplaceRowRange(std::size_t first, std::size_t count,
                                           std::vector<CookieRow> rows) {
  if (list_ == nullptr || !list_->IsCreated()) return;
  list_->ReplaceRowRange(first, count, ToListRows(std::move(rows)));
}

std::size_t ReportListCookieView::RowCount() const {
  return list_ != nullptr && list_->IsCreated() ? list_->RowCount() : 0;
}

bool ReportListCookieView::RowShows(std::size_t index, const CookieRowView& row) const {
  // RowCount answers 0 without an attached, created list, so this check also keeps list_ from
  // being used while absent.
  if (index >= RowCount()) return false;
  const ListRow& shown = list_->Row(index);
  return shown.image == row.image && shown.texts.size() == 5 && shown.texts[0] == row.name &&
         shown.texts[1] == row.provider && shown.texts[2] == row.status &&
         shown.texts[3] == row.status_id && shown.texts[4] == row.date;
}

void ReportListCookieView::SetStatusOfRowsNamed(std::string_view name, int image,
                                                std::string_view status,
                                                std::string_view status_id) {
  if (list_ == nullptr || !list_->IsCreated()) return;
  for (std::size_t index = 0; index < list_->RowCount(); ++index) {
    const ListRow& shown = list_->Row(index);
    // Rows with fewer than four texts have no status columns to set, so they are skipped.
    if (shown.texts.size() < 4 || shown.texts[0] != name) continue;
    ListRow row = shown;
    row.image = image;
    row.texts[2] = status;
    row.texts[3] = status_id;
    // Only rows whose image or status texts really change are written back; setting a name to the
    // status it already shows touches no row.
    if (!(row == shown)) list_->SetRow(index, std::move(row));
  }
}

std::optional<std::string> ReportListCookieView::SelectedRowText() const {
  if (list_ == nullptr || !list_->IsCreated()) return std::nullopt;
  // Column 0 holds the name, so this is the selected row's name.
  return list_->SelectedText(0);
}

void TextFieldStatusLine::SetText(std::string_view text) {
  if (field_ != nullptr && field_->IsCreated()) field_->SetText(text);
}

}  // namespace krumel
