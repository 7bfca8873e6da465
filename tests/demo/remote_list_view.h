#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace krumel::demo_tests {

// The rows of a report list in another process, each as its column texts. A list hands its texts
// only into memory of its own process, so the item record and the text buffer are placed there.
// Empty when the process cannot be reached.
std::vector<std::vector<std::string>> RowsOfRemoteList(HWND list, int columns);

}  // namespace krumel::demo_tests
