#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krumel {

inline constexpr int kImageActive = 1;
inline constexpr int kImageProtected = 2;

// One row of the cookie list `ListView1`.
struct CookieRow {
  int image = kImageActive;  // 1 active, 2 protected
  std::string name;          // "Cookie Name": the file name
  std::string provider;      // "Cookie Provider"
  std::string status;        // "Cookie Status": "Aktiv" or "Gesichert"
  std::string status_id;     // "Status ID": "0" or "1"
  std::string date;          // "Cookie wurde angelegt am"

  friend bool operator==(const CookieRow&, const CookieRow&) = default;
};

// A row as the list would show it, its texts looked at where they are.
struct CookieRowView {
  int image = kImageActive;
  std::string_view name;
  std::string_view provider;
  std::string_view status;
  std::string_view status_id;
  std::string_view date;
};

// The views that the core drives and the platform implements: the cookie list, the status line
// and message boxes.

// What the cookie store needs of the cookie list control.
class CookieListView {
 public:
  virtual ~CookieListView() = default;
  virtual void RemoveAllRows() = 0;
  // Appends rows at the end, all in one go.
  virtual void AddRows(std::vector<CookieRow> rows) = 0;
  // Removes all rows and adds these, as one step: the row that was selected stays selected when a
  // row of the same name is among the new ones, and the list keeps its scroll position.
  virtual void ReplaceRows(std::vector<CookieRow> rows) = 0;
  // Replaces the `count` rows from `first` on by these rows, as one step, as ReplaceRows does
  // for all: a change of a few rows costs only those rows.
  virtual void ReplaceRowRange(std::size_t first, std::size_t count,
                               std::vector<CookieRow> rows) = 0;
  virtual std::size_t RowCount() const = 0;
  // Whether the row at `index` shows exactly this image and these texts.
  virtual bool RowShows(std::size_t index, const CookieRowView& row) const = 0;
  // Gives every row named `name` this image, status and status ID and draws only those rows
  // again; the other rows, their order and the selection stay as they are.
  virtual void SetStatusOfRowsNamed(std::string_view name, int image, std::string_view status,
                                    std::string_view status_id) = 0;
  // The text of the selected row (its "Cookie Name"), or nothing when no row is selected.
  virtual std::optional<std::string> SelectedRowText() const = 0;
};

// The status line `Text2`.
class StatusLine {
 public:
  virtual ~StatusLine() = default;
  virtual void SetText(std::string_view text) = 0;
};

inline constexpr unsigned kMessageOk = 0;
inline constexpr unsigned kMessageInformation = 64;

// Modal message boxes; the title is "Krumel's" when none is given.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void Show(std::string_view text, std::string_view title, unsigned style) = 0;
};

}  // namespace krumel
