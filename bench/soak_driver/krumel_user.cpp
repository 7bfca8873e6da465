#include "soak_driver/krumel_user.h"

#include <commctrl.h>

#include <algorithm>

#include "driver/remote_list_view.h"

namespace krumel::soak {
namespace {

constexpr int kNameColumn = 0;
constexpr int kStatusColumn = 2;

// Wine keeps a menu's entries in the process that made it, so another process cannot read them.
// The main window numbers its menu entries from 1000 in the order they are made: "Programm" has
// six ("Öffnen" … "Beenden"), then "Log Datei" has "Log Datei anzeigen" and "Log Datei löschen".
// A change of that order shows as a window that does not open.
constexpr UINT kViewLogCommand = 1006;
constexpr UINT kDeleteLogCommand = 1007;

}  // namespace

std::optional<std::vector<ListedRow>> KrumelUser::Rows() const {
  const auto rows =
      browser_tests::RemoteListView(krumel_.Process(), krumel_.List()).Rows(kStatusColumn + 1);
  if (!rows) return std::nullopt;
  std::vector<ListedRow> listed;
  for (const auto& row : *rows) listed.push_back({row[kNameColumn], row[kStatusColumn]});
  return listed;
}

bool KrumelUser::SelectAndClick(const std::string& name, const wchar_t* button) const {
  const browser_tests::RemoteListView list(krumel_.Process(), krumel_.List());
  // The list is rebuilt as cookies arrive: a row's place may change between reading the list and
  // selecting the row. A rebuild keeps the selected row selected, so once the row read back at
  // that place is still the one, the click is its.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto before = Rows();
    if (!before) return false;
    const auto found = std::find_if(before->begin(), before->end(),
                                    [&](const ListedRow& row) { return row.name == name; });
    if (found == before->end()) return false;
    const int index = static_cast<int>(found - before->begin());
    if (!list.Select(index)) return false;
    const auto after = Rows();
    if (!after || static_cast<std::size_t>(index) >= after->size() ||
        (*after)[index].name != name) {
      continue;
    }
    return krumel_.Click(krumel_.Button(button));
  }
  return false;
}

bool KrumelUser::Protect(const std::string& name) const {
  return SelectAndClick(name, L"Cookie sichern");
}

bool KrumelUser::Unprotect(const std::string& name) const {
  return SelectAndClick(name, L"Sicherung aufheben");
}

bool KrumelUser::Sweep() const {
  return krumel_.Click(krumel_.Button(L"Alle Cookies l\u00f6schen"));
}

bool KrumelUser::PickMenuEntry(UINT command) const {
  return PostMessageW(krumel_.MainWindow(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

HWND KrumelUser::WaitForWindow(const wchar_t* class_name, const wchar_t* caption) const {
  HWND window = nullptr;
  const DWORD process = GetProcessId(krumel_.Process());
  krumel_.WaitUntil([&] {
    for (window = FindWindowExW(nullptr, nullptr, class_name, caption); window != nullptr;
         window = FindWindowExW(nullptr, window, class_name, caption)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == process && IsWindowVisible(window)) return true;
    }
    return false;
  });
  return window;
}

bool KrumelUser::ReloadOptions() const {
  // The button "Programm Optionen" opens the same dialog as the menu entry "Optionen".
  if (!PostMessageW(krumel_.Button(L"Programm Optionen"), BM_CLICK, 0, 0)) return false;
  const HWND options = WaitForWindow(nullptr, L"Krumel's Optionen");
  if (options == nullptr) return false;
  const HWND save = FindWindowExW(options, nullptr, L"Button", L"Speichern");
  if (save == nullptr || !PostMessageW(save, BM_CLICK, 0, 0)) return false;
  return krumel_.WaitUntil([&] { return !IsWindowVisible(options); });
}

bool KrumelUser::ViewLog() const {
  if (!PickMenuEntry(kViewLogCommand)) return false;
  const HWND viewer = WaitForWindow(nullptr, L"Cookie's Log");
  if (viewer == nullptr) return false;
  PostMessageW(viewer, WM_CLOSE, 0, 0);
  return krumel_.WaitUntil([&] { return !IsWindowVisible(viewer); });
}

bool KrumelUser::DeleteLog() const {
  if (!PickMenuEntry(kDeleteLogCommand)) return false;
  const HWND box = WaitForWindow(L"#32770", nullptr);
  if (box == nullptr) return false;
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return krumel_.WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

}  // namespace krumel::soak
