#include "platform/win32/folder_change_watch.h"

#include <windows.h>

#include <utility>

namespace krumel {
namespace {

// The folder that holds `folder`; empty for a drive's root or a bare name.
std::wstring ParentOf(const std::wstring& folder) {
  const auto last = folder.find_last_of(L"\\/");
  if (last == std::wstring::npos || last == 0) return {};
  std::wstring parent = folder.substr(0, last);
  // "C:" alone names the current folder of drive C, not its root.
  if (parent.size() == 2 && parent[1] == L':') parent += L'\\';
  return parent;
}

// Whether the notification has fired since it was last asked; it is armed again for the next
// change. A notification that fails is closed and counts as fired.
bool Fired(ChangeNotificationHandle& notification) {
  switch (WaitForSingleObject(notification.get(), 0)) {
    case WAIT_TIMEOUT:
      return false;
    case WAIT_OBJECT_0:
      if (!FindNextChangeNotification(notification.get())) notification.Reset();
      return true;
    default:
      notification.Reset();
      return true;
  }
}

}  // namespace

FolderChangeWatch::FolderChangeWatch(std::wstring folder)
    : folder_(std::move(folder)), parent_(ParentOf(folder_)) {
  Arm();
}

void FolderChangeWatch::Arm() {
  if (!parent_.empty() && !parent_names_) {
    parent_names_.Reset(
        FindFirstChangeNotificationW(parent_.c_str(), FALSE, FILE_NOTIFY_CHANGE_DIR_NAME));
  }
  names_.Reset(FindFirstChangeNotificationW(
      folder_.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME));
}

bool FolderChangeWatch::NamesMayHaveChanged() {
  const bool first = std::exchange(first_call_, false);
  // A folder of the parent was removed, renamed or made: it may be this one, so the watch lets go
  // of the folder it held and is armed on the one at the path now. Armed before the caller lists
  // the folder, so nothing written after that listing goes unnoticed.
  const bool replaced = parent_names_ ? Fired(parent_names_) : !parent_.empty();
  if (replaced || !names_) {
    Arm();
    return true;
  }
  return Fired(names_) || first;
}

}  // namespace krumel
