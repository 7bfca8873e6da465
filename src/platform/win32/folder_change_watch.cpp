#include "platform/win32/folder_change_watch.h"

#include <windows.h>

#include <utility>

#include "platform/win32/scoped_handle.h"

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

FolderChangeWatch::FolderChangeWatch(std::wstring folder, Reports reports)
    : folder_(std::move(folder)),
      parent_(ParentOf(folder_)),
      filter_(FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
              (reports == Reports::kNamesAndWrites
                   ? FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE
                   : 0)) {
  Arm();
}

std::optional<FolderChangeWatch::Identity> FolderChangeWatch::IdentityOf(
    const std::wstring& folder) {
  // Opening fails while the folder's removal waits for its last handle to close.
  UniqueHandle handle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return std::nullopt;
  return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

void FolderChangeWatch::Arm() {
  names_.reset();
  if (!parent_.empty() && !parent_names_) {
    parent_names_.Reset(
        FindFirstChangeNotificationW(parent_.c_str(), FALSE, FILE_NOTIFY_CHANGE_DIR_NAME));
  }
  identity_ = IdentityOf(folder_);
  if (!identity_) return;
  names_ = std::make_unique<DirectoryChangeReader>(folder_, filter_);
}

bool FolderChangeWatch::NamesMayHaveChanged() {
  return !TakeChanges().None();
}

FolderChanges FolderChangeWatch::TakeChanges() {
  const bool first = std::exchange(first_call_, false);
  // The folder went, or a folder of the parent was renamed or made (it may be this one): the watch
  // lets go of the folder it held and is armed on the one at the path now, before the caller
  // lists the folder, so nothing written after that listing goes unnoticed.
  const bool renamed = parent_names_ ? Fired(parent_names_) : !parent_.empty();
  if (renamed || !names_ || !names_->Armed() || IdentityOf(folder_) != identity_) {
    Arm();
    return {true, {}};
  }
  FolderChanges changes = names_->Take();
  if (first) changes = {true, {}};
  return changes;
}

}  // namespace krumel
