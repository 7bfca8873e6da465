#pragma once

// A report list of another process, read and selected as that process sees it. List-view
// messages carry pointers to an LVITEM and its text buffer, which the system does not carry
// across processes: both live in memory allocated inside the list's process.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace krumel::browser_tests {

using ListRow = std::vector<std::string>;  // the texts of its columns, left to right

class RemoteListView {
 public:
  // `process` needs the rights PROCESS_VM_OPERATION, PROCESS_VM_READ and PROCESS_VM_WRITE.
  RemoteListView(HANDLE process, HWND list) : process_(process), list_(list) {}

  // Every row's first `columns` texts; nothing when the list did not answer.
  std::optional<std::vector<ListRow>> Rows(int columns) const;
  // One row's first `columns` texts; nothing when the list did not answer.
  std::optional<ListRow> Row(int row, int columns) const;
  // Makes `row` the selected and focused row, as a click on it does.
  bool Select(int row) const;

 private:
  HANDLE process_;
  HWND list_;
};

}  // namespace krumel::browser_tests
