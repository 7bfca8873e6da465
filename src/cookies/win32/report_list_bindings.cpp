#include "cookies/win32/report_list_bindings.h"

#include <utility>

namespace krumel {

ListRow ReportListCookieView::ToListRow(CookieRow row) {
  return ListRow{.image = row.image,
                 .texts = {std::move(row.name), std::move(row.provider), std::move(row.status),
                           std::move(row.status_id), std::move(row.date)}};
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

std::optional<std::string> ReportListCookieView::SelectedRowText() const {
  if (list_ == nullptr || !list_->IsCreated()) return std::nullopt;
  return list_->SelectedText(0);
}

void TextFieldStatusLine::SetText(std::string_view text) {
  if (field_ != nullptr && field_->IsCreated()) field_->SetText(text);
}

}  // namespace krumel
