#pragma once

// Small stand-ins for the main window's controls and the system, for tests of the core.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/views.h"
#include "platform/timestamp.h"

namespace krumel::testing {

class FakeListView final : public CookieListView {
 public:
  void RemoveAllRows() override {
    rows.clear();
    ++removals;
  }
  void AddRows(std::vector<CookieRow> added) override {
    rows.insert(rows.end(), std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
  }
  void ReplaceRows(std::vector<CookieRow> replacing) override {
    rows = std::move(replacing);
    ++replacements;
    ++removals;
  }
  void ReplaceRowRange(std::size_t first, std::size_t count,
                       std::vector<CookieRow> replacing) override {
    first = std::min(first, rows.size());
    count = std::min(count, rows.size() - first);
    const auto at = rows.begin() + static_cast<std::ptrdiff_t>(first);
    rows.erase(at, at + static_cast<std::ptrdiff_t>(count));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(first),
                std::make_move_iterator(replacing.begin()),
                std::make_move_iterator(replacing.end()));
    ++replacements;
    replaced_rows += replacing.size();
  }
  std::size_t RowCount() const override { return rows.size(); }
  bool RowShows(std::size_t index, const CookieRowView& row) const override {
    if (index >= rows.size()) return false;
    const CookieRow& shown = rows[index];
    return shown.image == row.image && shown.name == row.name && shown.provider == row.provider &&
           shown.status == row.status && shown.status_id == row.status_id && shown.date == row.date;
  }
  void SetStatusOfRowsNamed(std::string_view name, int image, std::string_view status,
                            std::string_view status_id) override {
    for (CookieRow& row : rows) {
      if (row.name != name) continue;
      row.image = image;
      row.status = status;
      row.status_id = status_id;
    }
    ++status_updates;
  }
  std::optional<std::string> SelectedRowText() const override { return selected; }

  std::vector<CookieRow> rows;
  int replacements = 0;           // all rows or some replaced
  std::size_t replaced_rows = 0;  // rows given by replacements of some
  int removals = 0;               // the list emptied, alone or while being replaced
  int status_updates = 0;
  std::optional<std::string> selected;
};

class FakeStatusLine final : public StatusLine {
 public:
  void SetText(std::string_view shown) override { text = shown; }
  std::string text;
};

class FakeMessages final : public MessageBoxes {
 public:
  struct Shown {
    std::string text;
    std::string title;
    unsigned style = 0;
  };
  void Show(std::string_view text, std::string_view title, unsigned style) override {
    shown.push_back({std::string(text), std::string(title), style});
  }
  std::vector<Shown> shown;
};

class FakeClock final : public Clock {
 public:
  Timestamp Now() const override { return now; }
  void Advance(std::int64_t seconds) { now.ticks += seconds * kTicksPerSecond; }
  Timestamp now{13'000'000'000LL * kTicksPerSecond};
};

// Dates as plain tick counts, so tests can tell exactly which time was written.
class FakeDates final : public DateFormatter {
 public:
  std::string GeneralDate(Timestamp when) const override {
    // Built by appending: g++ 12 warns falsely (-Wrestrict) on "T" + std::to_string at -O2.
    std::string text = "T";
    text += std::to_string(when.ticks);
    return text;
  }
};

// A folder of its own under the system's temporary folder, removed again at the end.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("krumel-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder as the program names it (its own separator is turned back by the file system).
  std::string Path() const { return path_.string(); }
  std::filesystem::path Host() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace krumel::testing
