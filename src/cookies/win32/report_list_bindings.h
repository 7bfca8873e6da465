#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views.h"
#include "platform/win32/report_list.h"
#include "platform/win32/text_field.h"

namespace krumel {

// The cookie list `ListView1` as the cookie store sees it. The store exists before the main
// window's controls do, so the binding is made first and the list attached when the window
// creates it; until then (and after the window is gone) it holds no rows and no selection.
class ReportListCookieView final : public CookieListView {
 public:
  void Attach(ReportList* list) { list_ = list; }

  void RemoveAllRows() override;
  void AddRows(std::vector<CookieRow> rows) override;
  void ReplaceRows(std::vector<CookieRow> rows) override;
  void ReplaceRowRange(std::size_t first, std::size_t count, std::vector<CookieRow> rows) override;
  std::size_t RowCount() const override;
  bool RowShows(std::size_t index, const CookieRowView& row) const override;
  void SetStatusOfRowsNamed(std::string_view name, int image, std::string_view status,
                            std::string_view status_id) override;
  std::optional<std::string> SelectedRowText() const override;

  // The columns of a cookie row in the list's order.
  static ListRow ToListRow(CookieRow row);

 private:
  ReportList* list_ = nullptr;
};

// The status line `Text2`, attached like the list.
class TextFieldStatusLine final : public StatusLine {
 public:
  void Attach(TextField* field) { field_ = field; }
  void SetText(std::string_view text) override;

 private:
  TextField* field_ = nullptr;
};

}  // namespace krumel
